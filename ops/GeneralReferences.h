#pragma once
// Every field of a scenario or save that holds a general's ID, described once:
// the swap repairs them in this order and logs each change with the row's line.
// The order is the game tools' own and shows in the log, so it is kept:
// per general the family and relation fields, then each force's ruler and
// adviser, each corps leader, each item holder and, in saves, each governor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/DataModel.h"

namespace corvane {

/// The record arrays that hold general references.
enum class RefTable { Generals, Forces, Corps, Items, Cities };

struct GeneralRefField {
  int row;               ///< row of the reference table; shows as the log code's group
  RefTable table;
  std::size_t offset;    ///< of the 16-bit ID inside the record (the same in both file kinds)
  const char* name;      ///< field name, for tests and messages
  bool scenario;         ///< repaired in scenario files
  bool save;             ///< repaired in saves
  const char* line;      ///< log line: title|text|code, with %d and %s as the swap fills them
  const char* saveLine;  ///< the save's own wording for a field that held the source ID, else nullptr
};

// clang-format off
inline constexpr std::array<GeneralRefField, 22> kGeneralRefFields{{
    {1, RefTable::Generals, 75, "IntimityGen1", true, true, "关联亲近武将调整|武将【%d：%s】的亲近武将，原【%d】调整为【%d】|0", nullptr},
    {1, RefTable::Generals, 77, "IntimityGen2", true, true, "关联亲近武将调整|武将【%d：%s】的亲近武将，原【%d】调整为【%d】|0", nullptr},
    {1, RefTable::Generals, 79, "IntimityGen3", true, true, "关联亲近武将调整|武将【%d：%s】的亲近武将，原【%d】调整为【%d】|0", nullptr},
    {1, RefTable::Generals, 81, "IntimityGen4", true, true, "关联亲近武将调整|武将【%d：%s】的亲近武将，原【%d】调整为【%d】|0", nullptr},
    // The save tools write this one line without the comma; saved logs compare by text.
    {1, RefTable::Generals, 83, "IntimityGen5", true, true, "关联亲近武将调整|武将【%d：%s】的亲近武将，原【%d】调整为【%d】|0",
     "关联亲近武将调整|武将【%d：%s】的亲近武将原【%d】调整为【%d】|0"},
    {2, RefTable::Generals, 85, "HateGen1", true, true, "关联厌恶武将调整|武将【%d：%s】的厌恶武将，原【%d】调整为【%d】|1", nullptr},
    {2, RefTable::Generals, 87, "HateGen2", true, true, "关联厌恶武将调整|武将【%d：%s】的厌恶武将，原【%d】调整为【%d】|1", nullptr},
    {2, RefTable::Generals, 89, "HateGen3", true, true, "关联厌恶武将调整|武将【%d：%s】的厌恶武将，原【%d】调整为【%d】|1", nullptr},
    {2, RefTable::Generals, 91, "HateGen4", true, true, "关联厌恶武将调整|武将【%d：%s】的厌恶武将，原【%d】调整为【%d】|1", nullptr},
    {2, RefTable::Generals, 93, "HateGen5", true, true, "关联厌恶武将调整|武将【%d：%s】的厌恶武将，原【%d】调整为【%d】|1", nullptr},
    {3, RefTable::Generals, 63, "Bloodline", true, true, "关联血缘调整|武将【%d：%s】的血缘，原【%d】调整为【%d】|2", nullptr},
    {4, RefTable::Generals, 65, "Father", true, true, "关联父亲调整|武将【%d：%s】的父亲，原【%d】调整为【%d】|3", nullptr},
    {5, RefTable::Generals, 67, "Mother", true, true, "关联母亲调整|武将【%d：%s】的母亲，原【%d】调整为【%d】|4", nullptr},
    {6, RefTable::Generals, 70, "Wife", true, true, "关联配偶调整|武将【%d：%s】的配偶，原【%d】调整为【%d】|5", nullptr},
    {7, RefTable::Generals, 72, "Brother", true, true, "关联义兄弟调整|武将【%d：%s】的义兄弟，原【%d】调整为【%d】|6", nullptr},
    {8, RefTable::Generals, 102, "BegGen", true, true, "关联登场预定君主调整|武将【%d：%s】的登场预定君主，原【%d】调整为【%d】|7", nullptr},
    {9, RefTable::Generals, 196, "EndGen", false, true, "关联禁止仕官君主调整|武将【%d：%s】的禁止仕官君主，原【%d】调整为【%d】|8", nullptr},
    {10, RefTable::Forces, 0, "Ruler", true, true, "势力君主调整|势力ID【%d】的君主，原【%d】调整为【%d】|20", nullptr},
    {11, RefTable::Forces, 2, "Strategist", true, true, "势力君主调整|势力ID【%d】的军师，原【%d】调整为【%d】|21", nullptr},
    {12, RefTable::Corps, 2, "Leader", true, true, "军团长调整|军团ID【%d】的军团长，原【%d】调整为【%d】|30", nullptr},
    {13, RefTable::Items, 53, "HoldGeneral", true, true, "宝物拥有武将调整|宝物ID【%d】的拥有武将，原【%d】调整为【%d】|40", nullptr},
    {14, RefTable::Cities, 0, "Governor", false, true, "城市太守调整|城市ID【%d】的太守，原【%d】调整为【%d】|50", nullptr},
}};
// clang-format on

/// One record array of the open file seen as bytes: `count` records of `stride` bytes.
struct RecordTableBytes {
  std::uint8_t* data = nullptr;
  std::size_t stride = 0;
  int count = 0;
};

/// The array of `table` in the file of `mode` (0 or 1); empty for a table the
/// mode does not have (cities hold no general in a scenario).
[[nodiscard]] RecordTableBytes RefTableBytes(DataModel& m, int mode, RefTable table);

/// Whether the field is repaired in the file of `mode`.
[[nodiscard]] constexpr bool AppliesTo(const GeneralRefField& f, int mode) {
  return mode == kModeScenario ? f.scenario : mode == kModeSave && f.save;
}

/// The log line of a field in the file of `mode`. The save's own wording
/// stands only for a field that held the source ID.
[[nodiscard]] constexpr const char* LineFor(const GeneralRefField& f, int mode, bool heldSource = true) {
  return mode == kModeSave && f.saveLine && heldSource ? f.saveLine : f.line;
}

/// The 16-bit little-endian field at `offset` of record `index`. Inline: the
/// swap reads some 20 000 of them per pair.
[[nodiscard]] inline std::uint16_t ReadRef(const RecordTableBytes& t, int index, std::size_t offset) {
  std::uint16_t v;
  std::memcpy(&v, t.data + static_cast<std::size_t>(index) * t.stride + offset, sizeof v);
  return v;
}
inline void WriteRef(const RecordTableBytes& t, int index, std::size_t offset, std::uint16_t value) {
  std::memcpy(t.data + static_cast<std::size_t>(index) * t.stride + offset, &value, sizeof value);
}

}  // namespace corvane

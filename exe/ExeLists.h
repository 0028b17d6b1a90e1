#pragma once
// The lists of the executable mode as texts: one row per record, the caption
// of each row its record index. The window, the command-line tool and the
// tests build them alike.

#include <string>
#include <vector>

#include "core/ListTable.h"
#include "core/NameSources.h"
#include "exe/ExeData.h"

namespace corvane {

/// The file offset of every slot, as 8 upper-case hexadecimal digits.
[[nodiscard]] std::string SlotOffsetText(std::int64_t offset);

[[nodiscard]] ListTable TextToLst(const ExeData& exe, const CodePages& cp);
[[nodiscard]] ListTable CityNearToLst(const ExeData& exe, const NameSources& names);
[[nodiscard]] ListTable CityDistanceToLst(const std::array<TLq7_CityDistance, kExeBaseCount>& table,
                                          const NameSources& names);
[[nodiscard]] ListTable CityMoveToLst(const ExeData& exe, const NameSources& names);
[[nodiscard]] ListTable CityAscriptionToLst(const ExeData& exe, const NameSources& names);
[[nodiscard]] ListTable ItemGenToLst(const ExeData& exe, const NameSources& names);
[[nodiscard]] ListTable MenuToLst(const ExeData& exe);
[[nodiscard]] ListTable PowerUIToLst(const ExeData& exe, const NameSources& names);
/// The five switches and their state (the command-line tool's patch list).
[[nodiscard]] ListTable PatchesToLst(const ExeData& exe);

/// The names of the five UI-list entries.
inline constexpr const char* kMenuNames[kMemuInfoCount] = {"武将一览：所属", "武将一览：所在", "都市一览：名称",
                                                           "港关一览：据点", "港关一览：都市"};

/// A base's name from the city name list; the number when the list has none.
[[nodiscard]] std::string BaseName(const NameSources& names, int base);

/// The ruler's or general's name for a 32-bit ID: the name list entry when
/// the ID is below the list's size, else the number (or empty, `emptyElse`).
[[nodiscard]] std::string NameOrNumber(const std::vector<std::string>& list, std::uint32_t id, bool emptyElse = false);

/// Fills GenNameList to 1000 and ItemNameList to 100 entries with their own
/// indices, when no scenario gave the names.
void PadRewardNames(NameSources& names);

}  // namespace corvane

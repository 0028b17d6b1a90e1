#pragma once
// The fields of a general as the spreadsheet sheet shows them: one entry per
// column, in column order, with the field's offset and width in the record
// (offsets 0..148 are the same in the scenario, save and new-general records),
// how its value turns into a cell and how a cell's text turns back into it.
// Export, import and the import's option list are all driven by this table.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

/// How a column's cell is made from the field and read back into it.
enum class GenFieldKind : std::uint8_t {
  kIndex,        ///< the record index (number); not imported
  kFullName,     ///< surname and given name joined; not imported
  kName,         ///< a 4-byte game-text name field
  kNumber,       ///< a number; a blank cell keeps the field, a non-number gives `numberDefault`
  kPersonality,  ///< a number; blank or non-number gives 255
  kTable,        ///< a fixed name table
  kAptitude,     ///< the aptitude grade names (half-width comparison)
  kGeneral,      ///< a general reference, shown as the general's full name
  kCity,         ///< a base number, shown through the city name list
  kRankSkill,    ///< a Word holding a special-skill id
  kSkill,        ///< the special-skill id packed into SEffect and b2
  kCorps,        ///< CorpsID, shown as the corps leader's name
};

struct GenField {
  const char* caption;
  std::uint16_t offset;   ///< byte offset in the general record
  std::uint8_t width;     ///< 1, 2 or 4 bytes
  bool isSigned;          ///< SmallInt fields
  GenFieldKind kind;
  std::span<const char* const> table;  ///< kTable: the name table
  std::uint16_t numberDefault = 0;     ///< kNumber: stored for a text that is not a number
};

/// The 109 columns of the sheet, column 0 first.
[[nodiscard]] std::span<const GenField> GeneralSheetFields();

/// The 107 importable columns ("姓" .. "lp35"), in sheet order.
[[nodiscard]] std::vector<const GenField*> GeneralImportFields();

/// The field with this caption, or nullptr.
[[nodiscard]] const GenField* FindGeneralField(const std::string& caption);

}  // namespace corvane

#pragma once
// The executable's text table as a TAB-separated sheet for translators, and
// the way back: 编号, 偏移, 容量, 文本, one line per slot, UTF-8. A text keeps
// its private characters as the lists show them; a backslash, TAB, CR or LF
// inside a text is written \\, \t, \r or \n so that every slot stays one line.
// Reading a sheet back checks every line before anything changes; a text is
// stored exactly as the text dialog stores it (ApplyTextEdit), so a sheet read
// back unedited changes no byte.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameText.h"
#include "exe/ExeData.h"

namespace corvane {

/// A sheet that cannot be taken: what() names the line and the reason.
class TextSheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One line of a sheet.
struct TextSheetRow {
  int line = 0;          ///< 1-based line in the sheet
  int index = 0;         ///< 编号
  std::int64_t offset = 0;  ///< 偏移, the slot's file offset
  std::string text;      ///< 文本, unescaped
};

/// The largest sheet read: the game's 3484 texts take about 150 KB.
inline constexpr std::size_t kTextSheetMaxBytes = std::size_t{16} << 20;

/// The first line of every sheet.
inline constexpr char kTextSheetHeader[] = "编号\t偏移\t容量\t文本";

/// Every slot of the table as a sheet: the header line, then one line per slot.
[[nodiscard]] std::string TextSheetOf(const ExeData& exe, const CodePages& cp);

/// A text as a sheet cell, and back.
[[nodiscard]] std::string EscapeSheetText(std::string_view text);
[[nodiscard]] std::string UnescapeSheetText(std::string_view cell);

/// The lines of a sheet (a UTF-8 byte order mark, CR LF line ends, the header
/// and empty lines are taken). Throws TextSheetError for a line that is not
/// four cells, a 编号 or 偏移 that is not a number, or text that is not UTF-8.
[[nodiscard]] std::vector<TextSheetRow> ParseTextSheet(std::string_view sheet);

/// What one changed line did to its slot.
struct TextSheetChange {
  int line = 0;
  int index = 0;
  int room = 0;           ///< the slot's room in bytes
  int needed = 0;         ///< bytes of the whole text in the game's encoding
  std::string stored;     ///< the text as the slot now holds it
  bool cut = false;       ///< the text was longer than the room and was cut
  bool replaced = false;  ///< characters without a game code were stored as '?'
};

/// Stores the lines whose text differs from their slot's. Before anything
/// changes every line is checked: 编号 inside the table, 偏移 the slot's own
/// offset, each 编号 once, and a text that leaves its slot a text (the text
/// dialog's refusal otherwise); one bad line refuses the whole sheet with
/// TextSheetError and `exe` unchanged. Returns the changed lines in sheet order.
std::vector<TextSheetChange> ApplyTextSheet(ExeData& exe, const std::vector<TextSheetRow>& rows, const CodePages& cp);

/// One line of the report: 编号 N, then what was stored.
[[nodiscard]] std::string TextSheetChangeText(const TextSheetChange& c);

/// The file offset of every slot, slot 0 at the table's first text.
[[nodiscard]] std::vector<std::int64_t> SlotOffsets(const ExeData& exe);

}  // namespace corvane

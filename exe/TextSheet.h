#pragma once
// The executable's text table as a TAB-separated sheet for translators, and
// the way back: 编号, 偏移, 容量, 文本, one line per slot, UTF-8. A text keeps
// its private characters as the lists show them; a backslash, TAB, CR or LF
// inside a text is written \\, \t, \r or \n so that every slot stays one line.
//
// The game's BIG5 is shown simplified under code page 936 and traditional
// under 950, so the caption line names the code page the sheet was written
// under (文本（代码页 936）), and the texts are read back under that page
// whatever the setting is then. Reading a sheet back checks every line before
// anything changes; a text is stored exactly as the text dialog stores it
// (ApplyTextEdit), so a sheet read back unedited changes no byte.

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

/// The caption line of a sheet written under code page `codePage` (no line end).
[[nodiscard]] std::string TextSheetHeader(int codePage);

/// Every slot of the table as a sheet: the caption line (with cp.system),
/// then one line per slot.
[[nodiscard]] std::string TextSheetOf(const ExeData& exe, const CodePages& cp);

/// A sheet as read: its lines, and the code page its caption line names.
struct TextSheet {
  int codePage = 0;  ///< 0: the caption line names none (a sheet of an earlier version, or none at all)
  std::vector<TextSheetRow> rows;
};

/// A text as a sheet cell, and back.
[[nodiscard]] std::string EscapeSheetText(std::string_view text);
[[nodiscard]] std::string UnescapeSheetText(std::string_view cell);

/// The lines of a sheet (a UTF-8 byte order mark, CR LF, LF or CR line ends,
/// the caption line and empty lines are taken). Throws TextSheetError for a
/// line that is not four cells, a 编号 or 偏移 that is not a number, text that
/// is not UTF-8, or a caption line naming a code page this program cannot
/// convert; a cell quoted in a message is cut to a few dozen characters.
[[nodiscard]] TextSheet ParseTextSheet(std::string_view sheet);

/// What one changed line did to its slot.
struct TextSheetChange {
  int line = 0;
  int index = 0;
  int room = 0;           ///< the slot's room in bytes
  int needed = 0;         ///< bytes of the whole text in the game's encoding
  std::string stored;     ///< the text as the slot now holds it
  bool cut = false;       ///< the text was longer than the room and was cut
  bool replaced = false;  ///< what the slot holds reads otherwise than the text typed
};

/// The code pages a sheet is read back under: its own, or `cp` when it
/// names none.
[[nodiscard]] CodePages SheetCodePages(const TextSheet& sheet, const CodePages& cp);

/// Stores the lines whose text differs from their slot's, converted under the
/// sheet's code page (SheetCodePages). A line is unchanged when its text reads
/// as the slot reads, or encodes to the bytes the slot holds. Before anything
/// changes every line is checked: 编号 inside the table, 偏移 the slot's own
/// offset, each 编号 once, a text that leaves its slot a text (the text
/// dialog's refusal otherwise), and no character the game cannot store under
/// that code page (the lines and characters named, never stored as '?'); a
/// bad line refuses the whole sheet with TextSheetError and `exe` unchanged.
/// Returns the changed lines in sheet order.
std::vector<TextSheetChange> ApplyTextSheet(ExeData& exe, const TextSheet& sheet, const CodePages& cp);

/// The slots the changes wrote, for a write of those slots alone.
[[nodiscard]] std::vector<int> ChangedSlots(const std::vector<TextSheetChange>& changes);

/// One line of the report: 编号 N, then what was stored.
[[nodiscard]] std::string TextSheetChangeText(const TextSheetChange& c);

/// The file offset of every slot, slot 0 at the table's first text.
[[nodiscard]] std::vector<std::int64_t> SlotOffsets(const ExeData& exe);

}  // namespace corvane

/*
 * Writes the executable's texts as a tab-separated UTF-8 sheet, one slot per line, and brings an
 * edited sheet back in. Reading takes two steps: ParseTextSheet checks the form of the lines
 * without knowing the executable, then ApplyTextSheet checks the rows against its slots and writes
 * those that changed. A row is tied to its slot by number and file offset together. All refusals
 * are thrown as TextSheetError before the first slot is written, so a refused sheet changes
 * nothing. The code page named in the caption line takes the place of the caller's setting, so
 * that a sheet is read back under the conversion it was written with.
 */
#include "exe/TextSheet.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/CodePage.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

namespace corvane {

namespace {

std::string LinePrefix(int line) { return "第 " + std::to_string(line) + " 行："; }

// TextSheetHeader writes this mark and CaptionCodePage searches for it, so sheets already exported
// depend on its spelling.
constexpr std::string_view kCodePageMark = "代码页";

// A cell quoted in a message: at most a few dozen characters of it, so that
// a cell of megabytes gives a message of one line.
std::string Quoted(std::string_view cell) {
  constexpr std::size_t kMostChars = 32;
  std::size_t chars = 0, at = 0;
  for (; at < cell.size(); ++at) {
    // Continuation bytes of UTF-8 are not counted, so the loop can only stop at the start of a
    // character. Forty characters of three bytes are cut at byte 96, after the 32nd, and the
    // message adds the full 120 bytes.
    if ((static_cast<unsigned char>(cell[at]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars++ == kMostChars) break;
  }
  std::string out = "“" + std::string(cell.substr(0, at));
  if (at < cell.size()) out += "…（共 " + std::to_string(cell.size()) + " 字节）";
  return out + "”";
}

// The code page the caption line names: 0 when it names none; throws for
// one this program cannot convert.
int CaptionCodePage(std::string_view caption) {
  const std::size_t mark = caption.find(kCodePageMark);
  // Only a caption without the mark gives 0; a mark with no number after it is an error.
  if (mark == std::string_view::npos) return 0;
  std::size_t at = mark + kCodePageMark.size();
  while (at < caption.size() && caption[at] == ' ') ++at;
  std::size_t end = at;
  while (end < caption.size() && caption[end] >= '0' && caption[end] <= '9') ++end;
  int cp = 0;
  const auto r = std::from_chars(caption.data() + at, caption.data() + end, cp);
  // An overlong number fails in from_chars and is refused like an unknown code page.
  if (end == at || r.ec != std::errc() || !IsKnownCodePage(cp))
    throw TextSheetError(LinePrefix(1) + "标题行的代码页" + Quoted(caption.substr(at, end - at)) +
                         "无法识别（应为 936 或 950）。");
  return cp;
}

// The next line of `sheet` from `at`: LF, CR LF and CR alike end it.
std::string_view NextLine(std::string_view sheet, std::size_t& at) {
  // Each call moves `at` past a line end or to the end of the sheet, so a loop over it finishes.
  // For "a\r\nb" it goes from 0 to 3, and the CR LF does not show up as an extra empty line.
  const std::size_t end = sheet.find_first_of("\r\n", at);
  const std::string_view line = sheet.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  if (end == std::string_view::npos)
    at = sheet.size();
  else
    at = end + (sheet[end] == '\r' && end + 1 < sheet.size() && sheet[end + 1] == '\n' ? 2 : 1);
  return line;
}

// The slot's text up to its first NUL, as stored.
ByteView StoredText(const TLq7Text& slot) {
  const auto nul = std::find(slot.Text.begin(), slot.Text.end(), std::uint8_t{0});
  return ByteView(slot.Text.data(), static_cast<std::size_t>(nul - slot.Text.begin()));
}

// A line leaves its slot as it is when its text reads as the slot reads
// (a simplified sheet shows 穀 as 谷, which must not be written back as 谷),
// or when it encodes to the very bytes the slot holds.
bool Unchanged(const TLq7Text& slot, const std::string& text, const CodePages& cp) {
  if (text == SlotText(slot, cp)) return true;
  // The whole text is encoded, without regard to the slot's room, and std::equal compares the
  // lengths as well. A text that merely begins like the stored one therefore counts as changed.
  const Bytes encoded = EncodeGameText(text, cp);
  const ByteView stored = StoredText(slot);
  return std::equal(encoded.begin(), encoded.end(), stored.begin(), stored.end());
}

// "第 3、7 行：..." for the lines whose texts hold characters the game cannot
// store, with those characters.
[[noreturn]] void RefuseUnstorable(const std::vector<int>& lines, const std::vector<std::string>& chars, int cp) {
  // Keeps the message short for a sheet with many bad lines: twelve lines are given as the first
  // ten followed by the total of 12.
  constexpr std::size_t kMostLines = 10, kMostChars = 20;
  std::string text = "第 ";
  for (std::size_t k = 0; k < lines.size() && k < kMostLines; ++k) text += (k ? "、" : "") + std::to_string(lines[k]);
  text += " 行";
  if (lines.size() > kMostLines) text += "等 " + std::to_string(lines.size()) + " 行";
  text += "：有游戏在代码页 " + std::to_string(cp) + " 下无法保存的字符（";
  for (std::size_t k = 0; k < chars.size() && k < kMostChars; ++k) text += (k ? "、" : "") + chars[k];
  if (chars.size() > kMostChars) text += "……";
  throw TextSheetError(text + "），请改用其他字符。整个文件没有导入。");
}

// Gives one cell more than there are tabs, so a trailing tab yields an empty last cell and a slot
// with no text still has its four columns. The cells are views into `line`.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  for (std::size_t at = 0;;) {
    const std::size_t tab = line.find('\t', at);
    cells.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return cells;
    at = tab + 1;
  }
}

bool ParseNumber(std::string_view cell, int base, std::int64_t& out) {
  const char* end = cell.data() + cell.size();
  const auto r = std::from_chars(cell.data(), end, out, base);
  // The whole cell must be digits of the base: "12x", "-5", an empty cell and a number beyond 64
  // bits all fail, and so does a "0x" prefix in base 16. `out` may have been written even on
  // failure, so use it only after true.
  return !cell.empty() && r.ec == std::errc() && r.ptr == end && out >= 0;
}

}  // namespace

std::vector<std::int64_t> SlotOffsets(const ExeData& exe) {
  std::vector<std::int64_t> out;
  out.reserve(exe.Lq7TextArr.size());
  // The slots lie back to back, so an offset is the table's start plus the sizes of all slots
  // before it: sizes 8 and 12 put the third slot at textBase + 20.
  std::int64_t at = exe.textBase;
  for (const TLq7Text& slot : exe.Lq7TextArr) {
    out.push_back(at);
    at += slot.Len;
  }
  return out;
}

std::string EscapeSheetText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Tabs and line ends would break the row into more cells or lines. The backslash is doubled as
  // well, so that a text holding a real backslash followed by n is not read back as a line break.
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UnescapeSheetText(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t k = 0; k < cell.size(); ++k) {
    // A backslash that ends the cell has nothing to escape and is kept.
    if (cell[k] != '\\' || k + 1 == cell.size()) {
      out += cell[k];
      continue;
    }
    // A backslash before anything else is the translator's own backslash.
    switch (cell[k + 1]) {
      case '\\': out += '\\'; ++k; break;
      case 't': out += '\t'; ++k; break;
      case 'n': out += '\n'; ++k; break;
      case 'r': out += '\r'; ++k; break;
      // Only the backslash is written and k stays on it, so the next round adds the following
      // character: \q comes back as \q.
      default: out += '\\';
    }
  }
  return out;
}

std::string TextSheetHeader(int codePage) {
  return "编号\t偏移\t容量\t文本（" + std::string(kCodePageMark) + " " + std::to_string(codePage) + "）";
}

std::string TextSheetOf(const ExeData& exe, const CodePages& cp) {
  std::string out = TextSheetHeader(cp.system);
  out += '\n';
  const std::vector<std::int64_t> offsets = SlotOffsets(exe);
  for (std::size_t k = 0; k < exe.Lq7TextArr.size(); ++k) {
    // The room in the third column is for the translator's information; ParseTextSheet requires
    // the column but does not read it.
    const TLq7Text& slot = exe.Lq7TextArr[k];
    out += std::to_string(k) + '\t' + SlotOffsetText(offsets[k]) + '\t' + std::to_string(SlotRoom(slot)) + '\t' +
           EscapeSheetText(SlotText(slot, cp)) + '\n';
  }
  return out;
}

TextSheet ParseTextSheet(std::string_view sheet) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (sheet.substr(0, kBom.size()) == kBom) sheet.remove_prefix(kBom.size());
  TextSheet out;
  int line = 0;
  for (std::size_t at = 0; at < sheet.size();) {
    const std::string_view text = NextLine(sheet, at);
    // Counted before anything is skipped, so the numbers in messages match those of a text editor,
    // caption and empty lines included.
    ++line;
    // 编号 is six bytes in UTF-8. The caption is optional and accepted on the first line only;
    // further down it fails as a slot number.
    if (line == 1 && text.substr(0, 6) == "编号") {
      out.codePage = CaptionCodePage(text);
      continue;
    }
    if (text.empty()) continue;
    if (!IsValidUtf8(text)) throw TextSheetError(LinePrefix(line) + "不是 UTF-8 文本。");
    const std::vector<std::string_view> cells = SplitTabs(text);
    if (cells.size() != 4)
      throw TextSheetError(LinePrefix(line) + "应有 4 列（编号、偏移、容量、文本），实有 " +
                           std::to_string(cells.size()) + " 列；文本中的 TAB 请写作 \\t。");
    TextSheetRow row;
    row.line = line;
    std::int64_t index = 0;
    // The bound keeps the cast to int below from losing anything; whether the slot exists is
    // checked in ApplyTextSheet.
    if (!ParseNumber(cells[0], 10, index) || index > 0xFFFF)
      throw TextSheetError(LinePrefix(line) + "编号" + Quoted(cells[0]) + "不是文本的编号。");
    row.index = static_cast<int>(index);
    if (!ParseNumber(cells[1], 16, row.offset))
      throw TextSheetError(LinePrefix(line) + "偏移" + Quoted(cells[1]) + "不是十六进制的文件偏移。");
    // Unescaped only after the split, so a tab written as \t becomes part of the text and not a
    // column border.
    row.text = UnescapeSheetText(cells[3]);
    out.rows.push_back(std::move(row));
  }
  return out;
}

CodePages SheetCodePages(const TextSheet& sheet, const CodePages& cp) {
  // Only the second code page comes from the sheet; the game's own stays as the caller set it.
  return sheet.codePage ? CodePages{cp.game, sheet.codePage} : cp;
}

std::vector<TextSheetChange> ApplyTextSheet(ExeData& exe, const TextSheet& sheet, const CodePages& setting) {
  const CodePages cp = SheetCodePages(sheet, setting);
  // Computed once for both passes, as writing a text never changes a slot's size.
  const std::vector<std::int64_t> offsets = SlotOffsets(exe);
  std::map<int, int> lineOf;
  std::vector<const TextSheetRow*> changed;
  std::vector<int> unstorableLines;
  std::vector<std::string> unstorable;
  for (const TextSheetRow& row : sheet.rows) {
    if (row.index < 0 || static_cast<std::size_t>(row.index) >= offsets.size())
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 超出文本表（共 " +
                           std::to_string(offsets.size()) + " 条）。整个文件没有导入。");
    // An offset depends on the sizes of all earlier slots, so a sheet from an executable with
    // another layout is noticed even where its numbers are in range.
    if (offsets[static_cast<std::size_t>(row.index)] != row.offset)
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 的偏移是 " +
                           SlotOffsetText(row.offset) + "，程序中该文本的偏移是 " +
                           SlotOffsetText(offsets[static_cast<std::size_t>(row.index)]) +
                           "：文件不属于这个程序。整个文件没有导入。");
    // Comes before the test for unchanged rows, so a slot given twice is refused even if one of
    // the lines would change nothing.
    if (const auto [it, fresh] = lineOf.emplace(row.index, row.line); !fresh)
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 已在第 " +
                           std::to_string(it->second) + " 行出现。整个文件没有导入。");
    // Rows left as exported drop out here, before the test for storable characters, so a stored
    // text that does not encode back cannot block the import.
    if (Unchanged(exe.Lq7TextArr[static_cast<std::size_t>(row.index)], row.text, cp)) continue;
    // Collected instead of thrown at once, so one message can name all such lines and each
    // character once.
    if (const std::vector<std::string> chars = UnstorableChars(row.text, cp); !chars.empty()) {
      unstorableLines.push_back(row.line);
      for (const std::string& c : chars)
        if (std::find(unstorable.begin(), unstorable.end(), c) == unstorable.end()) unstorable.push_back(c);
      continue;
    }
    if (SlotLeftEmpty(exe, {row.index}, row.text, cp) >= 0)
      throw TextSheetError(LinePrefix(row.line) + EmptyTextRefusal(row.index) + "整个文件没有导入。");
    // Points into sheet.rows, which stays untouched for the whole call.
    changed.push_back(&row);
  }
  if (!unstorableLines.empty()) RefuseUnstorable(unstorableLines, unstorable, cp.system);
  std::vector<TextSheetChange> out;
  for (const TextSheetRow* row : changed) {
    // The first pass has already ruled out an empty result for this slot, and no other row writes
    // to it, so the return value below can be ignored.
    TLq7Text& slot = exe.Lq7TextArr[static_cast<std::size_t>(row->index)];
    // The text dialog's own OK on one selected slot.
    (void)ApplyTextEdit(exe, {row->index}, row->text, SlotText(slot, cp), true, cp);
    TextSheetChange c;
    c.line = row->line;
    c.index = row->index;
    c.room = SlotRoom(slot);
    const Bytes typed = EncodeGameText(row->text, cp);
    // Measured on the full typed text, before any cut: 12 bytes for a room of 10 are reported as
    // cut, with `stored` showing what was kept.
    c.needed = static_cast<int>(typed.size());
    c.stored = SlotText(slot, cp);
    c.cut = c.needed > c.room;
    // What the slot holds against what was typed, both read under the one
    // conversion: 行軍貳 stored as BIG5 reads 行军贰 under 936, as does the
    // text typed, and is no replacement.
    c.replaced = !c.cut && c.stored != DecodeGameText(typed, cp);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<int> ChangedSlots(const std::vector<TextSheetChange>& changes) {
  std::vector<int> slots;
  slots.reserve(changes.size());
  // Keeps the order of the sheet's lines; no slot occurs twice in the changes ApplyTextSheet
  // returns.
  for (const TextSheetChange& c : changes) slots.push_back(c.index);
  return slots;
}

std::string TextSheetChangeText(const TextSheetChange& c) {
  // A cut is reported ahead of a replacement. The stored text is escaped again so that its line
  // breaks do not split the message.
  std::string s = "编号 " + std::to_string(c.index) + "：";
  if (c.cut)
    s += "超出容量，需要 " + std::to_string(c.needed) + " 字节，容量 " + std::to_string(c.room) + " 字节，截为“" +
         EscapeSheetText(c.stored) + "”";
  else if (c.replaced)
    s += "部分字符没有游戏编码，保存为“" + EscapeSheetText(c.stored) + "”";
  else
    s += "已写入";
  return s;
}

}  // namespace corvane

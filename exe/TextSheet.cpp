#include "exe/TextSheet.h"

#include <charconv>
#include <map>

#include "core/CodePage.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

namespace corvane {

namespace {

std::string LinePrefix(int line) { return "第 " + std::to_string(line) + " 行："; }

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
  return !cell.empty() && r.ec == std::errc() && r.ptr == end && out >= 0;
}

}  // namespace

std::vector<std::int64_t> SlotOffsets(const ExeData& exe) {
  std::vector<std::int64_t> out;
  out.reserve(exe.Lq7TextArr.size());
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
      default: out += '\\';
    }
  }
  return out;
}

std::string TextSheetOf(const ExeData& exe, const CodePages& cp) {
  std::string out = kTextSheetHeader;
  out += '\n';
  const std::vector<std::int64_t> offsets = SlotOffsets(exe);
  for (std::size_t k = 0; k < exe.Lq7TextArr.size(); ++k) {
    const TLq7Text& slot = exe.Lq7TextArr[k];
    out += std::to_string(k) + '\t' + SlotOffsetText(offsets[k]) + '\t' + std::to_string(SlotRoom(slot)) + '\t' +
           EscapeSheetText(SlotText(slot, cp)) + '\n';
  }
  return out;
}

std::vector<TextSheetRow> ParseTextSheet(std::string_view sheet) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (sheet.substr(0, kBom.size()) == kBom) sheet.remove_prefix(kBom.size());
  std::vector<TextSheetRow> rows;
  int line = 0;
  for (std::size_t at = 0; at < sheet.size();) {
    const std::size_t nl = sheet.find('\n', at);
    std::string_view text = sheet.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    at = nl == std::string_view::npos ? sheet.size() : nl + 1;
    ++line;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (text.empty() || (line == 1 && text.substr(0, 6) == "编号")) continue;
    if (!IsValidUtf8(text)) throw TextSheetError(LinePrefix(line) + "不是 UTF-8 文本。");
    const std::vector<std::string_view> cells = SplitTabs(text);
    if (cells.size() != 4)
      throw TextSheetError(LinePrefix(line) + "应有 4 列（编号、偏移、容量、文本），实有 " +
                           std::to_string(cells.size()) + " 列；文本中的 TAB 请写作 \\t。");
    TextSheetRow row;
    row.line = line;
    std::int64_t index = 0;
    if (!ParseNumber(cells[0], 10, index) || index > 0xFFFF)
      throw TextSheetError(LinePrefix(line) + "编号“" + std::string(cells[0]) + "”不是文本的编号。");
    row.index = static_cast<int>(index);
    if (!ParseNumber(cells[1], 16, row.offset))
      throw TextSheetError(LinePrefix(line) + "偏移“" + std::string(cells[1]) + "”不是十六进制的文件偏移。");
    row.text = UnescapeSheetText(cells[3]);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TextSheetChange> ApplyTextSheet(ExeData& exe, const std::vector<TextSheetRow>& rows, const CodePages& cp) {
  const std::vector<std::int64_t> offsets = SlotOffsets(exe);
  std::map<int, int> lineOf;
  std::vector<const TextSheetRow*> changed;
  for (const TextSheetRow& row : rows) {
    if (row.index < 0 || static_cast<std::size_t>(row.index) >= offsets.size())
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 超出文本表（共 " +
                           std::to_string(offsets.size()) + " 条）。整个文件没有导入。");
    if (offsets[static_cast<std::size_t>(row.index)] != row.offset)
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 的偏移是 " +
                           SlotOffsetText(row.offset) + "，程序中该文本的偏移是 " +
                           SlotOffsetText(offsets[static_cast<std::size_t>(row.index)]) +
                           "：文件不属于这个程序。整个文件没有导入。");
    if (const auto [it, fresh] = lineOf.emplace(row.index, row.line); !fresh)
      throw TextSheetError(LinePrefix(row.line) + "编号 " + std::to_string(row.index) + " 已在第 " +
                           std::to_string(it->second) + " 行出现。整个文件没有导入。");
    if (row.text == SlotText(exe.Lq7TextArr[static_cast<std::size_t>(row.index)], cp)) continue;
    if (SlotLeftEmpty(exe, {row.index}, row.text, cp) >= 0)
      throw TextSheetError(LinePrefix(row.line) + EmptyTextRefusal(row.index) + "整个文件没有导入。");
    changed.push_back(&row);
  }
  std::vector<TextSheetChange> out;
  for (const TextSheetRow* row : changed) {
    TLq7Text& slot = exe.Lq7TextArr[static_cast<std::size_t>(row->index)];
    // The text dialog's own OK on one selected slot.
    (void)ApplyTextEdit(exe, {row->index}, row->text, SlotText(slot, cp), true, cp);
    TextSheetChange c;
    c.line = row->line;
    c.index = row->index;
    c.room = SlotRoom(slot);
    c.needed = static_cast<int>(EncodeGameText(row->text, cp).size());
    c.stored = SlotText(slot, cp);
    c.cut = c.needed > c.room;
    c.replaced = !c.cut && c.stored != row->text;
    out.push_back(std::move(c));
  }
  return out;
}

std::string TextSheetChangeText(const TextSheetChange& c) {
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

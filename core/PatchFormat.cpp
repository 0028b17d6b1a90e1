/*
 * Converts patches between text and Patch objects, and supplies the value notations and result
 * texts used when one is applied. ParsePatch walks the text line by line, hands the first content
 * line to ReadHeader, and splits and unescapes the others; WritePatch does the reverse. The
 * notation functions come in pairs, so a change to one side needs the matching change in its
 * parser. On the applying side, JudgePatchLine gives a state, PreviewPatchLine records it, and
 * CountPreview must have run before PatchResultText reads the totals. No state is kept between
 * calls.
 */
#include "core/PatchFormat.h"

#include <algorithm>
#include <charconv>

#include "core/CodePage.h"

namespace corvane {

namespace {

constexpr std::string_view kCaptionLine = "表\t编号\t字段\t旧值\t新值";
constexpr const char* kKinds[] = {"剧本", "存档", "全局剧本", "新武将档", kExePatchKind};

// Returns at least one cell, even for an empty line, so cells[0] can be read unchecked.
// Neighbouring TABs give empty cells. The views point into the caller's text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return cells;
    start = tab + 1;
  }
}

std::optional<std::int64_t> WholeInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Requiring the number to end with the text rejects "12a"; the error code catches overflow.
  // from_chars also takes no leading blank or '+', so those are refused too.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Fills version, kind and code page, throwing at the first cell that does not fit.
void ReadHeader(Patch& p, std::string_view line, int number) {
  const auto cells = SplitTabs(line);
  if (cells[0] != kPatchMagic)
    throw PatchError(number, std::string("不是补丁文件：第一行应以 ") + kPatchMagic + " 开头");
  if (cells.size() < 3 || cells.size() > 4)
    throw PatchError(number, "补丁的首行应为 corvane-patch、格式版本、文件种类和（可选的）代码页，以 TAB 分隔");
  const auto version = WholeInteger(cells[1]);
  if (!version || *version < 1) throw PatchError(number, "补丁的格式版本“" + std::string(cells[1]) + "”不是正整数");
  // Tested before the kind, so a patch of a newer format with a kind not in the list is reported
  // as needing an update rather than as unknown.
  if (*version > kPatchFormatVersion)
    throw PatchError(number, "补丁的格式版本为 " + std::to_string(*version) + "，本程序只能读取版本 " +
                                 std::to_string(kPatchFormatVersion) + " 及以前的补丁，请更新程序");
  p.version = static_cast<int>(*version);
  p.kind = std::string(cells[2]);
  if (std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return p.kind == k; }))
    throw PatchError(number, "补丁的文件种类“" + p.kind + "”未知（剧本、存档、全局剧本、新武将档或游戏程序）");
  // Without a fourth cell the code page stays 0, meaning unknown.
  if (cells.size() == 4) {
    const auto cp = WholeInteger(cells[3]);
    if (!cp || (*cp != 936 && *cp != 950))
      throw PatchError(number, "补丁的代码页“" + std::string(cells[3]) + "”只能是 936 或 950");
    p.codePage = static_cast<int>(*cp);
  }
}

}  // namespace

PatchError::PatchError(int line, const std::string& what)
    : std::runtime_error(line > 0 ? "第 " + std::to_string(line) + " 行：" + what : what), line_(line) {}

Patch ParsePatch(std::string_view text) {
  if (text.size() > kPatchMaxBytes) throw PatchError(0, "补丁文件过大（超过 32 MiB）");
  // The mark has to go before the lines are split, or the first line would match neither the magic
  // word nor '#'.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Patch p;
  bool header = false, captions = false;
  int number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t nl = text.find('\n', at);
    std::string_view line = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    // Stepping past the newline means a final newline adds no extra line. The number goes up for
    // skipped lines too, so errors match what a text editor shows.
    at = nl == std::string_view::npos ? text.size() : nl + 1;
    ++number;
    // Otherwise the new value, being the last cell, would end in a carriage return. A real one at
    // the end of a value is written as an escape and survives.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!IsValidUtf8(line)) throw PatchError(number, "不是 UTF-8 文本");
    if (line.empty() || line.front() == '#') continue;
    if (!header) {
      ReadHeader(p, line, number);
      header = true;
      continue;
    }
    // Accepted once and only ahead of the first data line. The same text further down is read as
    // an ordinary five-cell line.
    if (!captions && p.lines.empty() && line == kCaptionLine) {
      captions = true;
      continue;
    }
    const auto cells = SplitTabs(line);
    if (cells.size() != 5)
      throw PatchError(number, "应为 5 个以 TAB 分隔的单元（表、编号、字段、旧值、新值），实为 " +
                                   std::to_string(cells.size()) + " 个");
    // Splitting comes before unescaping, so a TAB written as an escape inside a value does not
    // start a new cell.
    p.lines.push_back({number, UnescapePatchCell(cells[0]), UnescapePatchCell(cells[1]), UnescapePatchCell(cells[2]),
                       UnescapePatchCell(cells[3]), UnescapePatchCell(cells[4])});
  }
  if (!header) throw PatchError(0, std::string("不是补丁文件：没有以 ") + kPatchMagic + " 开头的首行");
  return p;
}

std::string WritePatch(const Patch& patch) {
  std::string out = std::string(kPatchMagic) + "\t" + std::to_string(patch.version) + "\t" + patch.kind;
  // An unknown code page leaves the cell out altogether, because ReadHeader accepts only 936 or
  // 950 there.
  if (patch.codePage) out += "\t" + std::to_string(patch.codePage);
  out += "\n";
  out += kCaptionLine;
  out += "\n";
  for (const PatchLine& l : patch.lines) {
    for (const std::string* cell : {&l.table, &l.index, &l.field, &l.oldValue}) {
      out += EscapePatchCell(*cell);
      out += '\t';
    }
    // Written outside the loop because a TAB after the last cell would make the line read back as
    // six cells.
    out += EscapePatchCell(l.newValue);
    out += '\n';
  }
  return out;
}

std::string EscapePatchCell(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The backslash must be doubled as well; otherwise a value holding a literal backslash and
      // 't' would come back as a TAB.
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string UnescapePatchCell(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t k = 0; k < cell.size(); ++k) {
    // A backslash at the very end has no partner and is kept as it is.
    if (cell[k] != '\\' || k + 1 >= cell.size()) {
      out += cell[k];
      continue;
    }
    switch (cell[k + 1]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        out += '\\';
        continue;  // stands for itself; the next character is read on its own
    }
    // Skips the second half of the pair. For two backslashes followed by 'n', this yields one
    // backslash and then a plain 'n', not a line feed.
    ++k;
  }
  return out;
}

std::string PatchHex(ByteView bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (k) out += ' ';
    out += kDigits[bytes[k] >> 4];
    out += kDigits[bytes[k] & 15];
  }
  return out;
}

// An empty or all-blank text gives an empty byte list, not nullopt. Blanks may stand between pairs
// but not inside one: "A441" is read as two bytes, while "A 4" is refused.
std::optional<Bytes> ParsePatchHex(std::string_view text) {
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  Bytes out;
  std::size_t k = 0;
  while (k < text.size()) {
    if (text[k] == ' ') {
      ++k;
      continue;
    }
    if (k + 1 >= text.size()) return std::nullopt;
    const int hi = digit(text[k]), lo = digit(text[k + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    k += 2;
  }
  return out;
}

// Tries a plain number, then a number in closing brackets, then falls back to a bare name. "一般
// (3)" gives 3 with the name 一般, and "(65535)" gives 65535 with an empty name.
PatchNumber ParsePatchNumber(std::string_view text) {
  text = Trim(text);
  if (const auto n = WholeInteger(text)) return {n, {}};
  if (!text.empty() && text.back() == ')') {
    // Searching from the end lets the name itself contain brackets: "a(b) (3)" gives 3 and "a(b)".
    const std::size_t open = text.rfind('(');
    if (open != std::string_view::npos) {
      if (const auto n = WholeInteger(Trim(text.substr(open + 1, text.size() - open - 2))))
        return {n, std::string(Trim(text.substr(0, open)))};
    }
  }
  return {std::nullopt, std::string(text)};
}

// "16-31" becomes [16, 32), and the field must then read "16 字节". A single offset counts as a run
// of one byte.
PatchRun ParsePatchRun(const PatchLine& line, std::uint64_t limit) {
  // The first '-' is taken as the separator, so "-5" has an empty start and is refused.
  const std::size_t dash = line.index.find('-');
  const PatchNumber a = ParsePatchNumber(std::string_view(line.index).substr(0, dash));
  const PatchNumber b =
      dash == std::string::npos ? a : ParsePatchNumber(std::string_view(line.index).substr(dash + 1));
  // The sign and order tests come first, so the end is known to be non-negative when it is cast to
  // unsigned for the limit test.
  if (!a.number || !b.number || *a.number < 0 || *b.number < *a.number ||
      static_cast<std::uint64_t>(*b.number) >= limit)
    throw PatchError(line.line, "偏移“" + line.index + "”应为一个偏移或“起-止”");
  const PatchRun run{static_cast<std::uint64_t>(*a.number), static_cast<std::uint64_t>(*b.number) + 1};
  const std::string count = std::to_string(run.to - run.from) + " 字节";
  if (line.field != count) throw PatchError(line.line, "字段应为“" + count + "”");
  return run;
}

std::string PatchNumberText(std::string_view shown, std::int64_t number) {
  const std::string digits = std::to_string(number);
  // Keeps a value without a table name short: 80 shown as "80" stays "80", not "80 (80)".
  if (shown == digits) return digits;
  if (shown.empty()) return "(" + digits + ")";
  return std::string(shown) + " (" + digits + ")";
}

PatchText ParsePatchText(std::string_view value) {
  if (!value.empty() && value.back() == ']') {
    const std::size_t open = value.rfind('[');
    // A bracket counts as the byte notation only at the start or after a blank, as PatchTextValue
    // writes it. "乙[41]" therefore stays plain text.
    if (open != std::string_view::npos && (open == 0 || value[open - 1] == ' ')) {
      // Brackets whose content is not hexadecimal also remain part of the text. On success the one
      // blank before the bracket is dropped, so "乙 [A4 41]" gives 乙 and two bytes.
      if (auto bytes = ParsePatchHex(value.substr(open + 1, value.size() - open - 2)))
        return {std::string(value.substr(0, open == 0 ? 0 : open - 1)), std::move(bytes)};
    }
  }
  return {std::string(value), std::nullopt};
}

std::string PatchTextValue(std::string_view text, const std::optional<Bytes>& bytes) {
  if (!bytes) return std::string(text);
  return std::string(text) + (text.empty() ? "[" : " [") + PatchHex(*bytes) + "]";
}

// Returns a view into the same bytes, so the caller's storage must outlive it. Zeros in the middle
// stay; an all-zero field becomes empty.
ByteView WithoutTrailingZeros(ByteView bytes) {
  std::size_t n = bytes.size();
  while (n > 0 && bytes[n - 1] == 0) --n;
  return bytes.first(n);
}

bool EncodesWhole(std::string_view text, const CodePages& cp) {
  const Bytes stored = EncodeGameText(text, cp);
  // Comparing counts, instead of looking for any '?', lets a text that contains question marks of
  // its own pass; only additional ones mean a character was lost.
  return std::count(stored.begin(), stored.end(), '?') == std::count(text.begin(), text.end(), '?');
}

PatchLineState JudgePatchLine(bool holdsOld, bool holdsNew) {
  // The new value is tested first, so a line whose old and new values both match counts as already
  // applied and causes no write.
  if (holdsNew) return PatchLineState::kAlreadyApplied;
  return holdsOld ? PatchLineState::kApply : PatchLineState::kConflict;
}

PatchLinePreview PreviewPatchLine(const PatchLine& line, PatchLineState state, std::string conflictValue) {
  switch (state) {
    case PatchLineState::kApply:
      return {line.line, state, line.oldValue};
    case PatchLineState::kAlreadyApplied:
      return {line.line, state, line.newValue};
    case PatchLineState::kConflict:
      break;
  }
  return {line.line, state, std::move(conflictValue)};
}

void CountPreview(PatchPreview& preview) {
  // Starting from zero makes repeated calls on the same preview give the same totals.
  preview.apply = preview.alreadyApplied = preview.conflicts = 0;
  for (const PatchLinePreview& l : preview.lines) {
    switch (l.state) {
      case PatchLineState::kApply:
        ++preview.apply;
        break;
      case PatchLineState::kAlreadyApplied:
        ++preview.alreadyApplied;
        break;
      case PatchLineState::kConflict:
        ++preview.conflicts;
        break;
    }
  }
}

// Under kRefuse a kApply line still yields true, so stopping the whole apply because of a conflict
// has to be decided by the caller.
bool WritesLine(PatchLineState state, ConflictPolicy policy) {
  return state == PatchLineState::kApply || (state == PatchLineState::kConflict && policy == ConflictPolicy::kForce);
}

std::string PatchResultText(const PatchApplyResult& r, ConflictPolicy policy) {
  const PatchPreview& p = r.preview;
  // A refused apply reports how many lines could have been applied, since none were written.
  if (r.refused)
    return "冲突 " + std::to_string(p.conflicts) + " 行，未写入任何修改（可应用 " + std::to_string(p.apply) +
           " 行，原已是新值 " + std::to_string(p.alreadyApplied) + " 行）";
  std::string text = "已应用 " + std::to_string(r.written) + " 行，原已是新值 " + std::to_string(p.alreadyApplied) +
                     " 行，冲突 " + std::to_string(p.conflicts) + " 行";
  if (p.conflicts > 0) text += policy == ConflictPolicy::kForce ? "（已照样写入新值）" : "（已跳过）";
  return text;
}

std::string PatchConflictText(const PatchLine& line, const PatchLinePreview& preview) {
  std::string where = line.table;
  // Leaving out an empty index avoids two blanks in a row in the message.
  if (!line.index.empty()) where += " " + line.index;
  where += " " + line.field;
  return "第 " + std::to_string(line.line) + " 行：" + where + "：补丁的旧值为“" + line.oldValue + "”，文件中为“" +
         preview.current + "”";
}

}  // namespace corvane

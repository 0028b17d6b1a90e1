/*
 * Holds the cell store for both directions and turns stored numbers into the texts a spreadsheet
 * shows. For reading, a reader adds texts to a pool, places cells that point into it in the order
 * met, and calls Finish once; only then can At find a cell by binary search. The format functions
 * work without shared state: a caller first asks whether a format shows a date, then whether it
 * shows only literal text, and otherwise falls back to the General form.
 */
#include "exchange/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "exchange/ExchangeError.h"

namespace corvane {

namespace {
// Grows the rows, then the one row, just far enough to hold the cell. The reference is good only
// until the next growth, so callers use it at once.
SheetCell& CellAt(Worksheet& s, std::size_t col, std::size_t row) {
  if (s.rows.size() <= row) s.rows.resize(row + 1);
  auto& r = s.rows[row];
  if (r.size() <= col) r.resize(col + 1);
  return r[col];
}
}  // namespace

void Worksheet::SetNumber(std::size_t col, std::size_t row, double value) {
  SheetCell& c = CellAt(*this, col, row);
  c.kind = SheetCell::kNumber;
  c.number = value;
  c.text.clear();
}

void Worksheet::SetText(std::size_t col, std::size_t row, std::string text) {
  SheetCell& c = CellAt(*this, col, row);
  c.kind = SheetCell::kText;
  c.text = std::move(text);
}

std::size_t Worksheet::ColumnCount() const {
  std::size_t n = 0;
  for (const auto& r : rows) n = std::max(n, r.size());
  return n;
}

std::uint32_t SheetTexts::AddText(std::string text) {
  if (texts.size() >= kMaxCells) throw SheetTooLarge("工作表的单元格太多，无法读取。");
  texts.push_back(std::move(text));
  return static_cast<std::uint32_t>(texts.size() - 1);
}

void SheetTexts::Set(std::size_t col, std::size_t row, std::uint32_t text) {
  // Empty texts leave before the limits are tested, so a blank cell far out on the sheet neither
  // fails the read nor widens rowCount and colCount. Nor does it replace an earlier text at the
  // same place.
  if (text >= texts.size() || texts[text].empty()) return;
  if (row >= kMaxRows) throw SheetTooLarge("工作表超过65536行，无法读取。");
  if (col >= kMaxCols) throw SheetTooLarge("工作表超过256列，无法读取。");
  if (cells.size() >= kMaxCells) throw SheetTooLarge("工作表的单元格太多，无法读取。");
  cells.push_back({static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col), text});
  rowCount = std::max(rowCount, row + 1);
  colCount = std::max(colCount, col + 1);
}

void SheetTexts::SetText(std::size_t col, std::size_t row, std::string text) {
  if (text.empty()) return;
  // A long text is kept once per cell; shorter ones are shared by their text.
  const bool shareable = text.size() <= kMaxSharedLength;
  if (shareable)
    if (const auto it = shared.find(text); it != shared.end()) return Set(col, row, it->second);
  const std::uint32_t i = AddText(text);
  // AddText took a copy, so the text can be moved into the map here. Once the map is full, texts
  // already in it are still shared and new ones get a pool entry per cell.
  if (shareable && shared.size() < kMaxShared) shared.emplace(std::move(text), i);
  Set(col, row, i);
}

void SheetTexts::Finish() {
  // A stable sort keeps cells of one place in the order read; the last wins.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  std::vector<Cell> out;
  for (const Cell& c : cells) {
    // After the sort, cells of one place are neighbours, so comparing with the last one kept finds
    // every duplicate.
    if (!out.empty() && out.back().row == c.row && out.back().col == c.col) {
      out.back() = c;
    } else {
      out.push_back(c);
    }
  }
  cells = std::move(out);
}

const std::string& SheetTexts::At(std::size_t col, std::size_t row) const {
  static const std::string empty;
  // The key is (row, col), the reverse of the parameter order, to match the sort in Finish.
  const auto it = std::lower_bound(cells.begin(), cells.end(), std::pair{row, col}, [](const Cell& c, const auto& rc) {
    return c.row != rc.first ? c.row < rc.first : c.col < rc.second;
  });
  if (it == cells.end() || it->row != row || it->col != col) return empty;
  return texts[it->text];
}

std::string CutCellText(std::string text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A four-byte character takes two UTF-16 units. With 1023 units used, such a character would
    // make 1025, so the cut falls before it and never inside a character.
    const std::size_t add = len == 4 ? 2 : 1;
    if (units + add > SheetTexts::kMaxCellChars) {
      text.resize(i);
      return text + SheetTexts::kCutMark;
    }
    units += add;
    i += len;
  }
  return text;
}

bool IsBuiltInDateFormat(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool IsDateFormatCode(std::string_view code) {
  // Only the first section counts: it is the one a positive number shows with.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') return false;
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) return false;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;  // the next character is shown as it is (or fills, or spaces)
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) return false;
      const std::string_view inner = code.substr(i + 1, end - i - 1);
      // Elapsed time such as [h] counts as a time, while [Red] has other letters and is skipped;
      // its d must not pass for a day.
      if (!inner.empty() && inner.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = end;
    } else {
      switch (c) {
        case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D': case 'h': case 'H': case 's': case 'S':
          return true;
        default:
          break;
      }
    }
  }
  return false;
}

std::optional<std::string> LiteralFormatText(std::string_view code, double value) {
  if (code.empty()) return std::nullopt;
  // The sections: positive; negative; zero; text.
  std::vector<std::string_view> sections;
  std::size_t begin = 0;
  // Quoted and escaped characters are stepped over so that a semicolon inside them does not end a
  // section.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == ';') {
      sections.push_back(code.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  sections.push_back(code.substr(std::min(begin, code.size())));
  // With "TRUE";"TRUE";"FALSE", 1 picks section 0, -1 section 1 and 0 section 2. When the section
  // for a sign is absent, the first one serves. An empty section gives an empty text, not nullopt,
  // so under ;;; the number stays hidden.
  std::size_t pick = 0;
  if (value < 0 && sections.size() >= 2) pick = 1;
  if (value == 0 && sections.size() >= 3) pick = 2;
  const std::string_view s = sections[pick];
  std::string text;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      const std::size_t end = s.find('"', i + 1);
      text.append(s.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '\\') {
      if (i + 1 < s.size()) text.push_back(s[++i]);
    } else if (c == '_' || c == '*') {
      ++i;  // spacing and fill
    } else if (c == '[') {
      const std::size_t end = s.find(']', i + 1);
      if (end == std::string_view::npos) return std::nullopt;
      i = end;  // colours, conditions and locales show nothing
    } else if (std::string_view("0#?@.,%eEyYmMdDhHsSgGbBnN/").find(c) != std::string_view::npos) {
      return std::nullopt;  // a code that shows the number (or General)
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string DateText(double serial, bool date1904) {
  // The sheet shows nothing but # for dates before its day 0 or after 9999.
  if (!(serial >= 0) || serial >= (date1904 ? 2957004.0 : 2958466.0)) return "#######";
  // Rounding to seconds before splitting lets the time carry into the day: 1.999999 becomes 172800
  // seconds, which is day 2 at 00:00:00, not day 1 at 24:00:00.
  const auto seconds = static_cast<std::int64_t>(std::llround(serial * 86400.0));
  const std::int64_t days = seconds / 86400;
  const std::int64_t secs = seconds % 86400;
  // Days since 1970-01-01: the 1900 system counts a 29 February 1900 that
  // never was, which serial 60 shows; day 1 is 1 January 1900.
  int y = 1900, mo = 2, d = 29;
  if (date1904 || days != 60) {
    // Serial 25569 is 1970-01-01. Serials before 60 get one day back because the invented leap day
    // is not yet behind them: 59 gives -25509, 28 February 1900, and 61 gives -25508, 1 March.
    std::int64_t z = date1904 ? days - 24107 : days - 25569 + (days < 60 ? 1 : 0);
    // Civil date from days since 1970-01-01 (Howard Hinnant's algorithm).
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<std::uint64_t>(z - era * 146097);
    const std::uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::uint64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    mo = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (mo <= 2 ? 1 : 0));
  }
  char buf[40];
  const int h = static_cast<int>(secs / 3600), mi = static_cast<int>(secs / 60 % 60), s = static_cast<int>(secs % 60);
  // Day 0 of the 1900 system stands for a time alone, so 0.5 gives 12:00:00; in the 1904 system it
  // is a real date.
  if (days == 0 && !date1904) {
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, mi, s);
  } else if (secs == 0) {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, mo, d);
  } else {
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  }
  return buf;
}

std::string GeneralNumberText(double value) {
  if (std::isnan(value)) return "#NUM!";
  if (std::isinf(value)) return value > 0 ? "#NUM!" : "-#NUM!";
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    // Negative zero prints as "-0" and is shown as plain 0.
    return buf[0] == '-' && buf[1] == '0' && buf[2] == 0 ? "0" : buf;
  }
  char buf[40];
  // Fifteen digits hide binary rounding, so 0.1 + 0.2 gives 0.3. Whole values from 1e15 up also
  // come here and print as 1E+15.
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return buf;
}

}  // namespace corvane

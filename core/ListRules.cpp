#include "core/ListRules.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace corvane {

namespace {

unsigned char FoldAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// At the first byte where two UTF-8 texts differ both stand at the same place
// inside a character. Lead bytes 0xEE and 0xEF start U+E000..U+FFFF, which
// order after the characters beyond U+FFFF (leads 0xF0..0xF4) in UTF-16; lifting
// them above 0xF4 gives UTF-16 order. Continuation bytes never take these values.
unsigned Utf16OrderKey(unsigned char c) { return c == 0xEE || c == 0xEF ? c + 0x10u : c; }

int CompareInts(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::string_view CellOrEmpty(const ListRow& row, int column) {
  const std::string* cell = LvCell(row, column);
  return cell ? std::string_view(*cell) : std::string_view();
}

}  // namespace

std::int64_t LvTextToInt(std::string_view text, std::int64_t fallback) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return fallback;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return fallback;
  return value;
}

int CompareLvTextOrdinal(std::string_view s1, std::string_view s2) {
  const std::size_t n = std::min(s1.size(), s2.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char a = FoldAscii(static_cast<unsigned char>(s1[i]));
    const unsigned char b = FoldAscii(static_cast<unsigned char>(s2[i]));
    if (a != b) return Utf16OrderKey(a) < Utf16OrderKey(b) ? -1 : 1;
  }
  return CompareInts(static_cast<std::int64_t>(s1.size()), static_cast<std::int64_t>(s2.size()));
}

int CompareLvText(std::string_view s1, std::string_view s2, int kind, int direction) {
  // Numbers compare by value, not by the low 32 bits of their difference, so
  // that values far apart keep their order and the order stays transitive.
  const int result = kind == kColNumber ? CompareInts(LvTextToInt(s1), LvTextToInt(s2)) : CompareLvTextOrdinal(s1, s2);
  return direction == kSortAscending ? result : -result;
}

const std::string* LvCell(const ListRow& row, int column) {
  if (column == 0) return &row.caption;
  if (column < 0) return nullptr;
  if (static_cast<std::size_t>(column - 1) < row.subItems.size()) return &row.subItems[static_cast<std::size_t>(column - 1)];
  if (static_cast<std::uint32_t>(column) > row.sparseWidth) return nullptr;
  const auto at = static_cast<std::uint32_t>(column);
  const auto it = std::lower_bound(row.sparse.begin(), row.sparse.end(), at,
                                   [](const std::pair<std::uint32_t, std::string>& c, std::uint32_t k) { return c.first < k; });
  static const std::string empty;
  return it != row.sparse.end() && it->first == at ? &it->second : &empty;
}

int CompareSortLst(const ListRow& item1, const ListRow& item2, const TSortLst& sort) {
  if (sort.SortCol == 0) {
    const int result = CompareInts(LvTextToInt(item1.caption), LvTextToInt(item2.caption));
    return sort.SortUD == 0 ? result : -result;
  }
  const std::string_view a = CellOrEmpty(item1, sort.SortCol);
  const std::string_view b = CellOrEmpty(item2, sort.SortCol);
  const int result =
      sort.ATag == kColNumber ? CompareInts(LvTextToInt(a, 65535), LvTextToInt(b, 65535)) : CompareLvTextOrdinal(a, b);
  return sort.SortUD == 1 ? result : -result;
}

std::string GetLvSelText(const ListTable& table, std::span<const int> rows) {
  std::string text;
  for (const ListColumn& column : table.columns) text += column.caption + '\t';
  text += "\r\n";
  for (const int r : rows) {
    const ListRow& row = table.rows.at(static_cast<std::size_t>(r));
    std::string line;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      const std::string* cell = LvCell(row, static_cast<int>(c));
      if (!cell) {
        throw std::out_of_range("编号为" + row.caption + "的行没有“" + table.columns[c].caption + "”列的内容");
      }
      line += *cell;
      line += '\t';
    }
    std::erase(line, '\n');
    text += line + "\r\n";
  }
  return text;
}

}  // namespace corvane

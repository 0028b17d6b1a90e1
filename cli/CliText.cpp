/*
 * Writes list tables to stdout as TAB-separated text and splits comma-separated arguments. Both
 * printers share one routine, which builds the whole text in memory and hands it over in a single
 * write.
 */
#include "cli/CliText.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace corvane::cli {

namespace {

void Print(const ListTable& t, bool captions) {
  std::string out;
  // A text from a damaged file may hold TAB or line breaks: they become blanks
  // so that every row stays one line of cells.
  const auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) out += '\t';
      for (char c : cells[i]) out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
    }
    out += '\n';
  };
  std::vector<std::string> cells;
  for (const auto& c : t.columns) cells.push_back(c.caption);
  if (captions) line(cells);
  for (const auto& r : t.rows) {
    cells.assign(1, r.caption);
    // The row's caption takes the first column, so at most columns - 1 sub-items follow: with 3
    // columns and 5 sub-items, 2 are printed.
    const std::size_t shown = std::min(r.subItems.size(), t.columns.size() - 1);
    cells.insert(cells.end(), r.subItems.begin(), r.subItems.begin() + static_cast<std::ptrdiff_t>(shown));
    line(cells);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

void PrintTable(const ListTable& t) { Print(t, true); }
void PrintRows(const ListTable& t) { Print(t, false); }

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The <= keeps the empty piece after a trailing comma: for "a," start becomes 2, the size, and
  // substr gives "".
  while (start <= s.size()) {
    const std::size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace corvane::cli

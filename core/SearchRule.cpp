/*
 * Scans table rows for a search text and returns the matching positions. One predicate, built on
 * MatchSearchText, serves two walks: over the selected rows, or over the table from a computed
 * start.
 */
#include "core/SearchRule.h"

#include <algorithm>

#include "core/ListRules.h"

namespace corvane {

namespace {

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Bytes of multi-byte UTF-8 characters fall outside a to z, so they pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

bool Matches(std::string_view cell, std::string_view text, bool vague) {
  // UTF-8 is self-synchronising, so a byte search finds only whole characters.
  if (vague) return !text.empty() && cell.find(text) != std::string_view::npos;
  return cell == text;
}

}  // namespace

bool MatchSearchText(std::string_view cell, std::string_view text, bool vague, bool capslook) {
  if (capslook) return Matches(cell, text, vague);
  return Matches(UpperAscii(cell), UpperAscii(text), vague);
}

std::vector<int> FindSearchRows(const ListTable& table, const TSearchRule& rule, std::span<const int> selected,
                                bool findNext) {
  const auto matches = [&](int r) {
    const std::string* cell = LvCell(table.rows[static_cast<std::size_t>(r)], rule.Index);
    // A missing cell becomes empty text, so an exact search for empty text finds it.
    return MatchSearchText(cell ? std::string_view(*cell) : std::string_view(), rule.Str, rule.bVague, rule.bCapslook);
  };
  std::vector<int> found;
  if (rule.bSelFind && !selected.empty() && !findNext) {
    for (const int r : selected) {
      if (!matches(r)) continue;
      found.push_back(r);
      if (!rule.bSelAllFind) break;
    }
    return found;
  }
  const int rowCount = static_cast<int>(table.rows.size());
  // With rows 4 and 7 selected, a repeat starts at 5. From the last row it finds nothing; the scan
  // does not wrap.
  const int start = findNext && !selected.empty() ? selected.front() + 1 : 0;
  const bool findAll = rule.bSelAllFind && !findNext;
  for (int r = start; r < rowCount; ++r) {
    if (!matches(r)) continue;
    found.push_back(r);
    if (!findAll) break;
  }
  return found;
}

}  // namespace corvane

#pragma once
// The list search rule and the scan behind 查找 and F3, on plain texts. The
// application owns the one rule every list shares; each list remembers only
// its own column and text (ListView), the four options are the rule's.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ListTable.h"

namespace corvane {

struct TSearchRule {
  int Index = 0;             ///< column searched: 0 the caption, n > 0 sub-item n - 1
  std::string Str;           ///< search text (UTF-8)
  bool bVague = true;        ///< the cell contains the text; otherwise equals it
  bool bSelFind = false;     ///< search only among the selected rows
  bool bSelAllFind = false;  ///< find every matching row, not only the first
  bool bCapslook = false;    ///< match letter case
};

/// Whether `cell` matches `text`: contains it (vague) or equals it; without
/// `capslook` only the ASCII letters a to z are taken as their capitals. An
/// empty text is contained in no cell.
[[nodiscard]] bool MatchSearchText(std::string_view cell, std::string_view text, bool vague, bool capslook);

/// The rows a search finds, as positions into table.rows in ascending order.
/// `selected` are the selected positions, ascending. A first search
/// (`findNext` false) with bSelFind walks the selected rows when there are
/// any; every other search walks from the first row, or, for a repeated search
/// with a selection, from the row after the first selected one. Only a first
/// search with bSelAllFind goes on after the first match. A row lacking the
/// searched column's value counts as an empty cell.
[[nodiscard]] std::vector<int> FindSearchRows(const ListTable& table, const TSearchRule& rule,
                                              std::span<const int> selected, bool findNext);

}  // namespace corvane

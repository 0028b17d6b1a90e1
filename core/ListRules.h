#pragma once
// The rules every list of the program shares, on plain texts: how two cells
// compare when a column header is clicked, how the force-merge dialog's own
// sort state compares two rows, and the text a copy puts on the clipboard.
// No Qt here, so the rules are tested without a widget.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/ListTable.h"

namespace corvane {

/// Sort direction flags as the lists keep them.
inline constexpr int kSortDescending = 0;
inline constexpr int kSortAscending = 1;

/// Sort state a list keeps as long as it lives: the column last sorted (its
/// number, 0 = the caption column), the direction flag and the column's kind.
struct TSortLst {
  int SortCol = 0;
  int SortUD = 0;  ///< toggled between 0 and 1 on every header click
  int ATag = kColText;
};

/// A cell read as a 64-bit decimal integer (optional sign, digits only);
/// `fallback` when it is not one or does not fit.
[[nodiscard]] std::int64_t LvTextToInt(std::string_view text, std::int64_t fallback = 0);

/// Case-insensitive ordinal comparison in which only the ASCII letters a to z
/// fold to their capitals; texts are UTF-8 and order as their UTF-16 code
/// units would. Negative, zero or positive.
[[nodiscard]] int CompareLvTextOrdinal(std::string_view s1, std::string_view s2);

/// The compare of a header-click sort: kind 10 compares the texts as numbers
/// (0 when a text is not a number), any other kind as text; direction 1 keeps
/// the result, direction 0 negates it. Returns -1, 0 or 1 for numbers.
[[nodiscard]] int CompareLvText(std::string_view s1, std::string_view s2, int kind, int direction);

/// The text of a row in the column with the given number: the caption for 0,
/// the sub-item number - 1 otherwise; nullptr when the row has no such value.
[[nodiscard]] const std::string* LvCell(const ListRow& row, int column);

/// Compare of the force-merge dialog's sort through `TSortLst`: the caption
/// column compares the captions as integers, descending when SortUD is 1;
/// another column compares its sub-items as text, or, for kind 10, as
/// integers with 65535 for a text that is not one, ascending when SortUD is 1.
[[nodiscard]] int CompareSortLst(const ListRow& item1, const ListRow& item2, const TSortLst& sort);

/// The copy text of the selected rows (positions into table.rows, top to
/// bottom): a header line of every column caption, then one line per row of
/// its values under their columns, every value followed by a TAB and line
/// feeds inside a row removed; each line ends with CR LF. Values a row carries
/// beyond the columns are left out. Throws std::out_of_range naming the row
/// and column when a selected row lacks the value of a column.
[[nodiscard]] std::string GetLvSelText(const ListTable& table, std::span<const int> rows);

}  // namespace corvane

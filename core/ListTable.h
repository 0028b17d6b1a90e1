#pragma once
// The texts of one list as the program shows it: column captions and kinds,
// and one row per record whose caption (first column) is the record's index.
// Built by plain functions, shown by the window, copied, exported and printed
// by the command-line tool alike.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

/// How a column sorts: as text, or as a number.
enum ColumnKind : int { kColText = 0, kColNumber = 10 };

struct ListColumn {
  std::string caption;
  ColumnKind kind = kColText;
  int width = 0;  ///< a fixed width in pixels; 0 fits the column to its header and texts
};

struct ListRow {
  std::string caption;               ///< the first column: the record's index
  std::vector<std::string> subItems;  ///< the other columns; may carry hidden values beyond them
  /// A wide row with few texts (a sheet row with a far column) stands for
  /// `sparseWidth` sub-items: those past `subItems` are the `sparse` cells, by
  /// column (1 = the first after the caption), ascending; the rest are empty.
  std::uint32_t sparseWidth = 0;
  std::vector<std::pair<std::uint32_t, std::string>> sparse = {};
};

struct ListTable {
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
};

}  // namespace corvane

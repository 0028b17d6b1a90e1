#pragma once
// Text helpers shared by the commands of corvane-cli.

#include <string>
#include <vector>

#include "core/ListTable.h"

namespace corvane::cli {

/// Prints a list as TAB-separated UTF-8 lines: the captions, then one line per
/// row with as many cells as the list has columns. TAB and line breaks inside
/// a cell (a text from a damaged file) become blanks, so every row stays one line.
void PrintTable(const ListTable& t);
/// The same without the line of captions.
void PrintRows(const ListTable& t);

/// "a,b,,c" as {"a", "b", "", "c"}.
[[nodiscard]] std::vector<std::string> SplitCommas(const std::string& s);

}  // namespace corvane::cli

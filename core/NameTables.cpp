/*
 * Shows coded values through C-string spans, testing the table before the empty values.
 */
#include "core/NameTables.h"

namespace corvane {

std::string TableName(unsigned value, std::span<const char* const> table) {
  if (value < table.size()) return table[value];
  if (value == 255 || value == 65535) return {};
  return std::to_string(value);
}

}  // namespace corvane

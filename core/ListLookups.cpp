/*
 * Translates between stored values, display names and combo-box positions, keeping no state
 * between calls.
 */
#include "core/ListLookups.h"

namespace corvane {

std::string GetListName(const std::vector<std::string>& names, const std::string& none, std::int64_t value) {
  // The list goes first: with 300 names, 255 yields entry 255, not the none text.
  if (value >= 0 && static_cast<std::uint64_t>(value) < names.size()) return names[static_cast<std::size_t>(value)];
  if (value < 0 || value == 255 || value == 65535 || value == 4294967295LL) return none;
  return std::to_string(value);
}

void FillStlNum(const std::string& prefix, int count, std::vector<std::string>& names) {
  for (int i = 0; i < count; ++i)
    if (names.size() < static_cast<std::size_t>(i) + 1) names.push_back(prefix + std::to_string(i));
}

// With five items and none code 65535, 65535 becomes item 4; 7 becomes -1, which ItemIndexToValue
// turns back into the kept value.
std::int64_t ValueToItemIndex(std::int64_t value, std::int64_t itemCount, std::int64_t noneCode) {
  if (value >= 0 && value <= itemCount - 1) return value;
  if (value == noneCode) return itemCount - 1;
  return -1;
}

std::int64_t ItemIndexToValue(std::int64_t index, std::int64_t itemCount, std::int64_t noneCode, std::int64_t kept) {
  if (index != -1 && index < itemCount - 1) return index;
  if (index == itemCount - 1) return noneCode;
  return kept;
}

}  // namespace corvane

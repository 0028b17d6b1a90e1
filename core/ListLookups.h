#pragma once
// Small look-ups shared by the lists and the editors: a value's name in a
// name list, padding a name list with numbers, and the mapping between a
// field's value and the item of a combo box whose last item means "none".

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

/// Entry `value` of `names` when it exists; `none` for 255, 65535, 4294967295
/// and negative values; otherwise the value in decimal.
[[nodiscard]] std::string GetListName(const std::vector<std::string>& names, const std::string& none,
                                      std::int64_t value);

/// Appends prefix + i for every i below `count` that the list does not reach yet.
void FillStlNum(const std::string& prefix, int count, std::vector<std::string>& names);

/// The combo-box item of a field value: the value itself when it is an item
/// before the last, the last item when the value is the field's none code,
/// otherwise -1 (no item).
[[nodiscard]] std::int64_t ValueToItemIndex(std::int64_t value, std::int64_t itemCount, std::int64_t noneCode);

/// The field value of a combo-box item: the index for an item before the
/// last, the none code for the last item, and `kept` (the field's old value)
/// when no item is chosen.
[[nodiscard]] std::int64_t ItemIndexToValue(std::int64_t index, std::int64_t itemCount, std::int64_t noneCode,
                                            std::int64_t kept);

}  // namespace corvane

#include "core/RecordEdit.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace corvane {

namespace {

// A whole decimal integer with an optional sign; nothing else.
bool ParseInt64(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return false;
  }
  const auto [end, error] = std::from_chars(first, last, out);
  return error == std::errc() && end == last;
}

}  // namespace

std::int64_t ApplyField(std::int64_t newValue, std::int64_t baseValue, std::int64_t currentValue, bool mark) {
  if (mark) return newValue;
  return baseValue == newValue ? currentValue : newValue;
}

std::string ApplyText(const std::string& newText, const std::string& baseText, const std::string& currentText,
                      bool mark) {
  if (mark) return newText;
  return baseText == newText ? currentText : newText;
}

EditValue EditToValue(std::string_view text, std::int64_t oldValue, std::int64_t minimum, std::int64_t maximum) {
  if (text.empty()) return {-1, true};
  std::int64_t n = 0;
  if (!ParseInt64(text, n) || n < minimum || (maximum >= 0 && n > maximum)) return {oldValue, false};
  return {n, true};
}

EditValueU EditToValueU(std::string_view text, std::uint32_t oldValue, std::uint32_t minimum, std::uint32_t maximum) {
  if (text.empty()) return {std::numeric_limits<std::uint32_t>::max(), true};
  std::int64_t n = 0;
  if (!ParseInt64(text, n) || n < 0 || n < static_cast<std::int64_t>(minimum) || n > static_cast<std::int64_t>(maximum))
    return {oldValue, false};
  return {static_cast<std::uint32_t>(n), true};
}

Bytes EncodeNameField(std::string_view text, std::size_t width, const CodePages& cp, ByteView shownField) {
  return EncodeGameName(text, shownField, width, cp);
}

void StoreNameField(std::span<std::uint8_t> field, ByteView name) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy_n(name.begin(), std::min(name.size(), field.size()), field.begin());
}

std::vector<int> ApplyOrder(std::span<const int> selected, int recordCount) {
  std::vector<int> order;
  order.reserve(selected.size());
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    if (*it >= 0 && *it < recordCount) order.push_back(*it);
  return order;
}

void ApplyNameField(std::span<std::uint8_t> target, ByteView newName, const std::string& newText,
                    const std::string& openedText, bool mark, bool isShown) {
  // ApplyText's rule, decided without decoding the record's own name: a name
  // that is kept is not written back, so its bytes survive exactly. The shown
  // record's name is only written when its text changed: re-encoding the
  // unchanged text could change its bytes (穀 shown as 谷 is stored as 谷).
  const bool changed = newText != openedText;
  if (isShown ? changed : (mark || changed)) StoreNameField(target, newName);
}

}  // namespace corvane

#pragma once
// UTF-8 <-> UTF-16 for the workbook formats, which store texts as UTF-16 (BIFF8)
// or need lengths in UTF-16 units. Malformed UTF-8 becomes U+FFFD.

#include <string>
#include <string_view>

namespace corvane {

[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace corvane

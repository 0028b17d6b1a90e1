#pragma once
// Chinese wording for the errors the system and zlib report, so that every
// message the program shows is wholly in Chinese. Where no wording exists the
// system's own text follows the error number in brackets.

#include <string>
#include <string_view>
#include <system_error>

namespace corvane {

/// The wording of a POSIX error number (errno).
[[nodiscard]] std::string ErrnoText(int err);

/// The wording of a Windows error code (GetLastError); `systemText` is the
/// system's own message, shown only for a code without wording.
[[nodiscard]] std::string WindowsErrorText(unsigned long err, std::string_view systemText);

/// The wording of an error code from the standard library: POSIX numbers for
/// the generic category (and the system category outside Windows), Windows
/// codes for the system category on Windows.
[[nodiscard]] std::string ErrorCodeText(const std::error_code& ec);

/// The wording of one of zlib's messages ("incorrect data check", ...).
[[nodiscard]] std::string ZlibErrorText(std::string_view zlibMessage);

}  // namespace corvane

#pragma once
// The one place where the forms turn the logic's texts and paths into Qt's
// and back: texts are UTF-8 in the logic, paths std::filesystem::path, and a
// path goes through UTF-16 so that Chinese folder names survive on Windows.

#include <QDir>
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

[[nodiscard]] inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
[[nodiscard]] inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
[[nodiscard]] inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

[[nodiscard]] inline std::filesystem::path ToPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }
[[nodiscard]] inline QString FromPath(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }
/// A path as the system shows it (backslashes on Windows).
[[nodiscard]] inline QString NativePath(const std::filesystem::path& p) { return QDir::toNativeSeparators(FromPath(p)); }

/// `file` with the extension of the first pattern of a "caption|*.ext|…"
/// filter added when its name has none, as a file dialog does for a name
/// typed without one. A filter without such a pattern leaves it as it is.
[[nodiscard]] std::filesystem::path WithFilterExtension(const std::filesystem::path& file, const QString& filter);

}  // namespace corvane

#pragma once
// Names of files for C libraries that open them by a narrow name with fopen
// (libxlsxwriter writes its zip archive that way): on Windows fopen takes the
// system code page, not UTF-8, so a path is handed over in that code page, or
// as its short 8.3 form where the code page cannot spell it.

#include <filesystem>
#include <string>

namespace corvane {

/// `folder / name` as fopen takes it on this system. `folder` exists; `name`
/// is a plain ASCII file name. Throws ExchangeError when the system cannot
/// name the folder in its code page.
[[nodiscard]] std::string NarrowFileName(const std::filesystem::path& folder, const std::string& name);

}  // namespace corvane

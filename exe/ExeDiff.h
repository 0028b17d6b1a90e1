#pragma once
// Two game executables compared table by table: every cell of the executable
// lists (texts, base tables, rewards, UI lists, markers) and the title, save
// path and patches, one row per changed field, with the same captions the
// lists use. Only the program's own tables are compared; the rest of the
// executable is the game's code and is never interpreted.

#include <filesystem>
#include <vector>

#include "core/DiffRow.h"
#include "core/NameSources.h"
#include "exe/ExeData.h"

namespace corvane {

/// The changed fields of two executables' tables. The rewards, UI lists and
/// markers are compared when both are large executables; executables of
/// different sizes add a row 文件 … 长度.
[[nodiscard]] std::vector<DiffRow> DiffExeData(const ExeData& oldExe, const ExeData& newExe, const NameSources& names);

/// Reads both executables and compares them. Throws DataFileError when one
/// cannot be read or is not the game's executable.
[[nodiscard]] std::vector<DiffRow> DiffExeFiles(const std::filesystem::path& oldFile,
                                                const std::filesystem::path& newFile, const NameSources& names);

}  // namespace corvane

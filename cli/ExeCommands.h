#pragma once
// corvane-cli on game executables: info, list, resave and package.

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameText.h"
#include "core/NameSources.h"

namespace corvane::cli {

struct ExeOptions {
  CodePages cp;
  std::filesystem::path settings;  ///< the settings file (its folder holds the first-read tables)
  bool codePageGiven = false;
};

/// True when `file` starts like an executable (MZ), so the executable commands take it.
[[nodiscard]] bool LooksLikeExe(const std::string& file);
/// True for the list kinds of the executable mode.
[[nodiscard]] bool IsExeListKind(const std::string& kind);

int ExeInfo(const ExeOptions& o, const std::string& file);
int ExeList(const ExeOptions& o, const std::string& kind, const std::string& file);
/// texts EXE: the text table as a sheet for translators (编号, 偏移, 容量, 文本).
int ExeTexts(const ExeOptions& o, const std::string& file);
/// set-texts EXE OUT SHEET: EXE with the changed texts of SHEET, written to
/// OUT; one report line per changed text. A sheet with one bad line writes nothing.
int ExeSetTexts(const ExeOptions& o, const std::string& file, const std::string& out, const std::string& sheet);
int ExeResave(const ExeOptions& o, const std::string& file, const std::string& out);
/// package EXE OUT [--tables a,b,...] [--defaults PACKAGE]
int ExePackage(const ExeOptions& o, const std::vector<std::string>& args);

/// Base names from the settings' global scenario; general and item names from
/// its reference scenario, or their own numbers.
[[nodiscard]] NameSources ExeNames(const ExeOptions& o);

}  // namespace corvane::cli

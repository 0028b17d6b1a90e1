#pragma once
// corvane-cli and patches: diff --patch makes one, apply applies one to files
// (in place or into a copy), set changes many records of one file at once.

#include <filesystem>
#include <string>
#include <vector>

#include "cli/ExchangeCommands.h"

namespace corvane::cli {

/// diff --patch OLD NEW: the patch that turns OLD into NEW, on standard
/// output. 0 when the files are equal, 1 when they differ, 2 on any error.
int PatchDiff(const SheetOptions& o, const std::vector<std::string>& args);

/// apply PATCH FILE [OUT] | apply PATCH --in-place FILE ... [--skip-conflicts|--force].
/// Every file is read and checked before any is written. 0 done, 1 refused
/// for conflicts (nothing written), 2 on any error (nothing written, or the
/// message says which files were).
int PatchApply(const SheetOptions& o, const std::vector<std::string>& args);

/// set FILE OUT [--list TABLE] [--where COND ...] --set CHANGE ... [--dry-run]
/// 0 done, 1 no record chosen (nothing written), 2 on any error.
int MassSet(const SheetOptions& o, const std::vector<std::string>& args);

/// The files apply and set write in place, for the command's locks.
[[nodiscard]] std::vector<std::filesystem::path> PatchInPlaceFiles(const std::vector<std::string>& args);

}  // namespace corvane::cli

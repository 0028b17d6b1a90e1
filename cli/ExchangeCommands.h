#pragma once
// corvane-cli on spreadsheets: export and import of generals.

#include <filesystem>
#include <string>
#include <vector>

#include "core/GameText.h"

namespace corvane::cli {

struct SheetOptions {
  CodePages cp;
  std::filesystem::path settings;  ///< the settings file, for the base and skill names
  bool codePageGiven = false;
};

/// export FILE OUT.xls|OUT.xlsx
int SheetExport(const SheetOptions& o, const std::string& file, const std::string& out);
/// import FILE SHEET OUT [--fields all|CAPTION,...] [--ids same|start=N]
int SheetImport(const SheetOptions& o, const std::vector<std::string>& args);

}  // namespace corvane::cli

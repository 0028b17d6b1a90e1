#pragma once
// corvane-cli moving data between game files: fields of generals and items
// from one scenario or save into another, tables of one global scenario into
// another, and a save's data into a scenario and a new-general file.

#include <string>
#include <vector>

namespace corvane::cli {

/// import-data SRC DEST [--generals FROM-TO] [--items FROM-TO]
///             [--fields CAPTION,...|all] [--item-fields CAPTION,...|all]
int ImportData(const std::vector<std::string>& args);
/// import-tables SRC_GLOBAL DEST_GLOBAL [--tables 城市,关隘,...|all]
int ImportTables(const std::vector<std::string>& args);
/// save-to-scenario SAVE [--scenario SCEN --options 武将,...|all] [--newgen MAKEDATA --options 新武将,新宝物|all]
int SaveToScenario(const std::vector<std::string>& args);

}  // namespace corvane::cli

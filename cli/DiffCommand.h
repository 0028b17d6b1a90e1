#pragma once
// corvane-cli diff: two data files of one kind compared field by field.

#include <string>
#include <vector>

#include "cli/ExchangeCommands.h"

namespace corvane::cli {

/// diff A B: one TAB-separated line per changed field (表, 编号, 名称, 字段,
/// 旧值, 新值). Returns 0 when the files are equal, 1 when they differ and 2
/// on any error (a file that cannot be read, no data file, different kinds,
/// wrong arguments).
int Diff(const SheetOptions& o, const std::vector<std::string>& args);

}  // namespace corvane::cli

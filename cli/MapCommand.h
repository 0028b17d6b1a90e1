#pragma once
// corvane-cli map: the 地图 sheet's picture of a scenario, save or
// executable, written as PNG without a window.

#include <string>
#include <vector>

#include "cli/ExeCommands.h"

namespace corvane::cli {

/// map FILE OUT.png [--exe EXE] [--layer bases|selection] [--group N]
int MapPicture(const ExeOptions& o, const std::vector<std::string>& args);

}  // namespace corvane::cli

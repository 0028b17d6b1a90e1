#include "cli/DiffCommand.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "cli/CliText.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "exchange/FileDiff.h"

namespace corvane::cli {

int Diff(const SheetOptions& o, const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fputs("usage: corvane-cli [--codepage 936|950] [--ini FILE] diff OLD NEW\n", stderr);
    return 2;
  }
  try {
    NameSources names;
    const LoadInfo info =
        GetLoadInfo(o.settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
    for (const auto& w : info.warnings) std::fprintf(stderr, "corvane-cli: %s\n", w.c_str());
    const auto rows = DiffDataFiles(PathFromUtf8(args[1]), PathFromUtf8(args[2]), names);
    PrintRows(DiffToLst(rows));
    return rows.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-cli: %s\n", e.what());
    return 2;
  }
}

}  // namespace corvane::cli

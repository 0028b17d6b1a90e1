#include "cli/DiffCommand.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "cli/CliText.h"
#include "cli/ExeCommands.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "exchange/FileDiff.h"
#include "exe/ExeDiff.h"

namespace corvane::cli {

int Diff(const SheetOptions& o, const std::vector<std::string>& args) {
  if (args.size() != 3) {
    std::fputs("usage: corvane-cli [--codepage 936|950] [--ini FILE] diff OLD NEW\n", stderr);
    return 2;
  }
  try {
    // One executable makes it a comparison of executables: the other file is
    // then read as one, and a file that is none (empty, cut short, a FIFO)
    // is named in the message, not the good executable.
    if (LooksLikeExe(args[1]) || LooksLikeExe(args[2])) {
      const auto rows = DiffExeFiles(PathFromUtf8(args[1]), PathFromUtf8(args[2]),
                                     ExeNames(ExeOptions{o.cp, o.settings, o.codePageGiven}));
      PrintRows(DiffToLst(rows));
      return rows.empty() ? 0 : 1;
    }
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

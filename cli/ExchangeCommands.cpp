/*
 * Moves generals from a game data file to a spreadsheet and back. Both commands gather the names
 * from the settings, then load the data file and check its kind. Import settles its options before
 * it reads any file, gives the sheet's rows their ids, applies them to the model in memory and
 * writes that model last, so an earlier failure leaves the output untouched. Exceptions from the
 * readers and writers pass through to the caller.
 */
#include "cli/ExchangeCommands.h"
#include "cli/CliText.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "exchange/GenExport.h"
#include "exchange/GenImport.h"
#include "exchange/Workbook.h"

namespace corvane::cli {

namespace {

NameSources Names(const SheetOptions& o) {
  NameSources names;
  // The code page is handed on only if it was given explicitly; with nullopt the choice is left to
  // GetLoadInfo.
  const LoadInfo info = GetLoadInfo(o.settings, names, o.codePageGiven ? std::optional<int>(o.cp.system) : std::nullopt);
  for (const auto& w : info.warnings) std::fprintf(stderr, "corvane-cli: %s\n", w.c_str());
  return names;
}

// A scenario, save or new-general file: the kinds whose generals go to a sheet.
int LoadGenerals(DataModel& m, const std::string& file) {
  if (!ReadLq7Data(m, PathFromUtf8(file))) {
    std::fprintf(stderr, "corvane-cli: %s: 打开文件失败，请检查文件格式是否正确！\n", file.c_str());
    return 2;
  }
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave && m.SecMode != kModeNewGeneral) {
    std::fprintf(stderr, "corvane-cli: %s: not a scenario, save or new-general file (HeadFile %u)\n", file.c_str(),
                 m.Lq7FileHead.HeadFile);
    return 2;
  }
  return 0;
}

}  // namespace

int SheetExport(const SheetOptions& o, const std::string& file, const std::string& out) {
  const NameSources names = Names(o);
  auto m = std::make_unique<DataModel>();
  if (int rc = LoadGenerals(*m, file)) return rc;
  const Worksheet sheet = ExportGenerals(*m, names);
  SaveWorkbook(sheet, PathFromUtf8(out));
  // One row of the sheet holds no general, hence the - 1.
  std::printf("%zu generals, %zu columns written to %s\n", sheet.rows.size() - 1, sheet.ColumnCount(), out.c_str());
  return 0;
}

int SheetImport(const SheetOptions& o, const std::vector<std::string>& args) {
  // args: import FILE SHEET OUT [--fields ...] [--ids ...]
  ImportOptions options = ImportOptions::All();
  bool sequence = false;  // --ids start=N; otherwise the row's own 编号
  std::int64_t start = 0;
  // Places 1 to 3 are FILE, SHEET and OUT and are read unchecked below, so the caller must pass at
  // least four arguments.
  for (std::size_t i = 4; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fields" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v == "all") continue;
      // A list starts from nothing ticked, so "A,B" selects just those two instead of adding to
      // the full set.
      options = ImportOptions::None();
      for (const std::string& caption : SplitCommas(v))
        if (!options.Tick(caption)) {
          std::fprintf(stderr, "corvane-cli: import: '%s' is not an import option\n", caption.c_str());
          return 1;
        }
    } else if (a == "--ids" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      // rfind from position 0 matches only a prefix: "start=500" hands "500" to the parser, and a
      // text that is no integer leaves n empty.
      const auto n = v.rfind("start=", 0) == 0 ? ParseSheetInteger(v.substr(6)) : std::nullopt;
      if (v == "same") {
        sequence = false;
      } else if (n) {
        sequence = true;
        start = *n;
      } else {
        std::fprintf(stderr, "corvane-cli: import: --ids takes same or start=N\n");
        return 1;
      }
    } else {
      std::fprintf(stderr, "corvane-cli: import: unknown argument '%s'\n", a.c_str());
      return 1;
    }
  }
  const NameSources names = Names(o);
  auto m = std::make_unique<DataModel>();
  if (int rc = LoadGenerals(*m, args[1])) return rc;
  auto list = SheetToImportList(ReadWorkbook(PathFromUtf8(args[2])));
  if (!list) {
    std::fprintf(stderr, "corvane-cli: %s: 读取失败，该excel文件没有数据！\n", args[2].c_str());
    return 2;
  }
  if (sequence) {
    // Each row needs its id before the import: counted up from start, or taken from the sheet's
    // own id column, whose absence ends the command.
    FillSequence(*list, start);
  } else if (!SameAsIdColumn(*list)) {
    std::fprintf(stderr, "corvane-cli: %s: 表格中没有“编号”列，无法按编号导入（可用 --ids start=N）。\n", args[2].c_str());
    return 2;
  }
  // No option picks single rows, so the whole sheet is ticked for ImportGenerals.
  for (ImportRow& row : list->rows) row.ticked = true;
  const ImportResult result = ImportGenerals(*list, options, *m, names);
  if (!WriteLq7Data(*m, PathFromUtf8(args[3]))) {
    std::fprintf(stderr, "corvane-cli: %s: this kind of file (HeadFile %u) is not saved\n", args[1].c_str(),
                 m->Lq7FileHead.HeadFile);
    return 3;
  }
  std::printf("%s\n%d rows imported into %s\n", ImportSummary(result).c_str(), result.imported, args[3].c_str());
  return 0;
}

}  // namespace corvane::cli

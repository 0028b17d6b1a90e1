#pragma once
// What the spreadsheet import does with a workbook it could read, shared by
// the .xls and .xlsx targets: the row list, every row ticked with the target
// its own "编号" cell names, every option ticked, imported into the generals
// of the demo scenario, save or new-general file (by the input's size, one a
// run: each import is as costly as the reading). The generals are put back
// before each import, so one run never depends on the runs before it.

#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>

#include "core/NameSources.h"
#include "demo/DemoFiles.h"
#include "exchange/GenImport.h"
#include "exchange/Worksheet.h"

namespace corvane::fuzz {

inline void ImportSheet(const SheetTexts& sheet, std::size_t inputSize) {
  struct Target {
    std::unique_ptr<DataModel> pristine, work;
  };
  static Target targets[] = {
      {demo::MakeDemoModel(kKindScenario), demo::MakeDemoModel(kKindScenario)},
      {demo::MakeDemoModel(kKindSave), demo::MakeDemoModel(kKindSave)},
      {demo::MakeDemoModel(kKindNewGeneral), demo::MakeDemoModel(kKindNewGeneral)},
  };
  static const NameSources names = DefaultNameSources(CodePages{950, 936});
  static const ImportOptions all = ImportOptions::All();

  const std::optional<ImportList> read = SheetToImportList(sheet);
  if (!read) return;
  Target& t = targets[inputSize % std::size(targets)];
  ImportList list = *read;
  SameAsListIds(list);
  for (ImportRow& row : list.rows) row.ticked = true;
  t.work->Lq7General = t.pristine->Lq7General;
  t.work->Lq7GeneralSave = t.pristine->Lq7GeneralSave;
  t.work->Lq7E_GeneralArr = t.pristine->Lq7E_GeneralArr;
  try {
    (void)ImportSummary(ImportGenerals(list, all, *t.work, names));
  } catch (const std::exception&) {
    // A row without a whole-number target stops the import with a message.
  }
}

}  // namespace corvane::fuzz

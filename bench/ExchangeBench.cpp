// Spreadsheet export and import of a save's 1000 generals: the sheet written
// to .xls and .xlsx, and each read back into the import list. The floor is
// the sheet alone (every cell converted, no file), which any export makes.
// And the import of a sheet whose cells are far longer than their fields.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demo/DemoFiles.h"
#include "exchange/GenExport.h"
#include "exchange/GenImport.h"
#include "exchange/Workbook.h"

namespace {

using namespace corvane;

struct Fixture {
  std::unique_ptr<DataModel> model = demo::MakeDemoModel(kKindSave);
  NameSources names = DefaultNameSources({950, 936});
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-bench-exchange";
  Fixture() { std::filesystem::create_directories(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_ExportFloor_SheetOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ExportGenerals(*F().model, F().names));
}
BENCHMARK(BM_ExportFloor_SheetOnly)->Unit(benchmark::kMillisecond);

void Export(benchmark::State& state, const char* name) {
  const auto file = F().dir / name;
  for (auto _ : state) SaveWorkbook(ExportGenerals(*F().model, F().names), file);
}
void BM_ExportSaveXls(benchmark::State& state) { Export(state, "save.xls"); }
void BM_ExportSaveXlsx(benchmark::State& state) { Export(state, "save.xlsx"); }
BENCHMARK(BM_ExportSaveXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportSaveXlsx)->Unit(benchmark::kMillisecond);

void Read(benchmark::State& state, const char* name) {
  const auto file = F().dir / name;
  SaveWorkbook(ExportGenerals(*F().model, F().names), file);
  for (auto _ : state) benchmark::DoNotOptimize(SheetToImportList(ReadWorkbook(file)));
}
void BM_ReadSaveXlsToList(benchmark::State& state) { Read(state, "read.xls"); }
void BM_ReadSaveXlsxToList(benchmark::State& state) { Read(state, "read.xlsx"); }
BENCHMARK(BM_ReadSaveXlsToList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSaveXlsxToList)->Unit(benchmark::kMillisecond);

// 65,535 sheet rows whose 姓 cell holds 32,767 characters (the most a cell
// holds) into a save's 4-byte surnames; its floor is the same import with a
// surname of one character.
ImportList SurnameRows(const std::string& surname) {
  ImportList list;
  list.captions = {"编号", "姓"};
  list.rows.resize(65'535);
  for (std::size_t k = 0; k < list.rows.size(); ++k) {
    ImportRow& row = list.rows[k];
    row.target = std::to_string(k % 1000);
    row.ticked = true;
    list.SetText(row, 0, std::to_string(k));
    list.SetText(row, 1, surname);
  }
  return list;
}

void ImportSurnames(benchmark::State& state, const std::string& surname) {
  ImportList list = SurnameRows(surname);
  ImportOptions options = ImportOptions::None();
  (void)options.Tick("姓");
  auto model = demo::MakeDemoModel(kKindSave);
  for (auto _ : state) benchmark::DoNotOptimize(ImportGenerals(list, options, *model, F().names));
}
void BM_ImportLongSurnames(benchmark::State& state) {
  std::string surname;
  for (int k = 0; k < 32'767; ++k) surname += "岚";
  ImportSurnames(state, surname);
}
void BM_ImportLongSurnamesFloor_OneCharacter(benchmark::State& state) { ImportSurnames(state, "岚"); }
BENCHMARK(BM_ImportLongSurnames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLongSurnamesFloor_OneCharacter)->Unit(benchmark::kMillisecond);

}  // namespace

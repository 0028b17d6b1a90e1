// Spreadsheet export and import of a save's 1000 generals: the sheet written
// to .xls and .xlsx, and each read back into the import list. The floor is
// the sheet alone (every cell converted, no file), which any export makes.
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

}  // namespace

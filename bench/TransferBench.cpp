// Moving data between game files, writes included: every field of all 1000
// generals (and 100 items) from one save into another, and a save exported
// into a scenario and a new-general file with every option. The floor is the
// safe write of the same bytes alone, which every import and export makes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/FileIo.h"
#include "demo/DemoFiles.h"
#include "exchange/SaveToSec.h"
#include "exchange/ScenarioImport.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

struct Fixture {
  fs::path dir = fs::temp_directory_path() / "corvane-bench-transfer";
  Bytes save = demo::MakeSaveFile(false);
  std::unique_ptr<DataModel> model = demo::MakeDemoModel(kKindSave);
  std::unique_ptr<DataModel> none = std::make_unique<DataModel>();
  Fixture() {
    fs::create_directories(dir);
    WriteFileSafely(dir / "Save1.lq7", save);
    WriteFileSafely(dir / "Save2.lq7", save);
    WriteFileSafely(dir / "Scen.lq7", demo::MakeScenarioFile());
    WriteFileSafely(dir / "MakeData.lq7", demo::MakeNewGeneralFile());
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_TransferFloor_WriteSave(benchmark::State& state) {
  for (auto _ : state) WriteFileSafely(F().dir / "Save2.lq7", F().save);
}
BENCHMARK(BM_TransferFloor_WriteSave)->Unit(benchmark::kMillisecond);

void BM_ImportAllFieldsOf1000Generals(benchmark::State& state) {
  ScenarioImportOptions o;
  o.source = F().dir / "Save1.lq7";
  o.dest = F().dir / "Save2.lq7";
  o.generals = o.items = true;
  o.genFields.assign(108, true);
  o.itemFields.assign(42, true);
  for (auto _ : state) {
    const auto r = RunScenarioImport(*F().none, o);
    if (r.generals != 1000) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportAllFieldsOf1000Generals)->Unit(benchmark::kMillisecond);

void BM_SaveToScenarioEveryOption(benchmark::State& state) {
  SaveToSecOptions o;
  o.sec = o.gen = o.items = o.power = o.corps = o.city = o.pass = o.port = o.building = o.country = true;
  o.edit = o.eGen = o.eItems = true;
  o.secFile = F().dir / "Scen.lq7";
  o.editFile = F().dir / "MakeData.lq7";
  for (auto _ : state) {
    const auto r = ExportSaveToSec(*F().model, o);
    if (!r.secWritten || !r.editWritten) state.SkipWithError("export failed");
  }
}
BENCHMARK(BM_SaveToScenarioEveryOption)->Unit(benchmark::kMillisecond);

}  // namespace

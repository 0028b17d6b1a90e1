// Patches and mass edits on a save's 1000 generals, all in memory: making a
// patch of 1000 changed fields, applying it, and `set` over every general.
// The floor is the image every apply and edit works on (the model's image
// as a save would write it), which none of them can do without.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/DataFile.h"
#include "core/PatchFormat.h"
#include "demo/DemoFiles.h"
#include "exchange/DataPatch.h"
#include "exchange/FileDiff.h"
#include "exchange/MassEdit.h"
#include "exchange/RecordTables.h"

namespace {

using namespace corvane;

struct Fixture {
  NameSources names = DefaultNameSources({950, 936});
  std::unique_ptr<DataModel> old = demo::MakeDemoModel(kKindSave);
  std::unique_ptr<DataModel> changed = std::make_unique<DataModel>(*old);
  std::string patchText;
  Fixture() {
    for (auto& g : changed->Lq7GeneralSave) g.Loyal ^= 0x40;  // 1000 fields
    if (!WriteLq7Image(*changed)) std::abort();
    patchText = WritePatch(MakeDataPatch(*old, *changed, names));
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_PatchFloor_ImageAsSaved(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ImageAsSaved(*F().old));
}
BENCHMARK(BM_PatchFloor_ImageAsSaved)->Unit(benchmark::kMillisecond);

void BM_PatchMake1000Fields(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WritePatch(MakeDataPatch(*F().old, *F().changed, F().names)));
}
BENCHMARK(BM_PatchMake1000Fields)->Unit(benchmark::kMillisecond);

// Read, checked and applied to a fresh copy of the old save each time.
void BM_PatchApply1000Fields(benchmark::State& state) {
  for (auto _ : state) {
    auto m = std::make_unique<DataModel>(*F().old);
    const PatchApplyResult r = ApplyDataPatch(*m, ParsePatch(F().patchText), F().names, ConflictPolicy::kRefuse);
    if (r.written != 1000) state.SkipWithError("not every line applied");
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BM_PatchApply1000Fields)->Unit(benchmark::kMillisecond);

void BM_PatchMakeAndApply1000Fields(benchmark::State& state) {
  for (auto _ : state) {
    const Patch patch = ParsePatch(WritePatch(MakeDataPatch(*F().old, *F().changed, F().names)));
    auto m = std::make_unique<DataModel>(*F().old);
    benchmark::DoNotOptimize(ApplyDataPatch(*m, patch, F().names, ConflictPolicy::kRefuse));
  }
}
BENCHMARK(BM_PatchMakeAndApply1000Fields)->Unit(benchmark::kMillisecond);

MassEdit Edit(const char* where, const char* set) {
  MassEdit e;
  e.where = {ParseSetCondition(where)};
  e.assignments = {ParseSetAssignment(set)};
  return e;
}

// Numbers only: every general looked at, the chosen ones written.
void BM_SetOver1000Generals(benchmark::State& state) {
  const MassEdit edit = Edit("忠诚<200", "功绩+=500");
  for (auto _ : state) {
    auto m = std::make_unique<DataModel>(*F().old);
    benchmark::DoNotOptimize(RunMassEdit(*m, edit, F().names));
  }
}
BENCHMARK(BM_SetOver1000Generals)->Unit(benchmark::kMillisecond);

// A condition on the shown text builds the general list once.
void BM_SetOver1000GeneralsByShownText(benchmark::State& state) {
  const MassEdit edit = Edit("身份!=死亡", "忠诚=100");
  for (auto _ : state) {
    auto m = std::make_unique<DataModel>(*F().old);
    benchmark::DoNotOptimize(RunMassEdit(*m, edit, F().names));
  }
}
BENCHMARK(BM_SetOver1000GeneralsByShownText)->Unit(benchmark::kMillisecond);

// As corvane-cli set prints it: the edit and the changed fields in diff's lines.
void BM_SetOver1000GeneralsWithItsDiff(benchmark::State& state) {
  const MassEdit edit = Edit("忠诚<200", "功绩+=500");
  for (auto _ : state) {
    auto m = std::make_unique<DataModel>(*F().old);
    const auto before = ModelAsSaved(*m);
    (void)RunMassEdit(*m, edit, F().names);
    benchmark::DoNotOptimize(DiffDataModels(*before, *m, F().names));
  }
}
BENCHMARK(BM_SetOver1000GeneralsWithItsDiff)->Unit(benchmark::kMillisecond);

}  // namespace

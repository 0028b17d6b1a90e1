// Undo and redo: a step of a spreadsheet import of a save's 1000 generals,
// taken back and made again, and the memory a hundred one-field steps keep.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/ChangeRecord.h"
#include "core/ModelParts.h"
#include "demo/DemoFiles.h"

namespace corvane {
namespace {

// What an import of every column does to every general: most fields of
// every record change.
void ImportEveryGeneral(DataModel& m) {
  for (auto& g : m.Lq7GeneralSave) {
    auto bytes = RecordBytes(g);
    for (std::size_t i = 0; i < bytes.size(); i += 2) bytes[i] = static_cast<std::uint8_t>(bytes[i] + 1);
  }
}

void BM_StepOfAThousandGeneralImport(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindSave);
  for (auto _ : state) {
    const MemorySnapshot before(ModelParts(*m));
    ImportEveryGeneral(*m);
    ChangeRecord step = ChangeRecord::Between(before, ModelParts(*m));
    benchmark::DoNotOptimize(step);
  }
}
BENCHMARK(BM_StepOfAThousandGeneralImport)->Unit(benchmark::kMillisecond);

void BM_UndoOfAThousandGeneralImport(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindSave);
  const MemorySnapshot before(ModelParts(*m));
  ImportEveryGeneral(*m);
  const ChangeRecord step = ChangeRecord::Between(before, ModelParts(*m));
  for (auto _ : state) {
    step.Undo(ModelParts(*m));
    benchmark::ClobberMemory();
    state.PauseTiming();
    step.Redo(ModelParts(*m));
    state.ResumeTiming();
  }
  state.counters["kept_KiB"] = static_cast<double>(step.keptBytes()) / 1024.0;
}
BENCHMARK(BM_UndoOfAThousandGeneralImport)->Unit(benchmark::kMillisecond);

void BM_RedoOfAThousandGeneralImport(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindSave);
  const MemorySnapshot before(ModelParts(*m));
  ImportEveryGeneral(*m);
  const ChangeRecord step = ChangeRecord::Between(before, ModelParts(*m));
  for (auto _ : state) {
    state.PauseTiming();
    step.Undo(ModelParts(*m));
    state.ResumeTiming();
    step.Redo(ModelParts(*m));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedoOfAThousandGeneralImport)->Unit(benchmark::kMillisecond);

// Memory: a hundred steps of one field each (the target is far below 1 MB).
void BM_HundredOneFieldSteps(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindSave);
  std::size_t kept = 0;
  for (auto _ : state) {
    std::vector<ChangeRecord> steps;
    kept = 0;
    for (int i = 0; i < 100; ++i) {
      const MemorySnapshot before(ModelParts(*m));
      m->Lq7GeneralSave[static_cast<std::size_t>(i)].Loyal ^= 1;
      steps.push_back(ChangeRecord::Between(before, ModelParts(*m)));
      kept += steps.back().keptBytes();
    }
    benchmark::DoNotOptimize(steps);
  }
  state.counters["kept_bytes"] = static_cast<double>(kept);
}
BENCHMARK(BM_HundredOneFieldSteps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane

// corvane-cli diff on two 1000-general saves: the files read (the compressed
// body inflated) and compared. The floor is reading both files, which any
// comparison does; the rest is the comparison itself.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "demo/DemoFiles.h"
#include "exchange/FileDiff.h"

namespace {

using namespace corvane;

struct Fixture {
  NameSources names = DefaultNameSources({950, 936});
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvane-bench-diff";
  std::filesystem::path old = dir / "Save001.lq7";
  std::filesystem::path few = dir / "Save002.lq7";   // ten generals changed in two fields
  std::filesystem::path every = dir / "Save003.lq7"; // every general's loyalty changed
  Fixture() {
    std::filesystem::create_directories(dir);
    WriteFileSafely(old, demo::MakeSaveFile(true));
    auto m = demo::MakeDemoModel(kKindSave);
    for (int i = 0; i < 1000; i += 100) {
      m->Lq7GeneralSave[static_cast<std::size_t>(i)].Loyal ^= 1;
      m->Lq7GeneralSave[static_cast<std::size_t>(i)].TheCity ^= 1;
    }
    if (!WriteLq7Data(*m, few)) std::abort();
    for (auto& g : m->Lq7GeneralSave) g.Loyal ^= 2;
    if (!WriteLq7Data(*m, every)) std::abort();
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_DiffFloor_ReadBothSaves(benchmark::State& state) {
  for (auto _ : state) {
    auto a = std::make_unique<DataModel>();
    auto b = std::make_unique<DataModel>();
    benchmark::DoNotOptimize(ReadLq7Data(*a, F().old) && ReadLq7Data(*b, F().few));
  }
}
BENCHMARK(BM_DiffFloor_ReadBothSaves)->Unit(benchmark::kMillisecond);

void BM_DiffSavesFewChanges(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DiffDataFiles(F().old, F().few, F().names));
}
BENCHMARK(BM_DiffSavesFewChanges)->Unit(benchmark::kMillisecond);

void BM_DiffSavesEveryGeneralChanged(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DiffDataFiles(F().old, F().every, F().names));
}
BENCHMARK(BM_DiffSavesEveryGeneralChanged)->Unit(benchmark::kMillisecond);

void BM_DiffSavesEqual(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DiffDataFiles(F().old, F().old, F().names));
}
BENCHMARK(BM_DiffSavesEqual)->Unit(benchmark::kMillisecond);

}  // namespace

// The game executable: opening the large demo executable to every list of the
// executable mode, saving it in place once its backup exists, the two distance
// computations, the map of the bases, and the backup copy against a plain
// std::filesystem::copy_file of the same file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/NameSources.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/BaseGraph.h"
#include "exe/BaseMap.h"
#include "exe/ExeData.h"
#include "exe/ExeLists.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

const fs::path& ExeDir() {
  static const fs::path dir = [] {
    auto d = fs::temp_directory_path() / "corvane-bench-exe";
    fs::remove_all(d);
    demo::WriteDemoExes(d);
    return d;
  }();
  return dir;
}

void BM_OpenLargeExeToLists(benchmark::State& state) {
  const NameSources names = [] {
    NameSources n = DefaultNameSources(CodePages{950, 936});
    PadRewardNames(n);
    return n;
  }();
  for (auto _ : state) {
    const auto exe = LoadExe(ExeDir() / demo::kDemoExeLarge);
    if (!exe) state.SkipWithError("refused");
    const ListTable lists[] = {TextToLst(*exe, names.cp),
                               CityNearToLst(*exe, names),
                               CityDistanceToLst(exe->Lq7CityDistance, names),
                               CityDistanceToLst(exe->Lq7CityTechDistance, names),
                               CityMoveToLst(*exe, names),
                               CityAscriptionToLst(*exe, names),
                               ItemGenToLst(*exe, names),
                               MenuToLst(*exe),
                               PowerUIToLst(*exe, names)};
    benchmark::DoNotOptimize(lists);
  }
}
BENCHMARK(BM_OpenLargeExeToLists)->Unit(benchmark::kMillisecond);

void BM_SaveLargeExeInPlace(benchmark::State& state) {
  const fs::path file = ExeDir() / "save-bench.exe";
  fs::copy_file(ExeDir() / demo::kDemoExeLarge, file, fs::copy_options::overwrite_existing);
  auto exe = LoadExe(file);
  (void)EnsureExeBackup(file);  // the first save's copy is measured below
  for (auto _ : state) (void)WriteExeData(*exe, file, kExeTextOffset);
  fs::remove(file);
  fs::remove(ExeBackupPath(file));
}
BENCHMARK(BM_SaveLargeExeInPlace)->Unit(benchmark::kMillisecond);

void BM_CalcCityDistance(benchmark::State& state) {
  const auto exe = LoadExe(ExeDir() / demo::kDemoExeSmall);
  std::array<TLq7_CityDistance, kExeBaseCount> target{};
  for (auto _ : state) {
    CalcCityDistance(exe->Lq7CityNear, target, kExeBaseCount - 1, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(target.data());
  }
}
BENCHMARK(BM_CalcCityDistance)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor for the backup: the same copy by the standard library alone.
void BM_PlainCopyLargeExe(benchmark::State& state) {
  const fs::path to = ExeDir() / "plain-copy.exe";
  for (auto _ : state) {
    fs::copy_file(ExeDir() / demo::kDemoExeLarge, to, fs::copy_options::overwrite_existing);
    state.PauseTiming();
    fs::remove(to);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainCopyLargeExe)->Unit(benchmark::kMillisecond);

void BM_BackupLargeExe(benchmark::State& state) {
  const fs::path file = ExeDir() / demo::kDemoExeLarge;
  for (auto _ : state) {
    (void)EnsureExeBackup(file);
    state.PauseTiming();
    fs::remove(ExeBackupPath(file));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackupLargeExe)->Unit(benchmark::kMillisecond);

// The data of the 地图 sheet: the demo scenario's 87 bases with their owners
// and the demo executable's routes and distance tables.
void BM_ComposeBaseMap(benchmark::State& state) {
  const NameSources names = DefaultNameSources(CodePages{950, 936});
  const auto exe = LoadExe(ExeDir() / demo::kDemoExeSmall);
  const auto model = demo::MakeDemoModel(kKindScenario);
  if (!exe) return state.SkipWithError("refused");
  MapInput in;
  in.file = model.get();
  in.fileIsOpen = true;
  in.exe = &*exe;
  for (auto _ : state) benchmark::DoNotOptimize(ComposeBaseMap(in, names));
}
BENCHMARK(BM_ComposeBaseMap)->Unit(benchmark::kMicrosecond);

}  // namespace

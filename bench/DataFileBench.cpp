// Loading and saving every kind of data file, from the demo files, and zlib's
// own inflate of the compressed save's block as the floor for loading a save.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <filesystem>
#include <memory>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/SaveBody.h"
#include "demo/DemoFiles.h"

namespace {

using namespace corvane;

const std::filesystem::path& DemoDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / "corvane-bench-demo";
    std::filesystem::remove_all(d);  // the demo files never replace an earlier run's
    demo::WriteDemoFiles(d);
    return d;
  }();
  return dir;
}

void Load(benchmark::State& state, const char* name) {
  auto m = std::make_unique<DataModel>();
  const auto file = DemoDir() / name;
  for (auto _ : state) {
    if (!ReadLq7Data(*m, file)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(m->SecStream.data());
  }
}

void Save(benchmark::State& state, const char* name) {
  auto m = std::make_unique<DataModel>();
  if (!ReadLq7Data(*m, DemoDir() / name)) state.SkipWithError("load failed");
  const auto out = DemoDir() / (std::string("out-") + name);
  for (auto _ : state) {
    if (!WriteLq7Data(*m, out)) state.SkipWithError("save failed");
  }
}

void BM_LoadScenario(benchmark::State& s) { Load(s, demo::kDemoScenario); }
void BM_LoadCompressedSave(benchmark::State& s) { Load(s, demo::kDemoSaveCompressed); }
void BM_LoadPlainSave(benchmark::State& s) { Load(s, demo::kDemoSavePlain); }
void BM_LoadGlobalScenario(benchmark::State& s) { Load(s, demo::kDemoGlobalScenario); }
void BM_LoadNewGeneral(benchmark::State& s) { Load(s, demo::kDemoNewGeneral); }
void BM_SaveScenario(benchmark::State& s) { Save(s, demo::kDemoScenario); }
void BM_SaveSave(benchmark::State& s) { Save(s, demo::kDemoSaveCompressed); }
void BM_SaveGlobalScenario(benchmark::State& s) { Save(s, demo::kDemoGlobalScenario); }
void BM_SaveNewGeneral(benchmark::State& s) { Save(s, demo::kDemoNewGeneral); }

// zlib's own inflate of the same compressed block, into a buffer already the size of the body.
void BM_ZlibInflateSaveBody(benchmark::State& state) {
  const Bytes file = demo::MakeSaveFile(true);
  const ByteView block = ByteView(file).subspan(kSaveBlockPos);
  Bytes out(demo::MakeSaveFile(false).size());
  for (auto _ : state) {
    uLongf len = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &len, block.data(), static_cast<uLong>(block.size())) != Z_OK)
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
}

// The rows of the general list of a save (1000 rows) and of the global scenario list (970 rows).
void BM_GeneralListSave(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindSave);
  NameSources names = DefaultNameSources(CodePages{950, 936});
  for (auto _ : state) benchmark::DoNotOptimize(GenSaveToLst(*m, names).rows.data());
}

void BM_ScenarioList(benchmark::State& state) {
  auto m = demo::MakeDemoModel(kKindGlobalScenario);
  for (auto _ : state) benchmark::DoNotOptimize(ScenarioToLst(m->Lq7_ScenarioInfo, CodePages{950, 936}).rows.data());
}

}  // namespace

BENCHMARK(BM_GeneralListSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCompressedSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateSaveBody)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlainSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGlobalScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNewGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGlobalScenario)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveNewGeneral)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

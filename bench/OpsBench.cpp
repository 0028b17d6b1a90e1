// Scenario-wide operations on a save's 1000 generals: one general swap, a
// batch of 100 pairs, the error check and the force statistics. The floor is
// one pass over the general table reading every reference field, which any
// of them has to make at least once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "demo/DemoFiles.h"
#include "ops/GeneralSwap.h"
#include "ops/PowerMerge.h"
#include "ops/ScenarioCheck.h"

namespace {

using namespace corvane;

constexpr CodePages kCp{950, 936};

std::unique_ptr<DataModel> Save() { return demo::MakeDemoModel(kKindSave); }

void BM_OpsFloor_ReadGeneralReferences(benchmark::State& state) {
  auto m = Save();
  for (auto _ : state) {
    unsigned sum = 0;
    for (const TLq7GeneralSave& g : m->Lq7GeneralSave) {
      std::uint16_t refs[17];
      std::memcpy(refs, &g.Bloodline, sizeof refs);  // 63..96: the family and relation fields
      for (std::uint16_t r : refs) sum += r;
      sum += g.BegGen + g.EndGen;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OpsFloor_ReadGeneralReferences);

void BM_SwapOnePairSave(benchmark::State& state) {
  auto m = Save();
  std::vector<std::string> log;
  for (auto _ : state) {
    log.clear();
    SetGenRepSave(*m, log, 41, 46, kCp);  // the next round swaps them back
    benchmark::DoNotOptimize(log.data());
  }
}
BENCHMARK(BM_SwapOnePairSave)->Unit(benchmark::kMicrosecond);

void BM_SwapBatch100Save(benchmark::State& state) {
  auto m = Save();
  std::vector<SwapPairText> pairs;
  for (int k = 0; k < 100; ++k) pairs.push_back({std::to_string(k * 7), std::to_string(999 - k * 3)});
  std::vector<std::string> log;
  for (auto _ : state) {
    log.clear();
    const auto history = RunSwapBatch(*m, pairs, log, kCp);
    benchmark::DoNotOptimize(history.data());
  }
}
BENCHMARK(BM_SwapBatch100Save)->Unit(benchmark::kMillisecond);

void BM_ErrorCheckSave(benchmark::State& state) {
  auto m = Save();
  for (auto _ : state) {
    const auto findings = chkSaveError(*m, kCp);
    benchmark::DoNotOptimize(findings.data());
  }
}
BENCHMARK(BM_ErrorCheckSave)->Unit(benchmark::kMicrosecond);

void BM_PowerStatisticsSave(benchmark::State& state) {
  auto m = Save();
  TLq7Statis statis;
  for (auto _ : state) {
    GetPowerStatis(statis, *m, kModeSave);
    const ListTable rows = GetPowerToLst(statis, *m, kModeSave, kCp);
    benchmark::DoNotOptimize(rows.rows.data());
  }
}
BENCHMARK(BM_PowerStatisticsSave)->Unit(benchmark::kMicrosecond);

}  // namespace

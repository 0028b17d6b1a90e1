// The editors' byte counter runs on every key typed: the check of the longest
// game text an editor holds (a new general's 582-byte biography, 291
// characters), against encoding the same text alone as the floor, on a
// simplified-Chinese (936) and a traditional-Chinese (950) system.
#include <benchmark/benchmark.h>

#include <string>

#include "core/GameText.h"

namespace {

using namespace corvane;

constexpr std::size_t kBiographyBytes = 582;

std::string Biography() {
  std::string text;
  for (int i = 0; i < 97; ++i) text += "后于穀";  // 291 characters, stored in 582 bytes
  return text;
}

CodePages System(const benchmark::State& state) { return CodePages{950, static_cast<int>(state.range(0))}; }

void BM_TextFloor_EncodeBiography(benchmark::State& state) {
  const std::string text = Biography();
  const CodePages cp = System(state);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeGameName(text, {}, kBiographyBytes, cp));
}
BENCHMARK(BM_TextFloor_EncodeBiography)->Arg(936)->Arg(950)->Unit(benchmark::kMicrosecond);

void BM_TextCheckBiography(benchmark::State& state) {
  const std::string text = Biography();
  const CodePages cp = System(state);
  for (auto _ : state) benchmark::DoNotOptimize(CheckGameText(text, {}, kBiographyBytes, cp));
}
BENCHMARK(BM_TextCheckBiography)->Arg(936)->Arg(950)->Unit(benchmark::kMicrosecond);

}  // namespace

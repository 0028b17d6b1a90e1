/*
 * Works out how many steps lie between any two bases or cities. Both calculations take the same
 * course: StartMatrix puts 0 on the diagonal and 255 elsewhere, each direct link becomes 1,
 * ShortestPaths fills in the rest, and the rows are copied to the target. Entry i * n + j is the
 * way from i to j, so a link counts in one direction unless the data lists it both ways.
 */
#include "exe/BaseGraph.h"

#include <vector>

#include "core/DataFile.h"

namespace corvane {

namespace {

// Floyd–Warshall over byte distances: 255 plus anything is never shorter, so
// 255 stays "unreachable" and no sum above 254 is stored.
void ShortestPaths(std::vector<std::uint8_t>& d, int n) {
  const auto at = [&](int i, int j) -> std::uint8_t& { return d[static_cast<std::size_t>(i * n + j)]; };
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < n; ++i) {
      const int ik = at(i, k);
      if (ik == 255) continue;
      for (int j = 0; j < n; ++j) {
        // An int holds the sum, so 1 + 255 is 256 and fails the test instead of wrapping to 0.
        // With 1 and 2 the sum 3 replaces a 255.
        const int sum = ik + at(k, j);
        if (sum < at(i, j)) at(i, j) = static_cast<std::uint8_t>(sum);
      }
    }
}

std::vector<std::uint8_t> StartMatrix(int n) {
  std::vector<std::uint8_t> d(static_cast<std::size_t>(n * n), 255);
  for (int i = 0; i < n; ++i) d[static_cast<std::size_t>(i * n + i)] = 0;
  return d;
}

}  // namespace

// Both values must be within the limit: 199 and 199 pass, 200 and 0 do not.
bool IsHardPass(const TLq7_CityNearItem& e) { return e.X <= 199 && e.Y <= 199; }

// `last` is the highest base number included, so 9 gives a 10 by 10 matrix. Target entries outside
// that square keep their old values.
void CalcCityDistance(const std::array<TLq7_CityNear, kExeBaseCount>& near,
                      std::array<TLq7_CityDistance, kExeBaseCount>& target, int last, int withHardPass) {
  const int n = std::min(last + 1, kExeBaseCount);
  std::vector<std::uint8_t> d = StartMatrix(n);
  for (int i = 0; i < n; ++i)
    for (const TLq7_CityNearItem& e : near[static_cast<std::size_t>(i)].CityNear) {
      const int to = e.base;
      // Links to the base itself would spoil the 0 on the diagonal, and those from n upwards would
      // fall outside the row.
      if (to == i || to >= n) continue;
      // Entries apply in order: a later entry to the same base overrides an earlier one.
      d[static_cast<std::size_t>(i * n + to)] = (withHardPass == 0 && IsHardPass(e)) ? 255 : 1;
    }
  ShortestPaths(d, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) target[static_cast<std::size_t>(i)].lpArr[j] = d[static_cast<std::size_t>(i * n + j)];
}

void CalcCityMove(const std::array<TLq7S_CityInfo, kExeCityCount>& cities,
                  std::array<TLq7_CityMove, kExeCityCount>& target) {
  constexpr int n = kExeCityCount;
  std::vector<std::uint8_t> m = StartMatrix(n);
  for (int i = 0; i < n; ++i) {
    const TLq7S_CityInfo& c = cities[static_cast<std::size_t>(i)];
    // Each link costs one step; a number equal to the city's own or not below n is passed over.
    for (int to : {c.LCity1, c.LCity2, c.LCity3, c.LCity4, c.LCity5, c.LCity6})
      if (to != i && to < n) m[static_cast<std::size_t>(i * n + to)] = 1;
  }
  ShortestPaths(m, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) target[static_cast<std::size_t>(i)].lpArr[j] = m[static_cast<std::size_t>(i * n + j)];
}

// Returns the cities alone out of all that ReadScenarioNames fills in, or nullopt if it reports
// failure.
std::optional<std::array<TLq7S_CityInfo, kExeCityCount>> ReadCityMoveSource(const std::filesystem::path& file) {
  ScenarioNameBuffers buffers;
  if (!ReadScenarioNames(file, buffers)) return std::nullopt;
  return buffers.cities;
}

}  // namespace corvane

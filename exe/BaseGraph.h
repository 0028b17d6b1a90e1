#pragma once
// The base graph the computer players move on: adjacency, the two distance
// tables (without and with routes through a 难所) and the move turns between
// cities, recomputed by shortest paths.

#include <array>
#include <filesystem>
#include <optional>

#include "core/GlobalRecords.h"
#include "exe/ExeData.h"

namespace corvane {

/// An adjacency entry whose coordinates are both below 200 is a route through a 难所.
[[nodiscard]] bool IsHardPass(const TLq7_CityNearItem& e);

/// Recomputes `target` from the adjacency: steps along directed routes, 0 to
/// itself, 255 unreachable. `withHardPass` 0 leaves routes through a 难所 out.
/// `last` is the last base index (86).
void CalcCityDistance(const std::array<TLq7_CityNear, kExeBaseCount>& near,
                      std::array<TLq7_CityDistance, kExeBaseCount>& target, int last, int withHardPass);

/// The move turns between the 42 cities from the neighbour fields of a global
/// scenario's cities (values above 41 are ignored).
void CalcCityMove(const std::array<TLq7S_CityInfo, kExeCityCount>& cities,
                  std::array<TLq7_CityMove, kExeCityCount>& target);

/// The city records of a global scenario file for CalcCityMove; nullopt when
/// the file is not a global scenario. Throws DataFileError when it cannot be read.
[[nodiscard]] std::optional<std::array<TLq7S_CityInfo, kExeCityCount>> ReadCityMoveSource(
    const std::filesystem::path& file);

}  // namespace corvane

/*
 * Finds each city's colour by following its corps number to a force number and then to a colour
 * byte, and turns save records into scenario records. The lookup is written for scenario arrays
 * only, so save mode first builds scenario copies of its cities, corps and forces and passes those
 * through the same code. Both halves rely on array positions: record i of a save becomes record i
 * of the copy, which keeps the stored numbers usable as indices.
 */
#include "core/RecordFunctions.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// Each number is checked before it is used as an index. A corps whose PowID is 255 passes the
// first check and stops at the second.
std::uint8_t CityColour(std::uint8_t corpsId, std::span<const TLq7Corps, kCorpsCount> corps,
                        std::span<const TLq7Power, kForceCount> forces) {
  if (corpsId >= kCorpsCount) return 255;
  const std::uint8_t force = corps[corpsId].PowID;
  if (force >= kForceCount) return 255;
  return forces[force].Color;
}

// Copies the byte ranges [first, last] of one record into another.
template <class From, class To>
void CopyRanges(const From& from, To& to, std::initializer_list<std::pair<int, int>> ranges) {
  const auto src = RecordBytes(from);
  auto dst = RecordBytes(to);
  // Both ends are inclusive, hence the + 1: {5, 8} copies four bytes. Offsets are the same on both
  // sides and are not checked against the record sizes.
  for (auto [first, last] : ranges)
    std::memcpy(dst.data() + first, src.data() + first, static_cast<std::size_t>(last - first + 1));
}

}  // namespace

void ComputeCityPowerColor(std::span<const TLq7City, kCityCount> cities,
                           std::span<const TLq7Corps, kCorpsCount> corps,
                           std::span<const TLq7Power, kForceCount> forces, TLq7CityPowerColor& out) {
  for (int i = 0; i < kCityCount; ++i) out.PowerColor[i] = CityColour(cities[i].CorpsID, corps, forces);
}

// Any other mode leaves both tables as they were.
void ComputeCityPowerColor(DataModel& m, int mode) {
  if (mode == kModeScenario) {
    ComputeCityPowerColor(m.Lq7City, m.Lq7Corps, m.Lq7Power, m.Lq7CityPowerColor);
  } else if (mode == kModeSave) {
    // The temporary arrays live until the call returns, so the spans over them stay valid.
    ComputeCityPowerColor(SaveCitiesAsScenario(m), SaveCorpsAsScenario(m), SaveForcesAsScenario(m),
                          m.Lq7CityPowerColorSave);
  }
}

void SaveGeneralToScenario(const TLq7GeneralSave& from, TLq7General& to) {
  CopyRanges(from, to, {{0, 3}, {5, 8}, {10, 13}, {15, 49}, {51, 51}, {53, 148}});
}

void SaveItemToScenario(const TLq7ItemsSave& from, TLq7Items& to) { CopyRanges(from, to, {{0, 11}, {13, 56}}); }

void SavePowerToScenario(const TLq7PowerSave& from, TLq7Power& to) { to = from.Power; }
void SaveCorpsToScenario(const TLq7CorpsSave& from, TLq7Corps& to) { to = from.Corps; }
void SaveCityToScenario(const TLq7CitySave& from, TLq7City& to) { to = from.City; }
void SavePassToScenario(const TLq7PassSave& from, TLq7Pass& to) { to = from.Pass; }

std::array<TLq7Power, kForceCount> SaveForcesAsScenario(const DataModel& m) {
  std::array<TLq7Power, kForceCount> out{};
  for (int i = 0; i < kForceCount; ++i) SavePowerToScenario(m.Lq7PowerSave[i], out[i]);
  return out;
}

std::array<TLq7Corps, kCorpsCount> SaveCorpsAsScenario(const DataModel& m) {
  std::array<TLq7Corps, kCorpsCount> out{};
  for (int i = 0; i < kCorpsCount; ++i) SaveCorpsToScenario(m.Lq7CorpsSave[i], out[i]);
  return out;
}

std::array<TLq7City, kCityCount> SaveCitiesAsScenario(const DataModel& m) {
  std::array<TLq7City, kCityCount> out{};
  for (int i = 0; i < kCityCount; ++i) SaveCityToScenario(m.Lq7CitySave[i], out[i]);
  return out;
}

}  // namespace corvane

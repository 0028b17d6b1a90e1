#pragma once
// Computations over the non-general records: the city colour table and the
// correspondence of save records to scenario records.

#include <array>
#include <span>

#include "core/DataModel.h"

namespace corvane {

/// Colour of each city's force (city -> corps -> force -> colour byte), 255
/// when the city has no corps, the corps no force, or either number is 47 or
/// more. Byte 42 of the table is not touched.
void ComputeCityPowerColor(std::span<const TLq7City, kCityCount> cities,
                           std::span<const TLq7Corps, kCorpsCount> corps,
                           std::span<const TLq7Power, kForceCount> forces, TLq7CityPowerColor& out);
/// The same for the arrays of a scenario (mode 0) or a save (mode 1).
void ComputeCityPowerColor(DataModel& model, int mode);

// Save record -> scenario record of the same index. Bytes not copied keep the
// target's value.
/// Offsets 0..148 except the name terminators (4, 9, 14), lp33 (50) and lp35 (52).
void SaveGeneralToScenario(const TLq7GeneralSave& from, TLq7General& to);
/// Every byte but bNull1 (12).
void SaveItemToScenario(const TLq7ItemsSave& from, TLq7Items& to);
void SavePowerToScenario(const TLq7PowerSave& from, TLq7Power& to);
void SaveCorpsToScenario(const TLq7CorpsSave& from, TLq7Corps& to);
/// Bytes 2..82 of the save city; the governor is not part of a scenario city.
void SaveCityToScenario(const TLq7CitySave& from, TLq7City& to);
void SavePassToScenario(const TLq7PassSave& from, TLq7Pass& to);

/// A save's forces, corps and cities in their scenario form, for code that
/// reads the fields both kinds share.
[[nodiscard]] std::array<TLq7Power, kForceCount> SaveForcesAsScenario(const DataModel& m);
[[nodiscard]] std::array<TLq7Corps, kCorpsCount> SaveCorpsAsScenario(const DataModel& m);
[[nodiscard]] std::array<TLq7City, kCityCount> SaveCitiesAsScenario(const DataModel& m);

}  // namespace corvane

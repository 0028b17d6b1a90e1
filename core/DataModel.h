#pragma once
// The data model of the open file: mode, path, byte image, header and one
// fixed-size array per section of every file kind. The arrays of all kinds
// exist side by side; loading a file fills only the arrays of its kind.
// About 900 KB: allocate it on the heap (std::make_unique<DataModel>()).

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/FileRecords.h"
#include "core/FileStamp.h"
#include "core/GeneralRecords.h"
#include "core/GlobalRecords.h"
#include "core/ScenarioRecords.h"

namespace corvane {

enum SecModeValue : std::int32_t {
  kModeScenario = 0,
  kModeSave = 1,
  kModeGlobalScenario = 2,
  kModeNewGeneral = 3,
  kModeExecutable = 254,
  kModeNone = 255,
};

inline constexpr int kScenarioGenerals = 850;
inline constexpr int kSaveGenerals = 1000;
inline constexpr int kNewGenerals = 150;
inline constexpr int kScenarioItems = 50;
inline constexpr int kSaveItems = 100;
inline constexpr int kNewItems = 49;

#pragma pack(push, 1)
/// A save's biography of general 850 + k: 582 bytes of text and one byte.
struct TLq7GenInfoSave {
  std::uint8_t Text[582];
  std::uint8_t bEnd;
};
/// A save's description of item 50 + k: 264 bytes of text and one byte.
struct TLq7ItemInfoSave {
  std::uint8_t Text[264];
  std::uint8_t bEnd;
};
#pragma pack(pop)
static_assert(sizeof(TLq7GenInfoSave) == 583 && sizeof(TLq7ItemInfoSave) == 265);

struct DataModel {
  std::int32_t SecMode = kModeNone;
  std::filesystem::path CurFileName;
  std::vector<std::uint8_t> SecStream;  ///< byte image (a save's body in plain form)
  /// The file as it was read or last written, checked before it is written over.
  FileStamp SecFileStamp;
  TLq7FileHead Lq7FileHead{};
  TLq7Zp Lq7Zp{};
  TLq7Global Lq7Global{};
  std::array<TLq7SecSel, 42> Lq7SecSel{};

  // Scenario (mode 0).
  std::array<TLq7General, kScenarioGenerals> Lq7General{};
  std::array<TLq7Items, kScenarioItems> Lq7Items{};
  std::array<TLq7Power, kForceCount> Lq7Power{};
  std::array<TLq7Corps, kCorpsCount> Lq7Corps{};
  std::array<TLq7City, kCityCount> Lq7City{};
  std::array<TLq7Pass, kPassCount> Lq7Pass{};
  std::array<TLq7Port, kPortCount> Lq7Port{};
  std::array<TLq7Building, kBaseCount> Lq7Building{};
  std::array<TLq7Country, 84> Lq7Country{};
  TLq7CityPowerColor Lq7CityPowerColor{};

  // Save (mode 1).
  std::array<TLq7GeneralSave, kSaveGenerals> Lq7GeneralSave{};
  std::array<TLq7ItemsSave, kSaveItems> Lq7ItemsSave{};
  std::array<TLq7PowerSave, kForceCount> Lq7PowerSave{};
  std::array<TLq7CorpsSave, kCorpsCount> Lq7CorpsSave{};
  std::array<TLq7CitySave, kCityCount> Lq7CitySave{};
  std::array<TLq7PassSave, kPassCount> Lq7PassSave{};
  std::array<TLq7PortSave, kPortCount> Lq7PortSave{};
  std::array<TLq7Building, kBaseCount> Lq7BuildingSave{};
  std::array<TLq7Country, 84> Lq7CountrySave{};
  TLq7CityPowerColor Lq7CityPowerColorSave{};
  std::array<TLq7GenInfoSave, 150> Lq7GenInfoSave{};
  std::array<TLq7ItemInfoSave, 49> Lq7ItemInfoSave{};

  // New-general file (mode 3).
  std::array<TLq7E_General, kNewGenerals> Lq7E_GeneralArr{};
  std::array<TLq7E_Items, kNewItems> Lq7E_ItemsArr{};

  // Global scenario (mode 2).
  TLq7_ScenarioInfo Lq7_ScenarioInfo{};
};

/// The bytes of a record or record array, for block copies.
template <class T>
[[nodiscard]] std::span<std::uint8_t> RecordBytes(T& record) {
  return {reinterpret_cast<std::uint8_t*>(&record), sizeof(T)};
}
template <class T>
[[nodiscard]] std::span<const std::uint8_t> RecordBytes(const T& record) {
  return {reinterpret_cast<const std::uint8_t*>(&record), sizeof(T)};
}

}  // namespace corvane

#pragma once
// 存档数据导出到剧本中: the state of the open save carried into a scenario
// file (generals, items, forces, corps, cities, passes, ports, buildings,
// country names) and into a new-general file (the save's new generals 850..999
// and new items 50..98 with their biographies and descriptions).
//
// Each target is read whole into a byte image and its sections into TSecData;
// the converters overwrite the chosen sections, the sections are written back
// into the image at their positions and the image replaces the file safely.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/DataModel.h"
#include "core/GameText.h"

namespace corvane {

/// One scenario and one new-general file in memory. About 350 KB: allocate it
/// on the heap.
struct TSecData {
  TLq7FileHead Lq7FileHead{};
  TLq7Zp Lq7Zp{};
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
  TLq7FileHead Lq7E_FileHead{};
  std::array<TLq7E_General, kNewGenerals> Lq7E_GeneralArr{};
  std::array<TLq7E_Items, kNewItems> Lq7E_ItemsArr{};
  std::int32_t SecMode = kModeNone;
};

/// Reads a scenario of kind 22 into `data` and the whole file into `image`.
/// False, both unchanged, for another kind, a bad header or a file that ends
/// before its sections do. Throws DataFileError when it cannot be read.
[[nodiscard]] bool ReadSecFile(Bytes& image, const std::filesystem::path& file, TSecData& data,
                               FileStamp* stamp = nullptr);
/// The same for a new-general file (kind 8).
[[nodiscard]] bool ReadEditFile(Bytes& image, const std::filesystem::path& file, TSecData& data,
                                FileStamp* stamp = nullptr);

// Save arrays of `save` -> the scenario arrays of `data`, same index.
void SaveGenToSec(const DataModel& save, TSecData& data);
void SaveItemsToSec(const DataModel& save, TSecData& data);
void SavePowerToSec(const DataModel& save, TSecData& data);
void SaveCorpsToSec(const DataModel& save, TSecData& data);
void SaveCityToSec(const DataModel& save, TSecData& data);
void SavePassToSec(const DataModel& save, TSecData& data);
void SavePortToSec(const DataModel& save, TSecData& data);
void SaveBuildingToSec(const DataModel& save, TSecData& data);
void SaveCountryToSec(const DataModel& save, TSecData& data);
/// Save generals 850 + k -> new general k, with biography, sworn brother and
/// the affinity partner among the old generals (65535 when none).
void SaveGenToEdit(const DataModel& save, TSecData& data);
/// Save items 50 + k -> new item k, with description.
void SaveItemsToEdit(const DataModel& save, TSecData& data);

/// The general whose affinity partner a new general with affinity `a` gets:
/// the first old general (0..849) with affinity a, else the last with a + 5,
/// else 65535.
[[nodiscard]] std::uint16_t PersonalityPartner(const DataModel& save, std::uint8_t a);

/// The target's city colour table from its cities, corps and forces.
void CalcCityPowerColor(TSecData& data);

/// Writes the scenario part of `data` into `image`. False for a header kind
/// other than 2 or 22, or an image shorter than the scenario's sections.
[[nodiscard]] bool WriteSecFile(Bytes& image, const TSecData& data);
/// Writes the new-general part of `data` into `image`. False for a kind other
/// than 8, or an image shorter than its sections.
[[nodiscard]] bool WriteEditFile(Bytes& image, const TSecData& data);

/// The ticks and paths of the dialog.
struct SaveToSecOptions {
  bool sec = false;
  std::filesystem::path secFile;
  bool gen = false, items = false, power = false, corps = false, city = false, pass = false, port = false,
       building = false, country = false;
  bool edit = false;
  std::filesystem::path editFile;
  bool eGen = false, eItems = false;
};

enum class SaveToSecStatus { kDone, kNothing, kNotSave, kSecMissing, kSecUnreadable, kEditMissing, kEditUnreadable };

struct SaveToSecResult {
  SaveToSecStatus status = SaveToSecStatus::kDone;
  std::string detail;  ///< the read error behind an unreadable target, if any
  bool secWritten = false;
  bool editWritten = false;
};

[[nodiscard]] std::string SaveToSecMessage(const SaveToSecResult& r);

/// The export: both targets are read and checked before either is written.
/// Throws ExchangeError when a write fails; its message says which target was
/// written and which was not (a failed target is left as it was).
[[nodiscard]] SaveToSecResult ExportSaveToSec(const DataModel& save, const SaveToSecOptions& o);

}  // namespace corvane

#pragma once
// The game's data files by kind: the header's kind number, the data mode it
// loads into, whether the program writes it back, and where every section
// lies. A data file carries no directory of its own, so these positions are
// the only map of a file there is; the loader, the writer, the imports and the
// export of a save into a scenario all take them from here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/DataModel.h"

namespace corvane {

/// Section numbers, the same for scenarios and saves; the position tables
/// below are indexed by them.
enum SectionId : int {
  kSecGenerals,
  kSecItems,
  kSecForces,
  kSecCorps,
  kSecCities,
  kSecPasses,
  kSecPorts,
  kSecBuildings,
  kSecCountry,
  kSecColour,
  kSecSelection,
  kSecGenInfo,   ///< save only
  kSecItemInfo,  ///< save only
  kSectionCount
};

/// Positions of the sections in a scenario file (-1: not present).
inline constexpr std::array<std::int64_t, kSectionCount> ScenSectionOffsets{
    17760, 146960, 152660, 156044, 156420, 159822, 160462, 16194, 162702, 475, 517, -1, -1};
/// Positions of the sections in a save's byte image (prefix + plain body).
inline constexpr std::array<std::int64_t, kSectionCount> SaveSectionOffsets{
    297559, 520859, 526559, 536570, 537275, 541769, 542469, 2647, 544919, 225, 267, 650227, 737677};

/// Bytes of each section, by the model's arrays.
inline constexpr std::array<std::size_t, kSectionCount> ScenSectionBytes{
    sizeof(DataModel::Lq7General), sizeof(DataModel::Lq7Items),    sizeof(DataModel::Lq7Power),
    sizeof(DataModel::Lq7Corps),   sizeof(DataModel::Lq7City),     sizeof(DataModel::Lq7Pass),
    sizeof(DataModel::Lq7Port),    sizeof(DataModel::Lq7Building), sizeof(DataModel::Lq7Country),
    sizeof(DataModel::Lq7CityPowerColor), sizeof(DataModel::Lq7SecSel), 0, 0};
inline constexpr std::array<std::size_t, kSectionCount> SaveSectionBytes{
    sizeof(DataModel::Lq7GeneralSave),  sizeof(DataModel::Lq7ItemsSave),    sizeof(DataModel::Lq7PowerSave),
    sizeof(DataModel::Lq7CorpsSave),    sizeof(DataModel::Lq7CitySave),     sizeof(DataModel::Lq7PassSave),
    sizeof(DataModel::Lq7PortSave),     sizeof(DataModel::Lq7BuildingSave), sizeof(DataModel::Lq7CountrySave),
    sizeof(DataModel::Lq7CityPowerColorSave), sizeof(DataModel::Lq7SecSel), sizeof(DataModel::Lq7GenInfoSave),
    sizeof(DataModel::Lq7ItemInfoSave)};

inline constexpr std::int64_t kScenGlobalPos = 90;
inline constexpr std::int64_t kScenMaxYearPos = 16184;
inline constexpr std::int64_t kSaveGlobalPos = 102;
inline constexpr std::int64_t kSaveMaxYearPos = 436;
inline constexpr std::int64_t kNewGeneralsPos = 90;
inline constexpr std::int64_t kNewItemsPos = 113640;
inline constexpr std::int64_t kScenarioInfoPos = 90;
inline constexpr std::size_t kSavePrefixBytes = 435;  ///< always stored plain
inline constexpr std::size_t kSaveBlockPos = kSavePrefixBytes + sizeof(TLq7Zp);  // 447
/// No data file comes near this; larger files are refused rather than read.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

/// One kind of data file.
struct DataFileKind {
  std::uint32_t headFile;
  std::int32_t mode;     ///< the data mode it loads into
  bool saved;            ///< the writer writes it back (the old scenario kind 2 is only read)
  const char* name;      ///< for messages
  /// The byte image (for a compressed save: prefix and inflated body) must
  /// reach the end of the last section the kind reads.
  std::size_t neededBytes;
};

namespace detail {
template <std::size_t N>
constexpr std::size_t LayoutEnd(const std::array<std::int64_t, N>& pos, const std::array<std::size_t, N>& bytes,
                                std::size_t atLeast) {
  std::size_t end = atLeast;
  for (std::size_t i = 0; i < N; ++i)
    if (pos[i] >= 0 && static_cast<std::size_t>(pos[i]) + bytes[i] > end) end = static_cast<std::size_t>(pos[i]) + bytes[i];
  return end;
}
}  // namespace detail

inline constexpr std::size_t kScenarioNeededBytes =
    detail::LayoutEnd(ScenSectionOffsets, ScenSectionBytes, kScenMaxYearPos + sizeof(std::int16_t));
inline constexpr std::size_t kSaveNeededBytes = detail::LayoutEnd(SaveSectionOffsets, SaveSectionBytes, 0);
inline constexpr std::size_t kNewGeneralNeededBytes = kNewItemsPos + sizeof(DataModel::Lq7E_ItemsArr);
inline constexpr std::size_t kGlobalScenarioNeededBytes = kScenarioInfoPos + sizeof(DataModel::Lq7_ScenarioInfo);

inline constexpr std::array<DataFileKind, 5> kDataFileKinds{{
    {kKindScenarioOld, kModeScenario, false, "剧本", kScenarioNeededBytes},
    {kKindScenario, kModeScenario, true, "剧本", kScenarioNeededBytes},
    {kKindSave, kModeSave, true, "存档", kSaveNeededBytes},
    {kKindGlobalScenario, kModeGlobalScenario, true, "全局剧本", kGlobalScenarioNeededBytes},
    {kKindNewGeneral, kModeNewGeneral, true, "新武将档", kNewGeneralNeededBytes},
}};

/// The kind of a header's kind number, or nullptr for an unknown one.
[[nodiscard]] constexpr const DataFileKind* FindDataFileKind(std::uint32_t headFile) {
  for (const auto& k : kDataFileKinds)
    if (k.headFile == headFile) return &k;
  return nullptr;
}

}  // namespace corvane

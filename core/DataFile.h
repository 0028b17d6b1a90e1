#pragma once
// Loading and saving the game's data files. A file carries no directory: every
// section lies at a position fixed by the file kind. Bytes outside the known
// sections are kept in the byte image (SecStream) and written back unchanged.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"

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

/// The data mode a file kind loads into, or nullopt for an unknown kind.
[[nodiscard]] std::optional<std::int32_t> ModeOfKind(std::uint32_t headFile);

/// Marker, magic text (ASCII letters compared case-insensitively, ended by the
/// first NUL of its 12 bytes) and a known kind.
[[nodiscard]] bool CheckLq7FileHead(const TLq7FileHead& head);

/// Loads `file` into `model`. False when the file is not a recognised data file
/// (too short for a header, wrong marker, magic text or kind). Throws
/// DataFileError when it cannot be read or a save's compressed body is damaged.
/// Either way the model is left exactly as it was; on true the header, the
/// global record (scenario and save), the kind's arrays, SecStream and SecMode
/// describe the new file. CurFileName is the caller's.
[[nodiscard]] bool ReadLq7Data(DataModel& model, const std::filesystem::path& file);

/// ReadLq7Data on a file's bytes already in memory, with the same results.
[[nodiscard]] bool ReadLq7Bytes(DataModel& model, Bytes fileBytes);

/// Writes the header and the kind's sections into SecStream (growing it when
/// it is shorter). False, and nothing changed, for a kind that is not saved.
[[nodiscard]] bool WriteLq7Image(DataModel& model);

/// Writes the model into SecStream and SecStream to `file` (safely, through a
/// temporary file). Dispatches on the header's kind; false, and nothing
/// written, for a kind it does not save (the old scenario kind 2 among them).
/// Throws DataFileError when the file cannot be written.
[[nodiscard]] bool WriteLq7Data(DataModel& model, const std::filesystem::path& file);

/// After an import has replaced SecStream: reads the header and the imported
/// sections back from it. True for kinds 22, 24 and 26.
[[nodiscard]] bool ReloadLq7Data(DataModel& model);

/// Reads only the general and item names of a scenario or save into the two
/// lists (1000 and 100 entries). False, lists unchanged, for other kinds.
[[nodiscard]] bool ReadLq7Names(const std::filesystem::path& file, std::vector<std::string>& genNames,
                                std::vector<std::string>& itemNames, const CodePages& cp);

/// The city, pass and port tables of a global scenario, as raw entries.
struct ScenarioNameBuffers {
  std::array<TLq7S_CityInfo, 42> cities{};
  std::array<TLq7S_PassInfo, 10> passes{};
  std::array<TLq7S_PortInfo, 35> ports{};
};

/// Reads the base-name tables of a global scenario file. False for other kinds.
[[nodiscard]] bool ReadScenarioNames(const std::filesystem::path& file, ScenarioNameBuffers& out);

/// The byte image of a file as the loader builds it: the file itself, or for a
/// compressed save its prefix followed by the inflated body. Throws
/// DataFileError for a save whose prefix or block runs past the end of the file
/// or whose block is damaged.
[[nodiscard]] Bytes BuildByteImage(Bytes fileBytes, const TLq7FileHead& head, TLq7Zp* zp = nullptr);

}  // namespace corvane

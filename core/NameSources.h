#pragma once
// Where the names of coded values come from: the city name list (base names by
// base number), the special-skill table, the aptitude grade names, the general
// and item names of a reference scenario, and the general full-name list.
// One NameSources object is owned by the application and passed by reference.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameText.h"

namespace corvane {

/// One special skill, entry i for special-skill id i.
struct TSEffectData {
  std::uint16_t ID = 0;
  std::string Name;
  std::string Text;       ///< description
  std::uint16_t Level = 0;
  std::string SEffectZH;  ///< combined property text
};

inline constexpr std::size_t kSpecialSkillCount = 1023;  // ids 0..1022
inline constexpr std::size_t kCityNameCount = 93;        // 87 bases and 6 fillers
inline constexpr std::size_t kArmLvCount = 16;

struct NameSources {
  CodePages cp;                               ///< game and system code page for every decode
  std::vector<std::string> CityNames;         ///< the city name list
  std::vector<TSEffectData> SEffects;         ///< the special-skill table (1023 entries)
  std::array<std::string, kArmLvCount> ArmLvNames;  ///< aptitude grade names
  std::vector<std::string> GenNameList;       ///< names of a reference scenario's generals (1000)
  std::vector<std::string> ItemNameList;      ///< and of its items (100)
  std::vector<std::string> GenFullNameList;   ///< rebuilt with the general list: one full name per general
};

/// A NameSources with the built-in defaults: the 93 base names, the special-skill
/// table and the aptitude grade names; the other lists empty.
[[nodiscard]] NameSources DefaultNameSources(const CodePages& cp);

[[nodiscard]] std::vector<std::string> DefaultCityNames();
[[nodiscard]] std::vector<TSEffectData> DefaultSpecialSkills();
[[nodiscard]] std::array<std::string, kArmLvCount> DefaultArmLvNames();

/// Rebuilds the city name list from a global scenario file: 0 on success, -1
/// when the file is missing (nothing changes) or of another kind (the list
/// keeps its entries; when it holds fewer than 93, the built-in names fill the
/// rest). Throws DataFileError when the file cannot be read; the list is then
/// unchanged.
[[nodiscard]] int LoadCity(NameSources& names, const std::filesystem::path& file);

/// Reads aptitude grade names and special skills 0..249 from a MORV
/// configuration file. Throws std::runtime_error for a file that cannot be
/// parsed or lacks an element it needs; what was read before stays.
void LoadMorv(NameSources& names, const std::filesystem::path& file);

/// Entries of the two city choosers: "0：襄平" ... "41：云南", then "无".
[[nodiscard]] std::vector<std::string> CityChooserEntries(const NameSources& names);

}  // namespace corvane

#pragma once
// The settings file Corvane.ini, section "Config": the three reference files
// (global scenario, scenario or save, MORV configuration), whether the batch
// swap panel shows, the window size and the system code page.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

struct TSecIni {
  std::string ScenarioFile;  ///< global scenario whose base names form the city name list
  std::string SecFile;       ///< scenario or save whose general and item names are used
  std::string IniFile;       ///< not used
  std::string MorvFile;      ///< MORV configuration file
  bool bShowRepGen = false;  ///< the batch-swap panel shows
  std::int32_t Height = 700;
  std::int32_t Width = 820;
  std::optional<int> CodePage;  ///< the system code page, when the file sets one
};

struct SettingsRead {
  TSecIni ini;
  std::string warning;  ///< empty, or why (part of) the file could not be used
};

/// Reads the settings; a missing file is created first with the three file
/// keys empty and ShowRepGen 1. Never throws: a file that cannot be created,
/// read or understood gives the defaults and a warning.
[[nodiscard]] SettingsRead ReadSettings(const std::filesystem::path& file);

/// Stores MorvFile, ScenarioFile and SecFile; every other section, key and
/// comment of the file stays as it was. Throws DataFileError when the file
/// cannot be read or written; the file is then unchanged.
void WriteSettings(const std::filesystem::path& file, const TSecIni& ini);

/// Where the settings live: the file named by the environment variable
/// CORVANE_INI; else Corvane.ini in `programDir` when that folder is writable;
/// else Corvane.ini in the user's configuration folder (created when needed).
[[nodiscard]] std::filesystem::path SettingsPath(const std::filesystem::path& programDir);

}  // namespace corvane

#pragma once
// The start-up loading of the settings and every name source, in one call so
// that the window, the command-line tool and the tests start the same way.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/NameSources.h"
#include "core/Settings.h"

namespace corvane {

struct LoadInfo {
  TSecIni ini;                           ///< the settings as read
  std::vector<std::string> cityChoices;  ///< entries of the two city choosers
  std::vector<std::string> warnings;     ///< what could not be used, for the user
};

/// Reads the settings at `settingsPath` (creating the file when missing), sets
/// the code pages (game 950; system `systemCodePage` when given, as chosen for
/// the run, else the setting CodePage, else the platform's) with which every
/// text of the run is read, the settings file's own included; resets the
/// aptitude grade names and the special-skill table to their defaults, loads
/// the MORV configuration and the global scenario the settings name, and fills
/// the city name list (the 93 built-in names when no global scenario is named
/// or it cannot be used). Never throws: every file that cannot be used adds a
/// warning and leaves the defaults.
[[nodiscard]] LoadInfo GetLoadInfo(const std::filesystem::path& settingsPath, NameSources& names,
                                   std::optional<int> systemCodePage = std::nullopt);

}  // namespace corvane

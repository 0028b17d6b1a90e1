#pragma once
// The settings file Corvane.ini, section "Config": the three reference files
// (global scenario, scenario or save, MORV configuration), whether the batch
// swap panel shows, the window size and the system code page.
//
// The file is read as the Windows profile functions read it: the first
// [Config] section and the first occurrence of a key count, names are matched
// without regard to case, blanks around names and values are dropped and one
// pair of matching quotes around a value is removed. A file that is not UTF-8
// is text in the system code page, as those functions write it.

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
  /// The file exists but could not be read, so these are defaults, not the
  /// user's settings: WriteSettings refuses rather than store them over the file.
  bool FileUnread = false;
};

struct SettingsRead {
  TSecIni ini;
  std::string warning;  ///< empty, or why (part of) the file could not be used
};

/// Reads the settings; a missing file is created first with the three file
/// keys empty and ShowRepGen 1. A file that is not UTF-8 is read in the code
/// page `codePage` when given (the run's chosen system code page), else in the
/// one its CodePage key names, else in the platform's. Never throws: a file
/// that cannot be created, read or understood gives the defaults and a
/// warning; text after a NUL byte is not read (with a warning).
[[nodiscard]] SettingsRead ReadSettings(const std::filesystem::path& file, std::optional<int> codePage = std::nullopt);

/// Stores MorvFile, ScenarioFile and SecFile in the first [Config] section:
/// a key whose value changed has its value replaced in place, a missing key
/// is added at the end of the section, a missing section at the end of the
/// text. Every other byte of the file stays as it was, and the file keeps
/// its encoding and line breaks. Throws DataFileError, leaving the file
/// unchanged, when the file cannot be read or written, when `ini` came from a
/// file that could not be read (FileUnread), or when a value cannot be
/// written in the file's code page.
void WriteSettings(const std::filesystem::path& file, const TSecIni& ini, std::optional<int> codePage = std::nullopt);

/// Where the settings live: the file named by the environment variable
/// CORVANE_INI; else Corvane.ini in `programDir` when that folder is writable;
/// else Corvane.ini in the user's configuration folder (created when needed).
[[nodiscard]] std::filesystem::path SettingsPath(const std::filesystem::path& programDir);

}  // namespace corvane

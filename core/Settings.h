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
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

struct TSecIni {
  std::string ScenarioFile;  ///< global scenario whose base names form the city name list
  std::string SecFile;       ///< scenario or save whose general and item names are used
  std::string IniFile;       ///< not used
  std::string MorvFile;      ///< MORV configuration file
  /// The game executable whose base routes the 地图 sheet shows with a data
  /// file open (key ExeFile); written only by the map's own command.
  std::string ExeFile;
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

/// Stores ExeFile alone, as WriteSettings stores its three keys (and with
/// its refusals): the route source of the 地图 sheet. An empty value is
/// stored as an empty key.
void WriteExeFileSetting(const std::filesystem::path& file, const TSecIni& ini,
                         std::optional<int> codePage = std::nullopt);

/// Keys and values (UTF-8) to set in a profile file, in order.
using ProfileValues = std::vector<std::pair<std::string, std::string>>;

/// How a profile file is read and written.
struct ProfileFormat {
  /// The code page of a file that is not UTF-8; nullopt: the one its CodePage
  /// key in [Config] names, else the platform's.
  std::optional<int> codePage;
  /// Only a file that starts with a UTF-8 byte-order mark is UTF-8; any other
  /// is in `codePage`, even when its bytes happen to be valid UTF-8 (the files
  /// of tools that know only the system code page).
  bool utf8OnlyWithBom = false;
  /// Characters the file's code page lacks become its default character, as
  /// the Windows profile functions store them, instead of refusing the write.
  bool replaceUnmappable = false;
  std::size_t maxBytes = std::size_t{1} << 20;
};

/// The one writer of profile files (Corvane.ini, the face editor's
/// configuration): sets each key in the first [section] of the existing
/// `file`, as WriteSettings does for [Config]: a changed value is replaced in
/// place on the key's first line, a missing key is added at the end of the
/// section, a missing section at the end of the text; every other byte of the
/// file (other sections, comments, lines without "=", duplicate keys, spacing,
/// line breaks, text after a NUL byte) stays as it was. A key given twice gets
/// its last value. Throws DataFileError, file unchanged, when it is missing or
/// cannot be read or written, or when a value cannot be stored.
void WriteProfileKeys(const std::filesystem::path& file, std::string_view section, const ProfileValues& values,
                      const ProfileFormat& format);

/// Where the settings live: the file named by the environment variable
/// CORVANE_INI; else Corvane.ini in `programDir` when that folder is writable;
/// else Corvane.ini in the user's configuration folder (created when needed).
[[nodiscard]] std::filesystem::path SettingsPath(const std::filesystem::path& programDir);

}  // namespace corvane

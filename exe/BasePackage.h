#pragma once
// The five base tables as a whole: the custom package for the MORV patching
// tool (current bytes to apply, the game's default bytes to undo) and the
// restore of the defaults.
//
// The game's own default tables cannot ship with this program. The defaults
// come, in this order, from a package the user chose (the DisableCode of its
// code blocks), from the backup copy made before the first save
// (`<name>.bak`), or from the tables as read the first time this executable
// was opened, which the program stores beside its settings.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/GameText.h"
#include "exe/ExeData.h"

namespace corvane {

enum BaseTable : int { kBaseNear, kBaseDistance, kBaseTechDistance, kBaseMove, kBaseAscription, kBaseTableCount };

struct BaseTableDef {
  const char* caption;      ///< check box caption and package description
  const char* option;       ///< command-line name
  std::int64_t fileOffset;  ///< virtual address = file offset + 0x400000
  std::size_t size;
};
inline constexpr std::array<BaseTableDef, kBaseTableCount> kBaseTables{{
    {"据点相邻", "near", 0x396768, 4872},
    {"据点距离 (无难所)", "distance", 0x397BC0, 7569},
    {"据点距离 (有难所)", "techdistance", 0x399958, 7569},
    {"城市移动回合", "move", 0x39B830, 1764},
    {"据点归属", "ascription", 0x39C2B0, 87},
}};

using BaseChoice = std::array<bool, kBaseTableCount>;

/// The member a base table lives in.
[[nodiscard]] std::span<std::uint8_t> BaseTableBytes(ExeData& exe, int table);
[[nodiscard]] std::span<const std::uint8_t> BaseTableBytes(const ExeData& exe, int table);

/// Default bytes per table, where a source had them, and where they came from.
struct BaseDefaults {
  std::array<std::optional<Bytes>, kBaseTableCount> tables;
  std::string source;  ///< for the user: which file the defaults came from
  [[nodiscard]] bool has(int table) const { return tables[static_cast<std::size_t>(table)].has_value(); }
  [[nodiscard]] bool any() const;
};

/// "AB CD EF": upper-case pairs separated by one blank.
[[nodiscard]] std::string HexBytes(ByteView bytes);

/// The package text as UTF-8 lines ended by CR LF; the file holds it in the
/// system's ANSI code page (MakeBasePackage). Every chosen table needs defaults.
[[nodiscard]] std::string BasePackageText(const ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen);
/// The package file's bytes. Throws std::runtime_error naming a chosen table without defaults.
[[nodiscard]] Bytes MakeBasePackage(const ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen,
                                    const CodePages& cp);

/// The DisableCode of each table a package names (by address and length).
/// Throws std::runtime_error for a file that is not such a package.
[[nodiscard]] BaseDefaults ReadPackageDefaults(const std::filesystem::path& package);
/// The same from the package's bytes; `package` names it in the messages.
[[nodiscard]] BaseDefaults ReadPackageDefaults(ByteView bytes, const std::filesystem::path& package);
/// The five tables of an executable file (the backup copy).
[[nodiscard]] BaseDefaults ReadExeDefaults(const std::filesystem::path& exeFile);

/// Where the first-read tables of `exeFile` are kept, in `storeDir` (beside the settings).
[[nodiscard]] std::filesystem::path FirstReadStorePath(const std::filesystem::path& storeDir,
                                                       const std::filesystem::path& exeFile);
/// Stores the base tables as read, unless stored before for this executable.
/// True when stored now. Throws DataFileError when the store cannot be written.
bool StoreFirstReadTables(const std::filesystem::path& storeDir, const ExeData& exe);

/// The defaults by the order above; `package` is the user's chosen package,
/// if any. No source leaves BaseDefaults::any() false.
[[nodiscard]] BaseDefaults FindBaseDefaults(const std::filesystem::path& exeFile, const std::filesystem::path& storeDir,
                                            const std::optional<std::filesystem::path>& package);

/// Copies the defaults over the chosen tables. Throws std::runtime_error,
/// nothing changed, when a chosen table has no defaults.
void RestoreBaseTables(ExeData& exe, const BaseDefaults& defaults, const BaseChoice& chosen);

}  // namespace corvane

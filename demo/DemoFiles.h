#pragma once
// Synthetic game files of every kind, built from code with fictional names and
// values chosen to exercise the formats' corner cases. Newcomers without the
// game use them (corvane-cli demo, corvane --demo); the tests build their
// fixtures with them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"

namespace corvane::demo {

/// A scenario file of kind 22 (or 2).
[[nodiscard]] Bytes MakeScenarioFile(std::uint32_t kind = kKindScenario);
/// A save file, with a zlib-compressed body or a plain one.
[[nodiscard]] Bytes MakeSaveFile(bool compressed);
[[nodiscard]] Bytes MakeGlobalScenarioFile();
[[nodiscard]] Bytes MakeNewGeneralFile();

/// The model a demo file of the given kind is built from (kinds 22, 26, 24, 8),
/// with SecStream holding the plain image and SecMode set.
[[nodiscard]] std::unique_ptr<DataModel> MakeDemoModel(std::uint32_t kind);

/// A point of the map of the bases (building X and Y).
struct MapPoint {
  int x;
  int y;
};
/// Where the demo files place base `base` (0..86): a land spread over the
/// map's 0..255, but for 云南 (41), which lies beyond it.
[[nodiscard]] MapPoint DemoBasePosition(int base);

/// Encodes a text as the game stores it (simplified characters become their
/// traditional BIG5 codes) into a fixed-width field.
void PutText(std::span<std::uint8_t> field, std::string_view text);

struct DemoFile {
  std::string name;  ///< file name, in the game's naming (Scen*.lq7, Save*.lq7, ...)
  Bytes bytes;
};
[[nodiscard]] std::vector<DemoFile> AllDemoFiles();

/// Writes every demo file into `dir` (created when missing); returns their
/// paths. A demo file never replaces a file: when any of their names is taken
/// in `dir` (a game folder, say), DataFileError lists those names and nothing
/// is written.
std::vector<std::filesystem::path> WriteDemoFiles(const std::filesystem::path& dir);

/// Throws DataFileError, listing them, when any of `names` is taken in `dir`
/// (by a file, a folder or a link).
void RefuseTakenNames(const std::filesystem::path& dir, std::span<const std::string> names);

/// Creates `file` with `data`; DataFileError when its name is taken.
void WriteNewDemoFile(const std::filesystem::path& file, ByteView data);

// Names of the demo files.
inline constexpr char kDemoScenario[] = "Scen001.lq7";
inline constexpr char kDemoScenarioOld[] = "Scen002.lq7";
inline constexpr char kDemoSaveCompressed[] = "Save001.lq7";
inline constexpr char kDemoSavePlain[] = "Save002.lq7";
inline constexpr char kDemoGlobalScenario[] = "Scenario.lq7";
inline constexpr char kDemoNewGeneral[] = "MakeData.lq7";

}  // namespace corvane::demo

#pragma once
// A synthetic face file (Tev07Face*.fce) and face-editor configuration file
// (VF07Lang_GB.lng) for the demo folder and tests.

#include <filesystem>
#include <vector>

#include "core/GameText.h"

namespace corvane::demo {

inline constexpr char kDemoFaceFile[] = "Tev07Face.fce";
inline constexpr char kDemoFaceIni[] = "VF07Lang_GB.lng";
inline constexpr char kDemoGenSet[] = "Demo.Lq7GenSet";
inline constexpr std::uint32_t kDemoFaceCount = 1200;

/// FACE@, 1200 faces (enough for every general of a save, and some to spare),
/// critical-hit picture f % 60 (255 for every 7th face), then 64 KiB of
/// picture bytes that the program never touches.
[[nodiscard]] Bytes MakeFaceFile();

/// A face-editor configuration with a section of its own and two names.
[[nodiscard]] Bytes MakeFaceIni();

/// A new-general assignment (*.Lq7GenSet, 80034 bytes) as the game would hold
/// generals 800..999: 50 old generals 古0..古49, then the demo new-general
/// file's 150 generals, with forces, bases, statuses and loyalty.
[[nodiscard]] Bytes MakeGenSetFile();

/// Writes the face file, the face-editor configuration and the assignment
/// file into `dir`; returns their paths. Refused, nothing written, when any
/// of their names is taken (see RefuseTakenNames).
std::vector<std::filesystem::path> WriteDemoFaceFiles(const std::filesystem::path& dir);

}  // namespace corvane::demo

#pragma once
// Synthetic game executables: sparse files of the accepted sizes with the
// tables at their fixed offsets, fictional texts and a base graph that makes
// every list of the executable mode non-trivial.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corvane::demo {

inline constexpr std::uint64_t kDemoExeSmallBytes = 6'000'000;
inline constexpr std::uint64_t kDemoExeLargeBytes = 158'000'256;
inline constexpr char kDemoExeSmall[] = "tev07pk.exe";
inline constexpr char kDemoExeLarge[] = "tev07pk_large.exe";

/// Writes a demo executable (small: 6,000,000 bytes; large: just over
/// 158,000,000 bytes, with the markers in the game's own layout). Holes are
/// left unwritten, so the file takes little room on disk. The file is created
/// new, complete under a temporary name first: DataFileError when its name is
/// taken.
void WriteDemoExe(const std::filesystem::path& file, bool large);

/// Writes both demo executables into `dir`; returns their paths. Refused,
/// nothing written, when either name is taken.
std::vector<std::filesystem::path> WriteDemoExes(const std::filesystem::path& dir);

}  // namespace corvane::demo

#pragma once
// What the platform files of the file door share with each other.

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/GameText.h"

namespace corvane::detail {

/// CRC-32 of a file's content, for its stamp.
[[nodiscard]] std::uint32_t ContentCrc(ByteView data);

/// A temporary name in `folder`: .corvane-<this process>-<random>.tmp.
[[nodiscard]] std::filesystem::path TempNameIn(const std::filesystem::path& folder);

/// Removes the temporary files of our own pattern in `folder` whose writing
/// process no longer runs and that nothing has touched for a while; other
/// files are never touched.
void RemoveStaleTemps(const std::filesystem::path& folder);

// Per platform.
[[nodiscard]] std::uint64_t CurrentProcessId();
[[nodiscard]] bool ProcessRuns(std::uint64_t pid);
/// Creates a folder only its owner can enter; false when the name is taken.
[[nodiscard]] bool MakePrivateFolder(const std::filesystem::path& dir, std::error_code& ec);

}  // namespace corvane::detail

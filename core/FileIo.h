#pragma once
// Whole-file reads and the one safe way to replace a user's file: write a
// temporary file in the same folder, then rename it over the target, keeping
// the target's permissions. A failed write never leaves a half-written file.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/GameText.h"

namespace corvane {

/// Reads at most `maxBytes` bytes from the start of `file`; throws
/// DataFileError when it cannot be opened or read.
[[nodiscard]] Bytes ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes);

/// Replaces (or creates) `file` with `data` through a temporary file and a
/// rename. Throws DataFileError on failure; the target is then unchanged.
void WriteFileSafely(const std::filesystem::path& file, ByteView data);

/// The path as UTF-8, for messages.
[[nodiscard]] std::string PathText(const std::filesystem::path& file);
/// A path from UTF-8 text (command lines, settings), right on every platform.
[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace corvane

#pragma once
// What the platform files of the file door share with each other.

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "core/FileIo.h"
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

/// Removes the scratch folders (ScratchFolder) in `base` that a run which has
/// ended left behind and that nothing has touched for a while.
void RemoveStaleScratchFolders(const std::filesystem::path& base);

/// The name a temporary file is given when an error message names it to the
/// user: <target>.new, then <target>.new2 and on for `attempt` 1, 2, ...
[[nodiscard]] std::filesystem::path KeptName(const std::filesystem::path& target, int attempt);

/// The bytes `blocks` hold; throws DataFileError when one would end past
/// `size`, the length of `file` (a patch never grows a file).
[[nodiscard]] std::uint64_t BlockBytes(const std::filesystem::path& file, std::span<const FileBlock> blocks,
                                       std::uint64_t size);

// Per platform.
/// Gives a complete temporary file that an error message is about to name a
/// name of its own (KeptName), one that no file has and that the clean-up of
/// temporary files never takes; returns the name it ends up with (its own,
/// should no name be free).
[[nodiscard]] std::filesystem::path KeepTemp(const std::filesystem::path& temp, const std::filesystem::path& target);
/// A folder (no link) that this user owns.
[[nodiscard]] bool IsOwnFolder(const std::filesystem::path& dir);
[[nodiscard]] std::uint64_t CurrentProcessId();
[[nodiscard]] bool ProcessRuns(std::uint64_t pid);
/// Creates a folder only its owner can enter; false when the name is taken.
[[nodiscard]] bool MakePrivateFolder(const std::filesystem::path& dir, std::error_code& ec);

}  // namespace corvane::detail

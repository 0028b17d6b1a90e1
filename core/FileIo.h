#pragma once
// Whole-file reads and the one safe way to replace a user's file. Both live in
// one file per platform (SafeFilePosix.cpp, SafeFileWin.cpp); only the path
// helpers are shared.
//
// Reading takes regular files only: a FIFO, device or folder dropped on the
// window or named on the command line is refused at once instead of blocking
// the program for ever.
//
// Writing goes to the file a link points to, writes the new content completely
// into a temporary file beside it and only then replaces the old content, so a
// failed write never leaves a half-written game file:
// - a file with one name is replaced by renaming the temporary file over it,
//   keeping the file's permissions (and owner, where the system allows);
// - a file with several names (hard links) stays one file: once the temporary
//   file is complete and on disk, its content is copied into the file in place.
// A read-only file, and anything that is not a regular file, is refused and
// left as it is.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/GameText.h"

namespace corvane {

/// Reads at most `maxBytes` bytes from the start of the regular file `file`.
/// Throws DataFileError when it cannot be opened or read, or is not a regular
/// file (folder, FIFO, device); never waits for a writer.
[[nodiscard]] Bytes ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes);

/// Replaces (or creates) `file`, or the file it links to, with `data`. Throws
/// DataFileError when the target is read-only or not a regular file, or on any
/// write error; the target is then unchanged, except when copying into a
/// hard-linked file fails after it began: the message then names the temporary
/// file that holds the complete new content.
void WriteFileSafely(const std::filesystem::path& file, ByteView data);

/// The path as UTF-8, for messages.
[[nodiscard]] std::string PathText(const std::filesystem::path& file);
/// A path from UTF-8 text (command lines, settings), right on every platform.
[[nodiscard]] std::filesystem::path PathFromUtf8(std::string_view text);

/// `<file>.bak`, the one backup copy of a large file that is patched in place
/// (the game executable, the face file).
[[nodiscard]] std::filesystem::path BackupPath(const std::filesystem::path& file);

/// Makes that backup before the first write: only when none exists, never
/// overwritten, copied under a temporary name first so that an interrupted
/// copy never stands as the backup. True when it made one; throws
/// DataFileError when it cannot.
bool MakeBackupOnce(const std::filesystem::path& file);

/// A new folder of this run's own in the system's temporary folder, for
/// libraries that only read or write files by name. It is made under a random
/// name that did not exist before and is readable by its owner only, so that
/// no one else can place a file or a link where the library will write;
/// removed with everything in it when the object goes. Throws DataFileError
/// when it cannot be made.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  [[nodiscard]] std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace corvane

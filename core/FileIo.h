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
// left as it is. A write over a file the program read earlier first checks
// that the file is still what was read, so a change another program made
// meanwhile is never overwritten without a word.
//
// Temporary files are named .corvane-<process>-<random>.tmp, short whatever
// the target's name, and those a killed writer left behind are removed by the
// next write into the same folder.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Errors.h"
#include "core/FileStamp.h"
#include "core/GameText.h"

namespace corvane {

/// The file on disk was changed by another program since it was read.
class FileChangedError : public DataFileError {
 public:
  using DataFileError::DataFileError;
};

/// Reads at most `maxBytes` bytes from the start of the regular file `file`.
/// Throws DataFileError when it cannot be opened or read, or is not a regular
/// file (folder, FIFO, device); never waits for a writer. `stamp`, when given,
/// receives the file's size and time, and the CRC of the bytes when the whole
/// file was read.
[[nodiscard]] Bytes ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                  FileStamp* stamp = nullptr);

/// Replaces (or creates) `file`, or the file it links to, with `data`. Throws
/// DataFileError when the target is read-only or not a regular file, or on any
/// write error; the target is then unchanged, except when copying into a
/// hard-linked file fails after it began: the message then names the temporary
/// file that holds the complete new content.
///
/// With `unchangedSince` naming the same file: throws FileChangedError, and
/// writes nothing, when the file on disk is no longer what that stamp
/// describes (a different size, or a different time and content). Returns the
/// stamp of what now stands on disk.
FileStamp WriteFileSafely(const std::filesystem::path& file, ByteView data,
                          const FileStamp* unchangedSince = nullptr);

/// Throws DataFileError, as WriteFileSafely would, when `file` could not be
/// written now (read-only, no regular file, a folder that takes no new file);
/// writes nothing. For commands that write several files and must not write
/// one when another would fail.
void CheckWritable(const std::filesystem::path& file);

/// The size and time of a regular file (no CRC); nullopt when it does not
/// exist or is no regular file.
[[nodiscard]] std::optional<FileStamp> StampOfFile(const std::filesystem::path& file);

/// Throws FileChangedError when `expected` names `file` and the file on disk
/// is no longer what it describes. A file that is gone counts as unchanged:
/// writing it loses nothing.
void CheckUnchanged(const std::filesystem::path& file, const FileStamp& expected);

/// Both names lead to one file (the same name, or the same file on disk).
[[nodiscard]] bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// Creates `file` with `data` only when no file of that name exists: written
/// completely under a temporary name first, so an interrupted write never
/// stands under the real name. False when the name was taken; throws
/// DataFileError on a write error.
bool WriteNewFile(const std::filesystem::path& file, ByteView data);

/// An advisory lock on a file for a read, change and write in place by one
/// process: a second holder waits until the first has let go. A lock taken on
/// a file that was replaced while waiting is taken again on the new file. A
/// name that is no regular file (or none at all) takes no lock.
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  [[nodiscard]] bool held() const { return handle_ != kNone; }

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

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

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
//   file is complete and on disk, its content is copied into the file in place,
//   after the file has grown to the new length, so that a full disk stops the
//   write while the file still holds its old content.
// A read-only file, and anything that is not a regular file, is refused and
// left as it is. A write over a file the program read earlier first checks
// that the file is still what was read, so a change another program made
// meanwhile is never overwritten without a word.
//
// Temporary files are named .corvane-<process>-<random>.tmp, short whatever
// the target's name, and those a killed writer left behind are removed by the
// next write into the same folder. A temporary file that an error message
// names to the user is first given a name of its own (NAME.new), which the
// clean-up never takes.
//
// The two large files of the game (the executable, the face file) are not
// replaced but patched in place, block by block, after one backup copy.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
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

/// How far a long copy or write has come: bytes done of all the bytes it
/// has to do. Called now and then on the caller's thread.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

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
/// stands under the real name. False when the name was taken (by anything,
/// a dangling link too); throws DataFileError on a write error.
bool WriteNewFile(const std::filesystem::path& file, ByteView data);

/// One run of bytes at a file offset.
struct FileBlock {
  std::uint64_t offset = 0;
  ByteView bytes;
};

/// WriteNewFile for a file of `size` bytes that holds `blocks` at their
/// offsets and zero bytes everywhere else; where the system allows, those
/// are left as holes that take no room on disk.
bool WriteNewFile(const std::filesystem::path& file, std::uint64_t size, std::span<const FileBlock> blocks);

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
/// copy never stands as the backup. The copy is the system's own (a clone or
/// an in-kernel copy where the file system offers one) and keeps the holes of
/// a sparse file. True when it made one; false when a file (or a link to a
/// file) of that name exists. Throws DataFileError when it cannot make it, or
/// when the name holds a link to nothing or something that is no file.
bool MakeBackupOnce(const std::filesystem::path& file, const Progress& progress = {});

/// How a large file is patched in place.
struct PatchOptions {
  /// Make `<name>.bak` (MakeBackupOnce) before the first byte is written.
  bool backup = true;
  /// Write even though another program changed the file since it was read:
  /// the user chose to save over that change.
  bool overwriteChanges = false;
  /// Told how far the backup and the writing have come; may be empty.
  Progress progress{};
};

struct PatchResult {
  bool backupMade = false;  ///< the backup was made by this write
  FileStamp stamp;          ///< the file as it now stands (size and time)
};

/// Writes `blocks` into the regular file `file` in place, then flushes them
/// to disk; no other byte changes and the file never grows. Every refusal
/// comes before anything is written, the backup included: DataFileError when
/// the file is missing, no regular file (never waiting on a FIFO or device),
/// read-only, or a block would end past its end; FileChangedError when
/// `readStamp` names the file and it is no longer what was read (unless
/// options.overwriteChanges). A write error after the first block names the
/// backup.
PatchResult PatchFileInPlace(const std::filesystem::path& file, std::span<const FileBlock> blocks,
                             const FileStamp& readStamp, const PatchOptions& options = {});

/// A new folder of this run's own in the system's temporary folder, for
/// libraries that only read or write files by name. It is made under a random
/// name that did not exist before (corvane-<process>-<random>) and is
/// readable by its owner only, so that no one else can place a file or a link
/// where the library will write; removed with everything in it when the
/// object goes. Folders of that pattern that a killed run left behind are
/// removed when the next one is made, as the temporary files are. Throws
/// DataFileError when it cannot be made.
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

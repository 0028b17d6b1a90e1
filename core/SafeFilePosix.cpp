// Reading and safe replacement of files on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>  // FICLONE
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "core/Errors.h"
#include "core/ErrorText.h"
#include "core/FileIo.h"
#include "core/FileIoDetail.h"
#include "core/FileReader.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotRegular = "不是普通文件";
// Linux's own limit on the links it follows in one path.
constexpr int kMaxLinkHops = 40;

// Closes a descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  [[nodiscard]] int get() const { return fd_; }
  /// Closes now, so that a write error the system reports only at close is seen.
  [[nodiscard]] int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string ErrText(int err) { return ErrnoText(err); }

[[noreturn]] void FailOpen(const fs::path& file, const std::string& why) {
  throw DataFileError("无法打开文件：" + PathText(file) + "（" + why + "）");
}

[[noreturn]] void FailRead(const fs::path& file, const std::string& why) {
  throw DataFileError("读取文件失败：" + PathText(file) + "（" + why + "）");
}

[[noreturn]] void FailWrite(const fs::path& file, const std::string& why) {
  throw DataFileError("写入文件失败：" + PathText(file) + "（" + why + "）");
}

// 0, or the errno of the write that failed.
int WriteAll(int fd, ByteView data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// 0, or the errno of the write that failed: all of `data` at `offset`.
int WriteAllAt(int fd, ByteView data, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Opens a regular file without ever waiting: a FIFO or device is refused by
// a look before opening, and should one take the file's place meanwhile,
// O_NONBLOCK still returns at once and the fstat refuses it. `fail` reports
// the reason and does not return.
template <class Fail>
int OpenRegular(const fs::path& file, int flags, struct stat& st, Fail fail) {
  if (::stat(file.c_str(), &st) != 0) fail(ErrText(errno));
  if (!S_ISREG(st.st_mode)) fail(kNotRegular);
  const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fail(ErrText(errno));
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = errno;
    ::close(fd);
    fail(S_ISREG(st.st_mode) ? ErrText(err) : std::string(kNotRegular));
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

// Follows a chain of symbolic links to the file it names. That file may not
// exist yet (a dangling link); saving then creates it, as a write through the
// link would.
fs::path LinkTarget(const fs::path& file) {
  fs::path p = file;
  for (int hops = 0; hops < kMaxLinkHops; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return p;
      FailWrite(file, ErrText(errno));
    }
    if (!S_ISLNK(st.st_mode)) return p;
    std::error_code ec;
    const fs::path next = fs::read_symlink(p, ec);
    if (ec) FailWrite(file, ErrorCodeText(ec));
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
  FailWrite(file, ErrText(ELOOP));
}

// Renaming needs write permission on the folder only, so the file's own
// permission is checked here. access() passes every file for root; a file
// whose mode lets nobody write it is read-only for root as well.
void CheckReplaceable(const fs::path& file, const fs::path& target, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) FailWrite(file, kNotRegular);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) FailWrite(file, ErrText(EACCES));
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) FailWrite(file, ErrText(errno));
}

struct TempFile {
  fs::path name;
  int fd;
};

// A new file beside `target`; O_EXCL never takes over a file of that name,
// nor follows a link planted there.
TempFile CreateTempBeside(const fs::path& file, const fs::path& target, mode_t mode) {
  detail::RemoveStaleTemps(target.parent_path());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temp = detail::TempNameIn(target.parent_path());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return {std::move(temp), fd};
    if (errno != EEXIST) FailWrite(file, ErrText(errno));
  }
  FailWrite(file, ErrText(EEXIST));
}

std::int64_t ModifiedOf(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

FileStamp StampOfStat(const fs::path& file, const struct stat& st) {
  FileStamp s;
  s.file = file;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modified = ModifiedOf(st);
  return s;
}

// The stamp of what a write just put on disk under `file`.
FileStamp StampAfterWrite(const fs::path& file, const fs::path& target, ByteView data) {
  struct stat st {};
  FileStamp s;
  if (::stat(target.c_str(), &st) == 0) s = StampOfStat(file, st);
  s.file = file;
  s.size = data.size();
  s.crc = detail::ContentCrc(data);
  s.hasCrc = true;
  return s;
}

// The replacement keeps the owner where the system allows it (a save by root
// must not take the file away from its user); the mode always.
int KeepOwnerAndMode(int fd, const struct stat& st) {
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
  return ::fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
}

// A rename is on disk only once its folder is. The data already is, so a
// folder that cannot be synced does not fail the save.
void SyncFolder(const fs::path& target) {
  const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Gives a complete temporary file a name that is still free: link() never
// replaces what has the name. A file system without hard links gets a rename
// that refuses to replace instead. 0, or the errno.
int LinkToFreeName(const fs::path& temp, const fs::path& name) {
  if (::link(temp.c_str(), name.c_str()) == 0) return 0;
  const int err = errno;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno == EINVAL ? err : errno;
}

// Creates `file` only when nothing has its name: `fill` writes the content
// into a new temporary file beside it (0, or the errno that stopped it); once
// that is complete and on disk it gets the name. False when the name was
// taken; throws DataFileError on any other failure, with nothing left behind.
template <class Fill>
bool CreateOnly(const fs::path& file, Fill fill) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) return false;
  const TempFile temp = CreateTempBeside(file, file, 0666);
  Fd fd(temp.fd);
  int err = fill(fd.get());
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err == 0) err = LinkToFreeName(temp.name, file);
  ::unlink(temp.name.c_str());  // after a rename there is nothing left to remove
  if (err == EEXIST) return false;
  if (err != 0) FailWrite(file, ErrText(err));
  SyncFolder(file);
  return true;
}

// Tells `progress`, when there is one.
void Report(const Progress& progress, std::uint64_t done, std::uint64_t total) {
  if (progress) progress(done, total);
}

// Copies [from, to) of one file into the same place of another: in the
// kernel where it can (no round trip through this process), else by reading
// and writing. 0, or the errno.
int CopyRange(int in, int out, std::uint64_t from, std::uint64_t to, bool& kernel, std::uint64_t& done,
              std::uint64_t total, const Progress& progress) {
  constexpr std::uint64_t kPiece = std::uint64_t{16} << 20;  // a progress step
  std::vector<std::uint8_t> buffer;
  for (std::uint64_t at = from; at < to;) {
    const std::size_t want = static_cast<std::size_t>(std::min(kPiece, to - at));
    ssize_t n = -1;
    if (kernel) {
      off_t inAt = static_cast<off_t>(at), outAt = static_cast<off_t>(at);
      n = ::copy_file_range(in, &inAt, out, &outAt, want, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)) {
        kernel = false;  // not between these files: read and write instead
        continue;
      }
    } else {
      buffer.resize(std::min<std::size_t>(want, std::size_t{1} << 20));
      n = ::pread(in, buffer.data(), buffer.size(), static_cast<off_t>(at));
      if (n > 0) {
        if (const int err = WriteAllAt(out, ByteView(buffer.data(), static_cast<std::size_t>(n)), at)) return err;
      }
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // the file ended early: it was cut while copying
    at += static_cast<std::uint64_t>(n);
    done += static_cast<std::uint64_t>(n);
    Report(progress, done, total);
  }
  return 0;
}

// Copies the whole content of `in` (`size` bytes) into the empty file `out`:
// a clone of its blocks where the file system shares them, else its data
// runs one by one, so that the holes of a sparse file stay holes. 0, or the
// errno.
int CopyContent(int in, int out, std::uint64_t size, const Progress& progress) {
  Report(progress, 0, size);
#ifdef FICLONE
  if (size > 0 && ::ioctl(out, FICLONE, in) == 0) {
    Report(progress, size, size);
    return 0;
  }
#endif
  bool kernel = true;
  std::uint64_t done = 0;
  for (std::uint64_t at = 0; at < size;) {
    off_t data = ::lseek(in, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;        // only a hole is left
    if (data < 0) data = static_cast<off_t>(at);  // no hole information: all is data
    off_t hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0 || static_cast<std::uint64_t>(hole) > size) hole = static_cast<off_t>(size);
    done += static_cast<std::uint64_t>(data) - at;  // the hole skipped
    if (const int err = CopyRange(in, out, static_cast<std::uint64_t>(data), static_cast<std::uint64_t>(hole), kernel,
                                  done, size, progress))
      return err;
    at = static_cast<std::uint64_t>(hole);
  }
  if (::ftruncate(out, static_cast<off_t>(size)) != 0) return errno;
  Report(progress, size, size);
  return 0;
}

// Whether a backup has to be made at `bak`: false when a file (or a link to
// a file) has the name already. A link to nothing, or anything that is no
// file, is an error to report, not a backup.
bool BackupWanted(const fs::path& bak) {
  struct stat st {};
  if (::lstat(bak.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;
    throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + ErrText(errno) + "）");
  }
  if (S_ISLNK(st.st_mode) && ::stat(bak.c_str(), &st) != 0)
    throw DataFileError("无法建立备份文件：" + PathText(bak) +
                        "（该名称是一个指向不存在文件的链接，请删除或改名后再保存）");
  if (!S_ISREG(st.st_mode)) throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + kNotRegular + "）");
  return false;
}

// The backup of the file open as `in`, made from that very file: a name
// swapped meanwhile cannot put another file's bytes into the backup.
bool BackupFrom(const fs::path& file, int in, std::uint64_t size, const Progress& progress) {
  const fs::path bak = BackupPath(file);
  if (!BackupWanted(bak)) return false;
  try {
    return CreateOnly(bak, [&](int out) { return CopyContent(in, out, size, progress); });
  } catch (const DataFileError& e) {
    throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + e.what() + "）");
  }
}

// Hard links are several names of one file: renaming over one name would split
// it from the others, which would keep the old content. Such a file is
// rewritten in place instead, but only after the complete new content lies
// synced in the temporary file beside it, so that one whole copy of the new
// data is on disk whatever happens while copying.
//
// The room for the new length is taken first: reserved where the file system
// can, and the part past the old end written before anything else. A full
// disk stops the write there, the file is cut back to its old length and
// keeps its old content. Only then is the file overwritten from its start
// (into blocks it already has) and cut to the new length, so it is never seen
// empty; a failure from here on keeps the temporary file under a name of its
// own and names it.
void CopyIntoLinkedFile(const fs::path& file, const fs::path& target, const struct stat& before, const fs::path& temp,
                        ByteView data) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    FailWrite(file, ErrText(err));
  }
  if (!S_ISREG(st.st_mode) || st.st_dev != before.st_dev || st.st_ino != before.st_ino) {
    ::unlink(temp.c_str());
    FailWrite(file, "文件已被其他程序替换");
  }
  const std::uint64_t oldSize = static_cast<std::uint64_t>(st.st_size);
  int err = 0;
  if (!data.empty()) {
    err = ::fallocate(fd.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size()));
    err = err == 0 ? 0 : errno;
    if (err == EOPNOTSUPP || err == ENOSYS || err == EINVAL) err = 0;  // no reservation here: the growth below decides
  }
  if (err == 0 && data.size() > oldSize) {
    err = WriteAllAt(fd.get(), data.subspan(static_cast<std::size_t>(oldSize)), oldSize);
    if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  }
  if (err != 0) {
    // Nothing of the old content was touched: give back what was taken.
    (void)::ftruncate(fd.get(), static_cast<off_t>(oldSize));
    (void)::fsync(fd.get());
    ::unlink(temp.c_str());
    FailWrite(file, ErrText(err));
  }
  err = WriteAllAt(fd.get(), data.first(std::min<std::size_t>(data.size(), static_cast<std::size_t>(oldSize))), 0);
  if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0) err = errno;
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err != 0) {
    throw DataFileError("写入文件失败：" + PathText(file) + "（" + ErrText(err) + "）；新内容完整保存在：" +
                        PathText(detail::KeepTemp(temp, target)));
  }
  ::unlink(temp.c_str());
}

}  // namespace

Bytes ReadFileBytes(const fs::path& file, std::size_t maxBytes, FileStamp* stamp) {
  struct stat st {};
  Fd fd(OpenRegular(file, O_RDONLY, st, [&](const std::string& why) { FailOpen(file, why); }));

  Bytes data;
  constexpr std::size_t kChunk = 64 * 1024;
  while (data.size() < maxBytes) {
    const std::size_t had = data.size();
    data.resize(had + std::min(kChunk, maxBytes - had));
    const ssize_t n = ::read(fd.get(), data.data() + had, data.size() - had);
    if (n < 0) {
      const int err = errno;
      data.resize(had);
      if (err == EINTR) continue;
      FailRead(file, ErrText(err));
    }
    data.resize(had + static_cast<std::size_t>(n));
    if (n == 0) break;
  }
  if (stamp) {
    if (::fstat(fd.get(), &st) != 0) FailRead(file, ErrText(errno));
    *stamp = StampOfStat(file, st);
    stamp->hasCrc = data.size() == stamp->size;
    stamp->crc = stamp->hasCrc ? detail::ContentCrc(data) : 0;
  }
  return data;
}

FileReader::FileReader(const fs::path& file) : file_(file) {
  struct stat st {};
  handle_ = OpenRegular(file, O_RDONLY, st, [&](const std::string& why) { FailOpen(file, why); });
  size_ = static_cast<std::uint64_t>(st.st_size);
}

FileReader::~FileReader() { ::close(static_cast<int>(handle_)); }

void FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(static_cast<int>(handle_), out.data() + done, out.size() - done,
                              static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      FailRead(file_, ErrText(errno));
    }
    if (n == 0) FailRead(file_, "文件比读取的位置短");
    done += static_cast<std::size_t>(n);
  }
}

FileStamp WriteFileSafely(const fs::path& file, ByteView data, const FileStamp* unchangedSince) {
  const fs::path target = LinkTarget(file);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) FailWrite(file, ErrText(errno));
  if (exists) CheckReplaceable(file, target, st);
  if (unchangedSince) CheckUnchanged(file, *unchangedSince);

  // A new file gets the usual 0666 less the umask; an existing one its own mode, below.
  const TempFile temp = CreateTempBeside(file, target, exists ? 0600 : 0666);
  Fd fd(temp.fd);
  int err = WriteAll(fd.get(), data);
  if (err == 0 && exists) err = KeepOwnerAndMode(fd.get(), st);
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.name.c_str());
    FailWrite(file, ErrText(err));
  }

  if (exists && st.st_nlink > 1) {
    CopyIntoLinkedFile(file, target, st, temp.name, data);
    return StampAfterWrite(file, target, data);
  }
  if (::rename(temp.name.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.name.c_str());
    FailWrite(file, ErrText(err));
  }
  SyncFolder(target);
  return StampAfterWrite(file, target, data);
}

void CheckWritable(const fs::path& file) {
  const fs::path target = LinkTarget(file);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) FailWrite(file, ErrText(errno));
  if (exists) CheckReplaceable(file, target, st);
  const TempFile temp = CreateTempBeside(file, target, 0600);
  ::close(temp.fd);
  ::unlink(temp.name.c_str());
}

std::optional<FileStamp> StampOfFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOfStat(file, st);
}

bool WriteNewFile(const fs::path& file, ByteView data) {
  return CreateOnly(file, [&](int fd) { return WriteAll(fd, data); });
}

bool WriteNewFile(const fs::path& file, std::uint64_t size, std::span<const FileBlock> blocks) {
  return CreateOnly(file, [&](int fd) {
    for (const FileBlock& b : blocks)
      if (const int err = WriteAllAt(fd, b.bytes, b.offset)) return err;
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : errno;
  });
}

bool MakeBackupOnce(const fs::path& file, const Progress& progress) {
  struct stat st {};
  Fd fd(OpenRegular(file, O_RDONLY, st, [&](const std::string& why) {
    throw DataFileError("无法建立备份文件：" + PathText(BackupPath(file)) + "（无法读取 " + PathText(file) + "：" +
                        why + "）");
  }));
  return BackupFrom(file, fd.get(), static_cast<std::uint64_t>(st.st_size), progress);
}

PatchResult PatchFileInPlace(const fs::path& file, std::span<const FileBlock> blocks, const FileStamp& readStamp,
                             const PatchOptions& options) {
  // Every refusal before the first byte, the backup's included.
  auto fail = [&](const std::string& why) { FailWrite(file, why); };
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    fail(ErrText(EACCES));  // read-only for the super-user too
  Fd fd(OpenRegular(file, O_RDWR, st, fail));
  if (!options.overwriteChanges) CheckUnchanged(file, readStamp);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t blockBytes = detail::BlockBytes(file, blocks, size);
  const bool backup = options.backup && BackupWanted(BackupPath(file));
  const std::uint64_t total = (backup ? size : 0) + blockBytes;

  PatchResult result;
  if (backup) {
    result.backupMade = BackupFrom(file, fd.get(), size,
                                   [&](std::uint64_t done, std::uint64_t) { Report(options.progress, done, total); });
  }
  std::uint64_t done = backup ? size : 0;
  int err = 0;
  for (const FileBlock& b : blocks) {
    if ((err = WriteAllAt(fd.get(), b.bytes, b.offset)) != 0) break;
    done += b.bytes.size();
    Report(options.progress, done, total);
  }
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (err == 0 && ::fstat(fd.get(), &st) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err != 0) {
    std::string why = ErrText(err);
    struct stat bak {};
    if (::stat(BackupPath(file).c_str(), &bak) == 0) why += "；原文件的备份：" + PathText(BackupPath(file));
    fail(why);
  }
  result.stamp = StampOfStat(file, st);
  return result;
}

FileLock::FileLock(const fs::path& file) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat st {};
    // Looked at before opening: a FIFO would block the open.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int rc;
    do rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    struct stat held {}, now {};
    // The holder before us may have replaced the file by a new one under the
    // same name: then the lock must be taken on that one.
    if (rc == 0 && ::fstat(fd, &held) == 0 && ::stat(file.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino) {
      handle_ = fd;
      return;
    }
    ::close(fd);
    if (rc != 0) return;  // locks not supported here: go on without
  }
}

FileLock::~FileLock() {
  if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

namespace detail {

// A temporary file that an error message is about to name keeps its content
// under a name of its own, which the clean-up of temporary files never
// takes. The name it ends up with.
fs::path KeepTemp(const fs::path& temp, const fs::path& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path kept = detail::KeptName(target, attempt);
    const int err = LinkToFreeName(temp, kept);
    if (err == EEXIST) continue;
    if (err != 0) return temp;
    ::unlink(temp.c_str());
    return kept;
  }
  return temp;
}

std::uint64_t CurrentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool ProcessRuns(std::uint64_t pid) {
  if (pid == 0 || pid > static_cast<std::uint64_t>(INT32_MAX)) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool MakePrivateFolder(const fs::path& dir, std::error_code& ec) {
  if (::mkdir(dir.c_str(), 0700) == 0) return true;
  ec = std::error_code(errno, std::generic_category());
  return false;
}

bool IsOwnFolder(const fs::path& dir) {
  struct stat st {};
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace detail

}  // namespace corvane

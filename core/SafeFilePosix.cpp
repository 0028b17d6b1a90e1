// Reading and safe replacement of files on POSIX systems.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "core/Errors.h"
#include "core/ErrorText.h"
#include "core/FileIo.h"
#include "core/FileIoDetail.h"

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

// Hard links are several names of one file: renaming over one name would split
// it from the others, which would keep the old content. Such a file is
// rewritten in place instead, but only after the complete new content lies
// synced in the temporary file beside it, so that one whole copy of the new
// data is on disk whatever happens while copying. The file is overwritten from
// its start and then cut to the new length rather than emptied first, so it is
// never seen empty; a failure from here on keeps the temporary file and names it.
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
  int err = WriteAll(fd.get(), data);
  if (err == 0 && ::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0) err = errno;
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  if (err != 0) {
    throw DataFileError("写入文件失败：" + PathText(file) + "（" + ErrText(err) + "）；新内容完整保存在：" +
                        PathText(temp));
  }
  ::unlink(temp.c_str());
}

}  // namespace

Bytes ReadFileBytes(const fs::path& file, std::size_t maxBytes, FileStamp* stamp) {
  // Looked at before opening: opening a device or a FIFO can block or act.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) FailOpen(file, ErrText(errno));
  if (!S_ISREG(st.st_mode)) FailOpen(file, kNotRegular);
  // Should a FIFO take the file's place meanwhile, O_NONBLOCK still returns at
  // once and the fstat refuses it.
  Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) FailOpen(file, ErrText(errno));
  if (::fstat(fd.get(), &st) != 0) FailOpen(file, ErrText(errno));
  if (!S_ISREG(st.st_mode)) FailOpen(file, kNotRegular);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) (void)::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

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
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0) return false;
  const TempFile temp = CreateTempBeside(file, file, 0666);
  Fd fd(temp.fd);
  int err = WriteAll(fd.get(), data);
  if (err == 0 && ::fsync(fd.get()) != 0) err = errno;
  if (fd.Close() != 0 && err == 0) err = errno;
  // link() never replaces: a name taken meanwhile keeps what it holds.
  if (err == 0 && ::link(temp.name.c_str(), file.c_str()) != 0) err = errno;
  ::unlink(temp.name.c_str());
  if (err == EEXIST) return false;
  if (err != 0) FailWrite(file, ErrText(err));
  SyncFolder(file);
  return true;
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

}  // namespace detail

}  // namespace corvane

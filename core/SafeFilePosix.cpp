// Safe replacement of a file on POSIX systems: temporary file beside the
// target, fsync, rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/Errors.h"
#include "core/FileIo.h"

namespace corvane {

namespace {

std::filesystem::path TempPathBeside(const std::filesystem::path& file) {
  std::random_device rd;
  auto name = file.filename();
  name += ".corvane-" + std::to_string(rd() % 1000000) + ".tmp";
  return file.parent_path() / name;
}

[[noreturn]] void Fail(const std::filesystem::path& file, int err) {
  throw DataFileError("写入文件失败：" + PathText(file) + "（" + std::strerror(err) + "）");
}

}  // namespace

void WriteFileSafely(const std::filesystem::path& file, ByteView data) {
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0) mode = st.st_mode & 07777;

  const auto temp = TempPathBeside(file);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) Fail(file, errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      Fail(file, err);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    Fail(file, err);
  }
  if (::close(fd) != 0 || ::rename(temp.c_str(), file.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Fail(file, err);
  }
}

}  // namespace corvane

#include "core/FileIo.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#include "core/Errors.h"
#include "core/ErrorText.h"
#include "core/FileIoDetail.h"

namespace corvane {

std::string PathText(const std::filesystem::path& file) {
  const std::u8string s = file.u8string();
  return {s.begin(), s.end()};
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::filesystem::path BackupPath(const std::filesystem::path& file) {
  std::filesystem::path bak = file;
  bak += ".bak";
  return bak;
}

void CheckUnchanged(const std::filesystem::path& file, const FileStamp& expected) {
  if (!expected.known() || !IsSameFile(expected.file, file)) return;
  const auto now = StampOfFile(file);
  if (!now) return;  // gone, or no file at all: the write itself decides
  if (now->size == expected.size && now->modified == expected.modified) return;
  // A new time alone may come from a copy or a touch: the content decides.
  if (now->size == expected.size && expected.hasCrc) {
    try {
      if (detail::ContentCrc(ReadFileBytes(file, expected.size + 1)) == expected.crc) return;
    } catch (const DataFileError&) {
    }
  }
  throw FileChangedError("文件在打开之后已被其他程序修改：" + PathText(file));
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (a.empty() || b.empty()) return false;
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

namespace detail {

std::uint32_t ContentCrc(ByteView data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes 32-bit lengths.
  constexpr std::size_t kPiece = std::size_t{1} << 30;
  for (std::size_t done = 0; done < data.size(); done += kPiece) {
    const std::size_t n = std::min(kPiece, data.size() - done);
    crc = crc32(crc, data.data() + done, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

namespace {
constexpr std::string_view kTempPrefix = ".corvane-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::string_view kScratchPrefix = "corvane-";
// A writer on another machine sharing the folder may look gone from here:
// only leftovers nothing has written to for this long are removed.
constexpr auto kQuiet = std::chrono::minutes(10);

bool AllHex(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// "<process>-<hexDigits hex digits>": the process number, or 0 when `middle`
// is not of that form.
std::uint64_t ProcessAndRandom(std::string_view middle, std::size_t hexDigits) {
  const std::size_t dash = middle.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 20 || middle.size() - dash - 1 != hexDigits) return 0;
  std::uint64_t pid = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (middle[i] < '0' || middle[i] > '9') return 0;
    pid = pid * 10 + static_cast<std::uint64_t>(middle[i] - '0');
  }
  return AllHex(middle.substr(dash + 1)) ? pid : 0;
}

// The process number in one of our temporary names, or 0.
std::uint64_t TempWriter(const std::string& name) {
  if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || name.rfind(kTempPrefix, 0) != 0 ||
      name.compare(name.size() - kTempSuffix.size(), kTempSuffix.size(), kTempSuffix) != 0)
    return 0;
  return ProcessAndRandom(
      std::string_view(name).substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size()), 8);
}

// Whether a folder of this name in the temporary folder is one of our
// scratch folders whose run has ended: corvane-<process>-<16 hex digits>
// with a process that no longer runs, or corvane-<16 hex digits> as earlier
// versions named them, without a process.
bool IsLeftScratchName(const std::string& name) {
  if (name.rfind(kScratchPrefix, 0) != 0) return false;
  const std::string_view rest = std::string_view(name).substr(kScratchPrefix.size());
  if (rest.size() == 16 && AllHex(rest)) return true;
  const std::uint64_t pid = ProcessAndRandom(rest, 16);
  return pid != 0 && pid != CurrentProcessId() && !ProcessRuns(pid);
}

bool QuietForAWhile(const std::filesystem::path& p) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(p, ec);
  return !ec && std::filesystem::file_time_type::clock::now() - written >= kQuiet;
}
}  // namespace

std::filesystem::path TempNameIn(const std::filesystem::path& folder) {
  static thread_local std::mt19937 random{std::random_device{}()};
  char name[64];
  std::snprintf(name, sizeof name, ".corvane-%llu-%08x.tmp", static_cast<unsigned long long>(CurrentProcessId()),
                static_cast<unsigned>(random()));
  return folder / name;
}

void RemoveStaleTemps(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::uint64_t pid = TempWriter(PathText(it->path().filename()));
    if (pid == 0 || pid == CurrentProcessId() || ProcessRuns(pid)) continue;
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    if (!QuietForAWhile(it->path())) continue;
    fs::remove(it->path(), fileEc);
  }
}

void RemoveStaleScratchFolders(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(base, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!IsLeftScratchName(PathText(it->path().filename()))) continue;
    // Our own folders only: never a link, never another user's folder.
    if (!IsOwnFolder(it->path()) || !QuietForAWhile(it->path())) continue;
    std::error_code removeEc;
    fs::remove_all(it->path(), removeEc);
  }
}

std::uint64_t BlockBytes(const std::filesystem::path& file, std::span<const FileBlock> blocks, std::uint64_t size) {
  std::uint64_t total = 0;
  for (const FileBlock& b : blocks) {
    if (b.offset > size || b.bytes.size() > size - b.offset)
      throw DataFileError("写入文件失败：" + PathText(file) + "（写入位置超出文件末尾）");
    total += b.bytes.size();
  }
  return total;
}

std::filesystem::path KeptName(const std::filesystem::path& target, int attempt) {
  std::filesystem::path kept = target;
  kept += attempt == 0 ? std::string(".new") : ".new" + std::to_string(attempt + 1);
  return kept;
}

}  // namespace detail

ScratchFolder::ScratchFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) throw DataFileError("无法建立临时文件夹（" + ErrorCodeText(ec) + "）");
  detail::RemoveStaleScratchFolders(base);
  std::random_device seed;
  std::mt19937_64 random(std::uint64_t{seed()} << 32 | seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "corvane-%llu-%016llx",
                  static_cast<unsigned long long>(detail::CurrentProcessId()),
                  static_cast<unsigned long long>(random()));
    const fs::path dir = base / name;
    // A name that is already taken, by a folder, a file or a link, is
    // passed over for another.
    if (!detail::MakePrivateFolder(dir, ec)) {
      if (ec && ec != std::errc::file_exists) break;
      continue;
    }
    path_ = dir;
    return;
  }
  throw DataFileError("无法建立临时文件夹：" + PathText(base) + (ec ? "（" + ErrorCodeText(ec) + "）" : std::string()));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace corvane

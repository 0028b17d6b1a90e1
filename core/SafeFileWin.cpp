// Reading and safe replacement of files on Windows. The new content goes into
// a temporary file beside the target, flushed, then moved over the target with
// MoveFileExW (which keeps working while other programs read the file, unlike
// deleting it first).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ErrorText.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/FileIoDetail.h"
#include "core/FileReader.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotRegular = "不是普通文件";
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// ReadFile and WriteFile take 32-bit counts.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Closes a handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  [[nodiscard]] bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  [[nodiscard]] HANDLE get() const { return h_; }
  /// Gives the handle up without closing it.
  [[nodiscard]] HANDLE release() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }
  /// Closes now; ERROR_SUCCESS or the error of the close.
  [[nodiscard]] DWORD Close() {
    const DWORD err = CloseHandle(h_) ? ERROR_SUCCESS : GetLastError();
    h_ = INVALID_HANDLE_VALUE;
    return err;
  }

 private:
  HANDLE h_;
};

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The system's own text for an error, in the user's language.
// The wording of the program's table; the system's own text only for a code
// the table does not word.
std::string ErrText(DWORD err) {
  wchar_t* buffer = nullptr;
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, err, 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return WindowsErrorText(err, Utf8(text));
}

[[noreturn]] void FailOpen(const fs::path& file, const std::string& why) {
  throw DataFileError("无法打开文件：" + PathText(file) + "（" + why + "）");
}

[[noreturn]] void FailRead(const fs::path& file, const std::string& why) {
  throw DataFileError("读取文件失败：" + PathText(file) + "（" + why + "）");
}

[[noreturn]] void FailWrite(const fs::path& file, const std::string& why) {
  throw DataFileError("写入文件失败：" + PathText(file) + "（" + why + "）");
}

// ERROR_SUCCESS, or the error of the write that failed.
DWORD WriteAll(HANDLE h, ByteView data) {
  std::size_t done = 0;
  while (done < data.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min(data.size() - done, kChunk));
    if (!WriteFile(h, data.data() + done, want, &n, nullptr)) return GetLastError();
    done += n;
  }
  return ERROR_SUCCESS;
}

// ERROR_SUCCESS, or the error of the write that failed: all of `data` at `offset`.
DWORD WriteAllAt(HANDLE h, ByteView data, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN)) return GetLastError();
  return WriteAll(h, data);
}

// Sets the end of the file at `size`; ERROR_SUCCESS or the error.
DWORD SetEndAt(HANDLE h, std::uint64_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(h, at, nullptr, FILE_BEGIN) || !SetEndOfFile(h)) return GetLastError();
  return ERROR_SUCCESS;
}

void Report(const Progress& progress, std::uint64_t done, std::uint64_t total) {
  if (progress) progress(done, total);
}

// Pipes, consoles and serial ports open like files but may wait for ever for
// data; a folder opened with backup semantics is no file either.
bool IsRegular(HANDLE h, BY_HANDLE_FILE_INFORMATION& info) {
  if (GetFileType(h) != FILE_TYPE_DISK) return false;
  if (!GetFileInformationByHandle(h, &info)) return false;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

struct Target {
  fs::path path;  ///< the file itself, after every link
  bool exists = false;
  BY_HANDLE_FILE_INFORMATION info{};
};

// The file a name leads to, through any chain of symbolic links: opening the
// name follows them, and the system names the file it reached. Renaming over
// the name itself would replace the link and leave the file as it was.
Target FindTarget(const fs::path& file) {
  Handle h(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    // A link whose file is missing is refused rather than replaced by a file.
    const DWORD attrs = GetFileAttributesW(file.c_str());
    const bool link = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (err == ERROR_FILE_NOT_FOUND && !link) return {file, false, {}};
    FailWrite(file, ErrText(err));
  }
  Target t;
  t.exists = true;
  if (!IsRegular(h.get(), t.info)) FailWrite(file, kNotRegular);
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h.get(), name.data(), static_cast<DWORD>(name.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) FailWrite(file, ErrText(GetLastError()));
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(n);  // too small: n is the size needed, its NUL included
  }
  t.path = fs::path(name);
  return t;
}

// MoveFileExW replaces a file its owner marked read-only, or one the user may
// not write, as long as the folder allows it; the file's own say is checked
// first. Opening it for writing changes nothing and fails as a write would.
void CheckReplaceable(const fs::path& file, const Target& t) {
  if (t.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) FailWrite(file, ErrText(ERROR_ACCESS_DENIED));
  Handle h(
      CreateFileW(t.path.c_str(), FILE_WRITE_DATA, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) FailWrite(file, ErrText(GetLastError()));
}

struct TempFile {
  fs::path name;
  HANDLE h;
};

// A new file beside the target; CREATE_NEW never takes over a file of that
// name, nor follows a link planted there.
TempFile CreateTempBeside(const fs::path& file, const fs::path& target) {
  detail::RemoveStaleTemps(target.parent_path());
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temp = detail::TempNameIn(target.parent_path());
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) return {std::move(temp), h};
    const DWORD err = GetLastError();
    if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) FailWrite(file, ErrText(err));
  }
  FailWrite(file, ErrText(ERROR_FILE_EXISTS));
}

// Writes the whole content into a new temporary file, flushed and closed;
// ERROR_SUCCESS or the error that stopped it.
DWORD FillTemp(const TempFile& temp, ByteView data) {
  Handle h(temp.h);
  DWORD err = WriteAll(h.get(), data);
  if (err == ERROR_SUCCESS && !FlushFileBuffers(h.get())) err = GetLastError();
  const DWORD closeErr = h.Close();
  return err == ERROR_SUCCESS ? closeErr : err;
}

std::int64_t ModifiedOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                   info.ftLastWriteTime.dwLowDateTime);
}

FileStamp StampOfInfo(const fs::path& file, const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp s;
  s.file = file;
  s.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  s.modified = ModifiedOf(info);
  return s;
}

// The stamp of what a write just put on disk under `file`.
FileStamp StampAfterWrite(const fs::path& file, ByteView data) {
  FileStamp s = StampOfFile(file).value_or(FileStamp{});
  s.file = file;
  s.size = data.size();
  s.crc = detail::ContentCrc(data);
  s.hasCrc = true;
  return s;
}

// Gives a complete temporary file a name that is still free: without
// MOVEFILE_REPLACE_EXISTING a name taken meanwhile keeps what it holds.
DWORD MoveToFreeName(const fs::path& temp, const fs::path& name) {
  return MoveFileExW(temp.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH) ? ERROR_SUCCESS : GetLastError();
}

bool NameTaken(DWORD err) { return err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS; }

// Creates `file` only when nothing has its name: `fill` writes the content
// into a new temporary file beside it (ERROR_SUCCESS, or the error that
// stopped it); once that is complete and flushed it gets the name. False
// when the name was taken; throws DataFileError on any other failure, with
// nothing left behind.
template <class Fill>
bool CreateOnly(const fs::path& file, Fill fill) {
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const TempFile temp = CreateTempBeside(file, file);
  DWORD err;
  {
    Handle h(temp.h);
    err = fill(h.get());
    if (err == ERROR_SUCCESS && !FlushFileBuffers(h.get())) err = GetLastError();
    const DWORD closeErr = h.Close();
    if (err == ERROR_SUCCESS) err = closeErr;
  }
  if (err == ERROR_SUCCESS) err = MoveToFreeName(temp.name, file);
  if (err != ERROR_SUCCESS) DeleteFileW(temp.name.c_str());
  if (NameTaken(err)) return false;
  if (err != ERROR_SUCCESS) FailWrite(file, ErrText(err));
  return true;
}

// Whether a backup has to be made at `bak`: false when a file (or a link to
// a file) has the name already. A link to nothing, or anything that is no
// file, is an error to report, not a backup.
bool BackupWanted(const fs::path& bak) {
  const DWORD attrs = GetFileAttributesW(bak.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return true;
    throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + ErrText(err) + "）");
  }
  Handle h(CreateFileW(bak.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                       nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
      throw DataFileError("无法建立备份文件：" + PathText(bak) +
                          "（该名称是一个指向不存在文件的链接，请删除或改名后再保存）");
    throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + ErrText(err) + "）");
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!IsRegular(h.get(), info)) throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + kNotRegular + "）");
  return false;
}

DWORD CALLBACK CopyProgress(LARGE_INTEGER total, LARGE_INTEGER done, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                            HANDLE, LPVOID data) {
  Report(*static_cast<const Progress*>(data), static_cast<std::uint64_t>(done.QuadPart),
         static_cast<std::uint64_t>(total.QuadPart));
  return PROGRESS_CONTINUE;
}

// The backup, copied by the system (CopyFileExW: block cloning or an
// offloaded copy where the volume offers one) under a temporary name that
// did not exist, flushed, then given the backup's name if that is still free.
bool BackupFrom(const fs::path& file, const Progress& progress) {
  const fs::path bak = BackupPath(file);
  if (!BackupWanted(bak)) return false;
  auto fail = [&](DWORD err) {
    throw DataFileError("无法建立备份文件：" + PathText(bak) + "（" + ErrText(err) + "）");
  };
  const fs::path folder = bak.parent_path();
  detail::RemoveStaleTemps(folder);
  fs::path temp;
  for (int attempt = 0;; ++attempt) {
    temp = detail::TempNameIn(folder);
    // COPY_FILE_FAIL_IF_EXISTS: never over a file, nor through a link, planted there.
    if (CopyFileExW(file.c_str(), temp.c_str(), CopyProgress, const_cast<Progress*>(&progress), nullptr,
                    COPY_FILE_FAIL_IF_EXISTS))
      break;
    const DWORD err = GetLastError();
    if (!NameTaken(err) || attempt >= 100) fail(err);
  }
  // The system need not report the last chunk (Wine reports none): the
  // caller sees the copy complete either way.
  WIN32_FILE_ATTRIBUTE_DATA copied{};
  if (GetFileAttributesExW(temp.c_str(), GetFileExInfoStandard, &copied)) {
    const std::uint64_t size = (std::uint64_t{copied.nFileSizeHigh} << 32) | copied.nFileSizeLow;
    Report(progress, size, size);
  }
  DWORD err = ERROR_SUCCESS;
  {
    Handle h(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h.valid() || !FlushFileBuffers(h.get())) err = GetLastError();
  }
  if (err == ERROR_SUCCESS) err = MoveToFreeName(temp, bak);
  if (err != ERROR_SUCCESS) {
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
  }
  if (NameTaken(err)) return false;
  if (err != ERROR_SUCCESS) fail(err);
  return true;
}

// The regular file `file`, looked at without opening anything that could
// wait: its information, or `fail` with the reason.
template <class Fail>
BY_HANDLE_FILE_INFORMATION RegularFileInfo(const fs::path& file, Fail fail) {
  const DWORD attrs = GetFileAttributesW(file.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) fail(ErrText(GetLastError()));
  if (attrs & FILE_ATTRIBUTE_DIRECTORY) fail(kNotRegular);
  Handle h(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h.valid()) fail(ErrText(GetLastError()));
  if (!IsRegular(h.get(), info)) fail(kNotRegular);
  return info;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool SameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// Hard links are several names of one file: moving over one name would split
// it from the others, which would keep the old content. Such a file is
// rewritten in place instead, but only after the complete new content lies
// flushed in the temporary file beside it, so that one whole copy of the new
// data is on disk whatever happens while copying.
//
// The room for the new length is taken first: the part past the old end is
// written before anything else, and should the disk fill, the file is cut
// back to its old length with its old content. Only then is the file
// overwritten from its start and cut to the new length; a failure from here
// on keeps the temporary file under a name of its own and names it.
void CopyIntoLinkedFile(const fs::path& file, const Target& t, const fs::path& temp, ByteView data) {
  Handle h(CreateFileW(t.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION now{};
  if (!h.valid() || !GetFileInformationByHandle(h.get(), &now)) {
    const DWORD err = GetLastError();
    DeleteFileW(temp.c_str());
    FailWrite(file, ErrText(err));
  }
  if (!SameFile(now, t.info)) {
    DeleteFileW(temp.c_str());
    FailWrite(file, "文件已被其他程序替换");
  }
  const std::uint64_t oldSize = SizeOf(now);
  DWORD err = ERROR_SUCCESS;
  if (data.size() > oldSize) {
    err = WriteAllAt(h.get(), data.subspan(static_cast<std::size_t>(oldSize)), oldSize);
    if (err == ERROR_SUCCESS && !FlushFileBuffers(h.get())) err = GetLastError();
    if (err != ERROR_SUCCESS) {
      // Nothing of the old content was touched: give back what was taken.
      (void)SetEndAt(h.get(), oldSize);
      (void)FlushFileBuffers(h.get());
      (void)h.Close();
      DeleteFileW(temp.c_str());
      FailWrite(file, ErrText(err));
    }
  }
  err = WriteAllAt(h.get(), data.first(std::min<std::size_t>(data.size(), static_cast<std::size_t>(oldSize))), 0);
  if (err == ERROR_SUCCESS) err = SetEndAt(h.get(), data.size());
  if (err == ERROR_SUCCESS && !FlushFileBuffers(h.get())) err = GetLastError();
  const DWORD closeErr = h.Close();
  if (err == ERROR_SUCCESS) err = closeErr;
  if (err != ERROR_SUCCESS) {
    throw DataFileError("写入文件失败：" + PathText(file) + "（" + ErrText(err) + "）；新内容完整保存在：" +
                        PathText(detail::KeepTemp(temp, t.path)));
  }
  DeleteFileW(temp.c_str());
}

}  // namespace

namespace {
// Opens a regular file for reading; other programs may go on reading and
// writing it meanwhile.
HANDLE OpenForReading(const fs::path& file, BY_HANDLE_FILE_INFORMATION& info) {
  Handle h(CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    const DWORD err = GetLastError();
    // A folder fails to open as "access denied"; say what it is instead.
    const DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY)) FailOpen(file, kNotRegular);
    FailOpen(file, ErrText(err));
  }
  if (!IsRegular(h.get(), info)) FailOpen(file, kNotRegular);
  return h.release();
}
}  // namespace

FileReader::FileReader(const fs::path& file) : file_(file) {
  BY_HANDLE_FILE_INFORMATION info{};
  handle_ = reinterpret_cast<std::intptr_t>(OpenForReading(file, info));
  size_ = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
}

FileReader::~FileReader() { CloseHandle(reinterpret_cast<HANDLE>(handle_)); }

void FileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const std::uint64_t at = offset + done;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    const auto want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), out.data() + done, want, &n, &where)) {
      const DWORD err = GetLastError();
      if (err != ERROR_HANDLE_EOF) FailRead(file_, ErrText(err));
    }
    if (n == 0) FailRead(file_, "文件比读取的位置短");
    done += n;
  }
}

Bytes ReadFileBytes(const fs::path& file, std::size_t maxBytes, FileStamp* stamp) {
  BY_HANDLE_FILE_INFORMATION info{};
  Handle h(OpenForReading(file, info));

  Bytes data;
  while (data.size() < maxBytes) {
    const std::size_t had = data.size();
    data.resize(had + std::min(kChunk, maxBytes - had));
    DWORD n = 0;
    if (!ReadFile(h.get(), data.data() + had, static_cast<DWORD>(data.size() - had), &n, nullptr)) {
      const DWORD err = GetLastError();
      FailRead(file, ErrText(err));
    }
    data.resize(had + n);
    if (n == 0) break;
  }
  if (stamp) {
    if (!GetFileInformationByHandle(h.get(), &info)) FailRead(file, ErrText(GetLastError()));
    *stamp = StampOfInfo(file, info);
    stamp->hasCrc = data.size() == stamp->size;
    stamp->crc = stamp->hasCrc ? detail::ContentCrc(data) : 0;
  }
  return data;
}

FileStamp WriteFileSafely(const fs::path& file, ByteView data, const FileStamp* unchangedSince) {
  const Target target = FindTarget(file);
  if (target.exists) CheckReplaceable(file, target);
  if (unchangedSince) CheckUnchanged(file, *unchangedSince);

  const TempFile temp = CreateTempBeside(file, target.path);
  DWORD err = FillTemp(temp, data);
  if (err == ERROR_SUCCESS && target.exists) {
    // Hidden, system and archive marks stay; read-only was refused above.
    constexpr DWORD kKept =
        FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attrs = target.info.dwFileAttributes & kKept;
    if (!SetFileAttributesW(temp.name.c_str(), attrs ? attrs : FILE_ATTRIBUTE_NORMAL)) err = GetLastError();
  }
  if (err != ERROR_SUCCESS) {
    DeleteFileW(temp.name.c_str());
    FailWrite(file, ErrText(err));
  }

  if (target.exists && target.info.nNumberOfLinks > 1) {
    CopyIntoLinkedFile(file, target, temp.name, data);
    return StampAfterWrite(file, data);
  }
  if (!MoveFileExW(temp.name.c_str(), target.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    err = GetLastError();
    DeleteFileW(temp.name.c_str());
    FailWrite(file, ErrText(err));
  }
  return StampAfterWrite(file, data);
}

void CheckWritable(const fs::path& file) {
  const Target target = FindTarget(file);
  if (target.exists) CheckReplaceable(file, target);
  const TempFile temp = CreateTempBeside(file, target.path);
  CloseHandle(temp.h);
  DeleteFileW(temp.name.c_str());
}

std::optional<FileStamp> StampOfFile(const fs::path& file) {
  Handle h(CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!h.valid() || !IsRegular(h.get(), info)) return std::nullopt;
  return StampOfInfo(file, info);
}

bool WriteNewFile(const fs::path& file, ByteView data) {
  return CreateOnly(file, [&](HANDLE h) { return WriteAll(h, data); });
}

bool WriteNewFile(const fs::path& file, std::uint64_t size, std::span<const FileBlock> blocks) {
  return CreateOnly(file, [&](HANDLE h) {
    // Where the volume allows, the unwritten ranges stay holes.
    DWORD ignored = 0;
    (void)DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    for (const FileBlock& b : blocks)
      if (const DWORD err = WriteAllAt(h, b.bytes, b.offset); err != ERROR_SUCCESS) return err;
    return SetEndAt(h, size);
  });
}

bool MakeBackupOnce(const fs::path& file, const Progress& progress) {
  (void)RegularFileInfo(file, [&](const std::string& why) {
    throw DataFileError("无法建立备份文件：" + PathText(BackupPath(file)) + "（无法读取 " + PathText(file) + "：" +
                        why + "）");
  });
  return BackupFrom(file, progress);
}

PatchResult PatchFileInPlace(const fs::path& file, std::span<const FileBlock> blocks, const FileStamp& readStamp,
                             const PatchOptions& options) {
  // Every refusal before the first byte, the backup's included.
  auto fail = [&](const std::string& why) { FailWrite(file, why); };
  const BY_HANDLE_FILE_INFORMATION info = RegularFileInfo(file, fail);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) fail(ErrText(ERROR_ACCESS_DENIED));
  {
    // Fails now as the write would: no right to write, or the game running.
    Handle probe(
        CreateFileW(file.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!probe.valid()) fail(ErrText(GetLastError()));
  }
  if (!options.overwriteChanges) CheckUnchanged(file, readStamp);
  const std::uint64_t size = SizeOf(info);
  const std::uint64_t blockBytes = detail::BlockBytes(file, blocks, size);
  const bool backup = options.backup && BackupWanted(BackupPath(file));
  const std::uint64_t total = (backup ? size : 0) + blockBytes;

  PatchResult result;
  if (backup) {
    const Progress inner = [&](std::uint64_t done, std::uint64_t) { Report(options.progress, done, total); };
    result.backupMade = BackupFrom(file, inner);
  }
  Handle h(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  BY_HANDLE_FILE_INFORMATION now{};
  if (!h.valid()) fail(ErrText(GetLastError()));
  if (!IsRegular(h.get(), now) || !SameFile(now, info)) fail("文件已被其他程序替换");
  std::uint64_t done = backup ? size : 0;
  DWORD err = ERROR_SUCCESS;
  for (const FileBlock& b : blocks) {
    if ((err = WriteAllAt(h.get(), b.bytes, b.offset)) != ERROR_SUCCESS) break;
    done += b.bytes.size();
    Report(options.progress, done, total);
  }
  if (err == ERROR_SUCCESS && !FlushFileBuffers(h.get())) err = GetLastError();
  if (err == ERROR_SUCCESS && !GetFileInformationByHandle(h.get(), &now)) err = GetLastError();
  const DWORD closeErr = h.Close();
  if (err == ERROR_SUCCESS) err = closeErr;
  if (err != ERROR_SUCCESS) {
    std::string why = ErrText(err);
    if (GetFileAttributesW(BackupPath(file).c_str()) != INVALID_FILE_ATTRIBUTES)
      why += "；原文件的备份：" + PathText(BackupPath(file));
    fail(why);
  }
  result.stamp = StampOfInfo(file, now);
  return result;
}

namespace {

// A name for the lock of one file, the same in every process: the file's full
// path, letter case folded as the file system folds it. A kernel mutex under
// that name serialises the runs; the file itself stays unopened, so replacing
// it by a new file under the same name is not hindered.
std::wstring LockName(const fs::path& file) {
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(n > 0 && n < full.size() ? n : 0);
  if (full.empty()) full = file.wstring();
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const wchar_t c : full) {
    hash ^= static_cast<std::uint16_t>(c);
    hash *= 1099511628211ull;
  }
  wchar_t name[64];
  swprintf(name, 64, L"Local\\corvane-lock-%016llx", static_cast<unsigned long long>(hash));
  return name;
}

}  // namespace

FileLock::FileLock(const fs::path& file) {
  // A name that is no regular file takes no lock; its write is refused anyway.
  if (!StampOfFile(file)) return;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, LockName(file).c_str());
  if (!mutex) return;  // no lock to be had: go on without
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  // An owner that ended without letting go leaves the lock to the next.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FileLock::~FileLock() {
  if (handle_ == kNone) return;
  ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

namespace detail {

// A temporary file that an error message is about to name keeps its content
// under a name of its own, which the clean-up of temporary files never
// takes. The name it ends up with.
fs::path KeepTemp(const fs::path& temp, const fs::path& target) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path kept = detail::KeptName(target, attempt);
    const DWORD err = MoveToFreeName(temp, kept);
    if (err == ERROR_SUCCESS) return kept;
    if (!NameTaken(err)) break;
  }
  return temp;
}

std::uint64_t CurrentProcessId() { return GetCurrentProcessId(); }

bool ProcessRuns(std::uint64_t pid) {
  if (pid == 0 || pid > 0xFFFFFFFFu) return false;
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return runs;
}

bool IsOwnFolder(const fs::path& dir) {
  // The user's own temporary folder holds the user's folders only.
  const DWORD attrs = GetFileAttributesW(dir.c_str());
  return attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attrs & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool MakePrivateFolder(const fs::path& dir, std::error_code& ec) {
  // The user's own temporary folder is private to the user already.
  if (CreateDirectoryW(dir.c_str(), nullptr)) return true;
  const DWORD err = GetLastError();
  ec = err == ERROR_ALREADY_EXISTS ? std::make_error_code(std::errc::file_exists)
                                   : std::error_code(static_cast<int>(err), std::system_category());
  return false;
}

}  // namespace detail

}  // namespace corvane

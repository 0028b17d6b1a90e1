// Safe replacement of a file on Windows: temporary file beside the target,
// flushed, then moved over the target with MoveFileExW (which keeps working
// with other programs reading the file, unlike deleting it first).
#include <windows.h>

#include <string>

#include "core/Errors.h"
#include "core/FileIo.h"

namespace corvane {

void WriteFileSafely(const std::filesystem::path& file, ByteView data) {
  std::filesystem::path temp = file;
  temp += L".corvane-" + std::to_wstring(GetTickCount()) + L".tmp";
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) throw DataFileError("写入文件失败：" + PathText(file));
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
    ok = WriteFile(h, data.data() + done, want, &n, nullptr) != 0;
    done += n;
  }
  ok = ok && FlushFileBuffers(h) != 0;
  CloseHandle(h);
  if (ok) {
    const DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(temp.c_str(), attrs);
    ok = MoveFileExW(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!ok) {
    DeleteFileW(temp.c_str());
    throw DataFileError("写入文件失败：" + PathText(file));
  }
}

}  // namespace corvane

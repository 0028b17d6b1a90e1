// Narrow file names on Windows: the folder in the system code page (CP_ACP,
// what the C library's fopen converts from) when every character of it has a
// code there, otherwise the folder's short 8.3 name, which is plain ASCII.
#include <windows.h>

#include <string>

#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/NarrowFileName.h"

namespace corvane {

namespace {

// The text in the system code page, or nothing when a character has no code.
bool ToSystemCodePage(const std::wstring& text, std::string& out) {
  if (text.empty()) return out.clear(), true;
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  out.assign(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, &lossy);
  return !lossy;
}

}  // namespace

std::string NarrowFileName(const std::filesystem::path& folder, const std::string& name) {
  std::string narrow;
  if (ToSystemCodePage(folder.native(), narrow)) return narrow + "\\" + name;
  const DWORD n = GetShortPathNameW(folder.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring shortName(n, L'\0');
    const DWORD got = GetShortPathNameW(folder.c_str(), shortName.data(), n);
    shortName.resize(got < n ? got : 0);
    if (!shortName.empty() && ToSystemCodePage(shortName, narrow)) return narrow + "\\" + name;
  }
  throw ExchangeError("无法生成Excel工作簿：系统代码页写不出临时文件夹的名称（" + PathText(folder) + "）");
}

}  // namespace corvane

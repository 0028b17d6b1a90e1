#include "core/FileIo.h"

#include <system_error>

#include "core/Errors.h"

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

bool MakeBackupOnce(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  const fs::path bak = BackupPath(file);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(bak, ec))) return false;
  // Copy under a temporary name first, so that an interrupted copy never
  // stands as the backup.
  fs::path tmp = bak;
  tmp += ".tmp";
  fs::remove(tmp, ec);
  if (!fs::copy_file(file, tmp, fs::copy_options::overwrite_existing, ec) || ec) {
    fs::remove(tmp, ec);
    throw DataFileError("无法建立备份文件：" + PathText(bak));
  }
  if (fs::exists(fs::symlink_status(bak, ec))) {  // appeared meanwhile: keep that one
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, bak, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw DataFileError("无法建立备份文件：" + PathText(bak));
  }
  return true;
}

}  // namespace corvane

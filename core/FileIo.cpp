#include "core/FileIo.h"

#include <cstdio>
#include <cstdint>
#include <random>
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

ScratchFolder::ScratchFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) throw DataFileError("无法建立临时文件夹（" + ec.message() + "）");
  std::random_device seed;
  std::mt19937_64 random(std::uint64_t{seed()} << 32 | seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "corvane-%016llx", static_cast<unsigned long long>(random()));
    const fs::path dir = base / name;
    // create_directory reports false for a name that is already taken, by a
    // folder, a file or a link: then another name is tried.
    if (!fs::create_directory(dir, ec)) {
      if (ec && ec != std::errc::file_exists) break;
      continue;
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    path_ = dir;
    return;
  }
  throw DataFileError("无法建立临时文件夹：" + PathText(base) + (ec ? "（" + ec.message() + "）" : std::string()));
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace corvane

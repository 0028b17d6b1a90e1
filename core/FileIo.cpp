#include "core/FileIo.h"

#include <algorithm>
#include <fstream>

#include "core/Errors.h"

namespace corvane {

std::string PathText(const std::filesystem::path& file) {
  const std::u8string s = file.u8string();
  return {s.begin(), s.end()};
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

Bytes ReadFileBytes(const std::filesystem::path& file, std::size_t maxBytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataFileError("无法打开文件：" + PathText(file));
  Bytes data;
  constexpr std::size_t kChunk = 64 * 1024;
  while (data.size() < maxBytes) {
    const std::size_t want = std::min(kChunk, maxBytes - data.size());
    const std::size_t had = data.size();
    data.resize(had + want);
    in.read(reinterpret_cast<char*>(data.data() + had), static_cast<std::streamsize>(want));
    data.resize(had + static_cast<std::size_t>(in.gcount()));
    if (in.bad()) throw DataFileError("读取文件失败：" + PathText(file));
    if (!in) break;
  }
  return data;
}

}  // namespace corvane

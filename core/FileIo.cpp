#include "core/FileIo.h"

namespace corvane {

std::string PathText(const std::filesystem::path& file) {
  const std::u8string s = file.u8string();
  return {s.begin(), s.end()};
}

std::filesystem::path PathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

}  // namespace corvane

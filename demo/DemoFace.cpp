#include "demo/DemoFace.h"

#include <cstring>
#include <string>

#include "core/FileIo.h"

namespace corvane::demo {

namespace {
void Put32(Bytes& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
}  // namespace

Bytes MakeFaceFile() {
  constexpr std::size_t kPictures = 64 * 1024;
  Bytes b(20 + 4 * kDemoFaceCount + kPictures, 0);
  std::memcpy(b.data(), "FACE@", 5);
  Put32(b, 8, 0x00010002);
  Put32(b, 12, kDemoFaceCount);
  Put32(b, 16, kDemoFaceCount * 3);
  for (std::uint32_t f = 0; f < kDemoFaceCount; ++f) {
    std::uint8_t* e = b.data() + 20 + 4 * f;
    const auto unknown = static_cast<std::uint16_t>(f * 3);
    std::memcpy(e, &unknown, 2);
    e[2] = f % 7 == 6 ? 255 : static_cast<std::uint8_t>(f % 60);
    e[3] = static_cast<std::uint8_t>(f % 251);
  }
  for (std::size_t i = 20 + 4 * kDemoFaceCount; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return b;
}

Bytes MakeFaceIni() {
  // Code page 936, as the tool keeps it: 甲0 and 甲1.
  const std::string text =
      "[Lang]\r\nTitle=VF07\r\n[Name]\r\n0=\xBC\xD7" "0\r\n1=\xBC\xD7" "1\r\n";
  return Bytes(text.begin(), text.end());
}

std::vector<std::filesystem::path> WriteDemoFaceFiles(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::filesystem::path face = dir / kDemoFaceFile, ini = dir / kDemoFaceIni;
  WriteFileSafely(face, MakeFaceFile());
  WriteFileSafely(ini, MakeFaceIni());
  return {face, ini};
}

}  // namespace corvane::demo

/*
 * Builds the face file, the face-editor configuration and the new-general assignment byte by byte
 * in memory, then writes them under new names. All values are fixed or follow from the running
 * index, so each call gives the same bytes. MakeGenSetFile takes its later names from the demo
 * new-general model, so the assignment and that data file agree.
 */
#include "demo/DemoFace.h"

#include <cstring>
#include <string>

#include "core/FileIo.h"
#include "core/GeneralRecords.h"
#include "demo/DemoFiles.h"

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
    // Each entry takes four bytes: f * 3 in two, then one byte each. Entry 6 holds 18, 255 and 6.
    const auto unknown = static_cast<std::uint16_t>(f * 3);
    std::memcpy(e, &unknown, 2);
    e[2] = f % 7 == 6 ? 255 : static_cast<std::uint8_t>(f % 60);
    e[3] = static_cast<std::uint8_t>(f % 251);
  }
  for (std::size_t i = 20 + 4 * kDemoFaceCount; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 31 + 7);
  return b;
}

// The literals are split before the digits 0 and 1 because a hex escape takes in every hex digit
// that follows it.
Bytes MakeFaceIni() {
  // Code page 936, as the tool keeps it: 甲0 and 甲1.
  const std::string text =
      "[Lang]\r\nTitle=VF07\r\n[Name]\r\n0=\xBC\xD7" "0\r\n1=\xBC\xD7" "1\r\n";
  return Bytes(text.begin(), text.end());
}

Bytes MakeGenSetFile() {
  // A header of 34 bytes and 200 records of 400 bytes give 80034; the last record starts at 79634.
  Bytes b(80034, 0);
  const char magic[] = "\x09Lq7GenSet";
  std::memcpy(b.data(), magic, 10);
  const std::string name = "DEMO";
  b[11] = static_cast<std::uint8_t>(name.size());
  std::memcpy(b.data() + 12, name.data(), name.size());
  const auto newGenerals = MakeDemoModel(kKindNewGeneral);
  for (std::size_t k = 0; k < 200; ++k) {
    TLq7M_Gen g{};
    if (k < 50) {
      PutText(g.SurName, "古");
      PutText(g.Name, std::to_string(k));
    } else {
      const auto& e = newGenerals->Lq7E_GeneralArr[k - 50];
      // Record 50 takes the name of new general 0 and record 199 that of 149. The copy is raw, so
      // both structures need name fields of the same size.
      std::memcpy(g.SurName, e.SurName, sizeof g.SurName);
      std::memcpy(g.Name, e.Name, sizeof g.Name);
    }
    g.PowID = k % 9 == 8 ? 0xFFFFFFFF : static_cast<std::uint32_t>(k % 12);
    g.TheCity = static_cast<std::uint32_t>(k % 42);
    g.LocalCity = k % 5 == 4 ? 0xFFFFFFFF : static_cast<std::uint32_t>((k + 3) % 42);
    g.b1 = k % 9 == 8 ? 4 : static_cast<std::uint32_t>(k % 4);
    g.Loyal = static_cast<std::uint8_t>(70 + k % 30);
    g.GovernV = static_cast<std::uint8_t>(40 + k % 50);
    g.ForceV = static_cast<std::uint8_t>(45 + k % 45);
    g.IntellectV = static_cast<std::uint8_t>(50 + k % 40);
    g.PoliticV = static_cast<std::uint8_t>(35 + k % 55);
    g.CharmV = static_cast<std::uint8_t>(55 + k % 35);
    std::memcpy(b.data() + 34 + 400 * k, &g, sizeof g);
  }
  return b;
}

std::vector<std::filesystem::path> WriteDemoFaceFiles(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::vector<std::string> names{kDemoFaceFile, kDemoFaceIni, kDemoGenSet};
  RefuseTakenNames(dir, names);
  const std::filesystem::path face = dir / kDemoFaceFile, ini = dir / kDemoFaceIni, genSet = dir / kDemoGenSet;
  WriteNewDemoFile(face, MakeFaceFile());
  WriteNewDemoFile(ini, MakeFaceIni());
  WriteNewDemoFile(genSet, MakeGenSetFile());
  return {face, ini, genSet};
}

}  // namespace corvane::demo

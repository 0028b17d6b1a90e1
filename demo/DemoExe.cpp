/*
 * Builds made-up game executables from an ExeData filled in memory and writes them with holes
 * where no table lies. WriteDemoExe fills texts, patch bytes, base graph, rewards and markers
 * first; ExeBlocks then yields the pieces with their offsets, and SparseBlocks copies them along
 * with the text table and, for the large file, the marker groups. A field changed after its block
 * was collected would not reach the file. Positions come from DemoBasePosition, so the executable
 * shows the same land as the demo data files.
 */
#include "demo/DemoExe.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "demo/DemoFiles.h"
#include "exe/BaseGraph.h"
#include "exe/ExeData.h"

namespace corvane::demo {

namespace {

namespace fs = std::filesystem;

Bytes Big5(const std::string& text) {
  const CodePages cp{950, 936};  // simplified input becomes the game's traditional BIG5 codes
  return EncodeGameText(text, cp);
}

// A ring of bases with a few one-way links, routes through a 难所 and a base
// that nobody reaches, so that both distance tables differ.
void FillBaseGraph(ExeData& exe) {
  // Every slot starts as unused, because the loop below fills at most three slots of a base and
  // leaves base 86 with none.
  for (auto& rec : exe.Lq7CityNear)
    for (auto& e : rec.CityNear) e = TLq7_CityNearItem{255, 255, 255, 255, 65535, 65535};
  const auto link = [&](int from, int slot, int to, std::uint16_t x, std::uint16_t y) {
    exe.Lq7CityNear[static_cast<std::size_t>(from)].CityNear[slot] =
        TLq7_CityNearItem{static_cast<std::uint8_t>(to),
                          static_cast<std::uint8_t>(from % 7),
                          static_cast<std::uint8_t>(to % 5),
                          255,
                          x,
                          y};
  };
  constexpr int kIsolated = 86;
  // A 难所 lies between the two bases it joins (both coordinates below 200).
  const auto hardPoint = [](int a, int b) {
    // For bases 0 and 20, at (230, 30) and (52, 106), the point is x = 282 / 2 = 141 and y = 136 /
    // 2 + 12 = 80. The cap at 199 keeps the rule for bases far out, such as base 41 with y 280.
    const MapPoint p = DemoBasePosition(a), q = DemoBasePosition(b);
    return std::pair{static_cast<std::uint16_t>(std::min((p.x + q.x) / 2, 199)),
                     static_cast<std::uint16_t>(std::min((p.y + q.y) / 2 + 12, 199))};
  };
  for (int i = 0; i < kIsolated; ++i) {
    const int next = (i + 1) % kIsolated;
    // Adding kIsolated before the remainder keeps the index from going negative: base 0 gets 85,
    // and base 86 is never a start or a target.
    const int prev = (i + kIsolated - 1) % kIsolated;
    // Most routes run straight; three bend through a point beyond the map.
    const bool far = i % 29 == 3;
    link(i, 0, next, far ? static_cast<std::uint16_t>(300 + i) : 65535, far ? static_cast<std::uint16_t>(400 + i) : 65535);
    // Base 4 has no link back to base 3, while base 3 still links to base 4. The x of 300 and more
    // keeps these links out of the 难所 range below 200.
    if (i % 9 != 4) link(i, 1, prev, static_cast<std::uint16_t>(300 + i), 65535);  // some links one way only
    if (i % 10 == 0) {                                                             // a 难所 shortcut
      const auto [x, y] = hardPoint(i, (i + 20) % kIsolated);
      link(i, 2, (i + 20) % kIsolated, x, y);
    }
  }
  // Both distance tables are worked out from the links, so these calls must follow the loop; they
  // differ only in the last argument and the table they fill.
  CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityDistance, kExeBaseCount - 1, 0);
  CalcCityDistance(exe.Lq7CityNear, exe.Lq7CityTechDistance, kExeBaseCount - 1, 1);
  std::array<TLq7S_CityInfo, kExeCityCount> cities{};
  for (int i = 0; i < kExeCityCount; ++i) {
    auto& c = cities[static_cast<std::size_t>(i)];
    c.LCity1 = static_cast<std::uint8_t>((i + 1) % kExeCityCount);
    c.LCity2 = static_cast<std::uint8_t>((i + kExeCityCount - 1) % kExeCityCount);
    // Each sixth city gets a third neighbour twelve numbers on, which breaks up the plain ring;
    // 255 marks an empty neighbour slot.
    c.LCity3 = i % 6 == 0 ? static_cast<std::uint8_t>((i + 12) % kExeCityCount) : 255;
    c.LCity4 = c.LCity5 = c.LCity6 = 255;
  }
  CalcCityMove(cities, exe.Lq7CityMove);
  for (int i = 0; i < kExeBaseCount; ++i)
    exe.Lq7CityAscription[static_cast<std::size_t>(i)].CityID = i < kExeCityCount ? static_cast<std::uint8_t>(i)
                                                                : i == kIsolated  ? 255
                                                                                  : static_cast<std::uint8_t>(i % 42);
}

// A force marker beside city c of the demo scenario's selection screen, in
// the markers' doubled coordinates.
std::pair<std::uint32_t, std::uint32_t> MarkerBeside(int c) {
  const MapPoint p = DemoBasePosition(c);
  // The scaling and the cap at 255 repeat the city positions of the selection screen in
  // FillSharedTables and must change with them. City 0 at (230, 30) stands at (405, 85) there, so
  // its marker gets (838, 150).
  return {static_cast<std::uint32_t>(2 * (60 + p.x * 3 / 2) + 28),
          static_cast<std::uint32_t>(2 * (40 + std::min(p.y, 255) * 3 / 2) - 20)};
}

void FillRewardsAndUi(ExeData& exe) {
  for (int i = 0; i < kItemGenCount; ++i) {
    auto& r = exe.Lq7ItemGen[static_cast<std::size_t>(i)];
    r.GenID = i == 47 ? 0xFFFF : static_cast<std::uint32_t>(i * 17 % 1000);
    r.ItemID = i == 5 ? 120u : i == 46 ? 255u : static_cast<std::uint32_t>(i * 3 % 100);
  }
  for (int i = 0; i < kMemuInfoCount; ++i)
    exe.Lq7MemuInfo[static_cast<std::size_t>(i)] =
        TLq7_MemuInfo{0x00700000u + static_cast<std::uint32_t>(i) * 0x40, 60u + 8u * static_cast<std::uint32_t>(i),
                      static_cast<std::uint32_t>(i % 2), 1u};
  for (int g = 0; g < kPowerUIGroups; ++g)
    for (int k = 0; k < kPowerUIGroupSize; ++k) {
      // Group g owns a fixed run of kPowerUIGroupSize slots; those past its shipped count hold
      // 0xFFFFFFFF and are not copied into the marker layout that WriteDemoExe writes.
      auto& p = exe.Lq7PowerUI[static_cast<std::size_t>(g * kPowerUIGroupSize + k)];
      p = k < kShippedMarkerCounts[static_cast<std::size_t>(g)]
              ? TLq7_PowerUI{static_cast<std::uint32_t>((g * 31 + k * 7) % 1000), static_cast<std::uint32_t>(k % 12),
                             MarkerBeside((g * 5 + k * 7) % kExeCityCount).first,
                             MarkerBeside((g * 5 + k * 7) % kExeCityCount).second, static_cast<std::uint32_t>(k)}
              : TLq7_PowerUI{0xFFFFFFFF, 0, 0, 0, 0};
    }
}

// 3484 texts, each followed by two to five NUL bytes.
Bytes TextTable() {
  static const char* const kWords[] = {"演示文本", "虚构都市", "行军", "粮草不足",
                                       "军师献策", "连环计",   "鬱林", "穀仓"};
  Bytes out;
  for (int k = 0; k < kExeTextSlots; ++k) {
    std::string text = std::string(kWords[k % 8]) + std::to_string(k);
    if (k % 13 == 0) text += "：此处为较长的演示说明文字";
    const Bytes b = Big5(text);
    out.insert(out.end(), b.begin(), b.end());
    // Text 0 is followed by two NUL bytes and text 3 by five, so slot lengths vary independently
    // of the text.
    out.insert(out.end(), static_cast<std::size_t>(2 + k % 4), 0);
  }
  out.push_back(0xCC);  // the first byte after the table ends its last slot
  return out;
}

void FillPatches(ExeData& exe) {
  // The order is that of ExeData::patchBytes. Shorter rows are filled up with zero bytes to six.
  const std::array<std::array<std::uint8_t, 6>, 8> blocks{{
      {0x83, 0xF8, 0x08},                    // 武将身份: off
      {0x90, 0x90, 0x90, 0x90, 0x90, 0x90},  // cleared by a patch tool: restored by the patch dialog
      {0x89, 0x8E, 0x9C, 0x00, 0x00, 0x00},
      {0x89, 0x81, 0x94, 0x00, 0x00, 0x00},
      {0x3D, 0xB0, 0x04, 0x00, 0x00},        // 古武将分配: on
      {0x88, 0x81, 0xAC, 0x00, 0x00, 0x00},  // 忠诚: off
      {0x3D, 0x11, 0x22, 0x00, 0x00},        // 游戏结束年: neither
      {0xB8, 0x01, 0x00, 0x00, 0x00, 0x90},  // 反映编辑武将: on
  }};
  exe.patchBytes = blocks;
}

// The blocks of a sparse file: written at their offsets, holes elsewhere.
class SparseBlocks {
 public:
  // The bytes are copied, so a temporary or a variable that changes later may be passed. Both
  // containers grow together: entry i of one belongs to entry i of the other.
  void At(std::int64_t offset, ByteView bytes) {
    owned_.emplace_back(bytes.begin(), bytes.end());
    offsets_.push_back(static_cast<std::uint64_t>(offset));
  }
  [[nodiscard]] std::vector<FileBlock> blocks() const {
    std::vector<FileBlock> out;
    for (std::size_t i = 0; i < owned_.size(); ++i) out.push_back({offsets_[i], owned_[i]});
    return out;
  }

 private:
  std::deque<Bytes> owned_;
  std::vector<std::uint64_t> offsets_;
};

}  // namespace

void WriteDemoExe(const fs::path& file, bool large) {
  ExeData exe;
  exe.size = large ? kDemoExeLargeBytes : kDemoExeSmallBytes;
  const Bytes title = Big5(large ? "岚川纪7 演示大版" : "岚川纪7 演示版");
  std::memcpy(exe.Lq7Title.Title, title.data(), std::min<std::size_t>(title.size(), 19));
  std::memcpy(exe.Lq7SaveDir.data(), "Vahn", 4);
  std::memcpy(exe.Lq7SavePath.Path, "Vahn\\Tev07 Tc", 13);
  FillPatches(exe);
  FillBaseGraph(exe);
  FillRewardsAndUi(exe);

  SparseBlocks w;
  const std::uint8_t head[] = {0x4D, 0x5A, 0x90, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0xFF, 0xFF};
  w.At(0, head);
  for (const ExeBlock& b : ExeBlocks(exe))
    if (b.when == BlockWhen::Always || large) w.At(b.offset, b.bytes);
  w.At(kExeTextOffset, TextTable());
  if (large) {
    // The game's own marker layout: group i at consecutive addresses from 0x8B8C80.
    std::uint32_t address = kShippedMarkerAddress;
    for (int g = 0; g < kPowerUIGroups; ++g) {
      w.At(MarkerOperandOffset(g) - 1, std::array<std::uint8_t, 1>{0xBE});
      // The operand holds the address where the group's markers start; the same address less the
      // image base is their file offset. Only the shipped count is written, at 20 bytes each, so a
      // group of 10 moves the next one on by 200.
      w.At(MarkerOperandOffset(g), RecordBytes(address));
      const int count = kShippedMarkerCounts[static_cast<std::size_t>(g)];
      w.At(static_cast<std::int64_t>(address) - kExeImageBase,
           RecordBytes(exe.Lq7PowerUI)
               .subspan(static_cast<std::size_t>(g) * kPowerUIGroupSize * 20, static_cast<std::size_t>(count) * 20));
      address += static_cast<std::uint32_t>(count) * 20;
    }
    w.At(static_cast<std::int64_t>(exe.size) - 4, std::array<std::uint8_t, 4>{0x45, 0x4E, 0x44, 0x21});
  }
  if (!WriteNewFile(file, exe.size, w.blocks()))
    throw DataFileError("已有同名文件，演示文件不会替换它：" + PathText(file));
}

std::vector<fs::path> WriteDemoExes(const fs::path& dir) {
  fs::create_directories(dir);
  const std::vector<std::string> names{kDemoExeSmall, kDemoExeLarge};
  RefuseTakenNames(dir, names);
  std::vector<fs::path> paths{dir / kDemoExeSmall, dir / kDemoExeLarge};
  WriteDemoExe(paths[0], false);
  WriteDemoExe(paths[1], true);
  return paths;
}

}  // namespace corvane::demo

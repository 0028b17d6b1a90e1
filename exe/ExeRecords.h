#pragma once
// The tables the game keeps inside its executable (tev07pk.exe, version 1.1 of
// the PK edition), as packed records in the executable's byte layout. Every
// table lies at a fixed file offset of that version (ExeData.h).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane {

inline constexpr int kExeBaseCount = 87;  ///< cities 0..41, passes 42..51, ports 52..86
inline constexpr int kExeCityCount = 42;
inline constexpr int kNearEntries = 7;
inline constexpr int kItemGenCount = 48;
inline constexpr int kMemuInfoCount = 5;
inline constexpr int kPowerUIGroups = 14;
inline constexpr int kPowerUIGroupSize = 16;
inline constexpr int kPowerUICount = kPowerUIGroups * kPowerUIGroupSize;  // 224

#pragma pack(push, 1)
struct TLq7Title {
  std::uint8_t Title[20];  ///< BIG5 or GB2312, NUL-padded
};
struct TLq7SavePath {
  std::uint8_t Path[16];  ///< 8-bit text, NUL-padded
};

/// One neighbour of a base. Both coordinates below 200 mark a route through a 难所.
struct TLq7_CityNearItem {
  std::uint8_t base;  ///< neighbour base; above 86 (255 when empty) is no neighbour
  std::uint8_t lp2;   ///< 255 = empty
  std::uint8_t lp3;
  std::uint8_t lp4;
  std::uint16_t X;  ///< 坐标X of the route; 65535 = none
  std::uint16_t Y;  ///< 坐标Y of the route; 65535 = none
};
struct TLq7_CityNear {
  TLq7_CityNearItem CityNear[kNearEntries];
};
struct TLq7_CityDistance {
  std::uint8_t lpArr[kExeBaseCount];  ///< route steps to base 0..86; 255 = unreachable
};
struct TLq7_CityAscription {
  std::uint8_t CityID;  ///< the base this base belongs to; 255 = none
};
struct TLq7_CityMove {
  std::uint8_t lpArr[kExeCityCount];  ///< move turns to city 0..41; 255 = unreachable
};
struct TLq7_ItemGen {
  std::uint32_t GenID;
  std::uint32_t ItemID;
};
struct TLq7_MemuInfo {
  std::uint32_t OffSet;  ///< carried unchanged
  std::uint32_t lp4;     ///< 宽度
  std::uint32_t lp8;     ///< 左右居中
  std::uint32_t lp12;    ///< 上下居中
};
struct TLq7_PowerUI {
  std::uint32_t GenID;  ///< 0xFFFFFFFF = empty entry
  std::uint32_t PowerColor;
  std::uint32_t X;
  std::uint32_t Y;
  std::uint32_t lp16;
};
#pragma pack(pop)

static_assert(sizeof(TLq7Title) == 20);
static_assert(sizeof(TLq7SavePath) == 16);
static_assert(sizeof(TLq7_CityNearItem) == 8);
static_assert(offsetof(TLq7_CityNearItem, X) == 4 && offsetof(TLq7_CityNearItem, Y) == 6);
static_assert(sizeof(TLq7_CityNear) == 56);
static_assert(sizeof(TLq7_CityDistance) == 87);
static_assert(sizeof(TLq7_CityAscription) == 1);
static_assert(sizeof(TLq7_CityMove) == 42);
static_assert(sizeof(TLq7_ItemGen) == 8);
static_assert(sizeof(TLq7_MemuInfo) == 16);
static_assert(offsetof(TLq7_MemuInfo, lp12) == 12);
static_assert(sizeof(TLq7_PowerUI) == 20);
static_assert(offsetof(TLq7_PowerUI, lp16) == 16);

/// One text slot: the text followed by NUL bytes up to where the next text begins.
struct TLq7Text {
  std::uint16_t Len = 0;           ///< slot size in bytes
  std::vector<std::uint8_t> Text;  ///< exactly Len bytes
};
using TLq7TextLen = std::vector<std::uint16_t>;

}  // namespace corvane

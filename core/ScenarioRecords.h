#pragma once
// Items, forces, corps, cities, passes, ports, buildings, country names, the
// city colour table and the scenario-selection positions of scenario and save
// files, and the new items of the new-general file. Bytes the program does not
// interpret are kept as byte arrays and pass through unchanged.

#include <cstddef>
#include <cstdint>

namespace corvane {

#pragma pack(push, 1)

/// An item: 50 per scenario, 100 per save (same layout), and the head of a new item.
struct TLq7Items {
  std::uint8_t ItemName[12];
  std::uint8_t bNull1;
  std::uint8_t lp0E;
  std::uint8_t lp0F;   ///< skill-book type
  std::uint16_t lp10;  ///< skill taught by a skill book, or attribute increase
  std::uint8_t lp12, lp13, lp14, lp15, lp16, lp17, lp18, lp19, lp1A, lp1B, lp1C, lp1D, lp1E, lp1F,
      lp20, lp21, lp22, lp23, lp24, lp25, lp26, lp27, lp28, lp29, lp2A;
  std::uint16_t lp2B;  ///< special-skill id granted; 65535 none
  std::uint8_t lp2D, lp2E, lp2F, lp30, lp31;  ///< leadership, war, intelligence, politics, charm bonus
  std::uint8_t lp32;
  std::uint8_t aType;
  std::uint8_t Price;
  std::uint8_t CG;
  std::uint16_t HoldGeneral;  ///< general holding the item; 65535 none
  std::uint8_t LocalCity;
  std::uint8_t ItemState;
};
using TLq7ItemsSave = TLq7Items;

/// A new item of the new-general file: an item followed by its description.
struct TLq7E_Items {
  TLq7Items Item;
  std::uint8_t Text[264];
  std::uint8_t bNull3;
};

/// A force (47 per file). 65535 in Ruler means the slot is empty.
struct TLq7Power {
  std::uint16_t Ruler;
  std::uint16_t Strategist;
  std::uint8_t bArr1[49];
  std::uint8_t Color;  ///< copied into the city colour table
  std::uint8_t bArr2[18];
};
struct TLq7PowerSave {
  TLq7Power Power;  ///< the first 72 bytes are the scenario force
  std::uint8_t bArrSave[141];
};

/// A corps (47 per file). 65535 in Leader means the slot is empty.
struct TLq7Corps {
  std::uint8_t PowID;  ///< force of the corps; 255 none
  std::uint8_t b1;
  std::uint16_t Leader;
  std::uint8_t bArr[4];
};
struct TLq7CorpsSave {
  TLq7Corps Corps;
  std::uint8_t bArrSave[7];
};

/// A city (42 per file).
struct TLq7City {
  std::uint8_t CorpsID;  ///< corps holding the city; 255 none
  std::uint8_t bArr[74];
  /// Spear, halberd, crossbow, horse, siege weapon, navy: summed per force by the statistics.
  std::uint8_t Qiang, Ji, Nu, Mapi, Bingqu, ShuiJun;
};
struct TLq7CitySave {
  std::uint16_t Governor;  ///< general index; 65535 none
  TLq7City City;           ///< bytes 2..82 are the scenario city
  std::uint8_t bArrSave[24];
};

/// A pass (10 per file, base 42 + k) or port (35 per file, base 52 + k).
struct TLq7Pass {
  std::uint8_t CorpsID;
  std::uint8_t bArr[63];
};
using TLq7Port = TLq7Pass;
struct TLq7PassSave {
  TLq7Pass Pass;
  std::uint8_t bArrSave[6];
};
using TLq7PortSave = TLq7PassSave;

/// Building i belongs to base i; the same in scenarios and saves.
struct TLq7Building {
  std::uint8_t BuildType;
  std::uint8_t PowID;
  std::uint16_t Dura;
  std::uint8_t bArr[9];
  std::uint16_t X;
  std::uint16_t Y;
  std::uint8_t lp4;
};

/// A country name record, carried whole.
struct TLq7Country {
  std::uint8_t bArr[87];
};

/// Byte i (0..41) is the colour of the force holding city i, 255 none. Byte 42
/// is, in the file, also the first byte of the selection table.
struct TLq7CityPowerColor {
  std::uint8_t PowerColor[43];
};

/// Where city i is drawn on the scenario-selection map.
struct TLq7SecSel {
  std::uint16_t x;
  std::uint16_t y;
};

#pragma pack(pop)

static_assert(sizeof(TLq7Items) == 57);
static_assert(offsetof(TLq7Items, bNull1) == 12 && offsetof(TLq7Items, lp0E) == 13);
static_assert(offsetof(TLq7Items, lp0F) == 14 && offsetof(TLq7Items, lp10) == 15);
static_assert(offsetof(TLq7Items, lp12) == 17 && offsetof(TLq7Items, lp2A) == 41);
static_assert(offsetof(TLq7Items, lp2B) == 42 && offsetof(TLq7Items, lp2D) == 44);
static_assert(offsetof(TLq7Items, lp31) == 48 && offsetof(TLq7Items, lp32) == 49);
static_assert(offsetof(TLq7Items, aType) == 50 && offsetof(TLq7Items, Price) == 51);
static_assert(offsetof(TLq7Items, CG) == 52 && offsetof(TLq7Items, HoldGeneral) == 53);
static_assert(offsetof(TLq7Items, LocalCity) == 55 && offsetof(TLq7Items, ItemState) == 56);
static_assert(sizeof(TLq7E_Items) == 322 && offsetof(TLq7E_Items, Text) == 57);
static_assert(offsetof(TLq7E_Items, bNull3) == 321);
static_assert(sizeof(TLq7Power) == 72 && offsetof(TLq7Power, Color) == 53);
static_assert(offsetof(TLq7Power, Strategist) == 2);
static_assert(sizeof(TLq7PowerSave) == 213);
static_assert(sizeof(TLq7Corps) == 8 && offsetof(TLq7Corps, Leader) == 2);
static_assert(sizeof(TLq7CorpsSave) == 15);
static_assert(sizeof(TLq7City) == 81 && offsetof(TLq7City, Qiang) == 75);
static_assert(sizeof(TLq7CitySave) == 107 && offsetof(TLq7CitySave, City) == 2);
static_assert(offsetof(TLq7CitySave, bArrSave) == 83);
static_assert(sizeof(TLq7Pass) == 64 && sizeof(TLq7PassSave) == 70);
static_assert(sizeof(TLq7Building) == 18 && offsetof(TLq7Building, Dura) == 2);
static_assert(offsetof(TLq7Building, bArr) == 4 && offsetof(TLq7Building, X) == 13);
static_assert(offsetof(TLq7Building, Y) == 15 && offsetof(TLq7Building, lp4) == 17);
static_assert(sizeof(TLq7Country) == 87);
static_assert(sizeof(TLq7CityPowerColor) == 43);
static_assert(sizeof(TLq7SecSel) == 4 && offsetof(TLq7SecSel, y) == 2);

inline constexpr int kCityCount = 42;
inline constexpr int kPassCount = 10;
inline constexpr int kPortCount = 35;
inline constexpr int kBaseCount = kCityCount + kPassCount + kPortCount;  // 87
inline constexpr int kFirstPassBase = kCityCount;                         // 42
inline constexpr int kFirstPortBase = kCityCount + kPassCount;            // 52
inline constexpr int kForceCount = 47;
inline constexpr int kCorpsCount = 47;

}  // namespace corvane

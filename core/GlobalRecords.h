#pragma once
// The global scenario file's one record: fifteen tables of fixed-size entries
// holding the game-wide names (cities, passes, ports, states, regions, ...).

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane {

#pragma pack(push, 1)

/// Entry i is city i (base i).
struct TLq7S_CityInfo {
  std::uint8_t Name[16];
  std::uint8_t bArr[2];
  std::uint8_t StateC;  ///< state the city lies in; 255 none
  std::uint8_t LCity1, LCity2, LCity3, LCity4, LCity5, LCity6;  ///< neighbouring cities; 255 none
};

/// Pass k is base 42 + k; port k is base 52 + k.
struct TLq7S_PassInfo {
  std::uint8_t Name[16];
  std::uint8_t bArr[10];
};
using TLq7S_PortInfo = TLq7S_PassInfo;

struct TLq7S_StateInfo {
  std::uint8_t Name[4];
  std::uint8_t bArr[26];
  std::uint8_t Text[8];
  std::uint8_t StateC;  ///< region 0..5; 255 none
  std::uint8_t LState1, LState2, LState3, LState4, LState5;  ///< neighbouring states; 255 none
};

/// An entry of a table the program reads only for its texts.
template <std::size_t N>
struct TLq7S_Entry {
  std::uint8_t Data[N];
};

struct TLq7_ScenarioInfo {
  std::array<TLq7S_CityInfo, 42> Lq7S_CityInfo;
  std::array<TLq7S_PassInfo, 10> Lq7S_PassInfo;
  std::array<TLq7S_PortInfo, 35> Lq7S_PortInfo;
  std::array<TLq7S_StateInfo, 12> Lq7S_StateInfo;
  std::array<TLq7S_Entry<18>, 6> Lq7S_LocalInfo;
  std::array<TLq7S_Entry<191>, 64> Lq7S_FacilitiesInfo;
  std::array<TLq7S_Entry<150>, 12> Lq7S_WeaponInfo;
  std::array<TLq7S_Entry<44>, 10> Lq7S_RankInfo;
  std::array<TLq7S_Entry<46>, 81> Lq7S_OfficialPostInfo;
  std::array<TLq7S_Entry<93>, 100> Lq7S_SEffectInfo;
  std::array<TLq7S_Entry<92>, 36> Lq7S_TechnologyInfo;
  std::array<TLq7S_Entry<56>, 32> Lq7S_TacticsInfo;
  std::array<TLq7S_Entry<23>, 32> Lq7S_TerrainInfo;
  std::array<TLq7S_Entry<11>, 400> Lq7S_SurnameInfo;
  std::array<TLq7S_Entry<74>, 98> Lq7S_AbilityInfo;
};

#pragma pack(pop)

static_assert(sizeof(TLq7S_CityInfo) == 25 && offsetof(TLq7S_CityInfo, StateC) == 18);
static_assert(offsetof(TLq7S_CityInfo, LCity1) == 19 && offsetof(TLq7S_CityInfo, LCity6) == 24);
static_assert(sizeof(TLq7S_PassInfo) == 26);
static_assert(sizeof(TLq7S_StateInfo) == 44 && offsetof(TLq7S_StateInfo, Text) == 30);
static_assert(offsetof(TLq7S_StateInfo, StateC) == 38 && offsetof(TLq7S_StateInfo, LState1) == 39);
static_assert(sizeof(TLq7_ScenarioInfo) == 47838);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_PassInfo) == 1050);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_PortInfo) == 1310);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_StateInfo) == 2220);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_LocalInfo) == 2748);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_FacilitiesInfo) == 2856);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_WeaponInfo) == 15080);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_RankInfo) == 16880);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_OfficialPostInfo) == 17320);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_SEffectInfo) == 21046);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_TechnologyInfo) == 30346);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_TacticsInfo) == 33658);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_TerrainInfo) == 35450);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_SurnameInfo) == 36186);
static_assert(offsetof(TLq7_ScenarioInfo, Lq7S_AbilityInfo) == 40586);

/// One table of the global scenario as the full list shows it: where its
/// entries start inside the record, how many and how large, the category word
/// and where its two texts lie inside an entry (-1: the table has no second text).
struct ScenarioTableInfo {
  std::size_t offset;
  int count;
  int entrySize;
  const char* category;
  int secondTextAt;
};

inline constexpr std::array<ScenarioTableInfo, 15> kScenarioTables{{
    {0, 42, 25, "城市", -1},
    {1050, 10, 26, "关隘", -1},
    {1310, 35, 26, "港口", -1},
    {2220, 12, 44, "州", 30},
    {2748, 6, 18, "地方", -1},
    {2856, 64, 191, "设施", 32},
    {15080, 12, 150, "兵器", 26},
    {16880, 10, 44, "爵位", -1},
    {17320, 81, 46, "官职", -1},
    {21046, 100, 93, "特技", 24},
    {30346, 36, 92, "技术", 42},
    {33658, 32, 56, "战法", -1},
    {35450, 32, 23, "地形", -1},
    {36186, 400, 11, "姓氏", -1},
    {40586, 98, 74, "能力", 9},
}};

}  // namespace corvane

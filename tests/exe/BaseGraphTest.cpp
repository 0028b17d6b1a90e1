/*
 * Checks the tables of steps between bases and between cities that are worked out from neighbour
 * lists. The distance cases start from a table without links, add one-way links, run the
 * calculation and read d[from].lpArr[to]. There 0 is the base itself, 255 means unreachable, and
 * other values count links. The city cases do the same for 42 cities and also check how the source
 * file of the neighbours is refused.
 */
#include <gtest/gtest.h>

#include "core/Errors.h"
#include "exe/BaseGraph.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using NearTable = std::array<TLq7_CityNear, 87>;
using DistTable = std::array<TLq7_CityDistance, 87>;

// An entry with base 255 is an empty slot, and 65535 in X and Y stands for no coordinates. Zeros
// would not do, since 0 is a valid base number.
NearTable NoNeighbours() {
  NearTable t;
  for (auto& r : t)
    for (auto& e : r.CityNear) e = TLq7_CityNearItem{255, 255, 255, 255, 65535, 65535};
  return t;
}

// Sets one direction only and replaces the whole slot; a two-way road needs a second call with
// from and to swapped.
void Link(NearTable& t, int from, int slot, int to, std::uint16_t x = 65535, std::uint16_t y = 65535) {
  t[static_cast<std::size_t>(from)].CityNear[slot] =
      TLq7_CityNearItem{static_cast<std::uint8_t>(to), 255, 255, 255, x, y};
}

// The table is first filled with 0xAB (171), which is neither a possible step count (0 to 86) nor
// 255, so an entry the calculation left unwritten shows up in the checks.
DistTable Calc(const NearTable& near, int withHardPass) {
  DistTable d;
  for (auto& r : d) std::fill(std::begin(r.lpArr), std::end(r.lpArr), 0xAB);
  CalcCityDistance(near, d, 86, withHardPass);
  return d;
}

TEST(CityDistance, BaseWithoutNeighboursReachesOnlyItself) {
  const DistTable d = Calc(NoNeighbours(), 1);
  for (int i = 0; i < 87; ++i)
    for (int j = 0; j < 87; ++j) ASSERT_EQ(d[i].lpArr[j], i == j ? 0 : 255) << i << "," << j;
}

// The links form the ring 3, 4, 5, 3. From 3 to 4 is one step, but from 4 back to 3 the way leads
// through 5 and takes two.
TEST(CityDistance, OneWayLinkCountsInItsDirectionOnly) {
  NearTable near = NoNeighbours();
  Link(near, 3, 0, 4);  // 3 -> 4 only
  Link(near, 4, 0, 5);
  Link(near, 5, 0, 3);  // back to 3 only round the triangle
  const DistTable d = Calc(near, 0);
  EXPECT_EQ(d[3].lpArr[4], 1);
  EXPECT_EQ(d[4].lpArr[3], 2);
  EXPECT_EQ(d[3].lpArr[5], 2);
  EXPECT_EQ(d[3].lpArr[6], 255);
}

// without and with are the expected distances from 10 to 11 when withHardPass is 0 and 1.
struct HardPassCase {
  const char* name;
  std::uint16_t x, y;
  int without, with;
};
class HardPassTest : public ::testing::TestWithParam<HardPassCase> {};

// With withHardPass 0 a link whose X and Y are both below 200 is closed, and as the sole link it
// leaves 255. The limit itself is open: 199, 199 closes the link, 200, 40 does not.
TEST_P(HardPassTest, OnlyBothCoordinatesBelow200MarkA难所) {
  const HardPassCase& c = GetParam();
  NearTable near = NoNeighbours();
  Link(near, 10, 0, 11, c.x, c.y);
  EXPECT_EQ(Calc(near, 0)[10].lpArr[11], c.without);
  EXPECT_EQ(Calc(near, 1)[10].lpArr[11], c.with);
}

INSTANTIATE_TEST_SUITE_P(Cases, HardPassTest,
                         ::testing::Values(HardPassCase{"BothBelow200", 150, 40, 255, 1},
                                           HardPassCase{"Edge199", 199, 199, 255, 1},
                                           HardPassCase{"X200", 200, 40, 1, 1}, HardPassCase{"YNone", 150, 65535, 1, 1},
                                           HardPassCase{"NoCoordinates", 65535, 65535, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slots are taken in order and the last one for a base decides, so the plain link in slot 0
// does not keep the way open.
TEST(CityDistance, LaterEntryToTheSameBaseWins) {
  NearTable near = NoNeighbours();
  Link(near, 20, 0, 21);           // plain
  Link(near, 20, 1, 21, 150, 40);  // then through a 难所
  EXPECT_EQ(Calc(near, 0)[20].lpArr[21], 255);
  EXPECT_EQ(Calc(near, 1)[20].lpArr[21], 1);
}

// 87 is the first number past the last base, 86.
TEST(CityDistance, SelfLinksAndValuesAbove86AreIgnored) {
  NearTable near = NoNeighbours();
  Link(near, 30, 0, 30);
  Link(near, 30, 1, 87);
  Link(near, 30, 2, 200);
  const DistTable d = Calc(near, 1);
  EXPECT_EQ(d[30].lpArr[30], 0);
  for (int j = 0; j < 87; ++j) {
    if (j == 30) continue;
    EXPECT_EQ(d[30].lpArr[j], 255);
  }
}

// The longest possible shortest way among 87 bases has 86 links, so a real distance cannot be
// mistaken for 255.
TEST(CityDistance, AChainOfAllBasesStaysBelow87) {
  NearTable near = NoNeighbours();
  for (int i = 0; i < 86; ++i) Link(near, i, 0, i + 1);
  const DistTable d = Calc(near, 0);
  EXPECT_EQ(d[0].lpArr[86], 86);
  EXPECT_EQ(d[86].lpArr[0], 255);
  for (const auto& r : d)
    for (std::uint8_t v : r.lpArr) EXPECT_TRUE(v <= 86 || v == 255);
}

TEST(CityMove, NeighboursAbove41AreIgnored) {
  std::array<TLq7S_CityInfo, 42> cities{};
  // The zeros from the initialiser would make city 0 a neighbour of every city.
  for (auto& c : cities) c.LCity1 = c.LCity2 = c.LCity3 = c.LCity4 = c.LCity5 = c.LCity6 = 255;
  cities[0].LCity1 = 1;
  cities[0].LCity2 = 42;  // a pass: not a city
  // Uses the sixth field, so the two steps from 0 to 2 show that the last field is read as well.
  cities[1].LCity6 = 2;
  std::array<TLq7_CityMove, 42> move{};
  CalcCityMove(cities, move);
  EXPECT_EQ(move[0].lpArr[1], 1);
  EXPECT_EQ(move[0].lpArr[2], 2);
  EXPECT_EQ(move[2].lpArr[0], 255);
  EXPECT_EQ(move[5].lpArr[5], 0);
}

// A file that can be read but does not fit gives no value; a file that is missing throws.
TEST(CityMove, WrongKindOrDamagedScenarioIsRefused) {
  test::TempDir dir;
  test::WriteBytes(dir / "Scenario.lq7", Bytes(36, 0));
  EXPECT_FALSE(ReadCityMoveSource(dir / "Scenario.lq7").has_value());
  test::WriteBytes(dir / "short.lq7", Bytes{1, 2, 3});
  EXPECT_FALSE(ReadCityMoveSource(dir / "short.lq7").has_value());
  EXPECT_THROW((void)ReadCityMoveSource(dir / "missing.lq7"), DataFileError);
}

}  // namespace
}  // namespace corvane

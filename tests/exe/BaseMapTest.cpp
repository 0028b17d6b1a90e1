// The map of the bases from literal bytes at literal file offsets: a
// scenario's and a save's buildings, colour table, cities, corps and forces,
// an executable's adjacency and distance tables, a global scenario's city
// neighbours. The demo files only fill the bytes no case looks at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "demo/DemoFiles.h"
#include "exe/BaseGraph.h"
#include "exe/BaseMap.h"
#include "tests/core/TestFiles.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using test::ExeFile;
using test::TempDir;

constexpr CodePages kTraditional{950, 950};

void Put(Bytes& file, std::size_t at, std::initializer_list<int> bytes) {
  for (const int b : bytes) file.at(at++) = static_cast<std::uint8_t>(b);
}

std::unique_ptr<DataModel> Read(Bytes file) {
  auto m = std::make_unique<DataModel>();
  EXPECT_TRUE(ReadLq7Bytes(*m, std::move(file)));
  return m;
}

NameSources Names() { return DefaultNameSources(kTraditional); }

// A scenario (kind 22) whose base 3 is city 3 at X 10, Y 20, held through
// corps 5 by force 7 (colour 2), ruled by general 12 named 測試; city 2 at
// X 20, Y 30 is held by no corps; base 4 lies at X 300; pass 2 (base 44) is
// held through corps 6 by force 9 (colour 4); port 0 (base 52) by no corps.
Bytes Scenario() {
  Bytes f = demo::MakeScenarioFile();
  Put(f, 16194 + 18 * 2 + 13, {20, 0, 30, 0});                           // building 2
  Put(f, 156420 + 81 * 2, {255});                                        // city 2: no corps
  Put(f, 475 + 2, {255});                                                // colour of city 2: none
  Put(f, 16194 + 18 * 5 + 13, {0x34, 0x12, 0x78, 0x56});                 // building 5: X 4660, Y 22136
  Put(f, 16194 + 18 * 3 + 13, {10, 0, 20, 0});                           // building 3: X, Y
  Put(f, 16194 + 18 * 4 + 13, {0x2C, 1, 5, 0});                          // building 4: X 300, Y 5
  Put(f, 475 + 3, {2});                                                  // colour of city 3
  Put(f, 156420 + 81 * 3, {5});                                          // city 3: corps 5
  Put(f, 156044 + 8 * 5, {7});                                           // corps 5: force 7
  Put(f, 152660 + 72 * 7, {12, 0});                                      // force 7: ruler 12
  Put(f, 17760 + 152 * 12, {0xB4, 0xFA, 0, 0, 0, 0xB8, 0xD5, 0, 0, 0});  // 測 試
  Put(f, 159822 + 64 * 2, {6});                                          // pass 2: corps 6
  Put(f, 156044 + 8 * 6, {9});                                           // corps 6: force 9
  Put(f, 152660 + 72 * 9 + 53, {4});                                     // force 9: colour 4
  Put(f, 160462, {255});                                                 // port 0: no corps
  Put(f, 517 + 4 * 2, {0x2C, 1, 0x58, 2});                               // selection of city 2: 300, 600
  return f;
}

TEST(BaseMap, BasesStandAtTheirBuildingsInTheirOwnersColours) {
  const auto m = Read(Scenario());
  const NameSources names = Names();
  const std::vector<MapBase> bases = BasesOfFile(*m, names);
  ASSERT_EQ(bases.size(), 87u);

  const MapBase& city = bases[3];
  EXPECT_EQ(city.kind, BaseKind::City);
  EXPECT_EQ(city.name, "南皮");
  EXPECT_EQ(city.place.x, 10);
  EXPECT_EQ(city.place.y, 20);
  EXPECT_FALSE(city.place.outside);
  EXPECT_EQ(city.colour, 2u);
  EXPECT_EQ(city.rgb, 0x43A047u);
  EXPECT_EQ(city.force, 7);
  EXPECT_EQ(city.owner, "势力 7（君主 測試）");

  const MapBase& far = bases[4];
  EXPECT_EQ(far.place.x, 255);
  EXPECT_EQ(far.place.y, 5);
  EXPECT_EQ(far.place.rawX, 300u);
  EXPECT_TRUE(far.place.outside);

  const MapBase& pass = bases[44];
  EXPECT_EQ(pass.kind, BaseKind::Pass);
  EXPECT_EQ(pass.force, 9);
  EXPECT_EQ(pass.colour, 4u);
  EXPECT_EQ(pass.rgb, 0x8E24AAu);

  const MapBase& port = bases[52];
  EXPECT_EQ(port.kind, BaseKind::Port);
  EXPECT_EQ(port.force, -1);
  EXPECT_EQ(port.colour, 255u);
  EXPECT_EQ(port.rgb, 0x9E9E9Eu) << "grey for none";
  EXPECT_EQ(port.owner, "");
}

// A plain save: buildings at 2647, the colour table at 225, a city's corps at
// byte 2 of its 107-byte record, corps of 15 and forces of 213 bytes.
TEST(BaseMap, SaveBasesComeFromTheSavesOwnTables) {
  Bytes f = demo::MakeSaveFile(false);
  Put(f, 2647 + 18 * 8 + 13, {77, 0, 66, 0});  // building 8
  Put(f, 225 + 8, {11});                       // colour of city 8
  Put(f, 537275 + 107 * 8 + 2, {3});           // city 8: corps 3
  Put(f, 536570 + 15 * 3, {20});               // corps 3: force 20
  const auto m = Read(std::move(f));
  ASSERT_EQ(m->SecMode, kModeSave);
  const std::vector<MapBase> bases = BasesOfFile(*m, Names());
  EXPECT_EQ(bases[8].place.x, 77);
  EXPECT_EQ(bases[8].place.y, 66);
  EXPECT_EQ(bases[8].force, 20);
  EXPECT_EQ(bases[8].rgb, 0x00897Bu);
}

TEST(BaseMap, ForceColoursAreFixed) {
  struct Case {
    std::uint32_t colour;
    std::uint32_t rgb;
  };
  for (const Case c :
       {Case{0, 0xE53935}, Case{1, 0x1E88E5}, Case{47, 0x4527A0}, Case{48, 0xE53935}, Case{255, 0x9E9E9E}})
    EXPECT_EQ(ForceColourRgb(c.colour), c.rgb) << c.colour;
}

TEST(BaseMap, SelectionLayerShowsTheCitiesAtTheirSelectionPositions) {
  const auto m = Read(Scenario());
  MapInput in;
  in.layer = MapLayer::Selection;
  in.file = m.get();
  in.fileIsOpen = true;
  const BaseMap map = ComposeBaseMap(in, Names());
  EXPECT_EQ(map.limit, 511);
  ASSERT_EQ(map.bases.size(), 42u);
  EXPECT_EQ(map.bases[2].place.rawX, 300u);
  EXPECT_EQ(map.bases[2].place.x, 300);
  EXPECT_EQ(map.bases[2].place.y, 511);
  EXPECT_TRUE(map.bases[2].place.outside);
  EXPECT_EQ(map.bases[3].rgb, 0x43A047u);
  EXPECT_TRUE(map.routes.empty());
  EXPECT_FALSE(map.basesMovable) << "selection positions are edited in their list";
}

// An executable of 6,000,000 bytes whose adjacency table (at 0x396768, 56
// bytes a base, 8 an entry) is empty but for the entries a case names.
ExeFile RouteExe(const std::filesystem::path& p) {
  ExeFile f(p, 6'000'000);
  f.Put(0x396768, Bytes(87 * 56, 0xFF));
  f.Put(0x396768 + 56 * 0, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});       // 0 -> 1
  f.Put(0x396768 + 56 * 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});       // 1 -> 0
  f.Put(0x396768 + 56 * 2 + 8 * 4, {3, 0, 0, 0, 150, 0, 40, 0});        // 2 -> 3, entry 4: a 难所 at 150, 40
  f.Put(0x396768 + 56 * 4, {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});       // 4 -> itself
  f.Put(0x396768 + 56 * 4 + 8, {87, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // 4 -> 87: no base
  f.Put(0x396768 + 56 * 5, {6, 0, 0, 0, 150, 0, 0xFF, 0xFF});           // 5 -> 6, X 150 only
  f.Put(0x396768 + 56 * 7, {8, 0, 0, 0, 0x2C, 0x01, 0x10, 0x00});       // 7 -> 8 through 300, 16
  f.Put(0x397BC0 + 87 * 1 + 2, {7});                                    // 无难所: 1 -> 2
  f.Put(0x399958 + 87 * 1 + 2, {3});                                    // 有难所: 1 -> 2
  f.Put(0x39B830 + 42 * 1 + 2, {4});                                    // move turns: 1 -> 2
  f.Put(0x397BC0 + 87 * 1 + 50, {255});
  return f;
}

TEST(BaseMap, RoutesAreTheAdjacencyEntriesWithTheirKinds) {
  TempDir dir;
  const auto exe = LoadExe(RouteExe(dir / "tev07pk.exe").path());
  ASSERT_TRUE(exe);
  const std::vector<MapRoute> routes = RoutesOfExe(*exe);
  ASSERT_EQ(routes.size(), 5u);
  struct Want {
    int from, to, entry;
    bool oneWay, hard, point;
  };
  const Want want[] = {{0, 1, 0, false, false, false},
                       {1, 0, 0, false, false, false},
                       {2, 3, 4, true, true, true},
                       {5, 6, 0, true, false, false},
                       {7, 8, 0, true, false, true}};
  for (std::size_t i = 0; i < routes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(routes[i].from, want[i].from);
    EXPECT_EQ(routes[i].to, want[i].to);
    EXPECT_EQ(routes[i].entry, want[i].entry);
    EXPECT_EQ(routes[i].oneWay, want[i].oneWay);
    EXPECT_EQ(routes[i].hardPass, want[i].hard);
    EXPECT_EQ(routes[i].point.has_value(), want[i].point);
  }
  EXPECT_EQ(routes[2].point->x, 150);
  EXPECT_EQ(routes[2].point->y, 40);
  EXPECT_FALSE(routes[2].point->outside);
  EXPECT_EQ(routes[4].point->x, 255);
  EXPECT_EQ(routes[4].point->rawX, 300u);
  EXPECT_TRUE(routes[4].point->outside);
}

TEST(BaseMap, TooltipGivesOwnerPlaceAndTheDistancesFromTheChosenBase) {
  TempDir dir;
  const auto exe = LoadExe(RouteExe(dir / "tev07pk.exe").path());
  ASSERT_TRUE(exe);
  const auto m = Read(Scenario());
  MapInput in;
  in.file = m.get();
  in.fileIsOpen = true;
  in.fileName = "Scen001.lq7";
  in.exe = &*exe;
  in.exeName = "tev07pk.exe";
  const BaseMap map = ComposeBaseMap(in, Names());
  EXPECT_TRUE(map.basesMovable);
  EXPECT_FALSE(map.routePointsMovable) << "the executable is not the open file";
  EXPECT_EQ(map.sources,
            (std::vector<std::string>{"位置：Scen001.lq7 的建筑物坐标", "路线：游戏程序 tev07pk.exe 的据点相邻表"}));
  EXPECT_EQ(BaseTip(map, 3, std::nullopt), "南皮（城市 3）\n势力 7（君主 測試），势力颜色 2\n坐标 X=10，Y=20");
  EXPECT_EQ(BaseTip(map, 2, 1),
            "蓟（城市 2）\n无势力\n坐标 X=20，Y=30\n从 北平（1）到此：距离（无难所）7，距离（有难所）3，移动回合 4");
  EXPECT_NE(BaseTip(map, 50, 1).find("距离（无难所）不可达"), std::string::npos);
  EXPECT_EQ(BaseTip(map, 50, 1).find("移动回合"), std::string::npos) << "a pass has no move turns";
  EXPECT_NE(BaseTip(map, 4, std::nullopt).find("X=300，Y=5（超出 0–255，画在边缘）"), std::string::npos);
}

// A global scenario's cities: 25 bytes each from offset 90, the six
// neighbours at bytes 19 to 24.
TEST(BaseMap, GlobalScenarioNeighboursAreRoutesWhenThereIsNoExecutable) {
  TempDir dir;
  Bytes g = demo::MakeGlobalScenarioFile();
  for (int c = 0; c < 42; ++c) Put(g, 90 + 25 * c + 19, {255, 255, 255, 255, 255, 255});
  Put(g, 90 + 25 * 0 + 19, {1, 9, 0, 50});  // 0 -> 1, 0 -> 9; itself and 50 are no route
  Put(g, 90 + 25 * 1 + 19 + 5, {0});        // 1 -> 0 in its sixth field
  test::WriteBytes(dir / "Scenario.lq7", g);
  const auto cities = ReadCityMoveSource(dir / "Scenario.lq7");
  ASSERT_TRUE(cities);
  const std::vector<MapRoute> routes = RoutesOfCities(*cities);
  ASSERT_EQ(routes.size(), 3u);
  EXPECT_EQ(routes[0].to, 1);
  EXPECT_FALSE(routes[0].oneWay);
  EXPECT_EQ(routes[1].to, 9);
  EXPECT_TRUE(routes[1].oneWay);
  EXPECT_EQ(routes[2].from, 1);
  EXPECT_EQ(routes[2].entry, 5);

  const auto m = Read(Scenario());
  MapInput in;
  in.file = m.get();
  in.fileIsOpen = true;
  in.cities = &*cities;
  in.citiesName = "Scenario.lq7";
  const BaseMap map = ComposeBaseMap(in, Names());
  EXPECT_EQ(map.sources.back(), "路线：全局剧本 Scenario.lq7 的邻近城市");
  EXPECT_NE(BaseTip(map, 9, 1).find("距离（无难所）2，距离（有难所）2，移动回合 2"), std::string::npos)
      << BaseTip(map, 9, 1);
}

TEST(BaseMap, AnExecutableWithoutAScenarioLaysTheBasesOutByNumber) {
  TempDir dir;
  const auto exe = LoadExe(RouteExe(dir / "tev07pk.exe").path());
  ASSERT_TRUE(exe);
  MapInput in;
  in.exe = &*exe;
  in.exeIsOpen = true;
  const BaseMap map = ComposeBaseMap(in, Names());
  ASSERT_EQ(map.bases.size(), 87u);
  EXPECT_FALSE(map.basesMovable);
  EXPECT_TRUE(map.routePointsMovable);
  EXPECT_EQ(map.sources[0], "位置：未指定剧本（宝物赏赐），据点按编号排列");
  for (const MapBase& b : map.bases) EXPECT_FALSE(b.place.outside) << b.id;
}

TEST(BaseMap, MarkersOfAGroupAtHalfTheirCoordinates) {
  ExeData exe;
  exe.size = 158'000'001;
  for (auto& p : exe.Lq7PowerUI) p = TLq7_PowerUI{0xFFFFFFFF, 0, 0, 0, 0};
  exe.Lq7PowerUI[16 * 2 + 3] = TLq7_PowerUI{5, 1, 400, 2000, 0};
  NameSources names = Names();
  names.GenNameList = {"甲", "乙", "丙", "丁", "戊", "己"};
  MapInput in;
  in.layer = MapLayer::Selection;
  in.exe = &exe;
  in.markerGroup = 2;
  const BaseMap map = ComposeBaseMap(in, names);
  ASSERT_EQ(map.bases.size(), 1u);
  const MapBase& m = map.bases[0];
  EXPECT_EQ(m.kind, BaseKind::Marker);
  EXPECT_EQ(m.id, 35);
  EXPECT_EQ(m.name, "己");
  EXPECT_EQ(m.place.x, 200);
  EXPECT_EQ(m.place.y, 511);
  EXPECT_TRUE(m.place.outside);
  EXPECT_EQ(m.rgb, 0x1E88E5u);
}

TEST(BaseMap, FindsBasesByNameOrNumber) {
  BaseMap map;
  map.bases = BasesByNumber(Names());
  EXPECT_EQ(FindBases(map, "襄"), (std::vector<int>{0, 29}));
  EXPECT_EQ(FindBases(map, "12"), (std::vector<int>{12}));
  EXPECT_EQ(FindBases(map, "关").size(), 9u);
  EXPECT_TRUE(FindBases(map, "").empty());
  EXPECT_TRUE(FindBases(map, "无此城").empty());
}

// A move changes the four bytes of X and Y of its building in the file's own
// table, clamped to what 建筑物信息 takes.
TEST(BaseMap, MovingABaseWritesItsBuildingsCoordinates) {
  const Bytes before = Scenario();
  const auto m = Read(before);
  EXPECT_TRUE(MoveBaseBuilding(*m, 5, 300, -5));
  EXPECT_FALSE(MoveBaseBuilding(*m, 5, 255, 0)) << "nothing left to change";
  EXPECT_FALSE(MoveBaseBuilding(*m, 87, 1, 1));
  ASSERT_TRUE(WriteLq7Image(*m));
  const std::size_t at = 16194 + 18 * 5 + 13;
  EXPECT_EQ((Bytes(m->SecStream.begin() + at, m->SecStream.begin() + at + 4)), (Bytes{255, 0, 0, 0}));
  std::size_t differing = 0;
  for (std::size_t i = 0; i < before.size(); ++i) differing += before[i] != m->SecStream[i];
  EXPECT_EQ(differing, 4u) << "34 12 78 56 became FF 00 00 00, and nothing else changed";
}

TEST(BaseMap, MovingARoutePointStaysInsideTheDrawableRange) {
  TempDir dir;
  auto exe = LoadExe(RouteExe(dir / "tev07pk.exe").path());
  ASSERT_TRUE(exe);
  EXPECT_TRUE(MoveRoutePoint(*exe, 2, 4, 70000, 12));
  const TLq7_CityNearItem& e = exe->Lq7CityNear[2].CityNear[4];
  EXPECT_EQ(e.X, 255);
  EXPECT_EQ(e.Y, 12);
  EXPECT_EQ(e.base, 3);
  EXPECT_FALSE(MoveRoutePoint(*exe, 2, 7, 1, 1));
}

}  // namespace
}  // namespace corvane

/*
 * Runs the force statistics, the merge and the list of choices over one small scene, on the
 * scenario records for mode 0 and on the save records for mode 1. Scene fills a blank model
 * through accessors that pick the table by mode, and the merge tests read the outcome back through
 * the same accessors or through fresh statistics. Where a merge must change nothing, whole tables
 * are compared with a copy of the model taken beforehand.
 */
#include "ops/PowerMerge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ops/OpsError.h"
#include "tests/ops/OpsFixtures.h"

namespace corvane {
namespace {

using test::BlankModel;
using test::kCp;
using Ints = std::vector<std::int32_t>;
using Texts = std::vector<std::string>;

// Two forces in a save: force 2 (ruler 10, colour 7) with corps 4 and 5,
// force 9 (ruler 20, colour 3) with corps 8; the ruler of 9 leads corps 8.
// Scenario files hold the same in their own records.
struct Scene {
  std::unique_ptr<DataModel> m;
  int mode;

  // The accessors called in the body read both m and mode, so the initialiser list has to set the
  // two first.
  explicit Scene(int mode_) : m(BlankModel(mode_)), mode(mode_) {
    Force(2).Ruler = 10;
    Force(2).Strategist = 11;
    Force(2).Color = 7;
    Force(9).Ruler = 20;
    Force(9).Strategist = 21;
    Force(9).Color = 3;
    Corps(4).PowID = 2;
    Corps(4).Leader = 10;
    Corps(5).PowID = 2;
    Corps(5).Leader = 12;
    Corps(8).PowID = 9;
    Corps(8).Leader = 20;
    Gen(10, 0, 4);  // 君主
    Gen(11, 3, 4);
    Gen(12, 1, 5);
    Gen(13, 5, 5);  // 俘虏: counted
    Gen(14, 4, 5);  // 在野 with a corps: not counted, still moved
    Gen(15, 8, 4);  // 死亡 likewise
    Gen(20, 0, 8);
    Gen(21, 3, 8);
    City(0) = 4;
    City(1) = 5;
    City(2) = 8;
    CityFlags(0)[0] = 1;  // spears
    CityFlags(1)[0] = 1;
    CityFlags(1)[5] = 1;  // navy
    CityFlags(1)[3] = 2;  // only 1 counts
    Pass(3) = 5;
    Port(7) = 4;
    Port(8) = 8;
  }

  TLq7Power& Force(int f) { return mode == 1 ? m->Lq7PowerSave[f].Power : m->Lq7Power[f]; }
  TLq7Corps& Corps(int c) { return mode == 1 ? m->Lq7CorpsSave[c].Corps : m->Lq7Corps[c]; }
  std::uint8_t& City(int c) { return mode == 1 ? m->Lq7CitySave[c].City.CorpsID : m->Lq7City[c].CorpsID; }
  std::uint8_t* CityFlags(int c) { return mode == 1 ? &m->Lq7CitySave[c].City.Qiang : &m->Lq7City[c].Qiang; }
  std::uint8_t& Pass(int k) { return mode == 1 ? m->Lq7PassSave[k].Pass.CorpsID : m->Lq7Pass[k].CorpsID; }
  std::uint8_t& Port(int k) { return mode == 1 ? m->Lq7PortSave[k].Pass.CorpsID : m->Lq7Port[k].CorpsID; }
  std::uint8_t& GenCorps(int i) { return mode == 1 ? m->Lq7GeneralSave[i].CorpsID : m->Lq7General[i].CorpsID; }
  // Reads the colour table kept per city, which is separate from a force's own Color and has to be
  // brought in line after a merge.
  std::uint8_t Colour(int c) const {
    return mode == 1 ? m->Lq7CityPowerColorSave.PowerColor[c] : m->Lq7CityPowerColor.PowerColor[c];
  }
  void Gen(int i, std::uint8_t status, std::uint8_t corps) {
    if (mode == 1) {
      m->Lq7GeneralSave[i].b1 = status;
      m->Lq7GeneralSave[i].CorpsID = corps;
    } else {
      m->Lq7General[i].b1 = status;
      m->Lq7General[i].CorpsID = corps;
    }
  }
};

class Merge : public ::testing::TestWithParam<int> {};

TEST_P(Merge, StatisticsCountCorpsCitiesAndServingGenerals) {
  Scene s(GetParam());
  TLq7Statis st;
  GetPowerStatis(st, *s.m, s.mode);
  EXPECT_EQ(st.iID, (Ints{2, 9}));
  // PowerID carries the rulers' general numbers, while iID carries the force numbers.
  EXPECT_EQ(st.PowerID, (Ints{10, 20}));
  EXPECT_TRUE(st.CorpsSum.empty());
  EXPECT_TRUE(st.PassPortInfo.empty());
  ASSERT_EQ(st.CorpsInfo.size(), 2u);
  EXPECT_EQ(st.CorpsInfo[0].iCorpsID, (Ints{4, 5}));
  EXPECT_EQ(st.CorpsInfo[0].CorpsGenID, (Ints{2, 2}));
  EXPECT_EQ(st.CityInfo[0].CityID, (Ints{0, 1}));
  // Cities 0 and 1 both have flag 0 at 1, which gives 2; flag 5 is set in city 1 alone, which
  // gives 1 below.
  EXPECT_EQ(st.CityInfo[0].TS_Qiang, 2);
  EXPECT_EQ(st.CityInfo[0].TS_Mapi, 0);
  EXPECT_EQ(st.CityInfo[0].TS_ShuiJun, 1);
  // Corps 4 brings 10 and 11, corps 5 brings 12 and 13. Generals 14 and 15 also carry these corps
  // but are left out because of their status, 4 and 8.
  EXPECT_EQ(st.GenInfo[0].GenID, (Ints{10, 11, 12, 13}));
  EXPECT_EQ(st.GenInfo[1].GenID, (Ints{20, 21}));

  const ListTable t = GetPowerToLst(st, *s.m, s.mode, kCp);
  ASSERT_EQ(t.columns.size(), 6u);
  EXPECT_EQ(t.columns[2].caption, "势力");
  EXPECT_EQ(t.columns[2].kind, kColText);
  EXPECT_EQ(t.columns[5].caption, "武将数");
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].caption, "0");
  // The caption fills column 0, so subItems[0] belongs to column 1 and the 武将数 of column 5 is the
  // last cell, here the 4 generals of force 2.
  EXPECT_EQ(t.rows[0].subItems, (Texts{"2", "甲10", "2", "2", "4"}));
  EXPECT_EQ(t.rows[1].subItems, (Texts{"9", "甲20", "1", "1", "2"}));
}

TEST_P(Merge, UntickedMovesWholeCorpsAndTheReopenedStatisticsShowTheSum) {
  Scene s(GetParam());
  // With false the corps stay as they are and change owner: 4 and 5 get PowID 9, and their
  // generals and cities follow through an unchanged CorpsID.
  MergeForces(*s.m, s.mode, 9, std::vector<int>{2}, false);
  EXPECT_EQ(+s.Force(2).Ruler, 0xFFFF);
  EXPECT_EQ(+s.Force(2).Strategist, 0xFFFF);
  EXPECT_EQ(s.Corps(4).PowID, 9);
  EXPECT_EQ(s.Corps(4).Leader, 10);
  EXPECT_EQ(s.Corps(5).PowID, 9);
  EXPECT_EQ(s.GenCorps(14), 5);  // generals keep their corps
  EXPECT_EQ(s.City(1), 5);
  // Scene sets no city colours, so the 3, the Color of force 9, comes from the merge, even for
  // city 2, whose owner did not change. City 3 has no corps and shows 0xFF.
  for (int c : {0, 1, 2}) EXPECT_EQ(s.Colour(c), 3) << c;
  EXPECT_EQ(s.Colour(3), 0xFF);
  TLq7Statis st;
  GetPowerStatis(st, *s.m, s.mode);
  EXPECT_EQ(st.iID, Ints{9});
  // Corps 4, 5 and 8 make 3, cities 0 to 2 make 3, and 4 plus 2 serving generals make 6.
  EXPECT_EQ(GetPowerToLst(st, *s.m, s.mode, kCp).rows[0].subItems, (Texts{"9", "甲20", "3", "3", "6"}));
}

TEST_P(Merge, TickedFoldsEveryMemberIntoTheTargetRulersCorps) {
  Scene s(GetParam());
  MergeForces(*s.m, s.mode, 9, std::vector<int>{2}, true);
  // The destination is the CorpsID of general 20, the ruler of force 9. Generals 14 and 15, which
  // the statistics skip, must move too, or they would point at corps that are given up below.
  for (int g : {10, 11, 12, 13, 14, 15}) EXPECT_EQ(s.GenCorps(g), 8) << g;
  EXPECT_EQ(s.City(0), 8);
  EXPECT_EQ(s.City(1), 8);
  EXPECT_EQ(s.Pass(3), 8);
  EXPECT_EQ(s.Port(7), 8);
  for (int c : {4, 5}) {
    // An emptied corps is released by setting both its owner and its leader to the "none" values.
    EXPECT_EQ(s.Corps(c).PowID, 0xFF);
    EXPECT_EQ(+s.Corps(c).Leader, 0xFFFF);
  }
  EXPECT_EQ(s.Corps(8).Leader, 20);
  for (int c : {0, 1, 2}) EXPECT_EQ(s.Colour(c), 3) << c;
  // The former ruler keeps his status; only the force lost him.
  EXPECT_EQ(s.mode == 1 ? s.m->Lq7GeneralSave[10].b1 : s.m->Lq7General[10].b1, 0);
}

TEST_P(Merge, ATargetRulerWithoutCorpsLeavesTheMembersWithoutCorps) {
  Scene s(GetParam());
  // Corps 8 still names force 9 and leader 20, yet the merge goes by the ruler's own record, so
  // 0xFF is what the members, cities and ports receive. A city without a corps then gets colour
  // 0xFF.
  s.GenCorps(20) = 0xFF;
  MergeForces(*s.m, s.mode, 9, std::vector<int>{2}, true);
  EXPECT_EQ(s.GenCorps(11), 0xFF);
  EXPECT_EQ(s.City(0), 0xFF);
  EXPECT_EQ(s.Port(7), 0xFF);
  EXPECT_EQ(s.Colour(0), 0xFF);
}

TEST_P(Merge, TheTargetAmongTheSourcesIsLeftAlone) {
  Scene s(GetParam());
  const auto before = std::make_unique<DataModel>(*s.m);
  // If the target were handled like any other source, force 9 would lose its ruler and corps 8 its
  // owner.
  MergeForces(*s.m, s.mode, 9, std::vector<int>{9}, true);
  EXPECT_EQ(s.Force(9).Ruler, 20);
  EXPECT_EQ(s.Corps(8).PowID, 9);
  EXPECT_EQ(std::memcmp(&s.m->Lq7General, &before->Lq7General, sizeof s.m->Lq7General), 0);
  EXPECT_EQ(std::memcmp(&s.m->Lq7GeneralSave, &before->Lq7GeneralSave, sizeof s.m->Lq7GeneralSave), 0);
}

TEST_P(Merge, TargetsWithoutARulerInTheTableAreRefusedBeforeAnyChange) {
  struct Case {
    int target;
    std::uint16_t ruler;  // given to the target first; 0 leaves it
    const char* message;
  };
  // Highest general number of the mode's table. The first number outside it, 850 or 1000, is given
  // to force 9 as ruler, so that message is built at run time and its table entry holds nullptr.
  const int last = GetParam() == 1 ? 999 : 849;
  const std::string outside = std::to_string(last + 1);
  const Case cases[] = {
      {3, 0, "目标势力【3】已没有君主，势力合并没有执行！"},
      {47, 0, "目标势力【47】不存在，势力合并没有执行！"},
      {-1, 0, "目标势力【-1】不存在，势力合并没有执行！"},
      {9, static_cast<std::uint16_t>(last + 1), nullptr},
  };
  for (const Case& c : cases) {
    Scene s(GetParam());
    if (c.ruler) s.Force(c.target).Ruler = c.ruler;
    // Copied after the ruler has been altered, so that the test's own edit does not count as a
    // change made by the merge.
    const auto before = std::make_unique<DataModel>(*s.m);
    try {
      MergeForces(*s.m, s.mode, c.target, std::vector<int>{2}, true);
      ADD_FAILURE() << "target " << c.target << " taken";
    } catch (const OpsError& e) {
      const std::string expected = c.message ? c.message : "目标势力【9】的君主【" + outside + "】不在武将表中，势力合并没有执行！";
      EXPECT_EQ(std::string(e.what()), expected);
    }
    // The tables of both modes are compared, so a write to the wrong mode's records would show as
    // well.
    EXPECT_EQ(std::memcmp(&s.m->Lq7Power, &before->Lq7Power, sizeof s.m->Lq7Power), 0);
    EXPECT_EQ(std::memcmp(&s.m->Lq7General, &before->Lq7General, sizeof s.m->Lq7General), 0);
    EXPECT_EQ(std::memcmp(&s.m->Lq7PowerSave, &before->Lq7PowerSave, sizeof s.m->Lq7PowerSave), 0);
    EXPECT_EQ(std::memcmp(&s.m->Lq7Corps, &before->Lq7Corps, sizeof s.m->Lq7Corps), 0);
    EXPECT_EQ(std::memcmp(&s.m->Lq7CorpsSave, &before->Lq7CorpsSave, sizeof s.m->Lq7CorpsSave), 0);
    EXPECT_EQ(std::memcmp(&s.m->Lq7GeneralSave, &before->Lq7GeneralSave, sizeof s.m->Lq7GeneralSave), 0);
  }
}

TEST_P(Merge, ChoicesListTheForcesWithARuler) {
  Scene s(GetParam());
  const auto choices = PowerChoices(*s.m, s.mode, kCp);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].force, 2);
  EXPECT_EQ(choices[0].rulerName, "甲10");
  EXPECT_EQ(choices[1].force, 9);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Merge, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(info.param == 0 ? "Scenario" : "Save"); });

TEST(MergeStatistics, OtherModesLeaveTheRecordEmpty) {
  Scene s(0);
  TLq7Statis st;
  GetPowerStatis(st, *s.m, 0);
  // Makes sure the record is filled before the next call, so that the empty lists afterwards prove
  // that an unsupported mode clears old results.
  ASSERT_FALSE(st.iID.empty());
  GetPowerStatis(st, *s.m, 3);
  EXPECT_TRUE(st.iID.empty());
  EXPECT_TRUE(st.GenInfo.empty());
  EXPECT_TRUE(PowerChoices(*s.m, 2, kCp).empty());
}

}  // namespace
}  // namespace corvane

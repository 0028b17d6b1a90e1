/*
 * Checks the findings CheckScenario reports about generals, the per-mode calls chkSecError and
 * chkSaveError, and the table CheckFindingsToLst makes of them. The tests set a few fields on a
 * blank model, which has no findings of its own, and compare types, texts and order. The status
 * rules are driven by a table of cases, run on a scenario record and on a save record.
 */
#include "ops/ScenarioCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ops/OpsFixtures.h"

namespace corvane {
namespace {

using test::BlankModel;
using test::kCp;
using Texts = std::vector<std::string>;

// Keeps the order of the findings, so comparing the result with an expected list also checks the
// order in which the rules report.
std::vector<std::string> Types(const std::vector<CheckFinding>& findings) {
  Texts out;
  for (const auto& f : findings) out.push_back(f.type);
  return out;
}

struct StatusCase {
  const char* name;
  // Corps 0 is a real corps and 0xFF means none. For statuses 4, 6, 7 and 8 the cases put the
  // limit for posts between 79, which is reported, and 80, which is not; loyalty 60 is reported, 0
  // and 0xFF are not.
  std::uint8_t status, corps, loyal, post;
  // 0xFFFF means no city. For statuses 1 to 3, loyalty 0 is reported when the corps and both
  // cities are set; if one of them is absent, that finding does not appear.
  std::uint16_t theCity, localCity;
  Texts types;
};

// clang-format off
const StatusCase kStatusCases[] = {
    {"FreeWithCorpsLoyaltyAndPost", 4, 3, 60, 5, 0xFFFF, 0xFFFF, {"武将所属军团错误", "武将忠诚度错误", "武将官职错误"}},
    {"UnseenWithLoyalty255AndPost80", 6, 0xFF, 0xFF, 80, 1, 1, {}},
    {"UndiscoveredWithPost79", 7, 0xFF, 0, 79, 1, 1, {"武将官职错误"}},
    {"DeadWithCorps", 8, 0, 0, 0xFF, 1, 1, {"武将所属军团错误"}},
    {"RulerWithoutCorps", 0, 0xFF, 90, 0, 1, 1, {"武将所属军团错误"}},
    {"RulerWithLoyaltyZero", 0, 1, 0, 0, 1, 1, {}},
    {"GovernorWithLoyaltyZero", 2, 1, 0, 0, 1, 1, {"武将忠诚度错误"}},
    {"OfficerLoyaltyZeroWithoutCity", 3, 1, 0, 0, 0xFFFF, 1, {}},
    {"OfficerLoyaltyZeroWithoutLocation", 1, 1, 0, 0, 1, 0xFFFF, {}},
    {"OfficerLoyaltyZeroWithoutCorps", 3, 0xFF, 0, 0, 1, 1, {"武将所属军团错误"}},
    {"CaptiveIsLeftToTheLastTwoRules", 5, 0xFF, 0, 0, 0xFFFF, 0xFFFF, {}},
    {"StatusAboveEightLikewise", 9, 3, 60, 5, 1, 1, {}},
};
// clang-format on

class StatusRules : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusRules, FindingsFollowTheStatus) {
  const StatusCase& c = GetParam();
  for (int mode : {0, 1}) {
    auto m = BlankModel(mode);
    // Generic, so that one body can fill either the scenario or the save record.
    auto set = [&](auto& g) {
      g.b1 = c.status;
      g.CorpsID = c.corps;
      g.Loyal = c.loyal;
      g.OfficialPost = c.post;
      g.TheCity = c.theCity;
      g.LocalCity = c.localCity;
    };
    mode == 0 ? set(m->Lq7General[17]) : set(m->Lq7GeneralSave[17]);
    const auto findings = CheckScenario(*m, kCp);
    EXPECT_EQ(Types(findings), c.types) << "mode " << mode;
    for (const auto& f : findings) EXPECT_EQ(f.generalId, 17);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules1To5, StatusRules, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioCheck, DescriptionsAsWrittenAndThePostWithoutNameInScenarios) {
  for (int mode : {0, 1}) {
    auto m = BlankModel(mode);
    auto set = [](auto& g) {
      g.b1 = 4;
      g.CorpsID = 3;
      g.Loyal = 60;
      g.OfficialPost = 5;
    };
    mode == 0 ? set(m->Lq7General[17]) : set(m->Lq7GeneralSave[17]);
    const auto findings = CheckScenario(*m, kCp);
    ASSERT_EQ(findings.size(), 3u);
    EXPECT_EQ(findings[0].description, "武将ID[17：甲17]的身份为在野、未登场、未发现、死亡时，但指定军团不为空");
    EXPECT_EQ(findings[1].description, "武将ID[17：甲17]的身份为在野、未登场、未发现、死亡时，但忠诚不为0");
    EXPECT_EQ(findings[2].description, mode == 0 ? "武将ID[17]的身份为在野、未登场、未发现、死亡时，但官职不为空"
                                                 : "武将ID[17：甲17]的身份为在野、未登场、未发现、死亡时，但官职不为空");
  }
  auto m = BlankModel(0);
  // General 2 has a corps and both cities, so its loyalty of 0 is reported. General 3 has no
  // corps, which gives the corps finding and no loyalty finding.
  m->Lq7General[2].b1 = 1;
  m->Lq7General[2].CorpsID = 0;
  m->Lq7General[2].TheCity = m->Lq7General[2].LocalCity = 3;
  m->Lq7General[3].b1 = 3;
  const auto findings = chkSecError(*m, kCp);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].description, "武将ID[2：甲2]的身份为为君主、都督、太守、一般时，但忠诚为0");
  EXPECT_EQ(findings[1].description, "武将ID[3：甲3]的身份为君主、都督、太守、一般时，但指定军团为空");
}

TEST(ScenarioCheck, PlannedRulerWhoIsDeadAndSpouseWhoNamesNobody) {
  for (int mode : {0, 1}) {
    auto m = BlankModel(mode);
    auto set = [](auto& gens, int last) {
      // The spouse rule asks whether the named spouse names anybody, not whether the two name each
      // other: 12 is reported because 40 names nobody, while 13 passes because 41 names 12.
      gens[12].Wife = 40;        // 40 names nobody
      gens[13].Wife = 41;
      gens[41].Wife = 12;        // names someone else: enough for the rule
      gens[14].BegGen = 50;
      gens[50].b1 = 8;
      gens[15].BegGen = 51;      // alive
      // The highest number is 849 or 999, so last + 1 is the first one without a record and must
      // not be looked up.
      gens[16].BegGen = static_cast<std::uint16_t>(last + 1);  // outside the table: ignored
      gens[16].Wife = static_cast<std::uint16_t>(last + 1);
    };
    mode == 0 ? set(m->Lq7General, 849) : set(m->Lq7GeneralSave, 999);
    const auto findings = CheckScenario(*m, kCp);
    ASSERT_EQ(findings.size(), 2u) << "mode " << mode;
    // Findings come in order of general, not of rule: the spouse finding of 12 stands before the
    // ruler finding of 14.
    EXPECT_EQ(findings[0].generalId, 12);
    EXPECT_EQ(findings[0].type, "武将配偶错误");
    EXPECT_EQ(findings[0].description, "武将ID[12：甲12]的配偶对应武将[40]配偶关系未互相指定");
    EXPECT_EQ(findings[1].generalId, 14);
    EXPECT_EQ(findings[1].type, "武将登场君主提示");
    EXPECT_EQ(findings[1].description, "武将ID[14：甲14]的指定的登场君主身份为死亡");
  }
}

TEST(ScenarioCheck, RowsNumberFromOneAcrossGeneralsAndRepeatTheId) {
  auto m = BlankModel(1);
  auto& a = m->Lq7GeneralSave[5];
  a.b1 = 4;
  a.CorpsID = 1;
  a.Loyal = 10;
  // The last record of the save table, so a loop that stopped one short would lose two rows.
  // Status 0 without a corps gives one finding and spouse 998, who names nobody, the other; with
  // corps and loyalty of general 5 that makes 4.
  auto& b = m->Lq7GeneralSave[999];
  b.b1 = 0;
  b.Wife = 998;
  const auto findings = chkSaveError(*m, kCp);
  const ListTable t = CheckFindingsToLst(findings);
  ASSERT_EQ(t.columns.size(), 4u);
  EXPECT_EQ(t.columns[1].caption, "武将ID");
  ASSERT_EQ(t.rows.size(), 4u);
  const Texts captions{t.rows[0].caption, t.rows[1].caption, t.rows[2].caption, t.rows[3].caption};
  EXPECT_EQ(captions, (Texts{"1", "2", "3", "4"}));
  EXPECT_EQ(t.rows[0].subItems[0], "5");
  EXPECT_EQ(t.rows[1].subItems[0], "5");
  EXPECT_EQ(t.rows[2].subItems, (Texts{"999", "武将所属军团错误", "武将ID[999：甲999]的身份为君主、都督、太守、一般时，但指定军团为空"}));
  EXPECT_EQ(t.rows[3].subItems[1], "武将配偶错误");
  // A second run finds the same.
  EXPECT_EQ(CheckFindingsToLst(chkSaveError(*m, kCp)).rows.size(), 4u);
}

TEST(ScenarioCheck, OtherModesAndACleanFileHaveNoFindings) {
  auto m = BlankModel(0);
  EXPECT_TRUE(CheckScenario(*m, kCp).empty());
  // Status 3 without a corps is a finding in mode 0, so the empty result below is due to SecMode
  // 2.
  m->Lq7General[3].b1 = 3;
  m->SecMode = 2;
  EXPECT_TRUE(CheckScenario(*m, kCp).empty());
}

}  // namespace
}  // namespace corvane

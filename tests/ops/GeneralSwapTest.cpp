/*
 * Runs the swap of two generals on blank models in which record N is named 甲N, planting IDs in
 * chosen fields and comparing fields and log lines afterwards. A swap first logs a header with the
 * old names, exchanges the two records, then repairs references to either ID and logs one line for
 * each. The batch tests chain such swaps and check that rows are validated before the first one
 * runs. The log tests turn those lines into list rows and export text, and the last tests swap
 * city membership, which writes no log. Mode 0 means the scenario arrays and mode 1 the save
 * arrays.
 */
#include "ops/GeneralSwap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "ops/OpsError.h"
#include "tests/ops/OpsFixtures.h"

namespace corvane {
namespace {

using test::BlankModel;
using test::Get16;
using test::kCp;
using test::Set16;
using Lines = std::vector<std::string>;

// Two fields, where a repair line has a third one with its code. The list and the export both
// treat the header differently for that reason.
constexpr char kHeader35[] = "武将对换|源武将【3：甲3】与目标武将【5：甲5】";

// ---- the reference table, one row per field, both modes ----

enum Table { kGen, kForce, kCorps, kItem, kCity };

// One offset serves both modes, so a field listed for both must stand at the same place in the
// scenario's and the save's record. The two flags say in which mode the swap has to repair it.
struct RefCase {
  const char* field;
  Table table;
  std::size_t offset;
  bool scenario;
  bool save;
  const char* line;      // record 7's field held 3 and now holds 5
  const char* saveLine;  // nullptr: as `line`
};

// clang-format off
const RefCase kRefCases[] = {
    {"IntimityGen1", kGen, 75, true, true, "关联亲近武将调整|武将【7：甲7】的亲近武将，原【3】调整为【5】|0", nullptr},
    {"IntimityGen2", kGen, 77, true, true, "关联亲近武将调整|武将【7：甲7】的亲近武将，原【3】调整为【5】|0", nullptr},
    {"IntimityGen3", kGen, 79, true, true, "关联亲近武将调整|武将【7：甲7】的亲近武将，原【3】调整为【5】|0", nullptr},
    {"IntimityGen4", kGen, 81, true, true, "关联亲近武将调整|武将【7：甲7】的亲近武将，原【3】调整为【5】|0", nullptr},
    {"IntimityGen5", kGen, 83, true, true, "关联亲近武将调整|武将【7：甲7】的亲近武将，原【3】调整为【5】|0",
     "关联亲近武将调整|武将【7：甲7】的亲近武将原【3】调整为【5】|0"},
    {"HateGen1", kGen, 85, true, true, "关联厌恶武将调整|武将【7：甲7】的厌恶武将，原【3】调整为【5】|1", nullptr},
    {"HateGen2", kGen, 87, true, true, "关联厌恶武将调整|武将【7：甲7】的厌恶武将，原【3】调整为【5】|1", nullptr},
    {"HateGen3", kGen, 89, true, true, "关联厌恶武将调整|武将【7：甲7】的厌恶武将，原【3】调整为【5】|1", nullptr},
    {"HateGen4", kGen, 91, true, true, "关联厌恶武将调整|武将【7：甲7】的厌恶武将，原【3】调整为【5】|1", nullptr},
    {"HateGen5", kGen, 93, true, true, "关联厌恶武将调整|武将【7：甲7】的厌恶武将，原【3】调整为【5】|1", nullptr},
    {"Bloodline", kGen, 63, true, true, "关联血缘调整|武将【7：甲7】的血缘，原【3】调整为【5】|2", nullptr},
    {"Father", kGen, 65, true, true, "关联父亲调整|武将【7：甲7】的父亲，原【3】调整为【5】|3", nullptr},
    {"Mother", kGen, 67, true, true, "关联母亲调整|武将【7：甲7】的母亲，原【3】调整为【5】|4", nullptr},
    {"Wife", kGen, 70, true, true, "关联配偶调整|武将【7：甲7】的配偶，原【3】调整为【5】|5", nullptr},
    {"Brother", kGen, 72, true, true, "关联义兄弟调整|武将【7：甲7】的义兄弟，原【3】调整为【5】|6", nullptr},
    {"BegGen", kGen, 102, true, true, "关联登场预定君主调整|武将【7：甲7】的登场预定君主，原【3】调整为【5】|7", nullptr},
    {"EndGen", kGen, 196, false, true, "关联禁止仕官君主调整|武将【7：甲7】的禁止仕官君主，原【3】调整为【5】|8", nullptr},
    {"ForceRuler", kForce, 0, true, true, "势力君主调整|势力ID【7】的君主，原【3】调整为【5】|20", nullptr},
    {"ForceAdviser", kForce, 2, true, true, "势力君主调整|势力ID【7】的军师，原【3】调整为【5】|21", nullptr},
    {"CorpsLeader", kCorps, 2, true, true, "军团长调整|军团ID【7】的军团长，原【3】调整为【5】|30", nullptr},
    {"ItemHolder", kItem, 53, true, true, "宝物拥有武将调整|宝物ID【7】的拥有武将，原【3】调整为【5】|40", nullptr},
    {"CityGovernor", kCity, 0, false, true, "城市太守调整|城市ID【7】的太守，原【3】调整为【5】|50", nullptr},
};
// clang-format on

// Record 7 of the case's table in the file of `mode`. A field that only a
// save has is looked up in the save's arrays even in scenario mode, to show
// that the scenario swap leaves it alone.
std::uint8_t* Record(DataModel& m, const RefCase& c, int mode) {
  // CityGovernor and EndGen go to the save arrays even for mode 0.
  const bool save = mode == 1 || !c.scenario;
  switch (c.table) {
    case kGen: return save ? reinterpret_cast<std::uint8_t*>(&m.Lq7GeneralSave[7]) : reinterpret_cast<std::uint8_t*>(&m.Lq7General[7]);
    case kForce: return save ? reinterpret_cast<std::uint8_t*>(&m.Lq7PowerSave[7]) : reinterpret_cast<std::uint8_t*>(&m.Lq7Power[7]);
    case kCorps: return save ? reinterpret_cast<std::uint8_t*>(&m.Lq7CorpsSave[7]) : reinterpret_cast<std::uint8_t*>(&m.Lq7Corps[7]);
    case kItem: return save ? reinterpret_cast<std::uint8_t*>(&m.Lq7ItemsSave[7]) : reinterpret_cast<std::uint8_t*>(&m.Lq7Items[7]);
    case kCity: return reinterpret_cast<std::uint8_t*>(&m.Lq7CitySave[7]);
  }
  return nullptr;
}

// Copies bytes instead of casting the pointer, because offsets such as 63 or 75 are odd and a
// 16-bit access there could be misaligned.
std::uint16_t Field(DataModel& m, const RefCase& c, int mode) {
  std::uint16_t v;
  std::memcpy(&v, Record(m, c, mode) + c.offset, 2);
  return v;
}
void SetField(DataModel& m, const RefCase& c, int mode, std::uint16_t v) { std::memcpy(Record(m, c, mode) + c.offset, &v, 2); }

// Expects the exact 3-to-5 wording in the line; if it is absent, find gives npos and replace
// throws std::out_of_range.
std::string Swapped(std::string line) {  // the same line for a field that held 5
  const std::string from = "原【3】调整为【5】";
  line.replace(line.find(from), from.size(), "原【5】调整为【3】");
  return line;
}

// The 22 rows combined with two modes make 44 parameters for each test.
class ReferenceRow : public ::testing::TestWithParam<std::tuple<RefCase, int>> {};

TEST_P(ReferenceRow, SourceAndTargetTradePlacesWithOneLogLineEach) {
  const auto& [c, mode] = GetParam();
  const bool applies = mode == 0 ? c.scenario : c.save;
  // In a save the fifth close-general field has a wording of its own, without the comma; other
  // rows have no saveLine and use the shared line.
  const std::string line = mode == 1 && c.saveLine ? c.saveLine : c.line;
  // A fresh model for each value: 3 must become 5 with the line as listed, and 5 must become 3
  // with the IDs in the line reversed.
  for (const std::uint16_t held : {3, 5}) {
    auto m = BlankModel(mode);
    SetField(*m, c, mode, held);
    Lines log;
    ASSERT_TRUE(SwapGenerals(*m, log, 3, 5, kCp));
    if (applies) {
      EXPECT_EQ(Field(*m, c, mode), held == 3 ? 5 : 3);
      // The save's own wording stands only where the field held the source.
      EXPECT_EQ(log, (Lines{kHeader35, held == 3 ? line : Swapped(c.line)}));
    } else {
      // A field that does not belong to this mode keeps its value, and the header is the whole
      // log.
      EXPECT_EQ(Field(*m, c, mode), held);
      EXPECT_EQ(log, Lines{kHeader35});
    }
  }
}

TEST_P(ReferenceRow, OtherValuesAndEmptyFieldsAreLeftWithoutALine) {
  const auto& [c, mode] = GetParam();
  // 4 lies between the two IDs without being either, and 0xFFFF marks an empty reference.
  for (const std::uint16_t held : {4, 0xFFFF}) {
    auto m = BlankModel(mode);
    SetField(*m, c, mode, held);
    Lines log;
    ASSERT_TRUE(SwapGenerals(*m, log, 3, 5, kCp));
    EXPECT_EQ(Field(*m, c, mode), held);
    EXPECT_EQ(log, Lines{kHeader35});
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReferenceRow, ::testing::Combine(::testing::ValuesIn(kRefCases), ::testing::Values(0, 1)),
                         [](const auto& info) {
                           // The mode prefix keeps the names unique, as each field occurs once per
                           // mode: Scenario_Father and Save_Father.
                           return std::string(std::get<1>(info.param) == 0 ? "Scenario_" : "Save_") +
                                  std::get<0>(info.param).field;
                         });

// ---- order and the listed edge cases ----

TEST(GeneralSwap, RecordsTradePlacesWholeAndTheHeaderNamesThemAsBefore) {
  for (int mode : {0, 1}) {
    auto m = BlankModel(mode);
    Lines log;
    ASSERT_TRUE(SwapGenerals(*m, log, 3, 5, kCp));
    // The names have changed places, yet the header still reads 3：甲3 and 5：甲5, so it has to be
    // built before the records are exchanged.
    EXPECT_EQ(GeneralDisplayName(*m, mode, 3, kCp), "甲5");
    EXPECT_EQ(GeneralDisplayName(*m, mode, 5, kCp), "甲3");
    EXPECT_EQ(log, Lines{kHeader35});
  }
}

// One record names both generals, so each field must be judged by its own old value: father 3
// becomes 5, mother 5 becomes 3. The trailing 3 and 4 in the lines are the codes of father and
// mother, not IDs.
TEST(GeneralSwap, FatherSourceAndMotherTargetSwapWithCodesThreeThenFour) {
  auto m = BlankModel(0);
  m->Lq7General[20].Father = 3;
  m->Lq7General[20].Mother = 5;
  Lines log;
  SetGenRep(*m, log, 3, 5, kCp);
  // The unary plus makes a copy. EXPECT_EQ takes its arguments by reference, and this field lies
  // at the odd offset 65.
  EXPECT_EQ(+m->Lq7General[20].Father, 5);
  EXPECT_EQ(+m->Lq7General[20].Mother, 3);
  EXPECT_EQ(log, (Lines{kHeader35, "关联父亲调整|武将【20：甲20】的父亲，原【3】调整为【5】|3",
                        "关联母亲调整|武将【20：甲20】的母亲，原【5】调整为【3】|4"}));
}

TEST(GeneralSwap, TheExchangedRecordsAreRepairedLikeAllOthers) {
  auto m = BlankModel(1);
  m->Lq7GeneralSave[3].Brother = 5;  // the person at 3 names 5 as sworn brother
  Lines log;
  SetGenRepSave(*m, log, 3, 5, kCp);
  EXPECT_EQ(m->Lq7GeneralSave[5].Brother, 3);  // now at 5, naming the brother's new place
  // Record 3 now holds what was record 5, whose brother field was empty.
  EXPECT_EQ(m->Lq7GeneralSave[3].Brother, 0xFFFF);
  // The line says 5：甲3, the person at the new place, so references are repaired after the records
  // are exchanged.
  EXPECT_EQ(log, (Lines{kHeader35, "关联义兄弟调整|武将【5：甲3】的义兄弟，原【5】调整为【3】|6"}));
}

TEST(GeneralSwap, RulerAndAdviserOfOneForceBothChangeUnderOneTitle) {
  auto m = BlankModel(0);
  m->Lq7Power[2].Ruler = 3;
  m->Lq7Power[2].Strategist = 5;
  Lines log;
  SetGenRep(*m, log, 3, 5, kCp);
  EXPECT_EQ(m->Lq7Power[2].Ruler, 5);
  EXPECT_EQ(m->Lq7Power[2].Strategist, 3);
  // Ruler and adviser lines share the title 势力君主调整; the text and the codes 20 and 21 tell them
  // apart.
  EXPECT_EQ(log, (Lines{kHeader35, "势力君主调整|势力ID【2】的君主，原【3】调整为【5】|20",
                        "势力君主调整|势力ID【2】的军师，原【5】调整为【3】|21"}));
}

// The fields are planted in roughly the reverse of the expected order, so the log must follow the
// tables: generals, forces, corps, items, cities. First and last records (0 and 999, 46, 99) are
// used, which also catches a loop that starts late or stops early.
TEST(GeneralSwap, LinesFollowTheTableOrderAcrossRecords) {
  auto m = BlankModel(1);
  m->Lq7CitySave[0].Governor = 5;
  m->Lq7ItemsSave[99].HoldGeneral = 3;
  m->Lq7CorpsSave[46].Corps.Leader = 3;
  m->Lq7PowerSave[0].Power.Ruler = 5;
  m->Lq7GeneralSave[999].EndGen = 3;
  m->Lq7GeneralSave[999].HateGen5 = 5;
  m->Lq7GeneralSave[0].IntimityGen5 = 3;
  m->Lq7GeneralSave[1].IntimityGen5 = 5;  // the target's ID: the line keeps its comma
  Lines log;
  SetGenRepSave(*m, log, 3, 5, kCp);
  EXPECT_EQ(log, (Lines{kHeader35, "关联亲近武将调整|武将【0：甲0】的亲近武将原【3】调整为【5】|0",
                        "关联亲近武将调整|武将【1：甲1】的亲近武将，原【5】调整为【3】|0",
                        "关联厌恶武将调整|武将【999：甲999】的厌恶武将，原【5】调整为【3】|1",
                        "关联禁止仕官君主调整|武将【999：甲999】的禁止仕官君主，原【3】调整为【5】|8",
                        "势力君主调整|势力ID【0】的君主，原【5】调整为【3】|20",
                        "军团长调整|军团ID【46】的军团长，原【3】调整为【5】|30",
                        "宝物拥有武将调整|宝物ID【99】的拥有武将，原【3】调整为【5】|40",
                        "城市太守调整|城市ID【0】的太守，原【5】调整为【3】|50"}));
}

TEST(GeneralSwap, IdsOutsideTheTableAreRefusedBeforeAnyChange) {
  struct Case {
    int mode, s, d;
  };
  // Covers a source and a target outside the table, above and below, with 850 and 1000 being the
  // first IDs past the end. Bad IDs throw, whereas a mode other than 0 or 1 just returns false.
  for (const Case c : {Case{0, 3, 850}, Case{0, -1, 5}, Case{1, 1000, 3}, Case{1, 3, -7}, Case{2, 3, 5}}) {
    auto m = BlankModel(c.mode == 2 ? 0 : c.mode);
    m->SecMode = c.mode;
    // A reference to 3 in both arrays, so that a repair begun before the check would show in the
    // comparison below.
    m->Lq7General[9].Father = 3;
    m->Lq7GeneralSave[9].Father = 3;
    const auto before = std::make_unique<DataModel>(*m);
    Lines log;
    if (c.mode == 2) {
      EXPECT_FALSE(SwapGenerals(*m, log, c.s, c.d, kCp));
    } else {
      EXPECT_THROW((void)SwapGenerals(*m, log, c.s, c.d, kCp), OpsError) << c.s << " " << c.d;
    }
    // Even the header must be missing: the IDs are checked before anything is logged.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(std::memcmp(&m->Lq7General, &before->Lq7General, sizeof m->Lq7General), 0);
    EXPECT_EQ(std::memcmp(&m->Lq7GeneralSave, &before->Lq7GeneralSave, sizeof m->Lq7GeneralSave), 0);
  }
}

TEST(GeneralSwap, ParseGeneralIdTakesDecimalIdsOfTheModesTable) {
  struct Case {
    const char* text;
    int mode;
    std::optional<int> id;
  };
  // The limit depends on the mode: 850 is refused for a scenario and accepted for a save. A sign
  // is allowed if the value stays in range, so -0 gives 0 and +12 gives 12. Leading blanks,
  // trailing letters and numbers too large for an integer give no ID, and mode 2 accepts none.
  const Case cases[] = {{"0", 0, 0},          {"849", 0, 849},       {"850", 0, std::nullopt}, {"850", 1, 850},
                        {"999", 1, 999},      {"1000", 1, std::nullopt}, {"-1", 0, std::nullopt}, {"-0", 1, 0},
                        {"+12", 0, 12},       {"", 0, std::nullopt}, {"abc", 1, std::nullopt}, {"12a", 0, std::nullopt},
                        {" 5", 0, std::nullopt}, {"99999999999999999999", 1, std::nullopt}, {"5", 2, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseGeneralId(c.text, c.mode), c.id) << c.text << " in mode " << c.mode;
  // The message quotes the text as typed and gives the range of the mode.
  EXPECT_EQ(GeneralIdRefusal("850", 0), "武将ID【850】无效：剧本的武将ID只能是0～849！");
  EXPECT_EQ(GeneralIdRefusal("-1", 1), "武将ID【-1】无效：存档的武将ID只能是0～999！");
}

// ---- batch ----

TEST(SwapBatch, EachPairWorksOnTheResultOfThePairsBefore) {
  auto m = BlankModel(0);
  m->Lq7General[30].Father = 1;
  // The second pair picks up the person whom the first one moved: 甲1 goes from 1 to 2 and then to
  // 3, 甲2 ends at 1 and 甲3 at 2. The second header therefore names ID 2 as 甲1.
  const std::vector<SwapPairText> pairs{{"1", "2"}, {"2", "3"}};
  Lines log;
  const Lines history = RunSwapBatch(*m, pairs, log, kCp);
  EXPECT_EQ(history, (Lines{"武将对换：源武将【1：甲1】与目标武将【2：甲2】", "武将对换：源武将【2：甲1】与目标武将【3：甲3】"}));
  EXPECT_EQ(GeneralDisplayName(*m, 0, 1, kCp), "甲2");
  EXPECT_EQ(GeneralDisplayName(*m, 0, 2, kCp), "甲3");
  EXPECT_EQ(GeneralDisplayName(*m, 0, 3, kCp), "甲1");
  EXPECT_EQ(+m->Lq7General[30].Father, 3);  // followed the person through both pairs
  EXPECT_EQ(log, (Lines{"武将对换|源武将【1：甲1】与目标武将【2：甲2】",
                        "关联父亲调整|武将【30：甲30】的父亲，原【1】调整为【2】|3",
                        "武将对换|源武将【2：甲1】与目标武将【3：甲3】",
                        "关联父亲调整|武将【30：甲30】的父亲，原【2】调整为【3】|3"}));
}

TEST(SwapBatch, ARowOfTwoZerosIsReportedAndStillSwappedWithItself) {
  auto m = BlankModel(1);
  m->Lq7GeneralSave[9].Father = 0;
  const auto before = std::make_unique<DataModel>(*m);
  Lines log;
  const Lines history = RunSwapBatch(*m, std::vector<SwapPairText>{{"0", "0"}}, log, kCp);
  // The complaint goes to the history alone; the swap still runs and adds its usual line there.
  EXPECT_EQ(history, (Lines{"武将对换出错：武将ID【0】与【0】", "武将对换：源武将【0：甲0】与目标武将【0：甲0】"}));
  // Father 0 equals the source ID, so it is replaced by 0 and logged although no byte changes.
  EXPECT_EQ(log, (Lines{"武将对换|源武将【0：甲0】与目标武将【0：甲0】",
                        "关联父亲调整|武将【9：甲9】的父亲，原【0】调整为【0】|3"}));
  EXPECT_EQ(std::memcmp(&m->Lq7GeneralSave, &before->Lq7GeneralSave, sizeof m->Lq7GeneralSave), 0);
}

TEST(SwapBatch, ABadRowRefusesTheWholeBatchNamingTheRow) {
  for (const char* bad : {"850", "-1", "x", ""}) {
    auto m = BlankModel(0);
    const auto before = std::make_unique<DataModel>(*m);
    // The bad row stands between two good ones. Had rows been checked one at a time, the first
    // pair would already have been swapped when the error came.
    const std::vector<SwapPairText> pairs{{"1", "2"}, {"4", bad}, {"5", "6"}};
    Lines log;
    try {
      (void)RunSwapBatch(*m, pairs, log, kCp);
      ADD_FAILURE() << "batch with " << bad << " ran";
    } catch (const OpsError& e) {
      // Rows are counted from 1 in the message, so index 1 is row 2.
      EXPECT_EQ(std::string(e.what()),
                std::string("批量对换列表第2行：武将ID【") + bad + "】无效：剧本的武将ID只能是0～849！批量对换没有执行。");
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(std::memcmp(&m->Lq7General, &before->Lq7General, sizeof m->Lq7General), 0);
  }
}

// ---- the log list and its export ----

TEST(SwapLog, ListRowsSplitThreeFieldLinesAndShowOtherLinesWhole) {
  // Three shapes of line: two fields, three fields, and four.
  const Lines log{kHeader35, "关联父亲调整|武将【20：甲20】的父亲，原【3】调整为【5】|3", "a|b|c|d"};
  const ListTable t = GetRepMsgToLst(log);
  ASSERT_EQ(t.columns.size(), 4u);
  EXPECT_EQ(t.columns[0].caption, "序");
  EXPECT_EQ(t.columns[0].kind, kColNumber);
  EXPECT_EQ(t.columns[1].caption, "操作类型");
  EXPECT_EQ(t.columns[2].caption, "说明");
  EXPECT_EQ(t.columns[3].caption, "分类");
  EXPECT_EQ(t.columns[3].kind, kColNumber);
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[0].caption, "0");
  // A line with fewer than three fields is not split: it appears whole in the description column,
  // with an empty type and the code -1.
  EXPECT_EQ(t.rows[0].subItems, (Lines{"", kHeader35, "-1"}));
  EXPECT_EQ(t.rows[1].caption, "1");
  EXPECT_EQ(t.rows[1].subItems, (Lines{"关联父亲调整", "武将【20：甲20】的父亲，原【3】调整为【5】", "3"}));
  // The fourth field, d, is dropped.
  EXPECT_EQ(t.rows[2].subItems, (Lines{"a", "b", "c"}));
}

TEST(SwapLog, ExportOfTheHeaderLineAloneGivesTwoLines) {
  // Unlike the list, the export splits the header at its bar too, which gives three cells and no
  // code cell. Lines end in CR LF, the last one included.
  EXPECT_EQ(RepLogExportText(Lines{kHeader35}),
            "序\t操作类型\t说明\t分类\r\n0\t武将对换\t源武将【3：甲3】与目标武将【5：甲5】\r\n");
  EXPECT_EQ(RepLogExportText(Lines{"势力君主调整|势力ID【2】的君主，原【3】调整为【5】|20"}),
            "序\t操作类型\t说明\t分类\r\n0\t势力君主调整\t势力ID【2】的君主，原【3】调整为【5】\t20\r\n");
}

// ---- city membership swap ----

TEST(CitySwap, GeneralsOfTheTwoCitiesTradeCityAndLocationOnly) {
  auto m = BlankModel(0);
  // General 1 belongs to city 4 and is elsewhere, general 2 belongs to city 9 without a location,
  // and general 3 is merely located in 4. The first two get the other city in both fields; the
  // third keeps 10 and 4.
  m->Lq7General[1].TheCity = 4;
  m->Lq7General[1].LocalCity = 60;
  m->Lq7General[2].TheCity = 9;
  m->Lq7General[2].LocalCity = 0xFFFF;
  m->Lq7General[3].TheCity = 10;
  m->Lq7General[3].LocalCity = 4;
  m->Lq7City[4].CorpsID = 1;
  m->Lq7City[9].CorpsID = 2;
  auto expected = std::make_unique<DataModel>(*m);
  expected->Lq7General[1].TheCity = expected->Lq7General[1].LocalCity = 9;
  expected->Lq7General[2].TheCity = expected->Lq7General[2].LocalCity = 4;
  ASSERT_TRUE(SwapCityGenerals(*m, 4, 9, false));
  EXPECT_EQ(std::memcmp(&m->Lq7General, &expected->Lq7General, sizeof m->Lq7General), 0);
  // Without the record exchange, corps 1 and 2 stay with cities 4 and 9.
  EXPECT_EQ(std::memcmp(&m->Lq7City, &expected->Lq7City, sizeof m->Lq7City), 0);
}

TEST(CitySwap, WithTheCityRecordsTheColourTableFollowsInBothModes) {
  for (int mode : {0, 1}) {
    auto m = BlankModel(mode);
    // Builds the chain city 9, corps 2, force 6, colour 11 in both sets of arrays, so the same
    // preparation serves either mode.
    m->Lq7Power[6].Color = m->Lq7PowerSave[6].Power.Color = 11;
    m->Lq7Corps[2].PowID = m->Lq7CorpsSave[2].Corps.PowID = 6;
    m->Lq7City[9].CorpsID = m->Lq7CitySave[9].City.CorpsID = 2;
    m->Lq7CitySave[9].Governor = 77;
    ASSERT_TRUE(SwapCityGenerals(*m, 4, 9, true));
    if (mode == 0) {
      EXPECT_EQ(m->Lq7City[4].CorpsID, 2);
      // City 4 had no corps, and its record now stands at 9, so entry 9 of the colour table
      // becomes 0xFF while colour 11 moves to entry 4.
      EXPECT_EQ(m->Lq7City[9].CorpsID, 0xFF);
      EXPECT_EQ(m->Lq7CityPowerColor.PowerColor[4], 11);
      EXPECT_EQ(m->Lq7CityPowerColor.PowerColor[9], 0xFF);
    } else {
      EXPECT_EQ(m->Lq7CitySave[4].City.CorpsID, 2);
      // The governor belongs to the save's city record and moves with it.
      EXPECT_EQ(+m->Lq7CitySave[4].Governor, 77);
      EXPECT_EQ(m->Lq7CityPowerColorSave.PowerColor[4], 11);
      EXPECT_EQ(m->Lq7CityPowerColorSave.PowerColor[9], 0xFF);
    }
  }
}

TEST(CitySwap, CitiesOutsideTheTableAndOtherModesChangeNothing) {
  auto m = BlankModel(0);
  m->Lq7General[1].TheCity = 4;
  // There are 42 cities, so 42 is the first number past the table. As with generals, a bad number
  // throws and an unknown mode returns false.
  EXPECT_THROW((void)SwapCityGenerals(*m, 4, 42, false), OpsError);
  EXPECT_THROW((void)SwapCityGenerals(*m, -1, 4, false), OpsError);
  m->SecMode = 3;
  EXPECT_FALSE(SwapCityGenerals(*m, 4, 5, false));
  EXPECT_EQ(m->Lq7General[1].TheCity, 4);
}

}  // namespace
}  // namespace corvane

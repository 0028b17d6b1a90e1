/*
 * Applies bulk edits to an in-memory demo scenario and checks both which records were picked and
 * what happened to the saved bytes. A table case pokes bytes into the prepared scenario, parses
 * its condition and assignment texts, runs the edit and compares the images saved before and
 * after, so a stray write in the image fails the case. The remaining tests cover an edit that
 * matches no record, edits refused with an exception, and the parsing of the texts by itself.
 */
#include "exchange/MassEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "demo/DemoFiles.h"
#include "exchange/ExchangeError.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane {
namespace {

// Bytes laid over the file image from an absolute offset. The same type serves as input, to
// prepare a case, and as expectation, to list what the edit must have written.
struct Poke {
  std::size_t at;
  Bytes bytes;
};

// General g of the demo scenario starts at 17760 + 152 g; corps c at 156044 + 8 c.
constexpr std::size_t General(int g) { return 17760 + 152 * static_cast<std::size_t>(g); }
// Offsets inside one 152-byte general record. The loyalty of general 5 is thus at 17760 + 152 * 5
// + 104 = 18624.
constexpr std::size_t kCorps = 95, kLoyal = 104, kMerit = 105, kDebut = 56, kName = 5, kStatus = 100;

// The demo scenario with every general out of every corps and loyalty 10,
// then the given bytes.
std::unique_ptr<DataModel> Scenario(const std::vector<Poke>& pokes) {
  Bytes file = demo::MakeScenarioFile();
  // A uniform start keeps the demo's own values from matching by chance: a condition such as
  // 忠诚>=50 can then pick only generals a case has poked.
  for (int g = 0; g < 850; ++g) {
    file[General(g) + kCorps] = 0xFF;
    file[General(g) + kLoyal] = 10;
  }
  // The pokes come after the uniform values, so a case can override both the corps and the loyalty
  // set above.
  for (const Poke& p : pokes)
    std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(p.at));
  auto m = std::make_unique<DataModel>();
  // EXPECT is used because GoogleTest's ASSERT macros return without a value and so cannot stand
  // in a function that returns one.
  EXPECT_TRUE(ReadLq7Bytes(*m, file));
  return m;
}

// Writes the image from a copy, since writing fills the model's SecStream and the model under test
// must stay as the edit left it.
Bytes Saved(const DataModel& m) {
  auto copy = std::make_unique<DataModel>(m);
  EXPECT_TRUE(WriteLq7Image(*copy));
  return copy->SecStream;
}

struct SetCase {
  const char* name;
  std::vector<Poke> file;
  const char* table;
  std::vector<const char*> where;
  std::vector<const char*> set;
  std::vector<int> chosen;
  std::vector<Poke> expect;  // every byte that changes
  // Compared whole, so the wording and the order of the warnings both count.
  std::vector<std::string> warnings;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// Numbers of two bytes are stored low byte first: {0x10, 0x27} is a merit of 10000 and {0x00,
// 0x80} a signed year of -32768. In ClampedWithAWarning 200 + 100 = 300 is cut to 255. In
// SignedYearClamped -32768 - 1 = -32769 is cut back to the stored value, so a warning appears
// although no byte changes. In SeveralConditionsAreAnded general 5 shares the force but has
// loyalty 10 and fails the second condition.
const SetCase kCases[] = {
    // General 5 in corps 2, general 7 in corps 3; corps 2 of force 3, corps 3 of force 4.
    {"ForceThroughTheCorps",
     {{General(5) + kCorps, {2}}, {General(7) + kCorps, {3}}, {156044 + 16, {3}}, {156044 + 24, {4}}},
     "武将信息",
     {"势力=3"},
     {"忠诚=100"},
     {5},
     {{General(5) + kLoyal, {100}}},
     {}},
    {"SeveralConditionsAreAnded",
     {{General(5) + kCorps, {2}}, {General(6) + kCorps, {2}}, {156044 + 16, {3}}, {General(6) + kLoyal, {60}}},
     "武将信息",
     {"势力=3", "忠诚>=50"},
     {"忠诚-=20"},
     {6},
     {{General(6) + kLoyal, {40}}},
     {}},
    {"InAList",
     {{General(1) + kLoyal, {30}}, {General(2) + kLoyal, {31}}, {General(3) + kLoyal, {32}}},
     "武将信息",
     {"忠诚 in 30,32"},
     {"忠诚+=1"},
     {1, 3},
     {{General(1) + kLoyal, {31}}, {General(3) + kLoyal, {33}}},
     {}},
    {"NotEqualAndLess",
     {{General(0) + kLoyal, {9}}, {General(1) + kLoyal, {9}}},
     "武将信息",
     {"忠诚<10", "编号!=0"},
     {"忠诚=0"},
     {1},
     {{General(1) + kLoyal, {0}}},
     {}},
    // 穀鬱 (BD 5C C6 7B) contains 郁 under 936.
    {"TextContains",
     {{General(4) + kName, {0xBD, 0x5C, 0xC6, 0x7B}}, {General(4) + kLoyal, {11}}},
     "武将信息",
     {"名~郁", "忠诚<=11"},
     {"忠诚=12"},
     {4},
     {{General(4) + kLoyal, {12}}},
     {}},
    {"ByTheShownName",
     {{General(8) + kStatus, {2}}, {General(8) + kLoyal, {11}}},
     "武将信息",
     {"身份=太守", "忠诚>10"},
     {"身份=一般"},
     {8},
     {{General(8) + kStatus, {3}}},
     {}},
    {"ClampedWithAWarning",
     {{General(2) + kLoyal, {200}}, {General(2) + kMerit, {0x10, 0x27}}},
     "武将信息",
     {"编号=2"},
     {"忠诚+=100", "功绩=70000"},
     {2},
     {{General(2) + kLoyal, {255}}, {General(2) + kMerit, {0xFF, 0xFF}}},
     {"武将信息 2 忠诚：300 超出范围（0～255），改为 255", "武将信息 2 功绩：70000 超出范围（0～65535），改为 65535"}},
    {"SignedYearClamped",
     {{General(2) + kDebut, {0x00, 0x80}}},
     "武将信息",
     {"编号=2"},
     {"登场年-=1"},
     {2},
     {},
     {"武将信息 2 登场年：-32769 超出范围（-32768～32767），改为 -32768"}},
    // Item 2's price at 146960 + 2 * 57 + 51.
    {"AnotherTable", {{147125, {10}}}, "宝物", {"编号=2"}, {"价值=99"}, {2}, {{147125, {99}}}, {}},
    {"ANameAsTheEditorsStoreIt",
     {{General(9) + kName, {0xA5, 0xD2, 0, 0}}},
     "武将信息",
     {"编号=9"},
     {"名=穀鬱後"},
     {9},
     {{General(9) + kName, {0xBD, 0x5C, 0xC6, 0x7B}}},
     {"武将信息 9 名：“穀鬱後”需要 6 字节，超出 4 字节，截为“谷郁”"}},
};

class MassEditTable : public ::testing::TestWithParam<SetCase> {};

TEST_P(MassEditTable, ChoosesAndChangesTheRecordsTheConditionsName) {
  const SetCase& c = GetParam();
  auto m = Scenario(c.file);
  // Taken after the pokes, so the differences found later come from the edit alone.
  const Bytes before = Saved(*m);
  MassEdit edit;
  edit.table = c.table;
  for (const char* w : c.where) edit.where.push_back(ParseSetCondition(w));
  for (const char* s : c.set) edit.assignments.push_back(ParseSetAssignment(s));
  const MassEditResult r = RunMassEdit(*m, edit, DefaultNameSources(CodePages{950, 936}));
  EXPECT_EQ(r.records, c.chosen);
  EXPECT_EQ(r.warnings, c.warnings);
  const Bytes after = Saved(*m);
  std::vector<bool> expected(after.size(), false);
  for (const Poke& p : c.expect)
    for (std::size_t k = 0; k < p.bytes.size(); ++k) {
      // A listed byte is checked for its value and then marked, which exempts it from the
      // comparison with the old image below.
      EXPECT_EQ(after[p.at + k], p.bytes[k]) << p.at + k;
      expected[p.at + k] = true;
    }
  for (std::size_t k = 0; k < after.size(); ++k)
    if (!expected[k]) {
      // ASSERT stops at the first stray byte; a shifted image would otherwise report a failure for
      // nearly each offset.
      ASSERT_EQ(after[k], before[k]) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, MassEditTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MassEdit, NoRecordChosenChangesNothing) {
  auto m = Scenario({});
  const Bytes before = Saved(*m);
  MassEdit edit;
  // The prepared loyalty is 10 for all 850 generals, so a bound of 200 excludes them all.
  edit.where = {ParseSetCondition("忠诚>200")};
  edit.assignments = {ParseSetAssignment("忠诚=1")};
  const MassEditResult r = RunMassEdit(*m, edit, DefaultNameSources(CodePages{950, 936}));
  EXPECT_TRUE(r.records.empty());
  EXPECT_EQ(r.changedFields, 0);
  EXPECT_EQ(Saved(*m), before);
}

TEST(MassEdit, WrongEditsAreRefusedBeforeAnythingChanges) {
  const struct {
    const char* name;
    const char* table;
    const char* where;
    const char* set;
    // A fragment the exception text must contain, so that a refusal for some other reason does not
    // pass.
    const char* says;
  } cases[] = {
      {"unknown table", "地图", "编号=1", "忠诚=1", "地图"},
      {"unknown field", "武将信息", "编号=1", "兵力+=500", "兵力"},
      {"unknown condition field", "武将信息", "兵力=1", "忠诚=1", "兵力"},
      {"a computed field", "武将信息", "编号=1", "势力=3", "不能修改"},
      {"add to a text", "武将信息", "编号=1", "名+=1", "只能用 ="},
      {"order on a text", "武将信息", "名<3", "忠诚=1", "不能比较大小"},
      {"not a number nor a name", "武将信息", "编号=1", "身份=国王", "国王"},
      {"a character the game lacks", "武将信息", "编号=1", "名=€", "无法保存"},
      {"the file header", "文件头", "编号=0", "Head2=1", "不能修改"},
  };
  for (const auto& c : cases) {
    // A fresh scenario for each case keeps a change made by one from reaching the next.
    auto m = Scenario({});
    const Bytes before = Saved(*m);
    MassEdit edit;
    edit.table = c.table;
    edit.where = {ParseSetCondition(c.where)};
    edit.assignments = {ParseSetAssignment(c.set)};
    try {
      (void)RunMassEdit(*m, edit, DefaultNameSources(CodePages{950, 936}));
      // Reached only when the edit was accepted without an exception.
      ADD_FAILURE() << c.name;
    } catch (const ExchangeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(Saved(*m), before) << c.name;
  }
}

TEST(MassEdit, ReadsConditionsAndChangesAsTheCommandLineWritesThem) {
  using Op = SetCondition::Op;
  const struct {
    const char* text;
    const char* caption;
    Op op;
    // A list even for a single value; only the "in" form here gives two, and the space after its
    // comma is dropped.
    std::vector<std::string> values;
  } conditions[] = {
      {"势力=3", "势力", Op::kEqual, {"3"}},
      {" 忠诚 != 5 ", "忠诚", Op::kNotEqual, {"5"}},
      {"忠诚<5", "忠诚", Op::kLess, {"5"}},
      {"忠诚<=5", "忠诚", Op::kLessEqual, {"5"}},
      {"忠诚>5", "忠诚", Op::kGreater, {"5"}},
      {"忠诚>=5", "忠诚", Op::kGreaterEqual, {"5"}},
      {"姓名~青", "姓名", Op::kContains, {"青"}},
      {"身份 in 君主, 太守", "身份", Op::kIn, {"君主", "太守"}},
      {"技能书特技/属性增量=1", "技能书特技/属性增量", Op::kEqual, {"1"}},
  };
  // The two-character operators must win over their first character: 忠诚<=5 read as "<" would leave
  // "=5" as the value.
  for (const auto& c : conditions) {
    const SetCondition s = ParseSetCondition(c.text);
    EXPECT_EQ(s.caption, c.caption) << c.text;
    EXPECT_EQ(s.op, c.op) << c.text;
    EXPECT_EQ(s.values, c.values) << c.text;
  }
  // A text without an operator and one without a caption are both errors.
  EXPECT_THROW((void)ParseSetCondition("忠诚"), ExchangeError);
  EXPECT_THROW((void)ParseSetCondition("=3"), ExchangeError);
  const SetAssignment add = ParseSetAssignment("功绩+=500");
  EXPECT_EQ(add.caption, "功绩");
  EXPECT_EQ(add.op, SetAssignment::Op::kAdd);
  EXPECT_EQ(add.value, "500");
  EXPECT_EQ(ParseSetAssignment("功绩-=5").op, SetAssignment::Op::kSubtract);
  // Only the first = separates caption from value, so a text value may itself contain the sign.
  EXPECT_EQ(ParseSetAssignment("名=甲=乙").value, "甲=乙");
  EXPECT_THROW((void)ParseSetAssignment("功绩"), ExchangeError);
}

}  // namespace
}  // namespace corvane

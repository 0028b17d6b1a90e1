// The import of sheet rows into generals: the conversion rules, the targets,
// the target filling, and export -> import round trips on each record kind.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/GeneralFunctions.h"
#include "exchange/ExchangeError.h"
#include "exchange/GenExport.h"
#include "exchange/GenImport.h"
#include "exchange/Workbook.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {


// A list with one row for target `target`, the sheet made of `captions` and `cells`.
ImportList OneRow(const std::vector<std::string>& captions, const std::vector<std::string>& cells,
                  const std::string& target = "3") {
  // "编号" is put in front, so caption and cell k land in sheet column k + 1. The id cell says "3"
  // whatever the target is; the target alone decides which record is written.
  ImportList l;
  l.captions = {"编号"};
  l.captions.insert(l.captions.end(), captions.begin(), captions.end());
  ImportRow r;
  r.target = target;
  r.ticked = true;
  l.SetText(r, 0, "3");
  for (std::size_t k = 0; k < cells.size(); ++k) l.SetText(r, k + 1, cells[k]);
  l.rows.push_back(r);
  return l;
}

// Finds the field by its caption in the sheet's field table and reads it straight from the
// record's bytes. The table decides the sign: the bytes FF FF read as -1 for "出生年" but as 65535
// for "功绩". The caption must exist, as the lookup is not checked for null, and any width but 1 is
// read as two bytes.
std::int64_t Read(const TLq7General& g, const char* caption) {
  const GenField* f = FindGeneralField(caption);
  const auto* p = reinterpret_cast<const std::uint8_t*>(&g) + f->offset;
  if (f->width == 1) return p[0];
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return f->isSigned ? static_cast<std::int16_t>(v) : v;
}

// The field is set to before ahead of the import, so a case can tell a kept value from a written
// default: "NumberBlankKeeps" starts and ends at 77.
struct RuleCase {
  const char* name;
  const char* caption;
  const char* text;
  std::int64_t before;  // the field's value before the import
  std::int64_t after;
};

// GoogleTest finds this through the namespace of RuleCase and prints the case's name instead of
// the struct's raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class ConversionRule : public ::testing::TestWithParam<RuleCase> {};

// Stores the low bytes first, as many as the field is wide, so 1234 becomes D2 04. Read copies in
// the machine's own byte order, so the two agree on a little-endian machine. The value is made
// unsigned before the shift so that negative ones keep their bit pattern.
void Set(TLq7General& g, const char* caption, std::int64_t v) {
  const GenField* f = FindGeneralField(caption);
  auto* p = reinterpret_cast<std::uint8_t*>(&g) + f->offset;
  for (unsigned k = 0; k < f->width; ++k) p[k] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * k));
}

TEST_P(ConversionRule, StoresTheCode) {
  const RuleCase& c = GetParam();
  auto m = BlankModel(0);
  NameSources names = TestNames();
  names.SEffects[300].Name = "测试特技";
  names.CityNames[5] = "襄阳";
  // General 7 gets a name with the traditional 飛, which lets the cases look it up by both 张飛 and
  // the simplified 张飞.
  demo::PutText(m->Lq7General[7].SurName, "张");
  demo::PutText(m->Lq7General[7].Name, "飛");
  // A corps is found by its leader's name, so 张飛 in "军团" gives corps 4. 甲2 is a general too but
  // leads no corps, and gives 255.
  m->Lq7Corps[4].Leader = 7;
  Set(m->Lq7General[3], c.caption, c.before);
  ImportList l = OneRow({c.caption}, {c.text});
  ImportOptions o = ImportOptions::None();
  // An unknown caption must stop the test here: with nothing ticked nothing would be written, and
  // a case that expects its old value would pass for the wrong reason.
  ASSERT_TRUE(o.Tick(c.caption));
  const ImportResult r = ImportGenerals(l, o, *m, names);
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(Read(m->Lq7General[3], c.caption), c.after);
}

// A blank cell keeps a plain number as it was, but sets "相性" and the fields looked up by name to
// their none value: 255, 65535 or 1023. Text that is no number gives the field's default. A number
// too large for its field keeps the low bits, so 300 in one byte becomes 300 - 256 = 44.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConversionRule,
    ::testing::Values(
        RuleCase{"NumberWord", "头像", "1234", 0, 1234},
        RuleCase{"NumberBlankKeeps", "头像", "  ", 77, 77},
        RuleCase{"NumberWordDefault", "功绩", "abc", 0, 65535},
        RuleCase{"NumberLeadingSpaces", "统率", "  88", 0, 88},
        RuleCase{"NumberTrailingTextDefault", "统率", "88x", 0, 255},
        RuleCase{"NumberLowBitsKept", "统率", "300", 0, 44},
        RuleCase{"SmallIntNegative", "登场年", "-5", 0, -5},
        RuleCase{"SmallIntDefault", "出生年", "?", 0, -1},
        RuleCase{"StrategyDefaultZero", "战略倾向", "x", 9, 0},
        RuleCase{"PersonalityBlank", "相性", "", 20, 255},
        RuleCase{"PersonalityNumber", "相性", "12", 0, 12},
        RuleCase{"TableEntry", "性别", "女", 0, 1},
        RuleCase{"TableLaterEntry", "身份", "一般", 0, 3},
        RuleCase{"TableBlank", "性别", "", 0, 255},
        RuleCase{"TableNoMatch", "性别", "7", 0, 255},
        RuleCase{"GeneralByName", "父亲", "张飛", 0, 7},
        RuleCase{"GeneralSimplified", "父亲", "张飞", 0, 7},
        RuleCase{"GeneralBlank", "父亲", "", 0, 65535},
        RuleCase{"GeneralUnknown", "父亲", "无名", 0, 65535},
        RuleCase{"City", "所属", "襄阳", 0, 5},
        RuleCase{"CityUnknown", "所在", "某地", 0, 65535},
        RuleCase{"RankSkill", "功阶1", "测试特技", 0, 300},
        RuleCase{"RankSkillBlank", "功阶2", "", 0, 1023},
        RuleCase{"CorpsByLeader", "军团", "张飛", 0, 4},
        RuleCase{"CorpsBlank", "军团", "", 4, 255},
        RuleCase{"CorpsNotALeader", "军团", "甲2", 4, 255},
        RuleCase{"CapitalCaption", "lp1C", "9", 0, 9}));

TEST(GenImport, AptitudeComparesHalfWidthForms) {
  auto m = BlankModel(0);
  NameSources names = TestNames();
  // The table entry has a full-width S. The half-width and full-width cells both find it, while
  // "S+1" is only the start of the entry and gives 255, so a partial match does not count.
  names.ArmLvNames[4] = "Ｓ+10%";
  ImportList l = OneRow({"枪兵适性", "戟兵适性", "弩兵适性"}, {"S+10%", "Ｓ+10%", "S+1"});
  const ImportResult r = ImportGenerals(l, ImportOptions::All(), *m, names);
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(m->Lq7General[3].Suitable1, 4);
  EXPECT_EQ(m->Lq7General[3].Suitable2, 4);
  EXPECT_EQ(m->Lq7General[3].Suitable3, 255);
}

TEST(GenImport, SpecialSkillPacksIntoSEffectAndB2AfterTheDebateTopic) {
  auto m = BlankModel(0);
  NameSources names = TestNames();
  names.SEffects[300].Name = "测试特技";
  // "特技" stands before "舌战话题" in the sheet; the topic is written first all the same.
  ImportList l = OneRow({"特技", "舌战话题"}, {"测试特技", "时节"});
  (void)ImportGenerals(l, ImportOptions::All(), *m, names);
  // Skill 300 is 1 * 256 + 44: the 44 goes into SEffect and the 1 into bits 2 and 3 of b2.
  EXPECT_EQ(m->Lq7General[3].SEffect, 44);
  // The topic's own code is 2, so b2 ends as 2 + 4 = 6. The topic fills the whole byte; written
  // after the skill, it would wipe the two skill bits.
  EXPECT_EQ(m->Lq7General[3].b2, 2 | (1 << 2));
  EXPECT_EQ(SpecialSkillOf(m->Lq7General[3]), 300u);

  ImportList none = OneRow({"特技"}, {"没有的特技"});
  (void)ImportGenerals(none, ImportOptions::All(), *m, names);
  // An unknown name gives id 1023, which is 3 * 256 + 255: SEffect is 255 and both skill bits are
  // set.
  EXPECT_EQ(m->Lq7General[3].SEffect, 255);
  EXPECT_EQ(m->Lq7General[3].b2 & 0x0C, 0x0C);
  EXPECT_EQ(GetSEffectEx("", names), 1023u);
  EXPECT_EQ(GetSEffectEx("测试特技", names), 300u);
}

TEST(GenImport, SaveFilesReportTheSkillIdsInTheSummary) {
  auto m = BlankModel(1);
  NameSources names = TestNames();
  names.SEffects[260].Name = "测试特技";
  ImportList l = OneRow({"特技"}, {"测试特技"}, "999");
  const ImportResult r = ImportGenerals(l, ImportOptions::All(), *m, names);
  ASSERT_EQ(r.skillIds.size(), 1u);
  // The first number is the target 999, not the "3" in the row's id cell, and the second is the
  // skill's full id, before it is split over two fields.
  EXPECT_EQ(r.skillIds[0], (std::pair<int, unsigned>{999, 260}));
  EXPECT_EQ(ImportSummary(r), "导入完成！\n特技编号：999=260");
}

TEST(GenImport, NamesKeepTheirBytesAndAreCutInWholeCharacters) {
  auto m = BlankModel(0);
  const NameSources names = TestNames();
  TLq7General& g = m->Lq7General[3];
  const std::uint8_t yu[] = {0xC6, 0x7B, 0xAA, 0x4C};  // 鬱林 in BIG5; shown as 郁林 under code page 936
  std::memcpy(g.Name, yu, 4);
  // The cell holds exactly what the stored bytes are shown as. The import recognises that and
  // leaves the bytes alone, since encoding 郁林 afresh would not bring the original bytes back.
  const std::string shown = DecodeGameField(g.Name, 3, names.cp);
  ImportList l = OneRow({"名", "姓", "字"}, {shown, "诸葛亮", "孔明"});
  const ImportResult r = ImportGenerals(l, ImportOptions::All(), *m, names);
  EXPECT_EQ(Bytes(g.Name, g.Name + 4), Bytes(yu, yu + 4));
  // Only the surname is cut: three characters of two bytes each make 6 bytes, and the field takes
  // 4, so two whole characters remain. 孔明 fills its 4 bytes exactly and is not counted.
  EXPECT_EQ(r.namesCut, 1);
  EXPECT_EQ(DecodeGameField(g.SurName, 3, names.cp), "诸葛");
  // The byte behind the surname stays 0, so the cut name did not run over its field.
  EXPECT_EQ(g.sNull1, 0);
  EXPECT_EQ(DecodeGameField(g.WordName, 3, names.cp), "孔明");
  EXPECT_EQ(ImportSummary(r), "导入完成！\n1个名字超过4个字节，已截短。");
}

TEST(GenImport, MissingOrUntickedColumnsLeaveFieldsAlone) {
  auto m = BlankModel(0);
  m->Lq7General[3].GovernV = 50;
  m->Lq7General[3].Sex = 1;
  ImportList l = OneRow({"统率", "武力"}, {"90", "91"});  // list columns: target, 编号, 统率, 武力
  ImportOptions o = ImportOptions::None();
  o.Tick("武力");
  // "性别" is ticked but has no column in the list, while "统率" has a column but is not ticked.
  // Neither field may change.
  o.Tick("性别");
  (void)ImportGenerals(l, o, *m, TestNames());
  EXPECT_EQ(m->Lq7General[3].GovernV, 50);
  EXPECT_EQ(m->Lq7General[3].ForceV, 91);
  EXPECT_EQ(m->Lq7General[3].Sex, 1);
  // List columns count the target as 0, so "编号" is 1, "统率" 2 and "武力" 3. An unticked caption gives
  // -1 even when its column exists.
  EXPECT_EQ(GetLvColIndex("武力", l, o), 3);
  EXPECT_EQ(GetLvColIndex("统率", l, o), -1);
}

TEST(GenImport, TargetsAreCheckedBeforeAnyRecordIsWritten) {
  auto m = BlankModel(0);
  // The last scenario index is 849, so 850 is a number but no record. Such a row is marked and
  // skipped, and the rows after it are still imported.
  ImportList l = OneRow({"统率"}, {"90"}, "850");
  l.rows.push_back(l.rows[0]);
  l.rows[1].target = "5";
  const ImportResult r = ImportGenerals(l, ImportOptions::All(), *m, TestNames());
  EXPECT_EQ(r.imported, 1);
  EXPECT_EQ(r.invalidTargets, 1);
  EXPECT_EQ(l.rows[0].target, "850-无效编号");
  EXPECT_EQ(m->Lq7General[5].GovernV, 90);

  // The first import rewrote the bad target to "850-无效编号", which is no number any more, so the
  // second one throws. The field is set back to 1 and the cell to "70" so that a write before the
  // throw would be seen.
  m->Lq7General[5].GovernV = 1;
  l.SetText(l.rows[1], 1, "70");
  EXPECT_THROW((void)ImportGenerals(l, ImportOptions::All(), *m, TestNames()), ExchangeError);
  EXPECT_EQ(m->Lq7General[5].GovernV, 1);  // the later row was not imported either
  l.rows[0].ticked = false;                // unticked rows are checked too
  EXPECT_THROW((void)ImportGenerals(l, ImportOptions::All(), *m, TestNames()), ExchangeError);
}

TEST(GenImport, LaterRowsWinAndListOrderDecides) {
  auto m = BlankModel(0);
  ImportList l = OneRow({"统率"}, {"10"});
  l.rows.push_back(l.rows[0]);
  l.SetText(l.rows[1], 1, "20");
  (void)ImportGenerals(l, ImportOptions::All(), *m, TestNames());
  // Both rows aim at record 3 and are applied from top to bottom, so the second row's 20 stays.
  EXPECT_EQ(m->Lq7General[3].GovernV, 20);
  // The order given here puts row 0 last, and its 10 wins.
  const std::vector<int> reversed{1, 0};
  (void)ImportGenerals(l, ImportOptions::All(), *m, TestNames(), reversed);
  EXPECT_EQ(m->Lq7General[3].GovernV, 10);
}

TEST(GenImport, TargetFilling) {
  ImportList l;
  l.captions = {"编号", "姓名"};
  for (const char* id : {"0", "1", "149"}) {
    ImportRow& r = l.rows.emplace_back();
    l.SetText(r, 0, id);
    l.SetText(r, 1, "x");
  }
  // Adds the start to each row's own id, so ids 0 and 149 become 850 and 999; the row's position
  // plays no part.
  FillSequence(l, 850);
  EXPECT_EQ(l.rows[2].target, "999");
  EXPECT_EQ(l.rows[0].target, "850");
  const std::vector<int> selected{2, 0};
  // Numbers the rows in the order of the selection, not of the list: row 2 comes first and gets 7,
  // then row 0 gets 8.
  FillSelected(l, selected, 7);
  EXPECT_EQ(l.rows[2].target, "7");
  EXPECT_EQ(l.rows[0].target, "8");
  SameAsListIds(l);
  EXPECT_EQ(l.rows[2].target, "149");
  ClearTargets(l);
  EXPECT_EQ(l.rows[1].target, "");
  l.SetText(l.rows[1], 0, "x1");
  // Row 1 has the bad id, yet row 0 before it stays empty too: the ids are all checked before the
  // first target is filled.
  EXPECT_THROW(FillSequence(l, 0), ExchangeError);
  EXPECT_EQ(l.rows[0].target, "");  // nothing filled
}

TEST(GenImport, SheetsWithoutDataOrWithOneColumnGiveNoList) {
  SheetTexts t;
  // SheetTexts takes the column first, then the row, both from 0: this is column 4 of the header
  // row.
  t.SetText(4, 0, "统率");  // header only
  t.Finish();
  EXPECT_FALSE(SheetToImportList(t));
  SheetTexts oneColumn;
  oneColumn.SetText(0, 4, "4");
  oneColumn.Finish();
  EXPECT_FALSE(SheetToImportList(oneColumn));
  // The same sheet gets more cells after Finish, so Finish has to be called again before the list
  // is made from it.
  t.SetText(0, 0, "编号");
  t.SetText(0, 2, "4");
  t.SetText(1, 1, "x");
  t.Finish();
  const auto l = SheetToImportList(t);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->rows.size(), 1u);  // a row with an empty first cell is skipped
}

// A row keeps the cells that hold a text, each a reference into the sheet's
// one pool, however far its last column stands: 65,535 rows with a cell in A
// and one in the 256th column are 131,070 cells, not 16.8 million.
TEST(GenImport, RowsKeepOnlyTheCellsThatHoldATextAndShareTheirTexts) {
  SheetTexts t;
  t.SetText(0, 0, "编号");
  t.SetText(1, 0, "统率");
  // The text goes into the pool once, and the loop below stores only its index in each row.
  // Calling SetText for every row would not show that the texts are shared.
  const std::uint32_t far = t.AddText("穀");
  for (std::size_t r = 1; r < 65536; ++r) {
    t.SetText(0, r, std::to_string(r - 1));
    t.Set(255, r, far);
  }
  t.Finish();
  const auto l = SheetToImportList(std::move(t));
  ASSERT_TRUE(l);
  ASSERT_EQ(l->rows.size(), 65535u);
  // The header has text in two columns only, but the captions reach to the last used column, 255,
  // so each column has one, if only an empty one.
  ASSERT_EQ(l->captions.size(), 256u);
  std::size_t cells = 0;
  for (const ImportRow& r : l->rows) cells += r.cells.size();
  EXPECT_EQ(cells, 2u * 65535);
  // The pool holds 65535 different ids plus a few captions and "穀"; a copy for each row would
  // double it.
  EXPECT_LT(l->texts.size(), 65535u + 10);  // "穀" once, not once a row
  const ImportRow& last = l->rows.back();
  EXPECT_EQ(l->Text(last, 0), "65534");
  // Text gives an empty string both for a column in which the row keeps no cell and, two lines
  // below, for one beyond the last column.
  EXPECT_EQ(l->Text(last, 1), "");
  EXPECT_EQ(l->Text(last, 255), "穀");
  EXPECT_EQ(l->Text(last, 256), "");
  // Texts lays the row out again at full width, with the gaps as empty strings.
  const std::vector<std::string> shown = l->Texts(last);
  ASSERT_EQ(shown.size(), 256u);
  EXPECT_EQ(shown[0], "65534");
  EXPECT_EQ(shown[128], "");
  EXPECT_EQ(shown[255], "穀");
}

// ---- round trips ----

std::unique_ptr<DataModel> Demo(std::uint32_t kind) { return demo::MakeDemoModel(kind); }

// Every cell comes back as the value it showed: names, numbers, and the bare
// numbers and empty cells of codes without a name.
template <class G>
void ExpectRoundTrip(std::span<const G> before, std::span<const G> after) {
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(&before[i]);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&after[i]);
    // The bytes from kGeneralCommonBytes on are compared as a whole, apart from the fields of the
    // sheet, and must stay as they were.
    EXPECT_EQ(std::memcmp(a + kGeneralCommonBytes, b + kGeneralCommonBytes, sizeof(G) - kGeneralCommonBytes), 0);
    for (const GenField& f : GeneralSheetFields()) {
      // These two kinds are not compared as stored fields: the row number and the joined name only
      // repeat what other columns or the position already say.
      if (f.kind == GenFieldKind::kIndex || f.kind == GenFieldKind::kFullName) continue;
      if (std::memcmp(a + f.offset, b + f.offset, f.width) == 0) continue;
      ++changed;
      std::uint32_t v = 0;
      // v has room for 4 bytes, so a sheet field compared here must not be wider than that.
      std::memcpy(&v, b + f.offset, f.width);
      ADD_FAILURE() << "general " << i << " " << f.caption << " became " << v;
    }
  }
  ::testing::Test::RecordProperty("changed_fields", changed);
}

class RoundTrip : public ::testing::TestWithParam<std::pair<std::uint32_t, const char*>> {};

TEST_P(RoundTrip, ExportSameListIdsImportKeepsTheModel) {
  const auto [kind, ext] = GetParam();
  if (!WorkbookFormatBuilt(ext)) GTEST_SKIP() << "built without the libraries of ." << ext;
  TempDir dir;
  const NameSources names = TestNames();
  auto m = Demo(kind);
  // The import writes into the model itself, so the copy has to be taken first.
  const auto before = std::make_unique<DataModel>(*m);
  const auto file = dir / (std::string("g.") + ext);
  SaveWorkbook(ExportGenerals(*m, names), file);
  auto list = SheetToImportList(ReadWorkbook(file));
  ASSERT_TRUE(list);
  // Each row is aimed at the record it was exported from; with other targets the comparison by
  // index below would mean nothing.
  SameAsListIds(*list);
  for (ImportRow& r : list->rows) r.ticked = true;
  const ImportResult r = ImportGenerals(*list, ImportOptions::All(), *m, names);
  EXPECT_EQ(r.namesCut, 0);
  EXPECT_EQ(r.invalidTargets, 0);
  // The kind asks for a model, while SecMode says which of the three arrays its generals are in.
  // Only that array is compared field by field.
  switch (m->SecMode) {
    case kModeScenario:
      EXPECT_EQ(r.imported, 850);
      ExpectRoundTrip<TLq7General>(before->Lq7General, m->Lq7General);
      break;
    case kModeSave:
      EXPECT_EQ(r.imported, 1000);
      ExpectRoundTrip<TLq7GeneralSave>(before->Lq7GeneralSave, m->Lq7GeneralSave);
      break;
    default:
      EXPECT_EQ(r.imported, 150);
      ExpectRoundTrip<TLq7E_General>(before->Lq7E_GeneralArr, m->Lq7E_GeneralArr);
  }
  // A second round changes nothing more.
  const auto once = std::make_unique<DataModel>(*m);
  SaveWorkbook(ExportGenerals(*m, names), file);
  list = SheetToImportList(ReadWorkbook(file));
  SameAsListIds(*list);
  for (ImportRow& row : list->rows) row.ticked = true;
  (void)ImportGenerals(*list, ImportOptions::All(), *m, names);
  EXPECT_TRUE(std::memcmp(&once->Lq7General, &m->Lq7General, sizeof m->Lq7General) == 0 &&
              std::memcmp(&once->Lq7GeneralSave, &m->Lq7GeneralSave, sizeof m->Lq7GeneralSave) == 0 &&
              std::memcmp(&once->Lq7E_GeneralArr, &m->Lq7E_GeneralArr, sizeof m->Lq7E_GeneralArr) == 0);
}

// Gives names such as "Scenario_xls"; GoogleTest accepts only letters, digits and underscores, and
// each pair must give a name of its own.
std::string RoundTripName(const ::testing::TestParamInfo<std::pair<std::uint32_t, const char*>>& info) {
  const char* kind = info.param.first == kKindScenario ? "Scenario" : info.param.first == kKindSave ? "Save" : "NewGenerals";
  return std::string(kind) + "_" + info.param.second;
}

// With the default special-skill table the ids 100 to 114 are all named
// "保留": each comes back as the id it was, every 特技 and 功阶 slot holding
// every id from 0 to 1023 in turn, through both file formats.
class SkillRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(SkillRoundTrip, EverySpecialSkillAndRankIdComesBack) {
  if (!WorkbookFormatBuilt(GetParam())) GTEST_SKIP() << "built without the libraries of ." << GetParam();
  TempDir dir;
  const NameSources names = DefaultNameSources(CodePages{950, 936});
  // Without a repeated name in the table this test would prove nothing, so it stops at once if the
  // names differ.
  ASSERT_EQ(names.SEffects[100].Name, names.SEffects[114].Name);  // the table repeats a name
  auto m = Demo(kKindScenario);
  // Each general takes the next seven numbers, one for each slot: general 1 gets 7 to 13, and
  // general 146 gets 1022, 1023 and then 0 to 4. With 850 generals that is 5950 numbers, so the
  // slots together pass through the whole range more than five times.
  const auto slotOf = [](std::size_t general, unsigned slot) { return (general * 7 + slot) % 1024; };
  for (std::size_t i = 0; i < m->Lq7General.size(); ++i) {
    TLq7General& g = m->Lq7General[i];
    SetSpecialSkill(g, static_cast<unsigned>(slotOf(i, 0)));
    const auto v = [&](unsigned k) { return static_cast<std::uint16_t>(slotOf(i, k)); };
    g.lpGJ1 = v(1);
    g.lpGJ2 = v(2);
    g.lpGJ3 = v(3);
    g.lpGJ4 = v(4);
    g.lpGJ5 = v(5);
    g.lpGJ6 = v(6);
  }
  const auto file = dir / (std::string("skills.") + GetParam());
  SaveWorkbook(ExportGenerals(*m, names), file);
  auto list = SheetToImportList(ReadWorkbook(file));
  ASSERT_TRUE(list);
  SameAsListIds(*list);
  for (ImportRow& r : list->rows) r.ticked = true;
  // The target is a copy that already holds the right codes, and that is what makes repeated names
  // work: a cell showing the stored code's name keeps the code. In a blank model each "保留" would
  // become the first entry of that name.
  auto after = std::make_unique<DataModel>(*m);
  EXPECT_EQ(ImportGenerals(*list, ImportOptions::All(), *after, names).imported, 850);
  int wrong = 0;
  for (std::size_t i = 0; i < m->Lq7General.size(); ++i) {
    const TLq7General& a = m->Lq7General[i];
    const TLq7General& b = after->Lq7General[i];
    EXPECT_EQ(SpecialSkillOf(b), slotOf(i, 0)) << "general " << i;
    EXPECT_EQ(b.b2, a.b2) << "general " << i << ": 舌战话题 shown as its number comes back whole";
    const std::array<std::uint16_t, 6> x{a.lpGJ1, a.lpGJ2, a.lpGJ3, a.lpGJ4, a.lpGJ5, a.lpGJ6};
    const std::array<std::uint16_t, 6> y{b.lpGJ1, b.lpGJ2, b.lpGJ3, b.lpGJ4, b.lpGJ5, b.lpGJ6};
    // Counts generals, not slots, and is checked once after the loop, so one fault does not print
    // hundreds of failures.
    wrong += x != y;
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, SkillRoundTrip, ::testing::Values("xls", "xlsx"));

// A name-table cell that shows the stored code's name keeps the code even
// where the table repeats the name; a changed name takes the first match; the
// same for 特技 after "舌战话题" rewrote b2.
TEST(GenImport, ANameShownForTheStoredCodeKeepsIt) {
  NameSources names = TestNames();
  names.SEffects[7].Name = names.SEffects[3].Name;  // 3 and 7 share a name
  const std::string shared = names.SEffects[3].Name;
  auto m = BlankModel(0);
  TLq7General& g = m->Lq7General[3];
  SetSpecialSkill(g, 7);
  g.lpGJ2 = 7;
  g.lpGJ3 = 7;
  // The blank topic rewrites b2, where the top bits of the skill id are, so the old id must be
  // known before that happens for 7 to survive. "功阶3" shows another name than the stored one and
  // is looked up afresh.
  ImportList l = OneRow({"特技", "舌战话题", "功阶2", "功阶3"}, {shared, "", shared, names.SEffects[5].Name});
  (void)GetLstToSec(l, ImportOptions::All(), ImportTarget<TLq7General>{m->Lq7General, 849, {}}, names);
  EXPECT_EQ(SpecialSkillOf(g), 7u);
  // The unary plus makes a plain value, so EXPECT_EQ takes no reference to the record's own
  // member.
  EXPECT_EQ(+g.lpGJ2, 7);
  EXPECT_EQ(+g.lpGJ3, 5);  // changed
  ImportList changed = OneRow({"功阶2"}, {shared});
  // The stored 9 has another name, so the shared name counts as a change and the search from the
  // start of the table stops at 3, never reaching 7.
  g.lpGJ2 = 9;
  (void)GetLstToSec(changed, ImportOptions::All(), ImportTarget<TLq7General>{m->Lq7General, 849, {}}, names);
  EXPECT_EQ(+g.lpGJ2, 3);  // a name that is not the stored one: the first match
}

// The command line's same ids follow the column captioned 编号, wherever it
// stands; a sheet without one gives no targets.
TEST(GenImport, SameIdColumnFollowsTheIdCaption) {
  ImportList l;
  l.captions = {"统率", "编号"};
  ImportRow r;
  l.SetText(r, 0, "5");
  l.SetText(r, 1, "0");
  l.rows.push_back(r);
  ASSERT_TRUE(SameAsIdColumn(l));
  EXPECT_EQ(l.rows[0].target, "0");
  // The caption in traditional characters is accepted as well. The target is cleared first, so the
  // "0" below cannot be left over from the first call.
  l.captions = {"统率", "編號"};
  l.rows[0].target.clear();
  ASSERT_TRUE(SameAsIdColumn(l));
  EXPECT_EQ(l.rows[0].target, "0");
  l.captions = {"统率", "武力"};
  // The mark shows that a sheet without an id column leaves the targets untouched instead of
  // clearing them.
  l.rows[0].target = "x";
  EXPECT_FALSE(SameAsIdColumn(l));
  EXPECT_EQ(l.rows[0].target, "x");
}

INSTANTIATE_TEST_SUITE_P(EachKind, RoundTrip,
                         ::testing::Values(std::pair{kKindScenario, "xls"}, std::pair{kKindSave, "xls"},
                                           std::pair{kKindNewGeneral, "xls"}, std::pair{kKindScenario, "xlsx"},
                                           std::pair{kKindSave, "xlsx"}, std::pair{kKindNewGeneral, "xlsx"}),
                         RoundTripName);

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

TEST(GenImportLimits, A65536RowSheetAndA100000CharacterCell) {
  TempDir dir;
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "名");
  // The ids run from 0 to 65534, one for each row under the header.
  for (std::size_t r = 1; r < 65536; ++r) s.SetNumber(0, r, static_cast<double>(r - 1));
  const std::string huge(100000, 'x');
  s.SetText(1, 1, huge);
  std::vector<const char*> files;
  if (WorkbookFormatBuilt("xls")) {
    SaveWorkbook(s, dir / "big.xls");  // the cell is cut to the 32,767 characters a BIFF8 string holds
    files.push_back("big.xls");
  }
  if (WorkbookFormatBuilt("xlsx")) {
    EXPECT_THROW(SaveWorkbook(s, dir / "big.xlsx"), ExchangeError);  // the library refuses it
    EXPECT_FALSE(std::filesystem::exists(dir / "big.xlsx"));
    // The text is shortened to the most an Excel cell may hold, so that the xlsx file can be
    // written at all. The xls file is saved before this and gets the full 100000 characters.
    s.SetText(1, 1, std::string(32767, 'x'));
    SaveWorkbook(s, dir / "big.xlsx");
    files.push_back("big.xlsx");
  }
  if (files.empty()) GTEST_SKIP() << "built without the spreadsheet libraries";
  for (const char* f : files) {
    SCOPED_TRACE(f);
    auto list = SheetToImportList(ReadWorkbook(dir / f));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 65535u);
    SameAsListIds(*list);
    for (ImportRow& r : list->rows) r.ticked = true;
    auto m = BlankModel(0);
    const ImportResult r = ImportGenerals(*list, ImportOptions::All(), *m, TestNames());
    EXPECT_EQ(r.imported, 850);
    // Only ids 0 to 849 exist in a scenario, so the other 64685 rows are marked as invalid while
    // the 850 are still imported.
    EXPECT_EQ(r.invalidTargets, 65535 - 850);
    // Only row 1 has a name, and it is cut to the four bytes of the field. The other rows have an
    // empty cell there and are not counted.
    EXPECT_EQ(r.namesCut, 1);
    EXPECT_EQ(DecodeGameField(m->Lq7General[0].Name, 3, kCp), "xxxx");
  }
  // Both read the cell cut to 1,024 characters and marked as cut.
  for (const char* f : files) EXPECT_EQ(ReadWorkbook(dir / f).At(1, 1), std::string(1024, 'x') + "\u2026") << f;
}

}  // namespace
}  // namespace corvane::test

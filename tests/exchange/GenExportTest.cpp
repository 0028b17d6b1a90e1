// The sheet of a file's generals: its size, captions and the cell rules.
#include <gtest/gtest.h>

#include "exchange/ExchangeError.h"
#include "exchange/GenExport.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

// Takes the column first although the rows are the outer index. Rows may be shorter than the sheet
// is wide, so a position outside them counts as a blank cell. The blank is static so that the
// returned reference outlives the call.
const SheetCell& CellOf(const Worksheet& s, std::size_t col, std::size_t row) {
  static const SheetCell blank;
  if (row >= s.rows.size() || col >= s.rows[row].size()) return blank;
  return s.rows[row][col];
}

// The kind is checked as well as the text, so an expected "" means a text cell with nothing in it,
// not a kBlank cell.
void ExpectText(const Worksheet& s, std::size_t col, std::size_t row, const std::string& text) {
  const SheetCell& c = CellOf(s, col, row);
  EXPECT_EQ(c.kind, SheetCell::kText) << "col " << col << " row " << row;
  EXPECT_EQ(c.text, text) << "col " << col << " row " << row;
}

// Comparing doubles exactly is fine here, since the small whole numbers in use have exact double
// values.
void ExpectNumber(const Worksheet& s, std::size_t col, std::size_t row, double v) {
  const SheetCell& c = CellOf(s, col, row);
  EXPECT_EQ(c.kind, SheetCell::kNumber) << "col " << col << " row " << row;
  EXPECT_EQ(c.number, v) << "col " << col << " row " << row;
}

TEST(GenExport, RowCountsAndHeaderOfEachKind) {
  const NameSources names = TestNames();
  // Each count is the number of records plus the header row: 850, 1000 and 150 generals give 851,
  // 1001 and 151. The width is 109 columns for all three.
  for (auto [mode, rows] : {std::pair{0, 851u}, {1, 1001u}, {3, 151u}}) {
    auto m = BlankModel(mode);
    const Worksheet s = ExportGenerals(*m, names);
    EXPECT_EQ(s.rows.size(), rows) << mode;
    ASSERT_EQ(s.rows[0].size(), 109u);
    EXPECT_EQ(s.ColumnCount(), 109u);
  }
  // Mode 2 gives no sheet of generals, and the export throws instead of returning an empty one.
  auto m = BlankModel(2);
  EXPECT_THROW((void)ExportGenerals(*m, names), ExchangeError);
}

TEST(GenExport, HeaderCaptionsAtTheirColumns) {
  const auto m = BlankModel(0);
  const Worksheet s = ExportGenerals(*m, TestNames());
  // Columns count from 0, so "lp35" at 108 is the last of the 109. A field added to or removed
  // from the middle of the sheet shifts the captions after it and shows up here.
  const std::vector<std::pair<int, const char*>> expected{
      {0, "编号"},     {1, "姓名"},       {2, "姓"},     {5, "头像"},     {11, "血缘"},   {18, "亲近武将1"},
      {27, "厌恶武将5"}, {28, "军团"},   {33, "登场预定君主"}, {36, "枪兵适性"}, {41, "水军适性"}, {47, "统率变动"},
      {53, "特技"},     {54, "舌战话题"}, {62, "战略倾向"}, {64, "3D"},     {73, "武器左"},  {74, "武器右"},
      {76, "头像变更年龄"}, {77, "功阶1"}, {82, "功阶6"},  {83, "lp1C"},    {87, "lp20"},   {108, "lp35"}};
  for (auto [col, caption] : expected) ExpectText(s, col, 0, caption);
}

TEST(GenExport, CellRules) {
  auto m = BlankModel(0);
  NameSources names = TestNames();
  names.SEffects[260].Name = "测试特技";
  names.SEffects[7].Name = "功阶特技";
  TLq7General& g = m->Lq7General[3];
  demo::PutText(g.SurName, "张");
  demo::PutText(g.Name, "飞");
  g.Sex = 1;
  g.Debut = -5;
  g.Father = 900;  // beyond the scenario's last index
  g.Mother = 2;
  // The skill id is split: the low eight bits are in SEffect and the top two in bits 2 and 3 of
  // b2. With SEffect 4 and b2 4 that is 1 * 256 + 4 = 260, the entry named above, while column 54
  // shows the whole b2 as "4".
  g.SEffect = 4;
  g.b2 = 4;
  g.lpGJ1 = 7;
  g.TheCity = 0;
  g.LocalCity = 200;
  g.lp1C = 28;
  g.CG = 1234;
  // Two codes without a name behave differently: 255 stands for none and gives an empty text,
  // while 7 is shown as its bare number.
  m->Lq7General[4].Sex = 255;
  m->Lq7General[5].Sex = 7;
  m->Lq7General[5].SEffect = 255;
  m->Lq7General[5].b2 = 0x0E;  // skill bits set: id 1023; debate byte 14

  const Worksheet s = ExportGenerals(*m, names);
  // Row 0 is the header, so general 3 stands in row 4, and generals 4 and 5 in rows 5 and 6.
  const std::size_t r = 4;
  ExpectNumber(s, 0, r, 3);
  ExpectText(s, 1, r, "张飞");
  ExpectText(s, 2, r, "张");
  ExpectText(s, 3, r, "飞");
  ExpectNumber(s, 5, r, 1234);
  ExpectText(s, 6, r, "女");
  ExpectNumber(s, 7, r, -5);
  ExpectText(s, 12, r, "");
  ExpectText(s, 13, r, "甲2");
  ExpectText(s, 29, r, names.CityNames[0]);
  ExpectText(s, 30, r, "200");
  ExpectText(s, 53, r, "测试特技");
  ExpectText(s, 54, r, "4");
  ExpectText(s, 77, r, "功阶特技");
  ExpectNumber(s, 83, r, 28);
  ExpectText(s, 6, 5, "");
  ExpectText(s, 6, 6, "7");
  ExpectText(s, 53, 6, "");
  ExpectText(s, 54, 6, "14");
}

TEST(GenExport, CorpsShowsTheLeaderOrStaysBlank) {
  auto m = BlankModel(0);
  // General 0 belongs to corps 2, whose leader is general 7, so its cell shows that general's
  // name. Ids 255 and 47 lead to no leader and leave the cell itself blank, not an empty text.
  m->Lq7Corps[2].Leader = 7;
  m->Lq7General[0].CorpsID = 2;
  m->Lq7General[1].CorpsID = 255;
  m->Lq7General[2].CorpsID = 47;
  const Worksheet s = ExportGenerals(*m, TestNames());
  ExpectText(s, 28, 1, "甲7");
  EXPECT_EQ(CellOf(s, 28, 2).kind, SheetCell::kBlank);
  EXPECT_EQ(CellOf(s, 28, 3).kind, SheetCell::kBlank);

  auto save = BlankModel(1);
  // In a save the corps sits one level deeper, inside the Corps member, and the leader may be any
  // index up to 999.
  save->Lq7CorpsSave[1].Corps.Leader = 999;
  save->Lq7GeneralSave[0].CorpsID = 1;
  ExpectText(ExportGenerals(*save, TestNames()), 28, 1, "甲999");

  // Mode 3 does no corps lookup: the stored id is written as a number, even 255.
  auto edit = BlankModel(3);
  edit->Lq7E_GeneralArr[0].CorpsID = 255;
  edit->Lq7E_GeneralArr[1].CorpsID = 3;
  const Worksheet e = ExportGenerals(*edit, TestNames());
  ExpectNumber(e, 28, 1, 255);
  ExpectNumber(e, 28, 2, 3);
}

TEST(GenExport, AFreshSheetKeepsNoRowsOfAnEarlierExport) {
  const NameSources names = TestNames();
  Worksheet s = ExportGenerals(*BlankModel(1), names);
  // The same sheet goes from 1001 rows down to 151, so the export must clear it first. 149 is the
  // last index, not the count. The temporary model behind the span lives until the call has
  // finished.
  ExportGenToXls(s, std::span<const TLq7E_General>(BlankModel(3)->Lq7E_GeneralArr), 149, names);
  EXPECT_EQ(s.rows.size(), 151u);
}

}  // namespace
}  // namespace corvane::test

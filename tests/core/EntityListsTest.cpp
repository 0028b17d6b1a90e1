/*
 * Checks the tables that turn a data model into rows of display text, for generals, items,
 * buildings, positions and the global scenario data. A test takes a demo model, in some cases
 * plants boundary values in it, builds a ListTable with a set of names or code pages, and compares
 * cells by row and column. Planted values must go in before the table is built, because the cells
 * hold finished strings. Building a list of generals also refills names.GenFullNameList for that
 * model, and later expectations read the names from there.
 */
#include "core/EntityLists.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/GeneralFunctions.h"
#include "demo/DemoFiles.h"

namespace corvane {
namespace {

// Both pairs start with 950 and differ only in the second number, which decides whether names come
// out in simplified (936) or traditional (950) characters.
constexpr CodePages kSimplified{950, 936};
constexpr CodePages kTraditional{950, 950};

// The text of a column of a row, counting the caption as column 0.
const std::string& Cell(const ListTable& t, int row, int column) {
  // subItems starts at column 1, so column 15 is subItems[14]. at() throws on a bad index, which
  // fails the test instead of reading outside the row. The result refers into the table, so a
  // temporary table lasts only to the end of the full expression that uses it.
  return column == 0 ? t.rows.at(row).caption : t.rows.at(row).subItems.at(static_cast<std::size_t>(column - 1));
}

int ColumnOf(const ListTable& t, const std::string& caption) {
  for (std::size_t i = 0; i < t.columns.size(); ++i)
    if (t.columns[i].caption == caption) return static_cast<int>(i);
  // The function returns a value, so gtest's fatal macros cannot be used here. The failure is
  // recorded and the caller goes on with the caption column.
  ADD_FAILURE() << "no column " << caption;
  return 0;
}

class GeneralListTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so edits to this model and these names do not reach
  // the next test.
  std::unique_ptr<DataModel> scen = demo::MakeDemoModel(kKindScenario);
  NameSources names = DefaultNameSources(kSimplified);
};

TEST_F(GeneralListTest, ScenarioListHasEveryGeneralAndColumn) {
  const ListTable t = GenToLst(*scen, names);
  ASSERT_EQ(t.columns.size(), 38u);
  ASSERT_EQ(t.rows.size(), 850u);
  // 38 columns are one caption plus 37 sub-items. The sizes are asserted, not merely expected,
  // since the cells read below depend on them.
  for (const ListRow& r : t.rows) ASSERT_EQ(r.subItems.size(), 37u);
  EXPECT_EQ(t.columns[0].caption, "编号");
  EXPECT_EQ(t.columns[0].kind, kColNumber);
  EXPECT_EQ(t.columns[1].kind, kColText);
  EXPECT_EQ(t.columns[37].caption, "死亡年");
  EXPECT_EQ(Cell(t, 849, 0), "849");
  EXPECT_EQ(Cell(t, 0, 1), "东岚青远");
  EXPECT_EQ(Cell(t, 1, 1), "川伷");
  ASSERT_EQ(names.GenFullNameList.size(), 850u);
  EXPECT_EQ(names.GenFullNameList[0], "东岚青远");
  // Sum of the five abilities.
  const TLq7General& g = scen->Lq7General[20];
  EXPECT_EQ(Cell(t, 20, 15), std::to_string(g.GovernV + g.ForceV + g.IntellectV + g.PoliticV + g.CharmV));
}

TEST_F(GeneralListTest, CodedColumnsFollowTheDisplayRules) {
  auto& gens = scen->Lq7General;
  // 8 and 9 lie on both sides of the end of the worded values: 8 shows a word, 9 falls back to its
  // digits.
  gens[30].b1 = 8;
  gens[31].b1 = 9;
  gens[32].Sex = 255;
  SetSpecialSkill(gens[33], 7);
  // Only the combination and the description of entry 7 are replaced. The skill's name stays the
  // default one, so a mix-up among the three skill columns would show.
  names.SEffects[7].SEffectZH = "a+b";
  names.SEffects[7].Text = "说明七";
  gens[33].lpGJ2 = 1023;
  gens[33].lpGJ3 = 148;
  const ListTable t = GenToLst(*scen, names);
  struct Case {
    int row;
    const char* column;
    std::string text;
  };
  // This array must follow GenToLst: it copies its expected commander and ruler names from the
  // list that call fills. Row 3 covers a skill number without a name, shown as the word for skill
  // followed by 300.
  const Case cases[] = {
      {6, "势力", ""},                          // no corps
      {6, "军团", ""},
      {7, "势力", ""},                          // the corps' force number is out of range
      {7, "军团", names.GenFullNameList[47]},   // but its commander is shown
      {12, "势力", names.GenFullNameList[12]},  // corps 12 -> force 12 -> ruler 12
      {8, "所属", ""},                          // 65535
      {9, "所属", "120"},                       // beyond the base names
      {0, "所属", "襄平"},
      {10, "枪兵", "16"},
      {11, "枪兵", ""},
      {20, "枪兵", "Ｃ"},
      {30, "身份", "死亡"},
      {31, "身份", "9"},
      {32, "性别", ""},
      {4, "特技", ""},
      {4, "特技组合", ""},
      {4, "特技说明", ""},
      {4, "功阶1", ""},                         // 65535
      {33, "特技", "搬运"},
      {33, "特技组合", "a+b"},
      {33, "特技说明", "说明七"},
      {33, "功阶2", ""},                        // 1023
      {33, "功阶3", "军魂"},
      {3, "特技", "特技300"},
      {12, "强势ID", "13"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(t, c.row, ColumnOf(t, c.column)), c.text) << c.row << " " << c.column;
}

TEST_F(GeneralListTest, SaveListUsesTheSaveForcesAndCorps) {
  auto save = demo::MakeDemoModel(kKindSave);
  // General 999 exists among the 1000 of a save but not among a scenario's 850, so the name
  // appears only if the list of names was rebuilt for the save.
  save->Lq7CorpsSave[12].Corps.Leader = 999;
  const ListTable t = GenSaveToLst(*save, names);
  ASSERT_EQ(t.rows.size(), 1000u);
  EXPECT_EQ(Cell(t, 12, ColumnOf(t, "军团")), names.GenFullNameList[999]);
  EXPECT_EQ(names.GenFullNameList.size(), 1000u);
  // One row rebuilt alone equals the row of the whole list.
  const ListRow row = GeneralRow(*save, names, kModeSave, 12);
  EXPECT_EQ(row.subItems, t.rows[12].subItems);
}

TEST_F(GeneralListTest, NewGeneralRowsShowRawCorpsAndCarryTheSkillId) {
  auto made = demo::MakeDemoModel(kKindNewGeneral);
  const ListTable t = GenEditToLst(*made, names);
  ASSERT_EQ(t.rows.size(), 150u);
  EXPECT_EQ(Cell(t, 4, ColumnOf(t, "势力")), "");
  EXPECT_EQ(Cell(t, 4, ColumnOf(t, "军团")), "4");
  EXPECT_EQ(Cell(t, 5, ColumnOf(t, "军团")), "") << "255 shows nothing";
  // One value more than a scenario row's 37. The extra last one holds the bare skill number, here
  // 300.
  ASSERT_EQ(t.rows[3].subItems.size(), 38u);
  EXPECT_EQ(t.rows[3].subItems.back(), "300");
  EXPECT_EQ(GeneralRow(*made, names, kModeNewGeneral, 3).subItems, t.rows[3].subItems);
}

TEST_F(GeneralListTest, NamesFollowTheSystemCodePage) {
  NameSources traditional = DefaultNameSources(kTraditional);
  EXPECT_EQ(Cell(GenToLst(*scen, traditional), 0, 1), "東嵐青遠");
  EXPECT_EQ(Cell(GenToLst(*scen, names), 0, 1), "东岚青远");
}

TEST(ItemList, VariantsShowHolderAndCodes) {
  NameSources names = DefaultNameSources(kSimplified);
  auto scen = demo::MakeDemoModel(kKindScenario);
  // 0 is a real general, the first one, and must not be taken for "no holder".
  scen->Lq7Items[5].HoldGeneral = 0;
  // A scenario has generals 0 to 849, so 900 gives an empty cell. The save below has 1000 generals
  // and shows a name for the same number.
  scen->Lq7Items[6].HoldGeneral = 900;
  scen->Lq7Items[7].ItemState = 3;
  const ListTable t = ItemsToLst(*scen, names);
  ASSERT_EQ(t.columns.size(), 17u);
  ASSERT_EQ(t.rows.size(), 50u);
  EXPECT_EQ(Cell(t, 0, 1), "岚川霁月青锋") << "twelve bytes, ended by the byte after the field";
  EXPECT_EQ(Cell(t, 1, 2), "") << "item kind 255";
  EXPECT_EQ(Cell(t, 8, 2), "名马");
  EXPECT_EQ(Cell(t, 5, 4), "东岚青远");
  EXPECT_EQ(Cell(t, 6, 4), "") << "beyond the scenario's generals";
  EXPECT_EQ(Cell(t, 7, 6), "3");
  EXPECT_EQ(Cell(t, 2, 10), "特技300");
  // Two different numbers mean no skill here: 1023 and 65535 both leave the cell empty, whereas
  // 300 above is shown.
  EXPECT_EQ(Cell(t, 3, 10), "") << "1023";
  EXPECT_EQ(Cell(t, 0, 10), "") << "65535";

  auto save = demo::MakeDemoModel(kKindSave);
  save->Lq7ItemsSave[6].HoldGeneral = 900;
  const ListTable s = ItemsSaveToLst(*save, names);
  ASSERT_EQ(s.rows.size(), 100u);
  EXPECT_NE(Cell(s, 6, 4), "");
  EXPECT_EQ(ItemRow(*save, names, kModeSave, 6).subItems, s.rows[6].subItems);

  auto made = demo::MakeDemoModel(kKindNewGeneral);
  // In the other two lists the holder is looked up as a name; here even 65535 must come through as
  // digits.
  made->Lq7E_ItemsArr[1].Item.HoldGeneral = 65535;
  const ListTable e = ItemsEditToLst(*made, names);
  ASSERT_EQ(e.rows.size(), 49u);
  EXPECT_EQ(Cell(e, 1, 4), "65535") << "the new-general file shows the raw number";
}

TEST(OtherLists, BuildingsSortAsTextAndPositionsByNumber) {
  NameSources names = DefaultNameSources(kSimplified);
  auto scen = demo::MakeDemoModel(kKindScenario);
  const ListTable b = BuildingToLst(scen->Lq7Building, names);
  ASSERT_EQ(b.rows.size(), 87u);
  // The kind decides how a column sorts: as text "10" comes before "9", as numbers after it.
  for (const ListColumn& c : b.columns) EXPECT_EQ(c.kind, kColText) << c.caption;
  EXPECT_EQ(Cell(b, 86, 1), "巫县港");
  const ListTable p = SecSelToLst(scen->Lq7SecSel, names);
  ASSERT_EQ(p.rows.size(), 42u);
  EXPECT_EQ(p.columns[2].kind, kColNumber);
  EXPECT_EQ(Cell(p, 1, 1), "北平");
  EXPECT_EQ(Cell(p, 1, 2), std::to_string(scen->Lq7SecSel[1].x));
}

class GlobalListTest : public ::testing::Test {
 protected:
  std::unique_ptr<DataModel> m = demo::MakeDemoModel(kKindGlobalScenario);
  // This reference must be declared after m, because members are initialised in the order of their
  // declaration and it is bound through the pointer.
  const TLq7_ScenarioInfo& s = m->Lq7_ScenarioInfo;
};

TEST_F(GlobalListTest, ScenarioListNumbersAllNineHundredSeventyRows) {
  const ListTable t = ScenarioToLst(s, kSimplified);
  ASSERT_EQ(t.rows.size(), 970u);
  // The numbering runs on across the groups: the first state is row 87 and keeps the caption 87
  // instead of starting again at 0.
  for (std::size_t i = 0; i < t.rows.size(); ++i) ASSERT_EQ(t.rows[i].caption, std::to_string(i));
  EXPECT_EQ(Cell(t, 0, 3), "城市");
  // Texts here run to the first NUL of the whole entry, past a full name field.
  EXPECT_EQ(Cell(t, 0, 1), "岚川演示城市十六");
  EXPECT_EQ(Cell(t, 87, 1), "幽州");
  EXPECT_EQ(Cell(t, 1, 1), "北平");
  EXPECT_EQ(Cell(t, 0, 2), "") << "cities have no second text";
  EXPECT_EQ(Cell(t, 87, 3), "州");
  EXPECT_EQ(Cell(t, 87, 2), "州说明00");
  EXPECT_EQ(Cell(t, 969, 3), "能力");
  EXPECT_EQ(Cell(t, 969, 1), "能力97");
}

TEST_F(GlobalListTest, StatesAndCitiesShowEmptyForOutOfRangeLinks) {
  const ListTable states = StateInfoToLst(s, kSimplified);
  ASSERT_EQ(states.rows.size(), 12u);
  EXPECT_EQ(Cell(states, 0, 1), "幽州");
  EXPECT_EQ(Cell(states, 0, 2), "河北");
  EXPECT_EQ(Cell(states, 4, 2), "") << "region 6";
  EXPECT_EQ(Cell(states, 0, 3), "冀州");
  EXPECT_EQ(Cell(states, 0, 5), "");
  // Neighbour names are plain BIG5: traditional characters even on a simplified system.
  EXPECT_EQ(Cell(states, 2, 3), "兗予");

  const ListTable cities = CityInfoToLst(s, kSimplified);
  ASSERT_EQ(cities.rows.size(), 42u);
  EXPECT_EQ(Cell(cities, 0, 1), "岚川演示城市十六");
  EXPECT_EQ(Cell(cities, 1, 2), "冀州");
  EXPECT_EQ(Cell(cities, 3, 2), "") << "state 255";
  // There are 12 states, numbered 0 to 11, so 12 is the first number out of range; 255 in the row
  // before is far beyond it.
  EXPECT_EQ(Cell(cities, 4, 2), "") << "state 12";
  EXPECT_EQ(Cell(cities, 1, 3), "蓟");
  // Columns 3 to 8 hold a city's six links. City 7 has none to show, and each cell must still
  // exist, or at() would throw.
  for (int k = 3; k <= 8; ++k) EXPECT_EQ(Cell(cities, 7, k), "");

  const ListTable passes = PassInfoToLst(s, kSimplified);
  ASSERT_EQ(passes.rows.size(), 10u);
  EXPECT_EQ(Cell(passes, 2, 1), "");
  EXPECT_EQ(PortInfoToLst(s, kSimplified).rows.size(), 35u);
}

TEST(ListByName, OffersTheListsOfTheOpenMode) {
  NameSources names = DefaultNameSources(kSimplified);
  auto scen = demo::MakeDemoModel(kKindScenario);
  EXPECT_TRUE(ListByName("generals", *scen, names));
  EXPECT_TRUE(ListByName("selection", *scen, names));
  // An unknown name and a list that the open model does not offer give the same false result, with
  // no exception.
  EXPECT_FALSE(ListByName("states", *scen, names));
  EXPECT_FALSE(ListByName("nonsense", *scen, names));
  auto made = demo::MakeDemoModel(kKindNewGeneral);
  EXPECT_FALSE(ListByName("buildings", *made, names));
}

}  // namespace
}  // namespace corvane

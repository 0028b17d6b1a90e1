// The record editors as the main window opens them: double clicks and
// 多项修改 on the lists, 剧本年份 and 适性名称 from the menus, the rows
// refreshed after OK and the 保存 command enabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>
#include <numeric>

#include "core/GameText.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ListFixtures.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::Child;
using test::ModalDriver;
using test::Type;

constexpr int kColName = 1;
constexpr int kColPersonality = 25;  // 相性 of the general list

class EditorsInMainWindowTest : public ::testing::Test {
 protected:
  EditorsInMainWindowTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }

  void Open(const char* name) {
    window->OpenDataFile(QString::fromStdU16String((dir / name).u16string()));
    ASSERT_TRUE(prompt.entries().empty());
  }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  ListView* List(ListId id) const { return window->List(id); }
  bool SaveEnabled() const { return Action("mniSave")->isEnabled(); }
  static const std::string& Cell(const ListView* list, int row, int column) {
    return list->table().rows.at(static_cast<std::size_t>(row)).subItems.at(static_cast<std::size_t>(column - 1));
  }
  /// Double-clicks `list` with `rows` selected; `action` fills and closes the editor.
  int DoubleClick(ListView* list, std::vector<int> rows, std::function<void(QWidget*)> action) {
    list->selectFoundRows(rows);
    ModalDriver driver(std::move(action));
    emit list->doubleClicked(list->model()->index(rows.front(), 0));
    return driver.seen();
  }
  static void ClickOk(QWidget* dialog) { Child<QPushButton>(dialog, "btnOK")->click(); }
  static void ClickCancel(QWidget* dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); }

  test::TempDir dir;
  AppContext app;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

// The list is sorted descending first, so row positions are not record
// indices; after the change the whole list shows the data again, in the
// order and with the selection it had, so a name changed behind the list's
// back shows too.
TEST_F(EditorsInMainWindowTest, GeneralEditorRefreshesTheSelectedRowsFromForceToDeath) {
  Open(demo::kDemoScenario);
  ListView* gens = List(ListId::lvGen);
  gens->columnClick(0);
  const int row3 = test::RowOf(*gens, "3");
  const int row5 = test::RowOf(*gens, "5");
  ASSERT_EQ(row3, 846);
  const std::string name5 = Cell(gens, row5, kColName);
  demo::PutText(window->document().model().Lq7General[5].SurName, "川");
  const auto seen = DoubleClick(gens, {row5, row3}, [](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmGeneral"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("武将信息【多选修改】"));
    Type(Child<QLineEdit>(dialog, "edtPersonality"), QStringLiteral("201"));
    ClickOk(dialog);
  });
  ASSERT_EQ(seen, 1);
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(window->document().model().Lq7General[3].Personality, 201);
  EXPECT_EQ(window->document().model().Lq7General[5].Personality, 201);
  EXPECT_EQ(Cell(gens, row3, kColPersonality), "201");
  EXPECT_EQ(Cell(gens, row5, kColPersonality), "201");
  EXPECT_NE(Cell(gens, row5, kColName), name5);
  EXPECT_EQ(Cell(gens, row5, kColName).rfind("川", 0), 0u);
  EXPECT_EQ(gens->selectedRowPositions(), (std::vector<int>{std::min(row3, row5), std::max(row3, row5)}));
  EXPECT_NE(Cell(gens, test::RowOf(*gens, "4"), kColPersonality), "201");
}

// Twenty rows: the list is built once for the refresh. A new-general row also
// carries its special-skill id beyond its columns.
TEST_F(EditorsInMainWindowTest, ManyNewGeneralRowsAreRefreshed) {
  Open(demo::kDemoNewGeneral);
  ListView* gens = List(ListId::lvGen);
  std::vector<int> rows(20);
  std::iota(rows.begin(), rows.end(), 100);
  DoubleClick(gens, rows, [](QWidget* dialog) {
    test::Choose(Child<QComboBox>(dialog, "cbbSEffect"), 300);
    Type(Child<QLineEdit>(dialog, "edtForceV"), QStringLiteral("99"));
    ClickOk(dialog);
  });
  const std::string skill = app.names.SEffects[300].Name;
  for (int row : rows) {
    const ListRow& r = gens->table().rows[static_cast<std::size_t>(row)];
    EXPECT_EQ(r.subItems.at(10), "99") << row;   // 武力
    EXPECT_EQ(r.subItems.at(25), skill) << row;  // 特技
    EXPECT_EQ(r.subItems.back(), "300") << row;  // the hidden id
    EXPECT_EQ(window->document().model().Lq7E_GeneralArr[static_cast<std::size_t>(row)].ForceV, 99);
  }
  EXPECT_NE(gens->table().rows[99].subItems.at(10), "99");
}

TEST_F(EditorsInMainWindowTest, CancelChangesNothing) {
  Open(demo::kDemoScenario);
  const auto before = test::BytesOf(window->document().model().Lq7General);
  ListView* gens = List(ListId::lvGen);
  const std::string expectedTitle = "武将信息【" + Cell(gens, 2, kColName) + "】";
  DoubleClick(gens, {2}, [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), expectedTitle);
    Type(Child<QLineEdit>(dialog, "edtLoyal"), QStringLiteral("1"));
    ClickCancel(dialog);
  });
  EXPECT_EQ(test::BytesOf(window->document().model().Lq7General), before);
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(EditorsInMainWindowTest, ItemEditorFromThePopupRefreshesCgToLp32) {
  Open(demo::kDemoScenario);
  ListView* items = List(ListId::lvItems);
  const std::string name = Cell(items, 6, kColName);
  demo::PutText(window->document().model().Lq7Items[6].ItemName, "新名");
  items->selectFoundRows(std::vector<int>{6});
  auto* actions = window->findChild<ListPopupActions*>();
  ASSERT_NE(actions, nullptr);
  actions->setPopupList(items);
  ModalDriver driver([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmItems"));
    Type(Child<QLineEdit>(dialog, "edtCG"), QStringLiteral("201"));
    Type(Child<QLineEdit>(dialog, "edtlp32"), QStringLiteral("202"));
    ClickOk(dialog);
  });
  Action("mniUpdate")->trigger();
  ASSERT_EQ(driver.seen(), 1);
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(Cell(items, 6, 7), "201");   // CG
  EXPECT_EQ(Cell(items, 6, 16), "202");  // lp32
  EXPECT_EQ(Cell(items, 6, kColName), "新名");  // the list shows the data as it now is
}

// A save's building list shows the save's buildings: the editor writes those.
TEST_F(EditorsInMainWindowTest, BuildingEditorWritesTheSavesBuildings) {
  Open(demo::kDemoSavePlain);
  const auto scenarioBuildings = test::BytesOf(window->document().model().Lq7Building);
  ListView* buildings = List(ListId::lvBuilding);
  DoubleClick(buildings, {4, 5}, [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("建筑物信息【多选修改】"));
    Type(Child<QLineEdit>(dialog, "edtX"), QStringLiteral("7"));
    ClickOk(dialog);
  });
  EXPECT_EQ(window->document().model().Lq7BuildingSave[4].X, 7);
  EXPECT_EQ(window->document().model().Lq7BuildingSave[5].X, 7);
  EXPECT_EQ(test::BytesOf(window->document().model().Lq7Building), scenarioBuildings);
  EXPECT_EQ(Cell(buildings, 5, 5), "7");
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(EditorsInMainWindowTest, EnterOnARowOpensItsEditorLikeADoubleClick) {
  Open(demo::kDemoScenario);
  ListView* positions = List(ListId::lvSecSel);
  positions->selectFoundRows(std::vector<int>{8});
  positions->setCurrentIndex(positions->model()->index(8, 0));
  ModalDriver driver([](QWidget* dialog) {
    Type(Child<QLineEdit>(dialog, "edtY"), QStringLiteral("60001"));
    ClickOk(dialog);
  });
  QTest::keyClick(positions, Qt::Key_Return);
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(window->document().model().Lq7SecSel[8].y, 60001);
}

TEST_F(EditorsInMainWindowTest, SelectionPositionRowsAreRefreshed) {
  Open(demo::kDemoScenario);
  ListView* positions = List(ListId::lvSecSel);
  DoubleClick(positions, {8}, [](QWidget* dialog) {
    Type(Child<QLineEdit>(dialog, "edtY"), QStringLiteral("60000"));
    ClickOk(dialog);
  });
  EXPECT_EQ(window->document().model().Lq7SecSel[8].y, 60000);
  EXPECT_EQ(Cell(positions, 8, 3), "60000");
}

TEST_F(EditorsInMainWindowTest, RenamingAPassRebuildsTheScenarioList) {
  Open(demo::kDemoGlobalScenario);
  ListView* passes = List(ListId::lvPassInfo);
  DoubleClick(passes, {1}, [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("关隘【虎牢关】"));
    auto* name = Child<QLineEdit>(dialog, "edtName");
    Type(name, QStringLiteral("新关"));
    QTest::keyClick(name, Qt::Key_Return);  // Enter is OK here
  });
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(Cell(passes, 1, kColName), "新关");
  EXPECT_EQ(Cell(List(ListId::lvScenario), 43, kColName), "新关");  // cities 0..41, then the passes
}

TEST_F(EditorsInMainWindowTest, CityRowsAndTheScenarioListFollowTheCityEditor) {
  Open(demo::kDemoGlobalScenario);
  ListView* cities = List(ListId::lvCityInfo);
  DoubleClick(cities, {2, 3}, [](QWidget* dialog) {
    Type(Child<QLineEdit>(dialog, "edtCityName"), QStringLiteral("新城"));
    test::Choose(Child<QComboBox>(dialog, "cbbStateC"), 12);  // 无
    ClickOk(dialog);
  });
  for (int row : {2, 3}) {
    EXPECT_EQ(Cell(cities, row, kColName), "新城");
    EXPECT_EQ(Cell(cities, row, 2), "");
  }
  EXPECT_EQ(Cell(List(ListId::lvScenario), 3, kColName), "新城");
}

TEST_F(EditorsInMainWindowTest, StateRowsAreRefreshed) {
  Open(demo::kDemoGlobalScenario);
  ListView* states = List(ListId::lvStateInfo);
  DoubleClick(states, {0}, [](QWidget* dialog) {
    test::Choose(Child<QComboBox>(dialog, "cbbLState5"), 11);
    ClickOk(dialog);
  });
  EXPECT_EQ(window->document().model().Lq7_ScenarioInfo.Lq7S_StateInfo[0].LState5, 11);
  EXPECT_EQ(Cell(states, 0, 7), DecodePlainBig5(window->document().model().Lq7_ScenarioInfo.Lq7S_StateInfo[11].Name, 3, app.names.cp));
}

// Only a change is a change: 取消 (or Esc) leaves the file unmodified.
TEST_F(EditorsInMainWindowTest, ScenarioYearMarksAChangeOnlyWhenOneWasMade) {
  Open(demo::kDemoScenario);
  ModalDriver cancel([](QWidget* dialog) {
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmGlobal"));
    Type(Child<QLineEdit>(dialog, "edtBenYear"), QStringLiteral("300"));
    ClickCancel(dialog);
  });
  Action("mniSecYear")->trigger();
  ASSERT_EQ(cancel.seen(), 1);
  EXPECT_EQ(+window->document().model().Lq7Global.BenYear, 190);
  EXPECT_FALSE(SaveEnabled());

  ModalDriver ok([](QWidget* dialog) {
    Type(Child<QLineEdit>(dialog, "edtMaxYear"), QStringLiteral("-3"));
    ClickOk(dialog);
  });
  Action("mniSecYear")->trigger();
  EXPECT_EQ(window->document().model().Lq7Global.MaxYear, -3);
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(EditorsInMainWindowTest, ScenarioYearOnlyForScenariosAndSaves) {
  Open(demo::kDemoNewGeneral);
  ModalDriver driver([](QWidget* dialog) { ClickCancel(dialog); });
  Action("mniSecYear")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(driver.seen(), 0);
  EXPECT_FALSE(SaveEnabled());
}

// The general list names aptitudes by these names: it shows new ones at once.
TEST_F(EditorsInMainWindowTest, AptitudeNamesShowAtOnce) {
  Open(demo::kDemoScenario);
  ListView* gens = List(ListId::lvGen);
  constexpr int kColSpear = 16;
  const int row = test::RowOf(*gens, "0");
  ASSERT_EQ(window->document().model().Lq7General[0].Suitable1, 0);
  ASSERT_EQ(Cell(gens, row, kColSpear), "Ｃ");
  ModalDriver driver([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("适性名称"));
    Type(Child<QLineEdit>(dialog, "edtArmLv0"), QStringLiteral("丙"));
    ClickOk(dialog);
  });
  Action("mniN16")->trigger();
  EXPECT_EQ(app.names.ArmLvNames[0], "丙");
  EXPECT_EQ(Cell(gens, row, kColSpear), "丙");
  EXPECT_FALSE(SaveEnabled()) << "the names are not part of the file";
}

TEST_F(EditorsInMainWindowTest, ListsWithoutAnEditorOpenNothing) {
  Open(demo::kDemoGlobalScenario);
  ModalDriver driver([](QWidget* dialog) { ClickCancel(dialog); });
  ListView* scenario = List(ListId::lvScenario);
  scenario->selectFoundRows(std::vector<int>{0});
  emit scenario->doubleClicked(scenario->model()->index(0, 0));
  QApplication::processEvents();
  EXPECT_EQ(driver.seen(), 0);
  EXPECT_FALSE(SaveEnabled());
}

}  // namespace
}  // namespace corvane

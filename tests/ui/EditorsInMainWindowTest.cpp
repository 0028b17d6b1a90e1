// The record editors as the main window opens them: double clicks and
// 多项修改 on the lists, 剧本年份 and 适性名称 from the menus, the rows
// refreshed after OK and the 保存 command enabled.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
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

// Column numbers here are those Cell takes: 0 is the row's own caption and 1 is the first
// sub-item, so this column is read from subItems[0].
constexpr int kColName = 1;
constexpr int kColPersonality = 25;  // 相性 of the general list

// Runs the real main window on demo files in a temporary directory, with a scripted prompt in
// place of message boxes. A test opens a file, starts an editor through a list or a menu action,
// and a ModalDriver callback fills in and closes the dialog. The test then compares three things
// that must agree: the record in the document's model, the text in the list's table, and whether
// the save command is enabled.
class EditorsInMainWindowTest : public ::testing::Test {
 protected:
  EditorsInMainWindowTest() {
    // The demo files must exist before any Open, and app is loaded before the window is built on
    // it.
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }

  // Going through UTF-16 keeps non-ASCII paths intact. A message shown while opening would be
  // logged in prompt, so the log must be empty afterwards. Entries pile up over a test: one that
  // reopens files after a question has to call prompt.Clear() first. ASSERT_TRUE only leaves this
  // helper, so the test itself carries on after a failure.
  void Open(const char* name) {
    window->OpenDataFile(QString::fromStdU16String((dir / name).u16string()));
    ASSERT_TRUE(prompt.entries().empty());
  }
  // Looks the action up by its object name. An unknown name gives null, which the callers
  // dereference unchecked, so renaming an action means changing the names here too.
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  ListView* List(ListId id) const { return window->List(id); }
  bool SaveEnabled() const { return Action("mniSave")->isEnabled(); }
  // Sub-items start at list column 1, hence the minus one: column 7 is subItems[6]. Column 0 is
  // not a sub-item and makes at() throw. The result refers into the list's table, so a test that
  // needs the text from before an edit copies it into a std::string first.
  static const std::string& Cell(const ListView* list, int row, int column) {
    return list->table().rows.at(static_cast<std::size_t>(row)).subItems.at(static_cast<std::size_t>(column - 1));
  }
  /// Double-clicks `list` with `rows` selected; `action` fills and closes the editor.
  int DoubleClick(ListView* list, std::vector<int> rows, std::function<void(QWidget*)> action) {
    list->selectFoundRows(rows);
    // The driver has to exist before the signal is emitted, because the editor runs modally inside
    // that emit and nothing after it executes until the dialog is closed.
    ModalDriver driver(std::move(action));
    // The row clicked is the first one given, so rows must not be empty and its order matters:
    // {row5, row3} clicks row5 with both rows selected.
    emit list->doubleClicked(list->model()->index(rows.front(), 0));
    return driver.seen();
  }
  // click() does nothing on a disabled button, so a dialog whose OK is disabled stays open here.
  static void ClickOk(QWidget* dialog) { Child<QPushButton>(dialog, "btnOK")->click(); }
  static void ClickCancel(QWidget* dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); }

  test::TempDir dir;
  AppContext app;
  test::ScriptedPrompt prompt;
  // Declared last so that it is destroyed first, while the app and prompt it was built on still
  // exist.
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
  // Rows are found by record number because the sort has moved them. In ascending order record 3
  // would be at row 3; 846 shows that the descending order is in force, which also puts record 5
  // above record 3.
  const int row3 = test::RowOf(*gens, "3");
  const int row5 = test::RowOf(*gens, "5");
  ASSERT_EQ(row3, 846);
  // Copied before the surname is changed directly in the model, which the list does not notice
  // until the refresh after OK.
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
  // Positions come back in ascending order whatever order they were selected in, hence min and
  // max.
  EXPECT_EQ(gens->selectedRowPositions(), (std::vector<int>{std::min(row3, row5), std::max(row3, row5)}));
  // Record 4 lies between the two selected records, so a refresh or write that covered the whole
  // span instead of the selection would show here.
  EXPECT_NE(Cell(gens, test::RowOf(*gens, "4"), kColPersonality), "201");
}

// Twenty rows: the list is built once for the refresh. A new-general row also
// carries its special-skill id beyond its columns.
TEST_F(EditorsInMainWindowTest, ManyNewGeneralRowsAreRefreshed) {
  Open(demo::kDemoNewGeneral);
  ListView* gens = List(ListId::lvGen);
  std::vector<int> rows(20);
  // Rows 100 to 119. The list is not sorted in this test, so a row position is also the index into
  // Lq7E_GeneralArr; row 99 is checked at the end as the untouched neighbour.
  std::iota(rows.begin(), rows.end(), 100);
  DoubleClick(gens, rows, [](QWidget* dialog) {
    // The position in this box is also the skill id: item 300 must give the name of SEffects[300]
    // and the hidden id "300".
    test::Choose(Child<QComboBox>(dialog, "cbbSEffect"), 300);
    Type(Child<QLineEdit>(dialog, "edtForceV"), QStringLiteral("99"));
    ClickOk(dialog);
  });
  const std::string skill = app.names.SEffects[300].Name;
  for (int row : rows) {
    const ListRow& r = gens->table().rows[static_cast<std::size_t>(row)];
    // These are direct sub-item indices, one lower than the column numbers Cell takes: at(10) is
    // column 11.
    EXPECT_EQ(r.subItems.at(10), "99") << row;   // 武力
    EXPECT_EQ(r.subItems.at(25), skill) << row;  // 特技
    EXPECT_EQ(r.subItems.back(), "300") << row;  // the hidden id
    EXPECT_EQ(window->document().model().Lq7E_GeneralArr[static_cast<std::size_t>(row)].ForceV, 99);
  }
  EXPECT_NE(gens->table().rows[99].subItems.at(10), "99");
}

// With one row selected the title carries that row's name rather than the multiple-edit wording.
// The bytes of the whole general array are compared, so a stray write to any record fails the
// test, not just one to row 2.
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

// Takes the popup command instead of a double click. The item's name is changed directly in the
// model first, so its appearance in the list at the end shows that the refresh rereads the data
// and does not merely patch the edited columns.
TEST_F(EditorsInMainWindowTest, ItemEditorFromThePopupRefreshesCgToLp32) {
  Open(demo::kDemoScenario);
  ListView* items = List(ListId::lvItems);
  const std::string name = Cell(items, 6, kColName);
  demo::PutText(window->document().model().Lq7Items[6].ItemName, "新名");
  items->selectFoundRows(std::vector<int>{6});
  auto* actions = window->findChild<ListPopupActions*>();
  ASSERT_NE(actions, nullptr);
  // The command acts on the list set here, so this has to come before the trigger.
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
  // The scenario's own building array is kept for comparison, since a save holds both arrays and
  // an edit must reach only Lq7BuildingSave.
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

// The key goes to the list itself, so row 8 is made both the selected and the current row before
// Enter is sent. The value 60001 is above 32767 and would come back negative from a signed 16-bit
// field.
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

// The same editor reached by a double click, this time also checking that column 3 of the row
// shows the new value.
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

// A pass appears in two lists, its own and the scenario list, and a rename has to reach both
// although only the first was edited.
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
  // Pass 1 follows the 42 cities, so its row is 42 + 1 = 43.
  EXPECT_EQ(Cell(List(ListId::lvScenario), 43, kColName), "新关");  // cities 0..41, then the passes
}

// Two cities are edited at once and both must take the new name. Choosing item 12 leaves the state
// column empty rather than showing a word for none.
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
  // Cities come first in the scenario list, so city 3 has the same row number there.
  EXPECT_EQ(Cell(List(ListId::lvScenario), 3, kColName), "新城");
}

// The record stores the chosen position, 11, while the list shows a name. The expected text is
// therefore decoded from state 11's own name field instead of being written out here.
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
  // The unary plus passes the macro a promoted copy of the field instead of a reference to it. The
  // 300 typed above was cancelled, so the demo file's 190 must still be there.
  EXPECT_EQ(+window->document().model().Lq7Global.BenYear, 190);
  EXPECT_FALSE(SaveEnabled());

  ModalDriver ok([](QWidget* dialog) {
    // A negative year has to be accepted and stored with its sign.
    Type(Child<QLineEdit>(dialog, "edtMaxYear"), QStringLiteral("-3"));
    ClickOk(dialog);
  });
  Action("mniSecYear")->trigger();
  EXPECT_EQ(window->document().model().Lq7Global.MaxYear, -3);
  EXPECT_TRUE(SaveEnabled());
}

// A new-general file has no scenario year, so the command must open no dialog and change nothing.
TEST_F(EditorsInMainWindowTest, ScenarioYearOnlyForScenariosAndSaves) {
  Open(demo::kDemoNewGeneral);
  // No dialog is expected. If one opens all the same, the driver cancels it, so the test fails on
  // the count instead of hanging in a modal loop.
  ModalDriver driver([](QWidget* dialog) { ClickCancel(dialog); });
  Action("mniSecYear")->trigger();
  // Lets a dialog that was only queued appear before the count is read.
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
  // General 0 has aptitude level 0, currently named Ｃ, so renaming level 0 must change exactly the
  // cell examined here. Without these two preconditions the final check would prove nothing.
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

// The scenario list only mirrors other records, so a double click on it must neither open a dialog
// nor mark a change. The driver would cancel an unexpected dialog and count it.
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

// ---- game texts the editors cannot store as typed ----

// The counter turns red when a text is cut or loses characters.
bool Red(QLabel* label) {
  // Lets pending styling reach the palette before the colour is read; a label not yet polished
  // could still report its old one.
  label->ensurePolished();
  return label->palette().color(QPalette::WindowText) == QColor(0xC0, 0x00, 0x00);
}

// The bytes of a name field up to its end.
template <std::size_t N>
Bytes FieldBytes(const std::uint8_t (&field)[N]) {
  // Copies the whole array, including the zeros after a short text: "A?" in a four-byte field
  // gives 'A', '?', 0, 0. The size comes from the array type, so a pointer is not accepted.
  return Bytes(std::begin(field), std::end(field));
}

// One name typed under one system code page, with everything the user sees and what is finally
// stored. An empty question means more than no prompt: the test then also expects the counter not
// to be red.
struct UnstorableCase {
  const char* what;
  int codePage;
  const char* typed;
  const char* counter;   ///< what the counter under 名 says
  const char* question;  ///< the line of the question before OK; empty: no question
  Bytes stored;          ///< the four bytes of 名 after OK
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnstorableNameTest : public EditorsInMainWindowTest, public ::testing::WithParamInterface<UnstorableCase> {};

// 名 typed in the general editor, opened by a double click: the counter names
// what the game cannot store, Enter asks, 取消 keeps the dialog open with
// nothing written, and only OK stores the replacement.
TEST_P(UnstorableNameTest, TheGeneralEditorSaysWhatItCannotStoreBeforeOk) {
  const UnstorableCase& c = GetParam();
  // Set before the file is opened, so that the lists and the editor work with this code page from
  // the start.
  app.names.cp.system = c.codePage;
  Open(demo::kDemoScenario);
  // A copy, not a reference, because the editor writes into the original record.
  const TLq7General before = window->document().model().Lq7General[5];
  ListView* gens = List(ListId::lvGen);
  const int opened = DoubleClick(gens, {test::RowOf(*gens, "5")}, [&](QWidget* dialog) {
    auto* name = Child<QLineEdit>(dialog, "edtName");
    Type(name, QString::fromUtf8(c.typed));
    auto* hint = Child<QLabel>(dialog, "lblNameHint");
    EXPECT_EQ(hint->text(), QString::fromUtf8(c.counter));
    const bool asks = *c.question != '\0';
    EXPECT_EQ(Red(hint), asks);
    if (asks) {
      // The answer has to be in place before the key is sent, since the question is asked and
      // answered while Enter is being handled. Refusing must leave the record as it was and the
      // focus on the name, ready for correction.
      prompt.AnswerQuestion(false);
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_TRUE(dialog->isVisible()) << "取消 keeps the dialog open";
      EXPECT_EQ(test::BytesOf(window->document().model().Lq7General[5]), test::BytesOf(before));
      EXPECT_EQ(dialog->focusWidget(), name);
      prompt.AnswerQuestion(true);
    }
    // The second attempt uses the mouse, so both ways of confirming pass through the same
    // question.
    QTest::mouseClick(Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
  });
  ASSERT_EQ(opened, 1);
  std::vector<QString> questions;
  for (const auto& e : prompt.entries())
    if (e.kind == test::ScriptedPrompt::Kind::Question) questions.push_back(e.text);
  if (*c.question == '\0') {
    EXPECT_TRUE(questions.empty());
  } else {
    // One question came from the refused Enter and one from the accepted click.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], QStringLiteral("以下文字不能按输入的样子保存：\n") + QString::fromUtf8(c.question) +
                                QStringLiteral("\n\n仍然这样保存吗？"));
  }
  const TLq7General& g = window->document().model().Lq7General[5];
  EXPECT_EQ(FieldBytes(g.Name), c.stored);
  // Bytes 5 to 8 of the record are the four bytes of the name. Everything else must be unchanged,
  // so typing a name must not disturb the other fields. The offset has to follow any change in the
  // record's layout.
  EXPECT_TRUE(test::SameExcept(g, before, 5, 4));
}

// Under 936 the character without a counterpart becomes a full-width space, so 镕喆 needs 2 + 2 = 4
// bytes; under 950 both become a one-byte question mark, 1 + 1 = 2, and zeros fill the rest. In
// the last case 後於😀 needs 2 + 2 + 1 = 5 bytes, so the replacement mark is cut off and 後於 remains.
// Test names use the index because code pages repeat.
INSTANTIATE_TEST_SUITE_P(
    CodePages, UnstorableNameTest,
    ::testing::Values(UnstorableCase{"喆 has no BIG5 counterpart", 936, "镕喆",
                                     "提示：当前使用的字节数：4 / 4，没有游戏编码的字符：喆",
                                     "名：部分字符没有游戏编码（喆），保存为“镕　”", Bytes{0xC2, 0xE8, 0xA1, 0x40}},
                      UnstorableCase{"neither is in BIG5", 950, "镕喆",
                                     "提示：当前使用的字节数：2 / 4，没有游戏编码的字符：镕、喆",
                                     "名：部分字符没有游戏编码（镕、喆），保存为“??”", Bytes{'?', '?', 0, 0}},
                      UnstorableCase{"emoji", 936, "A😀", "提示：当前使用的字节数：2 / 4，没有游戏编码的字符：😀",
                                     "名：部分字符没有游戏编码（😀），保存为“A?”", Bytes{'A', '?', 0, 0}},
                      UnstorableCase{"emoji", 950, "A😀", "提示：当前使用的字节数：2 / 4，没有游戏编码的字符：😀",
                                     "名：部分字符没有游戏编码（😀），保存为“A?”", Bytes{'A', '?', 0, 0}},
                      UnstorableCase{"traditional characters are stored exactly", 936, "穀於",
                                     "提示：当前使用的字节数：4 / 4", "", Bytes{0xBD, 0x5C, 0xA9, 0xF3}},
                      UnstorableCase{"traditional characters are stored exactly", 950, "鬱後",
                                     "提示：当前使用的字节数：4 / 4", "", Bytes{0xC6, 0x7B, 0xAB, 0xE1}},
                      UnstorableCase{"too long and unstorable", 950, "後於😀",
                                     "提示：当前使用的字节数：5 / 4，超出字节：1，没有游戏编码的字符：😀",
                                     "名：部分字符没有游戏编码（😀），超出容量，需要 5 字节，容量 4 字节，截为“後於”",
                                     Bytes{0xAB, 0xE1, 0xA9, 0xF3}}),
    [](const auto& info) { return std::to_string(info.index) + "_" + std::to_string(info.param.codePage); });

// 宝物名称 asks in the same way.
TEST_F(EditorsInMainWindowTest, TheItemEditorSaysWhatItCannotStoreBeforeOk) {
  app.names.cp.system = 950;
  Open(demo::kDemoScenario);
  ListView* items = List(ListId::lvItems);
  const Bytes before = FieldBytes(window->document().model().Lq7Items[2].ItemName);
  DoubleClick(items, {test::RowOf(*items, "2")}, [this](QWidget* dialog) {
    auto* name = Child<QLineEdit>(dialog, "edtItemName");
    Type(name, QStringLiteral("类型八😀"));
    // Two characters have no code and count one byte each as question marks, the other two take
    // two bytes each: 1 + 2 + 2 + 1 = 6 of 12.
    EXPECT_EQ(Child<QLabel>(dialog, "lblItemNameHint")->text(),
              QStringLiteral("提示：当前使用的字节数：6 / 12，没有游戏编码的字符：类、😀"));
    prompt.AnswerQuestion(false);
    ClickOk(dialog);
    EXPECT_TRUE(dialog->isVisible());
    // The refused OK left the dialog open, so it must be closed here for DoubleClick to return.
    // Cancelling asks nothing more, which is why exactly one prompt entry is expected.
    ClickCancel(dialog);
  });
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_TRUE(
      prompt.entries()[0].text.contains(QStringLiteral("宝物名称：部分字符没有游戏编码（类、😀），保存为“?型八?”")))
      << prompt.entries()[0].text.toStdString();
  EXPECT_EQ(FieldBytes(window->document().model().Lq7Items[2].ItemName), before);
  EXPECT_FALSE(SaveEnabled());
}

// Every name field of every editor shows "used / maximum" from the start.
TEST_F(EditorsInMainWindowTest, EveryNameFieldCountsUsedAndMaximumBytes) {
  // The width is the maximum the counter must show, the number after the slash.
  struct Field {
    const char* hint;
    int width;
  };
  struct Case {
    const char* file;
    ListId list;
    std::vector<Field> fields;
  };
  const std::vector<Case> cases = {
      {demo::kDemoScenario, ListId::lvGen, {{"lblSurNameHint", 4}, {"lblNameHint", 4}, {"lblWordNameHint", 4}}},
      {demo::kDemoScenario, ListId::lvItems, {{"lblItemNameHint", 12}}},
      {demo::kDemoNewGeneral, ListId::lvGen, {{"lblGenInfoHint", 582}}},
      {demo::kDemoGlobalScenario, ListId::lvCityInfo, {{"lblCityNameHint", 16}}},
      {demo::kDemoGlobalScenario, ListId::lvPassInfo, {{"lblNameHint", 16}}},
      {demo::kDemoGlobalScenario, ListId::lvPortInfo, {{"lblNameHint", 16}}},
  };
  // Anchored at both ends, so it matches only the plain counter; an added note about excess bytes
  // or characters without a code fails the match. Group 1 is the maximum.
  const QRegularExpression counter(QStringLiteral("^提示：当前使用的字节数：\\d+ / (\\d+)$"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The demo files are opened one after another in the same window. Open's check for an empty
    // prompt log holds because every editor here is cancelled without a question.
    Open(c.file);
    const int opened = DoubleClick(List(c.list), {1}, [&](QWidget* dialog) {
      for (const Field& f : c.fields) {
        auto* hint = Child<QLabel>(dialog, f.hint);
        // Child has already reported the missing label. Skipping it avoids a null dereference and
        // still reaches ClickCancel, so the modal dialog is closed.
        if (!hint) continue;
        const QRegularExpressionMatch m = counter.match(hint->text());
        EXPECT_TRUE(m.hasMatch()) << f.hint << ": " << hint->text().toStdString();
        EXPECT_EQ(m.captured(1).toInt(), f.width) << f.hint;
        EXPECT_TRUE(hint->isVisibleTo(dialog)) << f.hint;
      }
      ClickCancel(dialog);
    });
    EXPECT_EQ(opened, 1);
  }
}

// The city, 关隘 and port names are 16 bytes: a nine-character name is not cut
// to eight in silence.
TEST_F(EditorsInMainWindowTest, CityPassAndPortNamesThatDoNotFitAreNamedBeforeOk) {
  // The field is the label the question must use for the name, and enterForOk tells whether the
  // refused attempt is made with Enter or with the OK button.
  struct Case {
    ListId list;
    const char* edit;
    const char* hint;
    const char* field;
    bool enterForOk;
  };
  const Case cases[] = {
      {ListId::lvCityInfo, "edtCityName", "lblCityNameHint", "城市名", true},
      {ListId::lvPassInfo, "edtName", "lblNameHint", "关隘名", true},
      {ListId::lvPortInfo, "edtName", "lblNameHint", "港口名", false},
  };
  Open(demo::kDemoGlobalScenario);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // All three cases share one window and one prompt, so the log is emptied to make the count of
    // two hold for each case.
    prompt.Clear();
    ListView* list = List(c.list);
    const std::string shown = Cell(list, 2, kColName);
    DoubleClick(list, {2}, [&](QWidget* dialog) {
      auto* name = Child<QLineEdit>(dialog, c.edit);
      // Nine characters of two bytes make 18, which is 2 over the 16 available; the cut falls
      // between characters and keeps the first eight.
      Type(name, QStringLiteral("岚川演示城市十六七"));
      auto* hint = Child<QLabel>(dialog, c.hint);
      EXPECT_EQ(hint->text(), QStringLiteral("提示：当前使用的字节数：18 / 16，超出字节：2"));
      EXPECT_TRUE(Red(hint));
      prompt.AnswerQuestion(false);
      if (c.enterForOk)
        QTest::keyClick(name, Qt::Key_Return);
      else
        ClickOk(dialog);
      EXPECT_TRUE(dialog->isVisible()) << "取消 keeps the dialog open";
      // The first answer was a refusal that kept the dialog open. This one accepts the shortened
      // name, giving the second of the two logged questions.
      prompt.AnswerQuestion(true);
      ClickOk(dialog);
    });
    ASSERT_EQ(prompt.entries().size(), 2u);
    EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(prompt.entries()[0].text,
              QStringLiteral("以下文字不能按输入的样子保存：\n") + QString::fromUtf8(c.field) +
                  QStringLiteral("：超出容量，需要 18 字节，容量 16 字节，截为“岚川演示城市十六”\n\n仍然这样保存吗？"));
    EXPECT_NE(Cell(list, 2, kColName), shown);
    EXPECT_EQ(Cell(list, 2, kColName), "岚川演示城市十六");
  }
}

// The message about a number names the field without its colon.
TEST_F(EditorsInMainWindowTest, AnInvalidNumberNamesItsFieldWithoutTheColon) {
  Open(demo::kDemoScenario);
  ListView* gens = List(ListId::lvGen);
  DoubleClick(gens, {test::RowOf(*gens, "5")}, [](QWidget* dialog) {
    auto* loyal = Child<QLineEdit>(dialog, "edtLoyal");
    Type(loyal, QStringLiteral("300"));
    // Enter acts as OK, which is refused because 300 is above 255. The message appears in the
    // dialog's own label and the dialog stays open, so it has to be cancelled to end the modal
    // run.
    QTest::keyClick(loyal, Qt::Key_Return);
    EXPECT_EQ(Child<QLabel>(dialog, "lblError")->text(),
              QStringLiteral("【忠诚】的值“300”无效：必须是0 到 255 之间的整数（留空表示无）。"));
    ClickCancel(dialog);
  });
}

}  // namespace
}  // namespace corvane

// The list search: matching, the scan over rows, the 查找 dialog, Ctrl+F and F3.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/ListFixtures.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/ListView.h"
#include "core/SearchRule.h"
#include "ui/TfrmSearch.h"

namespace corvane {
namespace {

using test::ModalDriver;
using test::Row;
using test::ScriptedPrompt;
using test::SelectedCaptions;
using Texts = std::vector<std::string>;

// ---------------------------------------------------------------- matching

struct MatchCase {
  // The inputs come in the order the cases below list them: cell text, searched text, fuzzy flag,
  // match-case flag. In {"xAbCx", "abc", true, false, true} the search is fuzzy and ignores case,
  // so a match is expected.
  const char* cell;
  const char* text;
  bool vague;
  bool capslook;
  bool expected;
};

class MatchSearchTextTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchSearchTextTest, MatchesByTheRule) {
  const MatchCase& c = GetParam();
  // These cases are numbered by position and have no names, so the failure text prints the inputs
  // to show which one broke.
  EXPECT_EQ(MatchSearchText(c.cell, c.text, c.vague, c.capslook), c.expected)
      << '"' << c.cell << "\" / \"" << c.text << "\" vague " << c.vague << " capslook " << c.capslook;
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchSearchTextTest,
                         ::testing::Values(
                             // exact: whole cell, letter case by the option
                             MatchCase{"ABC", "abc", false, false, true}, MatchCase{"abcd", "abc", false, false, false},
                             MatchCase{"ABC", "abc", false, true, false}, MatchCase{"abc", "abc", false, true, true},
                             // fuzzy: contained
                             MatchCase{"xAbCx", "abc", true, false, true}, MatchCase{"xAbCx", "abc", true, true, false},
                             MatchCase{"张飞", "张", true, false, true}, MatchCase{"关羽", "张", true, false, false},
                             // only ASCII letters fold
                             MatchCase{"É", "é", false, false, false},
                             // an empty text is in no cell, but equals an empty cell
                             MatchCase{"abc", "", true, false, false}, MatchCase{"", "", true, true, false},
                             MatchCase{"", "", false, false, true}, MatchCase{"a", "", false, false, false}));

// ---------------------------------------------------------------- the scan

ListTable Generals() {
  // The expected row numbers in this file rest on this table. 张 begins the names in rows 0, 2 and
  // 4, so a scan for it has a first, a middle and a last hit with other rows between. Row 5 has a
  // caption and one value for three columns, which gives the scan a cell to look for that the row
  // does not hold.
  return ListTable{{{"编号", kColNumber}, {"姓名", kColText}, {"字", kColText}},
                   {Row("0", {"张飞", "益德"}), Row("1", {"关羽", "云长"}), Row("2", {"张辽", "文远"}),
                    Row("3", {"赵云", "子龙"}), Row("4", {"张郃", "儁乂"}), Row("5", {"ABC"})}};
}

struct ScanCase {
  // Becomes the suffix of the generated test name, so it must be unique within the suite and made
  // of letters, digits or underscores.
  const char* name;
  TSearchRule rule;
  // Row numbers selected before the scan. They limit it when the rule asks for the selection, and
  // set its starting point when findNext is true.
  std::vector<int> selected;
  bool findNext;
  std::vector<int> expected;
};

// Index 0 is the row caption and 1 the first value after it. bCapslook is not set here and keeps
// the default of TSearchRule. Vague is on unless a case turns it off, so 张 matches 张飞.
TSearchRule Rule(int index, const char* text, bool selFind = false, bool selAllFind = false, bool vague = true) {
  TSearchRule rule;
  rule.Index = index;
  rule.Str = text;
  rule.bVague = vague;
  rule.bSelFind = selFind;
  rule.bSelAllFind = selAllFind;
  return rule;
}

class FindSearchRowsTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(FindSearchRowsTest, FindsTheRowsOfItsScope) {
  const ScanCase& c = GetParam();
  // Results are compared as ordered lists, so the scan must return rows from top to bottom as well
  // as the right ones.
  EXPECT_EQ(FindSearchRows(Generals(), c.rule, c.selected, c.findNext), c.expected);
}

// Without findNext, an empty selection widens an in-selection search to the whole table. With it,
// the scan starts below the first selected row and stops at one hit, whatever the rule says: from
// {0, 1} it starts at row 1, passes 关羽 and returns 2, although row 2 is not selected. From {4}
// only row 5 is left and it does not match, so the result is empty rather than row 0 again.
INSTANTIATE_TEST_SUITE_P(
    Scopes, FindSearchRowsTest,
    ::testing::Values(ScanCase{"FirstMatch", Rule(1, "张"), {3}, false, {0}},
                      ScanCase{"FindAll", Rule(1, "张", false, true), {}, false, {0, 2, 4}},
                      ScanCase{"InSelection", Rule(1, "张", true), {1, 2, 4}, false, {2}},
                      ScanCase{"InSelectionFindAll", Rule(1, "张", true, true), {1, 2, 4}, false, {2, 4}},
                      ScanCase{"InSelectionWithoutSelection", Rule(1, "张", true, true), {}, false, {0, 2, 4}},
                      ScanCase{"NextAfterFirstSelected", Rule(1, "张"), {2, 3}, true, {4}},
                      ScanCase{"NextFindsOneOnly", Rule(1, "张", false, true), {0}, true, {2}},
                      ScanCase{"NextIgnoresInSelection", Rule(1, "张", true, true), {0, 1}, true, {2}},
                      ScanCase{"NextWithoutSelectionFromTop", Rule(1, "张"), {}, true, {0}},
                      ScanCase{"NextNeverWraps", Rule(1, "张"), {4}, true, {}},
                      ScanCase{"CaptionColumn", Rule(0, "3", false, false, false), {}, false, {3}},
                      ScanCase{"SecondSubItem", Rule(2, "云", false, true), {}, false, {1}},
                      // a column the row lacks counts as empty: an exact empty search finds row 5
                      ScanCase{"MissingValueIsEmpty", Rule(2, "", false, true, false), {}, false, {5}},
                      ScanCase{"ColumnBeyondEveryRow", Rule(9, "", false, false, false), {}, false, {0}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the dialog

struct Control {
  // The Qt object name used to look the control up. Renaming a control in the dialog breaks these
  // lookups even if nothing visible changes.
  const char* name;
  const char* text;
};

TEST(TfrmSearch, CarriesEveryControlWithItsCaption) {
  TSearchRule rule;
  TfrmSearch dialog(rule, {QStringLiteral("编号"), QStringLiteral("姓名")});
  EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSearch"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("查找"));
  for (const Control& c :
       {Control{"chkVague", "模糊查找"}, Control{"chkCapslook", "匹配大小写"}, Control{"chkSelFind", "在选定项中查找"},
        Control{"chkSelAllFind", "查找所有满足条件的项目"}}) {
    auto* box = dialog.findChild<QCheckBox*>(QString::fromLatin1(c.name));
    // An assertion that ends the test is needed here, because the next line dereferences the
    // pointer.
    ASSERT_NE(box, nullptr) << c.name;
    EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
  }
  for (const Control& c : {Control{"btnOK", "确定"}, Control{"btnCancel", "取消"}}) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(c.name));
    ASSERT_NE(button, nullptr) << c.name;
    EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
  }
  ASSERT_NE(dialog.findChild<QComboBox*>(QStringLiteral("cbbType")), nullptr);
  ASSERT_NE(dialog.findChild<QLineEdit*>(QStringLiteral("edtText")), nullptr);
  QStringList labels;
  // The labels are checked by their text alone, so their object names and order are free to
  // change.
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("查找选项："))) << labels.join(u'|').toStdString();
  EXPECT_TRUE(labels.contains(QStringLiteral("查找目标：")));
}

TEST(TfrmSearch, ShowsTheRuleAndWritesItBackOnEnter) {
  // The starting values differ from one another, with fuzzy and find-all off and the other two
  // options on, so a box bound to the wrong field shows up in the checks below.
  TSearchRule rule = Rule(2, "云", true, false, false);
  rule.bCapslook = true;
  TfrmSearch dialog(rule, {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("字")});
  auto* type = dialog.findChild<QComboBox*>(QStringLiteral("cbbType"));
  auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("edtText"));
  EXPECT_EQ(type->currentIndex(), 2);
  EXPECT_EQ(text->text(), QStringLiteral("云"));
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("chkVague"))->isChecked());
  EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("chkCapslook"))->isChecked());
  EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("chkSelFind"))->isChecked());
  EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("chkSelAllFind"))->isChecked());

  dialog.show();
  // In the column box Ctrl+X jumps from item 2 to item 0, and Ctrl+Z then goes from 0 to 2, the
  // last of the three.
  QTest::keyClick(type, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(type->currentIndex(), 0);
  QTest::keyClick(type, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(type->currentIndex(), 2);
  // Column, text, find-all and fuzzy are changed while match-case and in-selection stay as they
  // were. The checks after Enter thus cover both edited and untouched fields being in the rule.
  type->setCurrentIndex(1);
  text->setText(QStringLiteral("Abc"));
  dialog.findChild<QCheckBox*>(QStringLiteral("chkSelAllFind"))->setChecked(true);
  dialog.findChild<QCheckBox*>(QStringLiteral("chkVague"))->setChecked(true);
  // Enter means 确定 even with the focus on 取消
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
  QTest::keyClick(cancel, Qt::Key_Return);
  // The rule is read while the dialog object still exists, so accepting it must write the values
  // back at once, not on destruction.
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(rule.Index, 1);
  EXPECT_EQ(rule.Str, "Abc");
  EXPECT_TRUE(rule.bVague);
  EXPECT_TRUE(rule.bCapslook);
  EXPECT_TRUE(rule.bSelFind);
  EXPECT_TRUE(rule.bSelAllFind);
}

// ---------------------------------------------------------------- Ctrl+F and F3 on a list

class ListSearchTest : public ::testing::Test {
 protected:
  // Derived fixtures get this shown and filled list too, and a test that needs other rows or
  // columns replaces the table itself.
  void SetUp() override {
    view.resize(640, 400);
    view.show();
    view.setTable(Generals());
  }

  /// The action for the dialog Ctrl+F opens: search `text` in column `column`.
  static std::function<void(QWidget*)> Fill(int column, const char* text, bool selFind = false,
                                            bool selAllFind = false) {
    // The arguments are captured by value because the action runs after Fill has returned. For
    // text that copies only the pointer, so pass a string literal or something that lives as long.
    // The fuzzy and match-case boxes are not touched and keep what the shared rule holds.
    return [=](QWidget* w) {
      auto* dialog = qobject_cast<TfrmSearch*>(w);
      // The lambda returns void because ASSERT macros need that. A failure here leaves the lambda
      // only, not the test that pressed the key.
      ASSERT_NE(dialog, nullptr);
      dialog->findChild<QComboBox*>(QStringLiteral("cbbType"))->setCurrentIndex(column);
      dialog->findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(QString::fromUtf8(text));
      dialog->findChild<QCheckBox*>(QStringLiteral("chkSelFind"))->setChecked(selFind);
      dialog->findChild<QCheckBox*>(QStringLiteral("chkSelAllFind"))->setChecked(selAllFind);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    };
  }

  // Serves two uses: closing a dialog a test expects, and closing one that should not have opened,
  // so that the test can go on and report it through seen().
  static void Cancel(QWidget* w) {
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
  }

  // The tests read the outcome straight after this call, so the dialog has been opened and closed
  // within it. The ModalDriver that operates the dialog must therefore exist before the key is
  // pressed.
  void CtrlF(ListView& list) { QTest::keyClick(&list, Qt::Key_F, Qt::ControlModifier); }
  void F3(ListView& list) { QTest::keyClick(&list, Qt::Key_F3); }

  // Both prompt and rule must stay declared above view. Members are built in this order and
  // destroyed in reverse, and the list works with these two objects during its life.
  ScriptedPrompt prompt;
  TSearchRule rule;
  ListView view{prompt, rule};
};

TEST_F(ListSearchTest, CtrlFFindsEveryMatchAndRemembersTheSearch) {
  ModalDriver driver(Fill(1, "张", false, true));
  CtrlF(view);
  ASSERT_EQ(driver.seen(), 1);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"0", "2", "4"}));
  // With several rows selected, the current row is the first match.
  EXPECT_EQ(view.currentIndex().row(), 0);
  EXPECT_EQ(view.searchColumn(), 1);
  EXPECT_EQ(view.searchText(), "张");
  // The options chosen in the dialog land in the fixture's rule, which other lists can share,
  // while column and text are read back from the list itself.
  EXPECT_TRUE(rule.bSelAllFind);
  EXPECT_TRUE(prompt.entries().empty());
}

TEST_F(ListSearchTest, SearchInSelectionShrinksTheSelection) {
  // Row 0 also matches 张 but is left out of the selection, so its absence from the results shows
  // that the scope was respected.
  view.selectFoundRows(std::vector<int>{1, 2, 4});
  {
    // The inner block ends this driver's life before the next one is created, so that one dialog
    // is handled by one driver.
    ModalDriver driver(Fill(1, "张", true, true));
    CtrlF(view);
  }
  EXPECT_EQ(SelectedCaptions(view), (Texts{"2", "4"}));
  {
    // The selection is now {2, 4}, the result of the first search. With find-all off only the
    // first hit in it remains.
    ModalDriver driver(Fill(1, "张", true, false));
    CtrlF(view);
  }
  EXPECT_EQ(SelectedCaptions(view), (Texts{"2"}));
}

TEST_F(ListSearchTest, F3ContinuesAfterTheFirstSelectedRowAndNeverWraps) {
  {
    ModalDriver driver(Fill(1, "张", false, true));  // find all, but F3 always stops at one
    CtrlF(view);
  }
  ModalDriver noDialog(Cancel);
  // Rows 0, 2 and 4 are selected at this point. The search goes on below the first of them, row 0,
  // and so stops at 2. Starting below the last would find nothing.
  F3(view);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"2"}));
  F3(view);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"4"}));
  EXPECT_TRUE(prompt.entries().empty());
  // Only row 5 lies below row 4 and its name is ABC, so this press finds nothing and reports it
  // through the prompt.
  F3(view);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"4"})) << "nothing found leaves the selection";
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("没有找到搜索项。"));
  EXPECT_EQ(prompt.messages()[0].icon, Prompt::Icon::Information);
  EXPECT_EQ(noDialog.seen(), 0);
}

TEST_F(ListSearchTest, F3WithoutARememberedSearchOpensTheDialog) {
  // The list has no remembered text yet, so F3 has nothing to repeat and must ask first. Column 2
  // holds 子龙 in row 3.
  ModalDriver driver(Fill(2, "子龙"));
  F3(view);
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"3"}));
}

TEST_F(ListSearchTest, NothingFoundSaysSoAndStillRemembers) {
  // Selecting a row beforehand makes it visible that a failed search leaves the selection alone.
  view.selectFoundRows(std::vector<int>{1});
  ModalDriver driver(Fill(1, "曹"));
  CtrlF(view);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"1"}));
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("没有找到搜索项。"));
  EXPECT_EQ(view.searchText(), "曹");
}

TEST_F(ListSearchTest, CancelLeavesSelectionAndMemory) {
  view.setSearchMemory(2, "云长");
  view.selectFoundRows(std::vector<int>{3});
  // The text is edited before cancelling, so a dialog that stored its input while typing would
  // fail the memory checks below.
  ModalDriver driver([](QWidget* w) {
    w->findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(QStringLiteral("张"));
    Cancel(w);
  });
  CtrlF(view);
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(SelectedCaptions(view), (Texts{"3"}));
  EXPECT_EQ(view.searchColumn(), 2);
  EXPECT_EQ(view.searchText(), "云长");
  EXPECT_TRUE(prompt.entries().empty());
}

struct OpeningCase {
  // How many columns the table keeps, the column index remembered before the dialog opens, and the
  // item the dialog should then show.
  int columns;
  int remembered;
  int expectedItem;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class RememberedColumnTest : public ListSearchTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(RememberedColumnTest, OpensOnTheRememberedColumnOrTheSecond) {
  const OpeningCase& c = GetParam();
  ListTable table = Generals();
  table.columns.resize(static_cast<std::size_t>(c.columns));
  view.setTable(std::move(table));
  view.setSearchMemory(c.remembered, "x");
  // No item has index -1 in the expected values, so the final check also fails if the dialog never
  // opens.
  int shown = -1;
  ModalDriver driver([&](QWidget* w) {
    shown = w->findChild<QComboBox*>(QStringLiteral("cbbType"))->currentIndex();
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edtText"))->text(), QStringLiteral("x"));
    Cancel(w);
  });
  CtrlF(view);
  EXPECT_EQ(shown, c.expectedItem);
}

// Valid indexes with three columns are 0 to 2. A remembered 2 is kept, while 3, just past the end,
// and 40 fall back to item 1. With a single column there is no item 1, so the dialog opens on 0.
INSTANTIATE_TEST_SUITE_P(Columns, RememberedColumnTest,
                         ::testing::Values(OpeningCase{3, 2, 2}, OpeningCase{3, 3, 1}, OpeningCase{3, 40, 1},
                                           OpeningCase{1, 5, 0}));

TEST_F(ListSearchTest, ListsRememberTheirOwnSearchButShareTheOptions) {
  // Built on the same prompt and rule as view, which is what makes the options common to both
  // lists.
  ListView other(prompt, rule);
  other.setTable(Generals());
  other.setSearchMemory(2, "文远");
  {
    ModalDriver driver(Fill(1, "张", false, true));
    CtrlF(view);
  }
  ModalDriver driver([](QWidget* w) {
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cbbType"))->currentIndex(), 2);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("edtText"))->text(), QStringLiteral("文远"));
    // Find-all was ticked in the search on the first list, yet it shows here beside this list's
    // own column and text.
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("chkSelAllFind"))->isChecked());
    Cancel(w);
  });
  CtrlF(other);
  EXPECT_EQ(driver.seen(), 1);
  // F3 on the first list still repeats its own search
  F3(view);
  // The first list still has 0, 2 and 4 selected, and its own text 张 leads from row 0 to row 2. A
  // search for 文远 in column 2 would also end on row 2, so this row alone does not tell the two
  // texts apart.
  EXPECT_EQ(SelectedCaptions(view), (Texts{"2"}));
}

// Until a list is searched, a search looks in its 姓名 column; the status
// says how many rows match, also when only the first is selected.
TEST_F(ListSearchTest, ANewListSearchesNamesAndCountsTheMatches) {
  ListView fresh(prompt, rule);
  fresh.setTable(Generals());
  EXPECT_EQ(fresh.searchColumn(), 1);
  // The spy is attached after the table is set, so the single signal expected below comes from the
  // search and not from filling the list.
  QSignalSpy status(&fresh, &ListView::selectionStatus);
  int shown = -1;
  ModalDriver driver([&](QWidget* w) {
    shown = w->findChild<QComboBox*>(QStringLiteral("cbbType"))->currentIndex();
    w->findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(QStringLiteral("张"));
    // With find-all off just row 0 gets selected, but the status still counts rows 0, 2 and 4.
    w->findChild<QCheckBox*>(QStringLiteral("chkSelAllFind"))->setChecked(false);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
  });
  fresh.search(false);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(SelectedCaptions(fresh), (Texts{"0"}));
  ASSERT_EQ(status.count(), 1);
  EXPECT_EQ(status.at(0).at(0).toString(), QStringLiteral("匹配：3行"));
  // A refill keeps the column the user searched.
  fresh.setTable(Generals());
  EXPECT_EQ(fresh.searchColumn(), 1);
  // Neither column is of kind kColText, so the choice falls back to column 0.
  ListTable numbersOnly{{{"编号", kColNumber}, {"值", kColNumber}}, {Row("0", {"1"})}};
  ListView other(prompt, rule);
  other.setTable(std::move(numbersOnly));
  EXPECT_EQ(other.searchColumn(), 0) << "a list without names searches its first column";
}

// The popup's 查找… and 查找下一个 search the list the popup was opened on.
TEST_F(ListSearchTest, ThePopupSearchesItsList) {
  ListPopupActions actions;
  // The actions need their target list before they are triggered.
  actions.setPopupList(&view);
  {
    ModalDriver driver(Fill(1, "张"));
    actions.findAction()->trigger();
    EXPECT_EQ(driver.seen(), 1);
  }
  EXPECT_EQ(SelectedCaptions(view), (Texts{"0"}));
  ModalDriver noDialog(Cancel);
  // Find-next starts from row 0, selected by the action above, and repeats the remembered text
  // without a dialog.
  actions.findNextAction()->trigger();
  EXPECT_EQ(SelectedCaptions(view), (Texts{"2"}));
  EXPECT_EQ(noDialog.seen(), 0);
  EXPECT_EQ(actions.findAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(actions.findNextAction()->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST_F(ListSearchTest, EmptyListIgnoresCtrlFAndF3) {
  // The columns stay and only the rows go, so it is the lack of rows that stops the search.
  view.setTable(ListTable{Generals().columns, {}});
  // With a remembered text F3 would have something to repeat, so its silence here comes from the
  // empty list.
  view.setSearchMemory(1, "张");
  ModalDriver driver(Cancel);
  CtrlF(view);
  F3(view);
  // On a list without rows the call returns -1 and opens neither the dialog nor a message, as the
  // two checks after it confirm.
  EXPECT_EQ(SearchLv(view, false), -1);
  EXPECT_EQ(driver.seen(), 0);
  EXPECT_TRUE(prompt.entries().empty());
}

}  // namespace
}  // namespace corvane

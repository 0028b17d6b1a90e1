// The record editors of items, buildings, selection positions, states,
// cities, passes and ports, opened directly on demo models.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWheelEvent>
#include <cstddef>

#include "core/GameText.h"
#include "core/RecordEdit.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/TfrmArmLv.h"
#include "ui/TfrmBuilding.h"
#include "ui/TfrmCityInfo.h"
#include "ui/TfrmGlobal.h"
#include "ui/TfrmItems.h"
#include "ui/TfrmPassInfo.h"
#include "ui/TfrmPortInfo.h"
#include "ui/TfrmSecSel.h"
#include "ui/TfrmStateInfo.h"

namespace corvane {
namespace {

using test::Child;
using test::Choose;
using test::ContextOf;
using test::Type;

// Opens the record editors directly on the models of demo files, without the main window. A test
// loads one kind of file, builds a dialog with the selected rows in ContextOf, enters values,
// confirms with btnOKClick() or Enter, and compares the records byte by byte. With several rows
// selected, a field reaches the rows that are not shown in two cases: its value differs from the
// shown one, or the control carries a mark that the user worked on it. Otherwise each row keeps
// its own value. If one field is refused, nothing is written. kCp pairs code page 950, Big5, with
// 936, simplified Chinese, for the name fields.
constexpr CodePages kCp{950, 936};

// Each test gets a freshly loaded scenario; a further Load in a test replaces it. The prompt
// belongs to the fixture and so outlives the dialogs, which are locals of the tests.
class ScenarioEditorTest : public test::EditorTest {
 protected:
  ScenarioEditorTest() { Load(kKindScenario); }
  test::ScriptedPrompt prompt;
};

TEST_F(ScenarioEditorTest, ChangingOneFieldOfFiveItemsChangesOnlyThatField) {
  // A copy, not a reference: the dialog writes into the model's own array.
  const auto before = m().Lq7Items;
  // The rows are given out of order, 9 first, and every one of them must still be reached.
  TfrmItems dialog(m(), app, prompt, ContextOf({9, 5, 6, 7, 8}));
  Type(Child<QLineEdit>(&dialog, "edtlp2E"), QStringLiteral("99"));
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool selected = i >= 5 && i <= 9;
    // The loop runs over the whole table. The value check covers the one byte that SameExcept
    // leaves out, so neither a stray write to another field nor one to an unselected item goes
    // unseen.
    EXPECT_EQ(m().Lq7Items[i].lp2E, selected ? 99 : before[i].lp2E) << i;
    EXPECT_TRUE(test::SameExcept(m().Lq7Items[i], before[i], offsetof(TLq7Items, lp2E), 1)) << i;
  }
}

TEST_F(ScenarioEditorTest, TypingTheShownValueStillReachesEverySelectedItem) {
  const std::uint8_t shown = m().Lq7Items[5].lp2E;
  // If both items held the same value, the last check would pass without anything being written.
  ASSERT_NE(shown, m().Lq7Items[6].lp2E);
  TfrmItems dialog(m(), app, prompt, ContextOf({5, 6}));
  // The new value equals the shown one, so only the mark left by typing can carry it to item 6.
  Type(Child<QLineEdit>(&dialog, "edtlp2E"), QString::number(shown));
  dialog.btnOKClick();
  EXPECT_EQ(m().Lq7Items[6].lp2E, shown);
}

// Item 3's special skill is 1023, which the box shows as 无 - and 无 stands
// for 65535 in this dialog. Item 5, selected with it, keeps its own.
TEST_F(ScenarioEditorTest, SpecialSkill1023OpensAsNoneAndIsWrittenAs65535) {
  ASSERT_EQ(+m().Lq7Items[3].lp2B, 1023);
  const std::uint16_t other = m().Lq7Items[5].lp2B;
  ASSERT_EQ(other, 5);
  TfrmItems dialog(m(), app, prompt, ContextOf({3, 5}));
  auto* box = Child<QComboBox>(&dialog, "cbblp2B");
  // Entries 0 to 1022 are skills and the last, 1023, is 无.
  ASSERT_EQ(box->count(), 1024);
  EXPECT_EQ(box->currentIndex(), 1023);
  EXPECT_EQ(box->currentText(), QStringLiteral("无"));
  // Nothing was touched, yet item 3 goes from 1023 to 65535 because its box stands on 无. Item 5
  // must not take that for a change made by the user.
  dialog.btnOKClick();
  EXPECT_EQ(+m().Lq7Items[3].lp2B, 65535);
  EXPECT_EQ(+m().Lq7Items[5].lp2B, other);
}

TEST_F(ScenarioEditorTest, ChoosingNoneWrites65535ToAllSelected) {
  TfrmItems dialog(m(), app, prompt, ContextOf({1, 2}));
  auto* box = Child<QComboBox>(&dialog, "cbblp2B");
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(box->currentText().left(2), QStringLiteral("1:"));
  // Ctrl+Z jumps to the last entry, 无, without setting a mark. Item 2 is reached all the same,
  // because 1023 differs from the 1 that was shown.
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(box->currentIndex(), 1023);
  EXPECT_FALSE(dialog.Mark(box)) << "Ctrl+Z sets no mark";
  dialog.btnOKClick();
  EXPECT_EQ(+m().Lq7Items[1].lp2B, 65535);
  EXPECT_EQ(m().Lq7Items[2].lp2B, 65535) << "the value differs from the shown one";
}

TEST_F(ScenarioEditorTest, EmptiedEditWritesMinusOneInTheFieldsWidth) {
  struct Case {
    const char* edit;
    std::size_t offset;
    std::size_t width;
    // An empty edit counts as -1 cut to the field's width: 65535 in two bytes, 255 in one.
    unsigned expected;
  } cases[] = {{"edtlp10", offsetof(TLq7Items, lp10), 2, 65535},
               {"edtlp2D", offsetof(TLq7Items, lp2D), 1, 255},
               {"edtCG", offsetof(TLq7Items, CG), 1, 255}};
  for (const Case& c : cases) {
    // The case before has overwritten items 10 and 11, so each case starts from a fresh model.
    Load(kKindScenario);
    const auto before = m().Lq7Items;
    TfrmItems dialog(m(), app, prompt, ContextOf({10, 11}));
    Type(Child<QLineEdit>(&dialog, c.edit), QString());
    dialog.btnOKClick();
    for (int i : {10, 11}) {
      // Starts at zero because memcpy fills only one or two bytes; what it leaves has to be 0 for
      // the comparison.
      unsigned value = 0;
      std::memcpy(&value, reinterpret_cast<const std::uint8_t*>(&m().Lq7Items[i]) + c.offset, c.width);
      EXPECT_EQ(value, c.expected) << c.edit << " item " << i;
      EXPECT_TRUE(test::SameExcept(m().Lq7Items[i], before[i], c.offset, c.width)) << c.edit;
    }
  }
}

// A number the field cannot hold writes nothing at all: 确定 is refused.
TEST_F(ScenarioEditorTest, InvalidNumberIsRefusedAndWritesNothing) {
  const auto before = m().Lq7Items;
  TfrmItems dialog(m(), app, prompt, ContextOf({12, 13}));
  auto* lp10 = Child<QLineEdit>(&dialog, "edtlp10");
  auto* cg = Child<QLineEdit>(&dialog, "edtCG");
  // 70000 is above the 65535 that two bytes can hold. The mark shows that the edit was registered
  // and that the refusal comes from OK.
  Type(lp10, QStringLiteral("70000"));
  Type(cg, QStringLiteral("1x"));  // the CG edit takes any key
  EXPECT_EQ(cg->text(), QStringLiteral("1x"));
  EXPECT_TRUE(dialog.Mark(lp10));
  dialog.btnOKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(Child<QLabel>(&dialog, "lblError")->text().isEmpty());
  for (int i : {12, 13}) EXPECT_EQ(test::BytesOf(m().Lq7Items[i]), test::BytesOf(before[i])) << i;
}

TEST_F(ScenarioEditorTest, DigitFilterAndNoEnterForOk) {
  TfrmItems dialog(m(), app, prompt, ContextOf({1}, "霁月剑1"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("宝物信息【霁月剑1】"));
  auto* lp10 = Child<QLineEdit>(&dialog, "edtlp10");
  lp10->setFocus();
  lp10->clear();
  // The filter lets digits and the minus sign through, wherever they stand: 1a2 -b3. becomes 12-3.
  QTest::keyClicks(lp10, QStringLiteral("1a2 -b3."));
  EXPECT_EQ(lp10->text(), QStringLiteral("12-3"));
  // Editing keys must pass the filter: Backspace leaves 12-, Left steps in front of the minus and
  // Delete removes it.
  QTest::keyClick(lp10, Qt::Key_Backspace);
  QTest::keyClick(lp10, Qt::Key_Left);
  QTest::keyClick(lp10, Qt::Key_Delete);
  EXPECT_EQ(lp10->text(), QStringLiteral("12"));
  auto* lp0F = Child<QLineEdit>(&dialog, "edtlp0F");
  lp0F->clear();
  QTest::keyClicks(lp0F, QStringLiteral("a1"));
  EXPECT_EQ(lp0F->text(), QStringLiteral("a1")) << "技能书类型 takes any key";
  // Return is pressed in a field with a valid number, so a refused value cannot be what keeps the
  // dialog open.
  QTest::keyClick(lp10, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible()) << "the item editor has no Enter-for-OK";
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(ScenarioEditorTest, SeveralRowsShowMultiEditCaption) {
  TfrmItems dialog(m(), app, prompt, ContextOf({1, 2}));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("宝物信息【多选修改】"));
}

TEST_F(ScenarioEditorTest, NewItemsAreEditedInTheNewGeneralFile) {
  // Replaces the scenario loaded by the constructor. The same dialog then has to write to
  // Lq7E_ItemsArr instead of Lq7Items.
  Load(kKindNewGeneral);
  const auto before = m().Lq7E_ItemsArr[48];
  TfrmItems dialog(m(), app, prompt, ContextOf({48}));
  Type(Child<QLineEdit>(&dialog, "edtlp31"), QStringLiteral("77"));
  dialog.btnOKClick();
  EXPECT_EQ(m().Lq7E_ItemsArr[48].Item.lp31, 77);
  // An offset inside TLq7Items fits the whole element only as long as Item stands at its very
  // start.
  EXPECT_TRUE(test::SameExcept(m().Lq7E_ItemsArr[48], before, offsetof(TLq7Items, lp31), 1));
}

// ---- buildings and selection positions ----

TEST_F(ScenarioEditorTest, BuildingYHasNoMarkAndCoordinatesStopAt255) {
  // Rows 1 and 2 get neighbouring values, so that a value carried from one to the other can be
  // seen.
  auto& b = m().Lq7Building;
  b[1].Y = 40;
  b[2].Y = 41;
  b[1].X = 50;
  b[2].X = 51;
  {
    TfrmBuilding dialog(m().Lq7Building, ContextOf({1, 2}));
    Type(Child<QLineEdit>(&dialog, "edtY"), QStringLiteral("40"));  // the shown value: no mark to carry it
    Type(Child<QLineEdit>(&dialog, "edtX"), QStringLiteral("50"));  // the shown value, marked
    dialog.btnOKClick();
  }
  // Both fields were given the value already shown. Y has no mark, so row 2 keeps 41; X has one,
  // so row 2 goes from 51 to 50.
  EXPECT_EQ(+b[2].Y, 41);
  EXPECT_EQ(+b[2].X, 50);
  {
    TfrmBuilding dialog(m().Lq7Building, ContextOf({1, 2}));
    Type(Child<QLineEdit>(&dialog, "edtX"), QStringLiteral("256"));
    // 255 is valid, but it must not be written while X is refused.
    Type(Child<QLineEdit>(&dialog, "edtY"), QStringLiteral("255"));
    dialog.btnOKClick();  // 256 is refused: nothing is written
    EXPECT_EQ(+b[1].Y, 40);
    EXPECT_EQ(+b[2].X, 50);
    // The refused dialog stays usable: with X corrected, the second OK writes both fields. Y
    // reaches row 2 without a mark because 255 differs from the shown 40.
    Type(Child<QLineEdit>(&dialog, "edtX"), QStringLiteral("255"));
    dialog.btnOKClick();
  }
  EXPECT_EQ(+b[1].X, 255);
  EXPECT_EQ(+b[2].X, 255);
  EXPECT_EQ(+b[1].Y, 255);
  EXPECT_EQ(+b[2].Y, 255);
}

TEST_F(ScenarioEditorTest, BuildingFiltersOnlyX) {
  TfrmBuilding dialog(m().Lq7Building, ContextOf({0}));
  dialog.show();
  auto* x = Child<QLineEdit>(&dialog, "edtX");
  auto* y = Child<QLineEdit>(&dialog, "edtY");
  x->clear();
  y->clear();
  // The same keys go to both edits: X drops the letter, Y keeps it.
  QTest::keyClicks(x, QStringLiteral("a5"));
  QTest::keyClicks(y, QStringLiteral("a5"));
  EXPECT_EQ(x->text(), QStringLiteral("5"));
  EXPECT_EQ(y->text(), QStringLiteral("a5"));
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible()) << "no Enter-for-OK";
}

TEST_F(ScenarioEditorTest, SelectionPositionsTakeSixteenBitsAndEnterIsOk) {
  TfrmSecSel dialog(m().Lq7SecSel, ContextOf({3, 4}));
  dialog.show();
  auto* note = dialog.findChild<QLabel*>(QStringLiteral("lblNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("说明：剧本选择时右图显示的坐标"));
  auto* x = Child<QLineEdit>(&dialog, "edtX");
  Type(x, QStringLiteral("65535"));
  Type(Child<QLineEdit>(&dialog, "edtY"), QStringLiteral("65536"));
  // X already holds a valid 65535, so an unchanged x proves that the refused Y holds back the
  // other field too.
  const std::uint16_t x3 = m().Lq7SecSel[3].x;
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_NE(dialog.result(), QDialog::Accepted) << "65536 does not fit sixteen bits";
  EXPECT_EQ(m().Lq7SecSel[3].x, x3);
  Type(Child<QLineEdit>(&dialog, "edtY"), QStringLiteral("7"));
  // The focus is in X and not on a button: Enter in a field acts as OK here, unlike in the item
  // and building editors.
  QTest::keyClick(x, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(m().Lq7SecSel[3].x, 65535);
  EXPECT_EQ(m().Lq7SecSel[4].x, 65535);
  EXPECT_EQ(m().Lq7SecSel[3].y, 7);
  EXPECT_EQ(m().Lq7SecSel[4].y, 7);
}

// ---- the global scenario ----

class GlobalScenarioEditorTest : public test::EditorTest {
 protected:
  GlobalScenarioEditorTest() { Load(kKindGlobalScenario); }
  // Fetched from the model at each call, so it is still right after a test has loaded the file
  // again.
  TLq7_ScenarioInfo& s() { return m().Lq7_ScenarioInfo; }
  test::ScriptedPrompt prompt;
};

TEST_F(GlobalScenarioEditorTest, NeighbourStatesFollowOnlyTheComparison) {
  // States 0 and 1: neighbours 1, 2 and 2, 3 (demo); regions 0 and 1.
  TfrmStateInfo dialog(s(), kCp, ContextOf({0, 1}));
  auto* region = Child<QComboBox>(&dialog, "cbbStateC");
  auto* n1 = Child<QComboBox>(&dialog, "cbbLState1");
  auto* n2 = Child<QComboBox>(&dialog, "cbbLState2");
  // Six regions and twelve states, each box ending in 无. The index of 无 is therefore 6 for regions
  // and 12 for states.
  ASSERT_EQ(region->count(), 7);
  ASSERT_EQ(n1->count(), 13);
  EXPECT_EQ(n1->itemText(12), QStringLiteral("无"));
  EXPECT_EQ(n2->currentIndex(), 2);
  Choose(n2, 2);                           // the shown state's own neighbour: no mark
  Choose(n1, 5);                           // a different one
  Choose(region, region->currentIndex());  // the same region, with a mark
  EXPECT_FALSE(dialog.Mark(n2));
  dialog.btnOKClick();
  // State 1 keeps its own neighbour 3, since 2 was the shown value and set no mark. The 5 differs
  // from the shown 1 and reaches both states. The region was chosen again with a mark, so state 1
  // goes from region 1 to 0.
  EXPECT_EQ(s().Lq7S_StateInfo[1].LState2, 3);
  EXPECT_EQ(s().Lq7S_StateInfo[0].LState1, 5);
  EXPECT_EQ(s().Lq7S_StateInfo[1].LState1, 5);
  EXPECT_EQ(s().Lq7S_StateInfo[1].StateC, 0);
}

// State 4's region byte is 6, which the box shows as 无 (255). State 5, selected
// with it, keeps its region.
TEST_F(GlobalScenarioEditorTest, RegionShownAsNoneDoesNotReachOtherStates) {
  ASSERT_EQ(s().Lq7S_StateInfo[4].StateC, 6);
  TfrmStateInfo dialog(s(), kCp, ContextOf({4, 5}));
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbbStateC")->currentIndex(), 6);
  // The untouched box stands for 255 while the byte is 6. Comparing these two would look like a
  // change and carry 无 into state 5.
  dialog.btnOKClick();
  EXPECT_EQ(s().Lq7S_StateInfo[4].StateC, 255);
  EXPECT_EQ(s().Lq7S_StateInfo[5].StateC, 5);
}

TEST_F(GlobalScenarioEditorTest, ComboKeysPickLastAndFirstWithoutMarks) {
  TfrmCityInfo dialog(s(), kCp, prompt, ContextOf({10, 11}));
  for (const char* name : {"cbbStateC", "cbbLCity1", "cbbLCity6"}) {
    auto* box = Child<QComboBox>(&dialog, name);
    // The keys are tried on the state box and on the first and last neighbour boxes. As they set
    // no mark, a choice made with them reaches other rows only where it differs from the shown
    // value.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->currentIndex(), box->count() - 1) << name;
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->currentIndex(), 0) << name;
    EXPECT_FALSE(dialog.Mark(box)) << name;
  }
}

TEST_F(GlobalScenarioEditorTest, CityEditorWritesNameStateAndNeighbours) {
  const auto before = s().Lq7S_CityInfo;
  TfrmCityInfo dialog(s(), kCp, prompt, ContextOf({0}, "岚川演示城市十六"));
  dialog.show();
  auto* name = Child<QLineEdit>(&dialog, "edtCityName");
  // Eight characters of two bytes fill the whole field, so reading has to stop at the field's size
  // and not at a NUL.
  EXPECT_EQ(name->text(), QStringLiteral("岚川演示城市十六")) << "sixteen bytes without a NUL";
  auto* cities = Child<QComboBox>(&dialog, "cbbLCity3");
  EXPECT_EQ(cities->count(), 43);
  // 42 is 无: the city had no third neighbour before 7 is chosen.
  EXPECT_EQ(cities->currentIndex(), 42);
  Type(name, QStringLiteral("新城"));
  Choose(cities, 7);
  // Enter in the name field acts as OK in this editor.
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  const TLq7S_CityInfo& city = s().Lq7S_CityInfo[0];
  EXPECT_EQ(DecodeGameField(city.Name, 15, kCp), "新城");
  EXPECT_EQ(city.LCity3, 7);
  // The bytes of bArr, the fields left alone and the next city must come through unchanged when
  // the shorter name is stored.
  EXPECT_EQ(std::memcmp(city.bArr, before[0].bArr, sizeof city.bArr), 0);
  EXPECT_EQ(city.StateC, before[0].StateC);
  EXPECT_EQ(city.LCity1, before[0].LCity1);
  EXPECT_EQ(test::BytesOf(s().Lq7S_CityInfo[1]), test::BytesOf(before[1]));
}

// Pass names are 16-byte fields; the byte after one is never written.
TEST_F(GlobalScenarioEditorTest, PassNameIsCutAtSixteenBytes) {
  struct Case {
    QString text;
    // The first name is ten characters, 20 bytes, cut to eight characters or 16 bytes. The second
    // takes 1 + 8 × 2 = 17 bytes; a cut at 16 would split the last character, so it ends at 15.
    std::size_t bytes;
  } cases[] = {{QStringLiteral("岚川演示关隘名称很长"), 16}, {QStringLiteral("A岚川演示关隘名称"), 15}};
  for (const Case& c : cases) {
    Load(kKindGlobalScenario);
    const auto all = s().Lq7S_PassInfo;
    const TLq7S_PassInfo before = all[1];
    TfrmPassInfo dialog(s().Lq7S_PassInfo, kCp, prompt, ContextOf({1}));
    Type(Child<QLineEdit>(&dialog, "edtName"), c.text);
    // The answer has to be queued before OK, which asks whether to go on with the shortened name.
    prompt.AnswerQuestion(true);  // the name does not fit: OK asks first
    dialog.btnOKClick();
    const TLq7S_PassInfo& pass = s().Lq7S_PassInfo[1];
    const Bytes expected = EncodeNameField(c.text.toStdString(), 16, kCp);
    // The length is checked against the table by itself, since the expected bytes come from the
    // program's own encoder.
    ASSERT_EQ(expected.size(), c.bytes);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pass.Name)) << c.text.toStdString();
    // Matters for the second case, where byte 15 is left over and has to be 0.
    for (std::size_t i = c.bytes; i < 16; ++i) EXPECT_EQ(pass.Name[i], 0);
    EXPECT_EQ(std::memcmp(pass.bArr, before.bArr, sizeof pass.bArr), 0);
    // The next pass must not be touched by a name that fills its field.
    EXPECT_EQ(test::BytesOf(s().Lq7S_PassInfo[2]), test::BytesOf(all[2]));
  }
}

TEST_F(GlobalScenarioEditorTest, RenamingOneOfThreePortsNamesAllThree) {
  TfrmPortInfo dialog(s().Lq7S_PortInfo, kCp, prompt, ContextOf({3, 4, 5}));
  Type(Child<QLineEdit>(&dialog, "edtName"), QStringLiteral("新港"));
  dialog.btnOKClick();
  for (int i : {3, 4, 5}) EXPECT_EQ(DecodeGameField(s().Lq7S_PortInfo[i].Name, 15, kCp), "新港") << i;
  // Port 6 follows directly on the selected ones and must keep its demo name.
  EXPECT_EQ(DecodeGameField(s().Lq7S_PortInfo[6].Name, 15, kCp), "演示港06");
}

TEST_F(GlobalScenarioEditorTest, OkWithoutTouchingThePortNameKeepsEachName) {
  // Bytes after a name's NUL stay as they are too.
  s().Lq7S_PortInfo[4].Name[14] = 0x5A;
  // Taken after the odd byte was set. Storing the name anew from the shown text would clear that
  // byte, so equal bytes prove that an untouched name is not rewritten.
  const auto before = s().Lq7S_PortInfo;
  TfrmPortInfo dialog(s().Lq7S_PortInfo, kCp, prompt, ContextOf({3, 4, 5}));
  dialog.show();
  auto* name = Child<QLineEdit>(&dialog, "edtName");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible()) << "the port editor has no Enter-for-OK";
  dialog.btnOKClick();
  for (int i : {3, 4, 5}) EXPECT_EQ(test::BytesOf(s().Lq7S_PortInfo[i]), test::BytesOf(before[i])) << i;
}

// On a simplified-Chinese system 穀 shows as 谷 and 鬱 as 郁; storing what is
// shown would write 谷城港 and 郁林 into the game file.
TEST_F(GlobalScenarioEditorTest, NamesKeepTheBytesOfCharactersTheUserDidNotChange) {
  const auto before = s().Lq7S_PortInfo;
  const Bytes guCheng{0xBD, 0x5C, 0xAB, 0xB0, 0xB4, 0xE4};  // 穀城港 in BIG5
  // Makes sure the demo file really holds the traditional form; with other bytes the test would
  // say nothing about keeping it.
  ASSERT_TRUE(std::equal(guCheng.begin(), guCheng.end(), before[1].Name));
  {
    TfrmPortInfo dialog(s().Lq7S_PortInfo, kCp, prompt, ContextOf({1}));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtName")->text(), QStringLiteral("谷城港"));
    dialog.btnOKClick();
    EXPECT_EQ(test::BytesOf(s().Lq7S_PortInfo[1]), test::BytesOf(before[1])) << "OK on an untouched name";
  }
  {
    TfrmCityInfo dialog(s(), kCp, prompt, ContextOf({40}));
    auto* name = Child<QLineEdit>(&dialog, "edtCityName");
    EXPECT_EQ(name->text(), QStringLiteral("郁林"));
    // Only the second character changes. The first must keep its stored bytes C6 7B instead of
    // being encoded anew from the simplified form on display.
    Type(name, QStringLiteral("郁州"));
    dialog.btnOKClick();
    const Bytes expected{0xC6, 0x7B, 0xA6, 0x7B, 0, 0};  // 鬱 kept, 州 typed
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), s().Lq7S_CityInfo[40].Name));
  }
}

// ---- keyboard and mouse ----

TEST_F(GlobalScenarioEditorTest, EditorOpensOnItsFirstFieldAndTabFollowsTheLayout) {
  TfrmCityInfo dialog(s(), kCp, prompt, ContextOf({5}));
  dialog.show();
  // focusWidget() gives a widget only while a window of the program is active, so the test waits
  // for that before asking.
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(&dialog, "edtCityName")) << "not on 确定";
  const char* order[] = {"cbbStateC", "cbbLCity1", "cbbLCity2", "cbbLCity3",
                         "cbbLCity4", "cbbLCity5", "cbbLCity6", "btnOK", "btnCancel"};
  for (const char* name : order) {
    // Tab goes to whatever has the focus at that moment, so one wrong stop also puts the following
    // ones out of step.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), name);
  }
  // The loop ended on btnCancel; Shift+Tab has to lead back to btnOK.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "btnOK");
}

TEST_F(ScenarioEditorTest, NumberFieldsPassTabShiftTabAndEsc) {
  TfrmGlobal dialog(m().Lq7Global);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* x = Child<QLineEdit>(&dialog, "edtBenYear");
  auto* y = Child<QLineEdit>(&dialog, "edtMaxYear");
  ASSERT_EQ(QApplication::focusWidget(), x);
  const QString shown = x->text();
  // Puts the cursor at the end without selecting, so that the keys add to the shown year instead
  // of replacing it.
  x->end(false);
  QTest::keyClicks(x, QStringLiteral("a1 x-"));
  EXPECT_EQ(x->text(), shown + QStringLiteral("1-")) << "letters and blanks are still dropped";
  // Tab, Shift+Tab and Esc go through the same edit that drops letters, and they must still move
  // the focus and close the dialog.
  QTest::keyClick(x, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), y);
  QTest::keyClick(y, Qt::Key_Backtab);
  EXPECT_EQ(QApplication::focusWidget(), x);
  QTest::keyClick(x, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GlobalScenarioEditorTest, WheelOverAnUnfocusedComboBoxChangesNothing) {
  TfrmCityInfo dialog(s(), kCp, prompt, ContextOf({10, 11}));
  dialog.show();
  auto* box = Child<QComboBox>(&dialog, "cbbLCity1");
  const int shown = box->currentIndex();
  // Holds because the editor opens with the focus on the city name. With the focus in the box, the
  // wheel would be allowed to change it.
  ASSERT_FALSE(box->hasFocus());
  const QPoint at = box->rect().center();
  // One notch downwards, sent straight to the box; an ordinary combo box would move on to its next
  // entry.
  QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(box, &wheel);
  EXPECT_EQ(box->currentIndex(), shown);
  // StrongFocus takes the focus by Tab and by click but not by the wheel, so scrolling over the
  // box cannot give it the focus first.
  EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
}

// ---- year and aptitude names ----

TEST_F(ScenarioEditorTest, YearsAreSignedSixteenBitAndEnterIsOk) {
  // Set before the dialog is built, as the edit is expected to show it from the start.
  m().Lq7Global.BenYear = -5;
  TfrmGlobal dialog(m().Lq7Global);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("剧本年份")) << "no editor context, no suffix";
  auto* ben = Child<QLineEdit>(&dialog, "edtBenYear");
  auto* max = Child<QLineEdit>(&dialog, "edtMaxYear");
  EXPECT_EQ(ben->text(), QStringLiteral("-5"));
  // The lowest value of a signed sixteen-bit field is accepted; 32768 below is one above the
  // highest.
  Type(ben, QStringLiteral("-32768"));
  Type(max, QStringLiteral("32768"));
  QTest::keyClick(ben, Qt::Key_Return);
  EXPECT_NE(dialog.result(), QDialog::Accepted) << "32768 does not fit";
  // The message has to name the field that was refused, here 实际年份, so the user knows which year to
  // correct.
  EXPECT_TRUE(Child<QLabel>(&dialog, "lblError")->text().contains(QStringLiteral("实际年份")));
  // The maximum year keeps its old value until a number that fits is confirmed.
  EXPECT_EQ(m().Lq7Global.MaxYear, 191);
  Type(max, QStringLiteral("32767"));
  QTest::keyClick(ben, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(+m().Lq7Global.BenYear, -32768);
  EXPECT_EQ(m().Lq7Global.MaxYear, 32767);
}

TEST_F(ScenarioEditorTest, AptitudeNamesAreStoredAsTyped) {
  // The dialog edits this copy, so the names in app stay as they are.
  auto names = app.names.ArmLvNames;
  TfrmArmLv dialog(names);
  const char* labels[] = {"C：", "B：", "A：", "S：", "S1：", "S12："};
  // The captions are gathered from all labels by text, so their order and object names do not
  // matter.
  QStringList shown;
  for (QLabel* label : dialog.findChildren<QLabel*>()) shown << label->text();
  for (const char* l : labels) EXPECT_TRUE(shown.contains(QString::fromUtf8(l))) << l;
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edtArmLv15")->text(), QStringLiteral("圣"));
  Type(Child<QLineEdit>(&dialog, "edtArmLv0"), QStringLiteral("丙"));
  // An emptied name is stored as an empty string; the old name does not come back.
  Type(Child<QLineEdit>(&dialog, "edtArmLv3"), QString());
  dialog.btnOKClick();
  EXPECT_EQ(names[0], "丙");
  EXPECT_EQ(names[3], "");
  // A name nobody touched must come through OK unchanged.
  EXPECT_EQ(names[15], "圣");
}

}  // namespace
}  // namespace corvane

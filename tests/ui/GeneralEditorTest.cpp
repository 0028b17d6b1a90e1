// The general editor opened directly on demo models of the three general kinds.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <cstddef>

#include "core/GeneralFunctions.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/TfrmGeneral.h"

namespace corvane {
namespace {

using test::Child;
using test::Choose;
using test::ContextOf;
using test::Type;

// Starts each test on a scenario model. Gen() returns a reference into that model, so a test can
// both plant values before a dialog opens and read what OK wrote. A test for another kind calls
// Load() again and uses that kind's own array.
class GeneralEditorTest : public test::EditorTest {
 protected:
  GeneralEditorTest() { Load(kKindScenario); }
  TLq7General& Gen(int i) { return m().Lq7General[static_cast<std::size_t>(i)]; }

  test::ScriptedPrompt prompt;
};

// b5 holds two choices as goal + 4 * strength, both counted from 0 by box position. 7 is 3 + 4 *
// 1, so the boxes open on the goal at 3 and the strength at 1; 47 = 3 + 4 * 11 is the largest
// value the two boxes can make.
TEST_F(GeneralEditorTest, B5ShowsStrategyAndAiStrengthAndUnchangedOkKeepsIt) {
  struct Case {
    std::uint8_t b5;
    const char* ai;
    const char* goal;
  } cases[] = {{7, "较弱(-1)", "维持现状"},
               {44, "极强(8)", "全国统一"},  // 44 = 0 + 4 x 11
               {41, "很强(7)", "地方统一"},
               {13, "极弱(-3)", "地方统一"},
               {47, "极强(8)", "维持现状"},
               // Above 47 the boxes cannot show the value: they open on their
               // first items and the value survives an unchanged OK.
               {50, "普通(0)", "全国统一"}};
  for (const Case& c : cases) {
    Gen(20).b5 = c.b5;
    TfrmGeneral dialog(m(), app, prompt, ContextOf({20}));
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbbb5AI")->currentText().toStdString(), c.ai) << int(c.b5);
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbbb5")->currentText().toStdString(), c.goal) << int(c.b5);
    dialog.btnOKClick();
    // OK writes b5 only after a change or a mark, so 50, which shows as 0 and 0, is not rewritten
    // as 0.
    EXPECT_EQ(Gen(20).b5, c.b5);
  }
}

TEST_F(GeneralEditorTest, B5IsPackedFromBothBoxesAndFollowsTheAiBoxMark) {
  Gen(20).b5 = 7;  // 较弱(-1), 维持现状
  // 20 is 0 + 4 * 5, so it differs from the first general's 7 in both parts.
  Gen(21).b5 = 20;
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({20, 21}));
    Choose(Child<QComboBox>(&dialog, "cbbb5"), 3);  // the same goal: its mark does not count for b5
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(21).b5, 20);
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({20, 21}));
    Choose(Child<QComboBox>(&dialog, "cbbb5AI"), 1);  // the same strength, marked
    dialog.btnOKClick();
  }
  // The whole byte is carried over, goal included: 3 + 4 * 1 = 7, not 0 + 4 * 1 = 4.
  EXPECT_EQ(Gen(21).b5, 7);
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({20, 21}));
    Choose(Child<QComboBox>(&dialog, "cbbb5AI"), 10);
    Choose(Child<QComboBox>(&dialog, "cbbb5"), 2);
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(20).b5, 42);
  EXPECT_EQ(Gen(21).b5, 42);
}

TEST_F(GeneralEditorTest, SpecialSkillIdIsOneValueOverSEffectAndB2) {
  // The skill number has ten bits: the low eight in SEffect and the upper two in bits 2 and 3 of
  // b2. 300 is 44 + 256 * 1.
  ASSERT_EQ(SpecialSkillOf(Gen(3)), 300u);
  // Keeps the two skill bits and sets the remaining bits to the known pattern 0x02, so later
  // checks can tell whether OK disturbs them.
  Gen(3).b2 = static_cast<std::uint8_t>((Gen(3).b2 & 0x0C) | 0x02);
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({3}));
    auto* box = Child<QComboBox>(&dialog, "cbbSEffect");
    ASSERT_EQ(box->count(), 1024);
    EXPECT_EQ(box->currentIndex(), 300);
    EXPECT_TRUE(box->currentText().startsWith(QStringLiteral("300:")));
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(3).SEffect, 44);
  EXPECT_EQ((Gen(3).b2 >> 2) & 3, 1);
  EXPECT_EQ(Gen(3).b2 & ~0x0C, 0x02);
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({3}));
    Choose(Child<QComboBox>(&dialog, "cbbSEffect"), 1023);
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(3).SEffect, 255);
  EXPECT_EQ((Gen(3).b2 >> 2) & 3, 3);
  EXPECT_EQ(Gen(3).b2 & ~0x0C, 0x02) << "the debate topic stays";
}

TEST_F(GeneralEditorTest, ChangingOnlyLeadershipOfThreeKeepsEverythingElse) {
  const auto before = m().Lq7General;
  TfrmGeneral dialog(m(), app, prompt, ContextOf({3, 5, 14}));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("武将信息【多选修改】"));
  Type(Child<QLineEdit>(&dialog, "edtGovernV"), QStringLiteral("98"));
  dialog.btnOKClick();
  for (int i : {3, 5, 14}) {
    EXPECT_EQ(Gen(i).GovernV, 98) << i;
    EXPECT_TRUE(test::SameExcept(Gen(i), before[i], offsetof(TLq7General, GovernV), 1)) << i;
  }
  // General 4 lies between the selected ones but is not selected itself, so all of it must stay.
  EXPECT_EQ(test::BytesOf(Gen(4)), test::BytesOf(before[4]));
}

TEST_F(GeneralEditorTest, ClearedLoyaltyWrites255AndInvalidNumbersChangeNothing) {
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({30, 31, 32}));
    Type(Child<QLineEdit>(&dialog, "edtLoyal"), QString());
    dialog.btnOKClick();
  }
  for (int i : {30, 31, 32}) EXPECT_EQ(Gen(i).Loyal, 255) << i;

  // Each text lies outside its field: -32769 is one below the smallest signed 16-bit number and
  // 256 one above a byte's largest. 65535 must change nothing in edtMerit as well, although 16
  // bits can hold it.
  struct Case {
    const char* edit;
    const char* text;
  } invalid[] = {{"edtMerit", "70000"}, {"edtMerit", "65535"}, {"edtDebut", "-32769"},
                 {"edtLoyal", "256"},   {"edtGovernV", "-1"},  {"edtlp1C", "x"}};
  for (const Case& c : invalid) {
    const auto before = m().Lq7General;
    TfrmGeneral dialog(m(), app, prompt, ContextOf({40, 41}));
    Type(Child<QLineEdit>(&dialog, c.edit), QString::fromLatin1(c.text));
    dialog.btnOKClick();
    for (int i : {40, 41}) EXPECT_EQ(test::BytesOf(Gen(i)), test::BytesOf(before[i])) << c.edit << " " << c.text;
  }
}

// In a dialog for several generals, a marked field is written to each of them even when its value
// equals the one shown at opening, while an unmarked and unchanged field is left alone. The title
// names no general here, although a name was passed in.
TEST_F(GeneralEditorTest, MarkCarriesTheShownValueButCtrlXDoesNot) {
  ASSERT_EQ(Gen(0).b1, 0);
  // If the two generals already agreed, the checks at the end would pass without the mark doing
  // anything.
  ASSERT_NE(Gen(41).b1, 0);
  const std::uint8_t governor = Gen(0).GovernV;
  ASSERT_NE(Gen(41).GovernV, governor);
  const std::uint8_t status41 = Gen(41).b1;
  TfrmGeneral dialog(m(), app, prompt, ContextOf({0, 41}, "东岚青远"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("武将信息【多选修改】"));
  Type(Child<QLineEdit>(&dialog, "edtGovernV"), QString::number(governor));
  auto* status = Child<QComboBox>(&dialog, "cbbb1");
  ASSERT_EQ(status->count(), 10);
  QTest::keyClick(status, Qt::Key_X, Qt::ControlModifier);
  EXPECT_FALSE(dialog.Mark(status));
  dialog.btnOKClick();
  EXPECT_EQ(Gen(41).GovernV, governor);
  EXPECT_EQ(Gen(41).b1, status41);
}

TEST_F(GeneralEditorTest, AptitudeOutsideTheNamesOpensEmptyAndIsKept) {
  // The box has items 0 to 15, so 16 has no item and the index is -1. An untouched empty box must
  // not write anything, for the shown general or for the other.
  ASSERT_EQ(Gen(10).Suitable1, 16);
  const std::uint8_t other = Gen(11).Suitable1;  // 255
  TfrmGeneral dialog(m(), app, prompt, ContextOf({10, 11}));
  auto* box = Child<QComboBox>(&dialog, "cbbSuitable1");
  EXPECT_EQ(box->count(), 16) << "no 无 item";
  EXPECT_EQ(box->currentIndex(), -1);
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbbSuitable2")->currentIndex(), Gen(10).Suitable2);
  QTest::keyClick(Child<QComboBox>(&dialog, "cbbSuitable3"), Qt::Key_Z, Qt::ControlModifier);
  dialog.btnOKClick();
  EXPECT_EQ(Gen(10).Suitable1, 16);
  EXPECT_EQ(Gen(11).Suitable1, other);
  EXPECT_EQ(Gen(10).Suitable3, 15) << "the last aptitude is a grade, not 无";
}

TEST_F(GeneralEditorTest, CorpsBoxOffersCorpsWithACommander) {
  Gen(50).CorpsID = 41;  // a corps without commander
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({1}));
    auto* corps = Child<QComboBox>(&dialog, "cbbCorps");
    ASSERT_EQ(corps->count(), 42);  // corps 0..40 have commanders, then 无
    // Items are made of the corps number, a colon and the commander's full name. Corps 40 is led
    // by general 47, so the two numbers need not agree.
    EXPECT_EQ(corps->itemText(1).toStdString(), "1:" + GeneralFullName(Gen(1), app.names.cp));
    EXPECT_EQ(corps->itemText(40).toStdString(), "40:" + GeneralFullName(Gen(47), app.names.cp));
    EXPECT_EQ(corps->currentIndex(), 1);
    // Item 41 is the last one, 无, and is stored as 255, not as 41.
    Choose(corps, 41);
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(1).CorpsID, 255);
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({6}));
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbbCorps")->currentIndex(), 41);
  }
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({50}));
    // Corps 41 is not offered, so the box opens empty. Index 41 would be wrong here, as that item
    // is 无.
    EXPECT_EQ(Child<QComboBox>(&dialog, "cbbCorps")->currentIndex(), -1);
    dialog.btnOKClick();
  }
  EXPECT_EQ(Gen(50).CorpsID, 41);
}

TEST_F(GeneralEditorTest, CorpsAndMatchingGeneralInTheNewGeneralFile) {
  Load(kKindNewGeneral);
  auto& gens = m().Lq7E_GeneralArr;
  ASSERT_EQ(gens[0].PersonalityGen, 2);
  const auto before = gens[0];
  TfrmGeneral dialog(m(), app, prompt, ContextOf({0}));
  auto* corps = Child<QComboBox>(&dialog, "cbbCorps");
  EXPECT_EQ(corps->count(), 48);
  EXPECT_EQ(corps->itemText(46), QStringLiteral("46:"));
  auto* match = Child<QComboBox>(&dialog, "cbbPersonalityGen");
  EXPECT_FALSE(match->isHidden());
  EXPECT_FALSE(Child<QLabel>(&dialog, "lblPersonalityGen")->isHidden());
  ASSERT_EQ(match->count(), 1101);
  EXPECT_EQ(match->currentIndex(), 2);
  // In this box item 2 stands for the value 2, but the last item, 1100, is stored as 65535.
  Choose(match, 1100);
  Choose(corps, 46);
  dialog.btnOKClick();
  EXPECT_EQ(gens[0].PersonalityGen, 65535);
  EXPECT_EQ(gens[0].CorpsID, 46);
  EXPECT_EQ(std::memcmp(gens[0].GenInfo, before.GenInfo, sizeof before.GenInfo), 0);
}

TEST_F(GeneralEditorTest, MatchingGeneralIsHiddenForScenarioGenerals) {
  TfrmGeneral dialog(m(), app, prompt, ContextOf({0}));
  // isHidden() works on a dialog that has not been shown, where isVisible() would be false for
  // each child.
  EXPECT_TRUE(Child<QComboBox>(&dialog, "cbbPersonalityGen")->isHidden());
  EXPECT_TRUE(Child<QLabel>(&dialog, "lblPersonalityGen")->isHidden());
}

TEST_F(GeneralEditorTest, SaveGeneralsKeepTheirTail) {
  Load(kKindSave);
  auto& gens = m().Lq7GeneralSave;
  const auto before = gens[999];
  TfrmGeneral dialog(m(), app, prompt, ContextOf({999}));
  Type(Child<QLineEdit>(&dialog, "edtPersonality"), QStringLiteral("123"));
  dialog.btnOKClick();
  EXPECT_EQ(gens[999].Personality, 123);
  EXPECT_TRUE(test::SameExcept(gens[999], before, offsetof(TLq7GeneralSave, Personality), 1));
}

TEST_F(GeneralEditorTest, ClearingRanksAsksAndSetsNoMarks) {
  ASSERT_EQ(+Gen(5).lpGJ1, 5);
  Gen(10).lpGJ2 = 7;
  ASSERT_EQ(+Gen(5).lpGJ2, 1023);
  TfrmGeneral dialog(m(), app, prompt, ContextOf({5, 10}));
  auto* clear = Child<QPushButton>(&dialog, "btnClear");
  EXPECT_EQ(clear->text(), QStringLiteral("清空功阶"));
  prompt.AnswerQuestion(false);
  clear->click();
  EXPECT_EQ(Child<QComboBox>(&dialog, "cbblpGJ1")->currentIndex(), 5);
  prompt.AnswerQuestion(true);
  clear->click();
  ASSERT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(prompt.entries()[0].kind, test::ScriptedPrompt::Kind::Question);
  EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("是否清空所有功阶？"));
  EXPECT_EQ(prompt.entries()[0].icon, Prompt::Icon::Information);
  for (const char* name : {"cbblpGJ1", "cbblpGJ2", "cbblpGJ3", "cbblpGJ4", "cbblpGJ5", "cbblpGJ6"}) {
    auto* box = Child<QComboBox>(&dialog, name);
    EXPECT_EQ(box->currentIndex(), 1023) << name;
    // Clearing sets no mark, so OK writes only the ranks that differ from the opening ones: lpGJ1
    // went from 5 to 1023 and reaches both generals, while lpGJ2 began at 1023 and leaves general
    // 10 its 7.
    EXPECT_FALSE(dialog.Mark(box)) << name;
  }
  dialog.btnOKClick();
  EXPECT_EQ(+Gen(5).lpGJ1, 1023);
  EXPECT_EQ(+Gen(10).lpGJ1, 1023) << "differs from the shown rank";
  EXPECT_EQ(+Gen(10).lpGJ2, 7) << "the shown rank was 无 already";
}

TEST_F(GeneralEditorTest, KeyFilterOnNumberEditsAndEnterIsOk) {
  TfrmGeneral dialog(m(), app, prompt, ContextOf({2}, "云舟"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("武将信息【云舟】"));
  for (const char* name : {"edtDebut", "edtBirth", "edtDie", "edtLoyal", "edtMerit", "edtPersonality", "edtGovernV",
                           "edtForceV", "edtIntellectV", "edtPoliticV", "edtCharmV"}) {
    auto* edit = Child<QLineEdit>(&dialog, name);
    edit->clear();
    // Digits and the minus sign get through; the letter and the space are dropped, which turns
    // -1a9 into -19.
    QTest::keyClicks(edit, QStringLiteral("-1a9 "));
    EXPECT_EQ(edit->text(), QStringLiteral("-19")) << name;
  }
  auto* lp = Child<QLineEdit>(&dialog, "edtlp34");
  lp->clear();
  QTest::keyClicks(lp, QStringLiteral("a1"));
  EXPECT_EQ(lp->text(), QStringLiteral("a1")) << "the lp edits take any key";
  // Values each field can hold, so that Enter writes them.
  for (const char* name : {"edtLoyal", "edtMerit", "edtPersonality", "edtGovernV", "edtForceV", "edtIntellectV",
                           "edtPoliticV", "edtCharmV", "edtlp34"})
    Type(Child<QLineEdit>(&dialog, name), QStringLiteral("19"));
  // edtBirth and edtDie still hold -19 from the key test, and OK accepts them.
  auto* debut = Child<QLineEdit>(&dialog, "edtDebut");
  Type(debut, QStringLiteral("-200"));
  QTest::keyClick(debut, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Gen(2).Debut, -200);
}

// A changed number the field cannot hold writes nothing: the dialog names the
// field and its range, stays open and gives that field the focus.
TEST_F(GeneralEditorTest, ANumberOutsideItsFieldIsRefusedAndFocused) {
  const auto before = Gen(2);
  TfrmGeneral dialog(m(), app, prompt, ContextOf({2}, "云舟"));
  dialog.show();
  // focusWidget() reports a widget in the active window only, so the dialog is made active first.
  QApplication::setActiveWindow(&dialog);
  auto* personality = Child<QLineEdit>(&dialog, "edtPersonality");
  Type(personality, QStringLiteral("300"));
  // A valid change beside the invalid one: the numbers must be checked before the first is
  // written, or 77 would reach the model.
  Type(Child<QLineEdit>(&dialog, "edtLoyal"), QStringLiteral("77"));
  QTest::keyClick(personality, Qt::Key_Return);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.isVisible());
  auto* error = Child<QLabel>(&dialog, "lblError");
  EXPECT_TRUE(error->isVisibleTo(&dialog));
  EXPECT_TRUE(error->text().contains(QStringLiteral("300"))) << error->text().toStdString();
  EXPECT_TRUE(error->text().contains(QStringLiteral("0 到 255"))) << error->text().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), personality);
  EXPECT_EQ(Gen(2).Loyal, before.Loyal) << "nothing is written";
  // The refused dialog keeps the other edits, so correcting one field writes 200 and 77 together.
  Type(personality, QStringLiteral("200"));
  QTest::keyClick(personality, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Gen(2).Personality, 200);
  EXPECT_EQ(Gen(2).Loyal, 77);
}

}  // namespace
}  // namespace corvane

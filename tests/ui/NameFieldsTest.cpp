// Names and long texts in the general and item editors: the byte budget as
// the title dialog shows it, the bytes of characters the user left in place,
// whole characters, never past the field, and one name per opening.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "tests/ui/EditorFixture.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/TfrmGeneral.h"
#include "ui/TfrmItems.h"

namespace corvane {
namespace {

using test::Child;
using test::ContextOf;
using test::Type;

// BIG5 of the characters that do not survive a simplified/traditional round trip.
const Bytes kGu{0xBD, 0x5C};   // 穀
const Bytes kHou{0xAB, 0xE1};  // 後
const Bytes kYu{0xA9, 0xF3};   // 於
const Bytes kYu4{0xC6, 0x7B};  // 鬱
const Bytes kZhong{0xA4, 0xA4};  // 中
const Bytes kWen{0xA4, 0xE5};    // 文

template <std::size_t N>
void Put(std::uint8_t (&field)[N], std::initializer_list<Bytes> chars) {
  std::fill(std::begin(field), std::end(field), std::uint8_t{0});
  std::size_t at = 0;
  for (const Bytes& c : chars)
    for (std::uint8_t b : c) field[at++] = b;
}

template <std::size_t N>
Bytes Of(const std::uint8_t (&field)[N]) {
  return Bytes(std::begin(field), std::end(field));
}

class NameFieldsTest : public test::EditorTest {
 protected:
  void Open(std::uint32_t kind, int codePage) {
    Load(kind);
    app.names.cp.system = codePage;
  }
  test::ScriptedPrompt prompt;
};

TEST_F(NameFieldsTest, TheBudgetReadsAsTheTitleDialogs) {
  EXPECT_EQ(ByteBudgetText(19), QStringLiteral("最多支持19个字节，即9个汉字+1个字节"));
  EXPECT_EQ(ByteBudgetText(4), QStringLiteral("最多支持4个字节，即2个汉字"));
  EXPECT_EQ(ByteCounterText(4, 4), QStringLiteral("提示：当前使用的字节数：4 / 4"));
  EXPECT_EQ(ByteCounterText(6, 4), QStringLiteral("提示：当前使用的字节数：6 / 4，超出字节：2"));
}

struct NameCase {
  int codePage;
  const char* surName;  ///< as the edit shows 穀
  const char* name;     ///< as it shows 後於
  const char* word;     ///< as it shows 鬱
};

class GeneralNamesTest : public NameFieldsTest, public ::testing::WithParamInterface<NameCase> {};

// Under 936 穀 shows as 谷 and 後 as 后: an untouched name keeps its bytes, and
// a name where one character changed keeps the bytes of the others.
TEST_P(GeneralNamesTest, UntouchedCharactersKeepTheirBytes) {
  const NameCase& c = GetParam();
  Open(kKindScenario, c.codePage);
  TLq7General& g = m().Lq7General[5];
  Put(g.SurName, {kGu});
  Put(g.Name, {kHou, kYu});
  Put(g.WordName, {kYu4});
  const TLq7General before = g;
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({5}));
    auto* surName = Child<QLineEdit>(&dialog, "edtSurName");
    EXPECT_EQ(surName->text(), QString::fromUtf8(c.surName));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtName")->text(), QString::fromUtf8(c.name));
    EXPECT_EQ(Child<QLineEdit>(&dialog, "edtWordName")->text(), QString::fromUtf8(c.word));
    EXPECT_EQ(surName->toolTip(), QStringLiteral("最多支持4个字节，即2个汉字"));
    EXPECT_EQ(Child<QLabel>(&dialog, "lblNameHint")->text(), QStringLiteral("提示：当前使用的字节数：4 / 4"));
    dialog.btnOKClick();
  }
  EXPECT_EQ(test::BytesOf(g), test::BytesOf(before)) << "OK on untouched names";
  {
    TfrmGeneral dialog(m(), app, prompt, ContextOf({5}));
    auto* name = Child<QLineEdit>(&dialog, "edtName");
    // The first character stays, the second becomes 文.
    Type(name, name->text().left(1) + QStringLiteral("文"));
    dialog.btnOKClick();
  }
  EXPECT_EQ(Of(g.Name), (Bytes{0xAB, 0xE1, 0xA4, 0xE5}));
  EXPECT_EQ(Of(g.SurName), (Bytes{0xBD, 0x5C, 0, 0}));
  EXPECT_EQ(Of(g.WordName), (Bytes{0xC6, 0x7B, 0, 0}));
  EXPECT_TRUE(test::SameExcept(g, before, 5, 4));
}

INSTANTIATE_TEST_SUITE_P(CodePages, GeneralNamesTest,
                         ::testing::Values(NameCase{936, "谷", "后于", "郁"}, NameCase{950, "穀", "後於", "鬱"}),
                         [](const auto& info) { return std::to_string(info.param.codePage); });

// Three characters in a four-byte name: the counter says two too many, the
// name keeps the first two whole characters and the NUL after the field stays.
TEST_F(NameFieldsTest, ALongNameIsCutInWholeCharactersInsideItsField) {
  Open(kKindScenario, 950);
  TLq7General& g = m().Lq7General[7];
  g.sNull2 = 0;
  const TLq7General before = g;
  TfrmGeneral dialog(m(), app, prompt, ContextOf({7}));
  Type(Child<QLineEdit>(&dialog, "edtName"), QStringLiteral("後於中"));
  EXPECT_EQ(Child<QLabel>(&dialog, "lblNameHint")->text(),
            QStringLiteral("提示：当前使用的字节数：6 / 4，超出字节：2"));
  Type(Child<QLineEdit>(&dialog, "edtSurName"), QStringLiteral("A中文"));  // 5 bytes: 文 does not fit
  prompt.AnswerQuestion(true);
  dialog.btnOKClick();
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("以下文字不能按输入的样子保存：\n"
                                                     "姓：超出容量，需要 5 字节，容量 4 字节，截为“A中”\n"
                                                     "名：超出容量，需要 6 字节，容量 4 字节，截为“後於”\n\n"
                                                     "仍然这样保存吗？"));
  EXPECT_EQ(Of(g.Name), (Bytes{0xAB, 0xE1, 0xA9, 0xF3}));
  EXPECT_EQ(Of(g.SurName), (Bytes{'A', 0xA4, 0xA4, 0}));
  EXPECT_EQ(g.sNull2, 0);
  EXPECT_TRUE(test::SameExcept(g, before, 0, 9));
}

TEST_F(NameFieldsTest, SeveralSelectedGeneralsKeepTheirOwnNames) {
  Open(kKindScenario, 936);
  const auto before = m().Lq7General;
  TfrmGeneral dialog(m(), app, prompt, ContextOf({3, 4, 5}));
  for (const char* name : {"edtSurName", "edtName", "edtWordName"})
    EXPECT_FALSE(Child<QLineEdit>(&dialog, name)->isEnabled()) << name;
  Type(Child<QLineEdit>(&dialog, "edtLoyal"), QStringLiteral("9"));
  dialog.btnOKClick();
  for (int i : {3, 4, 5}) {
    EXPECT_EQ(m().Lq7General[i].Loyal, 9);
    EXPECT_TRUE(test::SameExcept(m().Lq7General[i], before[i], 104, 1)) << i;
  }
}

// The biography of a new general: 582 bytes, the NUL byte after it untouched.
TEST_F(NameFieldsTest, TheBiographyOfANewGeneral) {
  Open(kKindNewGeneral, 936);
  TLq7E_General& g = m().Lq7E_GeneralArr[2];
  Put(g.GenInfo, {kGu, kZhong});
  g.sNull4 = 0;
  const TLq7E_General before = g;
  TfrmGeneral dialog(m(), app, prompt, ContextOf({2}));
  auto* bio = Child<QPlainTextEdit>(&dialog, "edtGenInfo");
  EXPECT_FALSE(bio->isHidden());
  EXPECT_EQ(bio->toPlainText(), QStringLiteral("谷中"));
  EXPECT_EQ(bio->toolTip(), QStringLiteral("最多支持582个字节，即291个汉字"));
  bio->setFocus();
  bio->moveCursor(QTextCursor::End);
  QTest::sendKeyEvent(QTest::Click, bio, Qt::Key_unknown, QStringLiteral("文"), Qt::NoModifier);
  EXPECT_EQ(Child<QLabel>(&dialog, "lblGenInfoHint")->text(), QStringLiteral("提示：当前使用的字节数：6 / 582"));
  dialog.btnOKClick();
  const Bytes expected{0xBD, 0x5C, 0xA4, 0xA4, 0xA4, 0xE5, 0};
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), g.GenInfo));
  EXPECT_TRUE(test::SameExcept(g, before, 152, 582));
  // A biography longer than the field is cut inside it.
  {
    TfrmGeneral again(m(), app, prompt, ContextOf({2}));
    Child<QPlainTextEdit>(&again, "edtGenInfo")->setPlainText(QString(300, QChar(0x6587)));  // 300 × 文
    prompt.AnswerQuestion(true);
    again.btnOKClick();
  }
  EXPECT_EQ(g.GenInfo[580], 0xA4);
  EXPECT_EQ(g.GenInfo[581], 0xE5);
  EXPECT_EQ(g.sNull4, 0);
}

TEST_F(NameFieldsTest, TheBiographyIsHiddenOutsideTheNewGeneralFile) {
  Open(kKindScenario, 936);
  TfrmGeneral dialog(m(), app, prompt, ContextOf({1}));
  EXPECT_TRUE(Child<QPlainTextEdit>(&dialog, "edtGenInfo")->isHidden());
}

TEST_F(NameFieldsTest, ItemNameAndDescription) {
  Open(kKindNewGeneral, 950);
  TLq7E_Items& item = m().Lq7E_ItemsArr[4];
  Put(item.Item.ItemName, {kHou, kZhong});
  Put(item.Text, {kYu4});
  const TLq7E_Items before = item;
  {
    TfrmItems dialog(m(), app, prompt, ContextOf({4}));
    auto* name = Child<QLineEdit>(&dialog, "edtItemName");
    EXPECT_EQ(name->text(), QStringLiteral("後中"));
    EXPECT_EQ(name->toolTip(), QStringLiteral("最多支持12个字节，即6个汉字"));
    EXPECT_EQ(Child<QPlainTextEdit>(&dialog, "edtItemText")->toolTip(), QStringLiteral("最多支持264个字节，即132个汉字"));
    dialog.btnOKClick();
  }
  EXPECT_EQ(test::BytesOf(item), test::BytesOf(before));
  {
    TfrmItems dialog(m(), app, prompt, ContextOf({4}));
    Type(Child<QLineEdit>(&dialog, "edtItemName"), QStringLiteral("後文類型八號"));  // 12 bytes exactly
    Child<QPlainTextEdit>(&dialog, "edtItemText")->setPlainText(QStringLiteral("鬱文"));
    dialog.btnOKClick();
  }
  EXPECT_EQ(Bytes(item.Item.ItemName, item.Item.ItemName + 4), (Bytes{0xAB, 0xE1, 0xA4, 0xE5}));
  EXPECT_EQ(item.Item.bNull1, before.Item.bNull1);
  EXPECT_EQ(Bytes(item.Text, item.Text + 5), (Bytes{0xC6, 0x7B, 0xA4, 0xE5, 0}));
}

TEST_F(NameFieldsTest, SeveralSelectedItemsKeepTheirOwnNames) {
  Open(kKindScenario, 936);
  const auto before = m().Lq7Items;
  TfrmItems dialog(m(), app, prompt, ContextOf({1, 2}));
  EXPECT_FALSE(Child<QLineEdit>(&dialog, "edtItemName")->isEnabled());
  EXPECT_TRUE(Child<QPlainTextEdit>(&dialog, "edtItemText")->isHidden()) << "no descriptions in a scenario";
  dialog.btnOKClick();
  for (int i : {1, 2}) EXPECT_EQ(test::BytesOf(m().Lq7Items[i]), test::BytesOf(before[i])) << i;
}

// The lp boxes say where their byte lies; a long record name is not cut off
// by the title bar.
TEST_F(NameFieldsTest, LpBoxesCarryTheirByteAndLongCaptionsFit) {
  Open(kKindScenario, 936);
  TfrmGeneral dialog(m(), app, prompt, ContextOf({1}));
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edtlp1C")->toolTip(),
            QStringLiteral("lp1C：武将记录偏移 27（0x1B）处的一个字节，含义未解释，原样保存；数值 0～255。"));
  EXPECT_EQ(Child<QLineEdit>(&dialog, "edtlp34")->toolTip(),
            QStringLiteral("lp34：武将记录偏移 51（0x33）处的一个字节，含义未解释，原样保存；数值 0～255。"));
  TfrmItems items(m(), app, prompt, ContextOf({1}, std::string(40, 'W')));
  EXPECT_GE(items.minimumWidth(), items.fontMetrics().horizontalAdvance(items.windowTitle()));
}

}  // namespace
}  // namespace corvane

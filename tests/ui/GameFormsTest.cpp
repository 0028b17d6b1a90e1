// 游戏新武将与古武将分配 on the stand-in game, and 暴击图设置 on the demo face
// file.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "demo/DemoFace.h"
#include "demo/DemoFiles.h"
#include "exchange/forms/TfrmEditGenSet.h"
#include "exchange/forms/TfrmFacePic.h"
#include "tests/core/TestFiles.h"
#include "tests/exchange/FakeGameProcess.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;
using Icon = Prompt::Icon;

QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

// Finds a child by type and object name. A missing one is a non-fatal failure, because ASSERT_NE
// needs a function that returns void.
template <class W>
W* Child(QWidget* parent, const char* name) {
  auto* w = parent->findChild<W*>(QString::fromUtf8(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The ASSERT_NE returns from Click alone, so the calling test runs on after a missing button.
void Click(QWidget* parent, const char* button) {
  auto* b = Child<QPushButton>(parent, button);
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton);
}

// Builds the real main window over demo files. The constructor body runs after all members are
// set, so name is ready although it is declared last. The window is destroyed before the prompt
// and the settings it was constructed with.
class GameFormsTest : public ::testing::Test {
 protected:
  GameFormsTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
    genSet = window->findChild<TfrmEditGenSet*>();
    // Both names are set to one that is unique to the test, so that the window finds the fake game
    // started here and not another process.
    genSet->GameProcess().PName = genSet->GameProcess().MName = name;
  }

  // Looks at the newest message only, so earlier ones need no clearing. The emptiness check must
  // be fatal, as back() on an empty list is undefined.
  void ExpectLastMessage(const char* caption, const char* text, Icon icon) {
    const auto m = prompt.messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().caption, QString::fromUtf8(caption));
    EXPECT_EQ(m.back().text, QString::fromUtf8(text));
    EXPECT_EQ(m.back().icon, icon);
  }

  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
  TfrmEditGenSet* genSet = nullptr;
  std::string name = test::UniqueGameName();
};

TEST_F(GameFormsTest, TheAssignmentWindowIsHiddenAndShownWithoutBlocking) {
  ASSERT_NE(genSet, nullptr);
  EXPECT_FALSE(genSet->isVisible());
  // trigger() returns while the window is still open, which a modal dialog's exec() would not do.
  window->findChild<QAction*>(QStringLiteral("mniGenSet"))->trigger();
  EXPECT_TRUE(genSet->isVisible());
  EXPECT_FALSE(genSet->isModal());
  EXPECT_EQ(genSet->windowTitle(), QStringLiteral("游戏新武将与古武将分配"));
  EXPECT_TRUE(Child<QCheckBox>(genSet, "chkLoyal")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(genSet, "chkGGen")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(genSet, "edtLoyal")->value(), 120);
  genSet->hide();
}

TEST_F(GameFormsTest, NoGameRunningIsReportedAndNothingChanges) {
  // No fake game is started, so the unique name matches no process and the read fails.
  Click(genSet, "btnRead");
  ExpectLastMessage("警告信息", "游戏进程未找到，读取内存失败！！！", Icon::Warning);
  EXPECT_EQ(Child<ListView>(genSet, "lvMGen")->rowCount(), 0);
  prompt.Clear();
  Click(genSet, "btnSave");  // an empty list writes nothing and asks nothing
  EXPECT_TRUE(prompt.entries().empty());
}

TEST_F(GameFormsTest, ReadsTheGameAndWritesTheAssignmentBack) {
  // The copy of the fake game carries the name given to the assignment window, and it must be
  // running before btnRead looks for it.
  test::FakeGameProcess game(test::FakeGameCopy(dir.path(), name));
  Click(genSet, "btnRead");
  EXPECT_TRUE(prompt.messages().empty());
  auto* list = Child<ListView>(genSet, "lvMGen");
  ASSERT_EQ(list->rowCount(), 200);
  EXPECT_EQ(list->table().rows[123].subItems[0], "甲123");
  EXPECT_EQ(Child<QLineEdit>(genSet, "edtSecName")->text(), QStringLiteral("TESTSCEN"));

  prompt.AnswerQuestion(false);  // 取消: nothing written
  Click(genSet, "btnSave");
  EXPECT_TRUE(prompt.messages().empty());
  // Each general takes 400 bytes of the dumped block with loyalty at byte 172, so general 60 has
  // it at 60 * 400 + 172 = 24172.
  EXPECT_EQ(game.Dump(dir / "b0")[60 * 400 + 172], 50);

  Child<QCheckBox>(genSet, "chkGGen")->setChecked(false);
  prompt.AnswerQuestion(true);
  Click(genSet, "btnSave");
  ExpectLastMessage("提示信息", "保存到游戏内存完成！！！", Icon::Information);
  const Bytes block = game.Dump(dir / "b1");
  EXPECT_EQ(block[60 * 400 + 172], 120);
  EXPECT_EQ(block[10 * 400 + 172], 50);  // an old general, option unticked
  EXPECT_EQ(list->table().rows[60].subItems[5], "120");

  // A configuration saved now holds the new loyalty.
  prompt.ChooseFile(Q(dir / "a"));
  Click(genSet, "btnSaveSet");
  // The chosen name was a plain "a", so the extension comes from the save.
  const Bytes file = test::ReadBytes(dir / "a.Lq7GenSet");
  // 34 header bytes and 200 generals of 400 bytes make 80034. The loyalty of general 60 is
  // therefore at 34 + 24172 = 24206.
  ASSERT_EQ(file.size(), 80034u);
  EXPECT_EQ(file[34 + 60 * 400 + 172], 120);
  EXPECT_EQ(file[11], 8);
}

TEST_F(GameFormsTest, LoyaltyNeedsItsOptionAndTheGameStillRunning) {
  test::FakeGameProcess game(test::FakeGameCopy(dir.path(), name));
  Click(genSet, "btnRead");
  Child<QCheckBox>(genSet, "chkLoyal")->setChecked(false);
  Click(genSet, "btnSaveZ");
  ExpectLastMessage("警告信息", "要保存忠诚请勾选默认忠诚度，并填写忠诚度！！！", Icon::Warning);
  // The refusal comes before any write: general 100, at 100 * 400 + 172 = 40172, still has its old
  // loyalty.
  EXPECT_EQ(game.Dump(dir / "b0")[100 * 400 + 172], 50);

  Child<QCheckBox>(genSet, "chkLoyal")->setChecked(true);
  Child<QSpinBox>(genSet, "edtLoyal")->setValue(77);
  prompt.AnswerQuestion(true);
  Click(genSet, "btnSaveZ");
  ExpectLastMessage("提示信息", "忠诚度保存到游戏内存完成！！！", Icon::Information);
  EXPECT_EQ(game.Dump(dir / "b1")[100 * 400 + 172], 77);

  // The save looks for the game anew, so the process found by the earlier read does not count once
  // it has ended.
  game.Stop();
  Click(genSet, "btnSaveZ");
  ExpectLastMessage("警告信息", "游戏进程未找到，保存失败！！！", Icon::Warning);
}

TEST_F(GameFormsTest, AConfigurationOfAnotherKindIsRefused) {
  // The length equals that of a real configuration, 80034 bytes, so the refusal rests on the
  // header's content and not on the size.
  const Bytes bad(80034, 7);
  test::WriteBytes(dir / "bad.Lq7GenSet", bad);
  prompt.ChooseFile(Q(dir / "bad.Lq7GenSet"));
  Click(genSet, "btnReadSet");
  ExpectLastMessage("错误", "文件头信息错误，无法读取配置文件！", Icon::Error);
  EXPECT_EQ(Child<ListView>(genSet, "lvMGen")->rowCount(), 0);
}

class FacePicFormTest : public GameFormsTest {
 protected:
  // Clears the prompt so that any messages from opening the file do not count in the test.
  void Open(const char* file) {
    window->OpenDataFile(Q(dir / file));
    prompt.Clear();
  }
  std::filesystem::path FaceFile() const { return dir / demo::kDemoFaceFile; }
};

TEST_F(FacePicFormTest, ReadsTheFaceFileJoinedWithTheScenario) {
  Open(demo::kDemoScenario);
  // The dialog gets the document's face data and model, so the scenario opened above supplies what
  // the lists join to the face file.
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btnSave")->isEnabled());
  prompt.ChooseFile(Q(FaceFile()));
  Click(&dialog, "btnRead");
  EXPECT_TRUE(prompt.messages().empty());
  auto* lvGen = Child<ListView>(&dialog, "lvGen");
  ASSERT_EQ(lvGen->rowCount(), 1200);
  EXPECT_EQ(lvGen->table().columns.size(), 24u);
  EXPECT_EQ(lvGen->table().rows[6].subItems[0], "255");
  EXPECT_EQ(lvGen->table().rows[6].subItems[1], "6");
  EXPECT_TRUE(lvGen->table().rows[1000].subItems[2].empty());
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btnSave")->isEnabled());
  auto* lvFac = Child<ListView>(&dialog, "lvFac");
  EXPECT_GT(lvFac->rowCount(), 0);
  EXPECT_EQ(lvFac->table().rows[0].subItems[0], "0");
}

TEST_F(FacePicFormTest, EditsSelectedFacesAndSavesOnlyTheTable) {
  Open(demo::kDemoScenario);
  const Bytes before = test::ReadBytes(FaceFile());
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  dialog.ReadFaceFile(Q(FaceFile()));
  auto* lvGen = Child<ListView>(&dialog, "lvGen");
  // Row 1 is left out between two selected rows, so a write over the whole range would show.
  const int rows[] = {0, 2};
  lvGen->selectFoundRows(rows);
  struct Step {
    const char* text;
    const char* shown;
  };
  for (const Step& step : {Step{"256", "0"}, Step{"1a", "0"}, Step{"", "0"}}) {
    // The driver must exist before EditSelected(), which blocks in the modal dialog until the
    // callback has pressed OK.
    test::ModalDriver driver([&](QWidget* w) {
      EXPECT_EQ(w->windowTitle(), QStringLiteral("暴击图【多选修改】"));
      auto* edit = Child<QLineEdit>(w, "edtBJFace");
      edit->setText(QString::fromUtf8(step.text));
      Click(w, "btnOK");
    });
    dialog.EditSelected();
    // Without this check a dialog that never opened would skip the callback's expectations and
    // pass unseen.
    EXPECT_EQ(driver.seen(), 1);
  }
  EXPECT_EQ(lvGen->table().rows[0].subItems[0], "255");
  EXPECT_EQ(lvGen->table().rows[1].subItems[0], "1");
  EXPECT_EQ(lvGen->table().rows[2].subItems[0], "255");
  Click(&dialog, "btnSave");
  ExpectLastMessage("提示", "保存修改完成！", Icon::Information);
  Bytes expected = before;
  // Entries are 4 bytes apart from offset 22: row 0 is at 22 and row 2 at 22 + 2 * 4 = 30.
  // Comparing the whole file proves that no other byte changed.
  expected[22] = 255;
  expected[30] = 255;
  EXPECT_EQ(test::ReadBytes(FaceFile()), expected);
  EXPECT_EQ(test::ReadBytes(dir / "Tev07Face.fce.bak"), before);
}

// The face file changed on disk since it was read: 保存修改 asks before it
// writes over that change; 取消 keeps the file as the other program left it.
TEST_F(FacePicFormTest, AFaceFileChangedOnDiskAsksBeforeItIsSavedOver) {
  Open(demo::kDemoScenario);
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  dialog.ReadFaceFile(Q(FaceFile()));
  Bytes theirs = test::ReadBytes(FaceFile());
  theirs.back() ^= 0xFF;  // another program's change, outside the table
  test::WriteBytes(FaceFile(), theirs);
  // Cleared so that the entry count below covers the save alone.
  prompt.Clear();
  prompt.AnswerQuestion(false);
  Click(&dialog, "btnSave");
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Question);
  EXPECT_TRUE(prompt.entries()[0].text.contains(QStringLiteral("已被其他程序修改")));
  EXPECT_EQ(test::ReadBytes(FaceFile()), theirs);
  prompt.AnswerQuestion(true);
  Click(&dialog, "btnSave");
  ExpectLastMessage("提示", "保存修改完成！", Icon::Information);
  EXPECT_EQ(test::ReadBytes(FaceFile()).back(), theirs.back()) << "only the header and table are written";
}

TEST_F(FacePicFormTest, AFileOfAnotherKindIsRefused) {
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  dialog.ReadFaceFile(Q(FaceFile()));
  EXPECT_TRUE(Child<QPushButton>(&dialog, "btnSave")->isEnabled());
  // The good read has enabled btnSave, so the check below proves that a failed read turns it off
  // again.
  dialog.ReadFaceFile(Q(dir / demo::kDemoScenario));
  ExpectLastMessage("提示", "文件格式错误，读取头像文件失败！", Icon::Information);
  EXPECT_FALSE(Child<QPushButton>(&dialog, "btnSave")->isEnabled());
  EXPECT_EQ(Child<ListView>(&dialog, "lvGen")->rowCount(), 1200);  // the lists stay
}

TEST_F(FacePicFormTest, WithTheGlobalScenarioOnlyNumbersShow) {
  Open(demo::kDemoGlobalScenario);
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  dialog.ReadFaceFile(Q(FaceFile()));
  // Row 6 has "6" in this column when the scenario is open; the global scenario leaves it empty
  // and lvFac without rows.
  EXPECT_TRUE(Child<ListView>(&dialog, "lvGen")->table().rows[6].subItems[1].empty());
  EXPECT_EQ(Child<ListView>(&dialog, "lvFac")->rowCount(), 0);
}

TEST_F(FacePicFormTest, WritesFaceNamesIntoTheFaceEditorConfiguration) {
  Open(demo::kDemoScenario);
  TfrmFacePic dialog(window->document().face(), window->document().model(), app, prompt);
  dialog.ReadFaceFile(Q(FaceFile()));
  const auto ini = dir / demo::kDemoFaceIni;
  prompt.ChooseFile(Q(ini));
  Click(&dialog, "btnOpenFaceIniButton");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "btnOpenFaceIni")->text(), Q(ini));
  Click(&dialog, "btnSaveFaceini");
  ExpectLastMessage("提示", "保存到头像编辑器配置文件完成！！！", Icon::Information);
  const Bytes b = test::ReadBytes(ini);
  const std::string text(b.begin(), b.end());
  EXPECT_NE(text.find("Title=VF07"), std::string::npos);
  // The leading newline ties the match to the start of a line, so a key such as 1849= would not
  // pass.
  EXPECT_NE(text.find("\n849="), std::string::npos);
}

TEST_F(FacePicFormTest, TheMainMenuOpensTheDialog) {
  test::ModalDriver driver([](QWidget* w) {
    EXPECT_EQ(w->objectName(), QStringLiteral("frmFacePic"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("暴击图设置"));
    auto* pages = w->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("暴击图"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("头像武将名对应"));
    // reject() ends the modal loop, and only then does trigger() return.
    static_cast<QDialog*>(w)->reject();
  });
  window->findChild<QAction*>(QStringLiteral("mniFace"))->trigger();
  EXPECT_EQ(driver.seen(), 1);
}

}  // namespace
}  // namespace corvane

// 撤销 and 重做 in the main window: every kind of command is one step that
// gives back every byte it changed, and 保存 follows the saved state.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "core/ChangeRecord.h"
#include "core/ModelParts.h"
#include "core/Settings.h"
#include "core/DataFile.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/ExeParts.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::Child;
using test::ScriptedPrompt;
using test::Type;

// Every byte a command may change: the data model's and the executable's.
std::vector<Bytes> AllBytes(AppContext& app) {
  std::vector<Bytes> out;
  for (const auto& parts : {ModelParts(*app.model), ExeParts(*app.exe)})
    for (const MemoryPart& p : parts) out.emplace_back(p.bytes().begin(), p.bytes().end());
  return out;
}

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }
  QAction* Action(ActionId id) const { return window->Action(id); }
  void Open(const char* name) {
    window->OpenDataFile(QString::fromStdU16String((dir / name).u16string()));
    prompt.Clear();
  }
  template <class W>
  W* Find(const char* name) const {
    return window->findChild<W*>(QString::fromUtf8(name));
  }

  // Runs `command`, then checks that 撤销 named `step` gives back the bytes
  // from before, 重做 the bytes after, and 保存 follows the saved state.
  void ExpectUndoable(const QString& step, const std::function<void()>& command) {
    const std::vector<Bytes> before = AllBytes(app);
    ASSERT_FALSE(Action(ActionId::mniUndo)->isEnabled());
    command();
    const std::vector<Bytes> after = AllBytes(app);
    ASSERT_NE(after, before) << "the command changed nothing";
    EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(Action(ActionId::mniUndo)->text(), QStringLiteral("撤销 ") + step);
    Action(ActionId::mniUndo)->trigger();
    EXPECT_EQ(AllBytes(app), before);
    EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled()) << "back at the state that was opened";
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(Action(ActionId::mniRedo)->text(), QStringLiteral("重做 ") + step);
    Action(ActionId::mniRedo)->trigger();
    EXPECT_EQ(AllBytes(app), after);
    EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  }

  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(UndoTest, GeneralSwap) {
  Open(demo::kDemoScenario);
  ExpectUndoable(QStringLiteral("武将对换"), [&] {
    Find<QLineEdit>("edtInitS")->setText(QStringLiteral("41"));
    Find<QLineEdit>("edtInitD")->setText(QStringLiteral("46"));
    prompt.AnswerQuestion(true);
    QTest::mouseClick(Find<QPushButton>("btnGenRep"), Qt::LeftButton);
  });
}

TEST_F(UndoTest, GeneralEditorOnSeveralRows) {
  Open(demo::kDemoSavePlain);
  ListView* gens = window->List(ListId::lvGen);
  ExpectUndoable(QStringLiteral("修改武将信息"), [&] {
    gens->selectFoundRows(std::vector<int>{3, 4, 5});
    test::ModalDriver driver([](QWidget* dialog) {
      Type(Child<QLineEdit>(dialog, "edtLoyal"), QStringLiteral("7"));
      Child<QPushButton>(dialog, "btnOK")->click();
    });
    emit gens->doubleClicked(gens->model()->index(3, 0));
  });
}

TEST_F(UndoTest, ScenarioYear) {
  Open(demo::kDemoScenario);
  ExpectUndoable(QStringLiteral("剧本年份"), [&] {
    test::ModalDriver driver([](QWidget* dialog) {
      Type(Child<QLineEdit>(dialog, "edtBenYear"), QStringLiteral("211"));
      Child<QPushButton>(dialog, "btnOK")->click();
    });
    Action(ActionId::mniSecYear)->trigger();
  });
}

TEST_F(UndoTest, ExecutableBaseDistances) {
  window->OpenExe(QString::fromStdU16String((dir / demo::kDemoExeSmall).u16string()));
  prompt.Clear();
  // Stored distances the computation will put right.
  app.exe->Lq7CityDistance[0] = app.exe->Lq7CityDistance[5];
  ExpectUndoable(QStringLiteral("计算据点距离"), [&] {
    prompt.AnswerQuestion(true);
    window->Action(ActionId::mniN21)->trigger();
  });
}

// Undoing to the state that was saved disables 保存 again; undoing past it
// enables it.
TEST_F(UndoTest, TheSavedStateIsTheCleanOne) {
  Open(demo::kDemoScenario);
  auto& doc = window->document();
  doc.Change(QStringLiteral("一"), [&] { app.model->Lq7General[1].Loyal = 1; });
  Action(ActionId::mniSave)->trigger();
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  doc.Change(QStringLiteral("二"), [&] { app.model->Lq7General[2].Loyal = 2; });
  EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  Action(ActionId::mniUndo)->trigger();
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  Action(ActionId::mniUndo)->trigger();
  EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  EXPECT_EQ(app.model->Lq7General[1].Loyal, demo::MakeDemoModel(kKindScenario)->Lq7General[1].Loyal);
  // A command that changes nothing leaves no step.
  EXPECT_FALSE(doc.Change(QStringLiteral("三"), [] {}));
  // Opening another file starts a new history.
  Open(demo::kDemoNewGeneral);
  EXPECT_FALSE(Action(ActionId::mniUndo)->isEnabled());
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
}

// 另存为 writes the data under a new name, of its own kind, and the window
// then works on that file.
TEST_F(UndoTest, SaveAsFollowsTheNewFile) {
  Open(demo::kDemoSaveCompressed);
  window->document().Change(QStringLiteral("改"), [&] { app.model->Lq7GeneralSave[0].Loyal = 42; });
  const auto target = dir / "另存為後.lq7";
  prompt.ChooseFile(QString::fromStdU16String(target.u16string()));
  Action(ActionId::mniSaveAs)->trigger();
  EXPECT_EQ(app.model->CurFileName, target);
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("另存為後.lq7")));
  auto reread = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reread, target));
  EXPECT_EQ(reread->SecMode, kModeSave);
  EXPECT_EQ(reread->Lq7GeneralSave[0].Loyal, 42);
  EXPECT_NE(test::ReadBytes(dir / demo::kDemoSaveCompressed), test::ReadBytes(target)) << "the old file stays";
}

// Every id the window knows resolves to its widget, under its own name.
TEST_F(UndoTest, EveryTypedIdNamesItsWidget) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(ActionId::kCount); ++i) {
    const auto id = static_cast<ActionId>(i);
    ASSERT_NE(window->Action(id), nullptr);
    EXPECT_EQ(window->Action(id)->objectName().toStdString(), NameOf(id));
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(ListId::kCount); ++i) {
    const auto id = static_cast<ListId>(i);
    EXPECT_EQ(window->List(id)->objectName().toStdString(), NameOf(id));
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(SheetId::kCount); ++i)
    EXPECT_NE(window->findChild<QWidget*>(QString::fromUtf8(NameOf(static_cast<SheetId>(i)))), nullptr);
}

}  // namespace
}  // namespace corvane

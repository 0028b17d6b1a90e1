// 导入剧本数据 and 存档数据导出到剧本中 inside the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>

#include "core/DataFile.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;
using Icon = Prompt::Icon;

// Drives the import and export dialogs through the real main window, on demo files in a temporary
// directory. Each test opens a file, queues the answers to coming questions in the scripted
// prompt, triggers a menu action and works the modal dialog from a callback. Once the dialog has
// closed, the test compares the model, the bytes on disk, the messages or the state of 保存 with
// what it prepared.
class SecImportFormsTest : public ::testing::Test {
 protected:
  SecImportFormsTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  void Open(const std::filesystem::path& file) {
    window->OpenDataFile(Q(file));
    // Drops what opening the file reported, so that the message counts in the tests start at zero.
    prompt.Clear();
  }
  static QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }
  template <class W>
  static W* Find(QWidget* d, const char* name) {
    auto* w = d->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static void Click(QWidget* d, const char* button) { QTest::mouseClick(Find<QPushButton>(d, button), Qt::LeftButton); }
  // A caption that no row has ticks nothing and reports nothing; the mistake shows only in a later
  // check.
  static void Tick(QWidget* d, const char* list, const std::string& caption) {
    ListModel& m = *Find<ListView>(d, list)->listModel();
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.row(r).caption == caption) m.setChecked(r, true);
  }
  void InDialog(const char* action, const char* close, const std::function<void(QWidget*)>& steps) {
    // Set up before the trigger because the dialog runs inside that call: the steps are done
    // there, and the last click closes it.
    test::ModalDriver driver([&](QWidget* w) {
      steps(w);
      Click(w, close);
    });
    Action(action)->trigger();
    EXPECT_EQ(driver.seen(), 1);
  }

  // Members are destroyed in reverse order, so the window goes first, while the prompt, the
  // settings and the directory still exist.
  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(SecImportFormsTest, NamesIntoTheOpenScenarioKeepItsEditsAndEnableSave) {
  Bytes source = demo::MakeScenarioFile();
  // Flips the low bit of every byte in general records 10 to 12: 3 * 152 = 456 bytes from offset
  // 17760 + 1520 = 19280.
  for (std::size_t i = 0; i < 152 * 3; ++i) source[17760 + 152 * 10 + i] ^= 0x01;
  test::WriteBytes(dir / "Scen009.lq7", source);
  Open(dir / demo::kDemoScenario);
  // Set only in memory: an import that read the open file again from disk would lose it.
  window->document().model().Lq7City[2].bArr[5] = 0x66;  // an unsaved edit
  const Bytes onDisk = test::ReadBytes(dir / demo::kDemoScenario);

  InDialog("mniSecImport", "btnClose", [&](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导入剧本数据"));
    EXPECT_EQ(Find<QSpinBox>(d, "edtGenTo")->value(), 849);
    EXPECT_EQ(Find<QSpinBox>(d, "edtGenTo")->maximum(), 849);
    EXPECT_EQ(Find<QSpinBox>(d, "edtItemTo")->value(), 49);
    EXPECT_EQ(Find<QLineEdit>(d, "edtDest")->text(), Q(dir / demo::kDemoScenario));
    EXPECT_EQ(Find<ListView>(d, "lvGenField")->listModel()->rowCount(), 108);
    EXPECT_EQ(Find<ListView>(d, "lvItemField")->listModel()->rowCount(), 42);
    // The spaces around the path have to be dropped, or the import would not find the file.
    prompt.ChooseFile(QStringLiteral("  ") + Q(dir / "Scen009.lq7") + QStringLiteral(" "));
    Click(d, "edtSrcButton");
    Find<QGroupBox>(d, "grpGen")->setChecked(true);
    Find<QSpinBox>(d, "edtGenFrom")->setValue(10);
    Find<QSpinBox>(d, "edtGenTo")->setValue(12);
    Tick(d, "lvGenField", "姓");
    Tick(d, "lvGenField", "名");
    // Queued before the click, because the question is asked while the click is being handled.
    prompt.AnswerQuestion(true);
    Click(d, "btnImport");
  });

  const auto messages = prompt.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("导入完成！"));
  // Record 11 lies in the range 10 to 12 and must hold the source's changed bytes; record 13 is
  // just past its end.
  EXPECT_EQ(std::memcmp(window->document().model().Lq7General[11].SurName, source.data() + 17760 + 152 * 11, 4), 0);
  EXPECT_EQ(std::memcmp(window->document().model().Lq7General[13].SurName, onDisk.data() + 17760 + 152 * 13, 4), 0);
  EXPECT_EQ(window->document().model().Lq7City[2].bArr[5], 0x66);
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoScenario), onDisk);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
}

TEST_F(SecImportFormsTest, MissingSourceAndCancelWriteNothing) {
  Open(dir / demo::kDemoSavePlain);
  InDialog("mniSecImport", "btnClose", [&](QWidget* d) {
    EXPECT_EQ(Find<QSpinBox>(d, "edtGenTo")->value(), 999);
    Find<QLineEdit>(d, "edtSrc")->setText(Q(dir / "none.lq7"));
    Find<QGroupBox>(d, "grpGen")->setChecked(true);
    // The first click is refused at the question, the second gets past it and finds no file. One
    // message in total shows that the question comes before the check of the file: in the other
    // order both clicks would leave one.
    prompt.AnswerQuestion(false);
    Click(d, "btnImport");
    prompt.AnswerQuestion(true);
    Click(d, "btnImport");
  });
  const auto messages = prompt.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, QStringLiteral("源文件不存在，无法导入！"));
  EXPECT_EQ(messages[0].caption, QStringLiteral("提示"));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

TEST_F(SecImportFormsTest, GlobalScenarioImportReplacesTheTickedTables) {
  Bytes source = demo::MakeGlobalScenarioFile();
  // Changes all of the 47838 bytes behind the first 90, so that a table copied from here can be
  // told from the open one.
  for (std::size_t i = 90; i < 90 + 47838; ++i) source[i] ^= 0x01;
  test::WriteBytes(dir / "Scenario2.lq7", source);
  Open(dir / demo::kDemoGlobalScenario);
  const TLq7_ScenarioInfo before = window->document().model().Lq7_ScenarioInfo;

  InDialog("mniSecImport", "btnClose", [&](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Scenario剧本导入"));
    QCheckBox* all = Find<QCheckBox>(d, "chkAll");
    QTest::mouseClick(all, Qt::LeftButton);  // unticks every table
    EXPECT_FALSE(Find<QCheckBox>(d, "chkTable0")->isChecked());
    Find<QCheckBox>(d, "chkTable9")->setChecked(true);
    EXPECT_EQ(Find<QCheckBox>(d, "chkTable9")->text(), QStringLiteral("特技"));
    prompt.ChooseFile(Q(dir / "Scenario2.lq7"));
    Click(d, "edtFileButton");
    prompt.AnswerQuestion(true);
    Click(d, "btnImport");
  });

  EXPECT_EQ(prompt.messages().at(0).text, QStringLiteral("导入完成！"));
  // Table 9 begins 21046 bytes into the struct and is 9300 long, which puts it at 90 + 21046 =
  // 21136 in the file. What lies before it must be as it was, though the source was changed there
  // too.
  EXPECT_EQ(std::memcmp(&window->document().model().Lq7_ScenarioInfo.Lq7S_SEffectInfo, source.data() + 90 + 21046, 9300), 0);
  EXPECT_EQ(std::memcmp(&window->document().model().Lq7_ScenarioInfo, &before, 21046), 0);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
}

TEST_F(SecImportFormsTest, SaveToSecWritesTheTargetsAndLeavesTheSaveAlone) {
  Open(dir / demo::kDemoSaveCompressed);
  const Bytes scen = test::ReadBytes(dir / demo::kDemoScenario);
  const Bytes edit = test::ReadBytes(dir / demo::kDemoNewGeneral);

  InDialog("mniSaveToSec", "btnCancel", [&](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("存档数据导出到剧本中"));
    Click(d, "btnOK");  // nothing ticked: nothing happens
    Find<QCheckBox>(d, "chkSec")->setChecked(true);
    prompt.ChooseFile(Q(dir / demo::kDemoScenario));
    Click(d, "btnSecButton");
    Find<QCheckBox>(d, "chkEdit")->setChecked(true);
    Find<QLineEdit>(d, "btnEdit")->setText(Q(dir / "MakeData9.lq7"));
    QTest::mouseClick(Find<QCheckBox>(d, "chkALL"), Qt::LeftButton);
    EXPECT_TRUE(Find<QCheckBox>(d, "chkE_Items")->isChecked());
    prompt.AnswerQuestion(true);
    Click(d, "btnOK");  // the new-general file is missing: neither is written
    Find<QLineEdit>(d, "btnEdit")->setText(Q(dir / demo::kDemoNewGeneral));
    prompt.AnswerQuestion(true);
    Click(d, "btnOK");
  });

  const auto messages = prompt.messages();
  // Three clicks on btnOK leave two messages, so the one with nothing ticked said nothing.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, QStringLiteral("新武将档不存在，无法导出！"));
  EXPECT_EQ(messages[1].text, QStringLiteral("导出完成！"));
  EXPECT_NE(test::ReadBytes(dir / demo::kDemoScenario), scen);
  EXPECT_NE(test::ReadBytes(dir / demo::kDemoNewGeneral), edit);
  // The export writes other files, so the open save has nothing to store.
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

}  // namespace
}  // namespace corvane

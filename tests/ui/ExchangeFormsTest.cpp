// The spreadsheet commands inside the main window: 导出到Excel表格 and the
// import dialog 导入Excel表格数据.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <memory>

#include "core/Settings.h"
#include "demo/DemoFiles.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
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

// Runs the spreadsheet export and the import dialog through the real main window, with a
// ScriptedPrompt standing in for message boxes and file choosers. A test queues the prompt's
// answers first, then triggers an action or clicks a button, and afterwards checks the recorded
// entries, the list captions and the document model. The import dialog blocks the call that opens
// it, so its steps go into a callback for InImportDialog, which also closes it. Selected rows
// receive target numbers, while ticked rows and ticked options decide what an import copies.
class ExchangeFormsTest : public ::testing::Test {
 protected:
  ExchangeFormsTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }
  // Every case here goes through .xls or .xlsx files.
  void SetUp() override {
#ifdef CORVANE_NO_SPREADSHEETS
    // Skipping in SetUp keeps the test body from running, but the fixture constructor has already
    // built the window by then.
    GTEST_SKIP() << "built without the spreadsheet libraries";
#endif
  }

  QAction* Action(const char* name) const {
    auto* a = window->findChild<QAction*>(QString::fromUtf8(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Clearing the prompt after opening lets a test count entries from zero, so entries()[0] belongs
  // to the first command it runs.
  void Open(const char* name) {
    window->OpenDataFile(Q(dir / name));
    prompt.Clear();
  }
  static QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }
  static void Click(QWidget* dialog, const char* button) {
    auto* b = dialog->findChild<QPushButton*>(QString::fromUtf8(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Opens the import dialog, runs `steps` in it and closes it with 关闭.
  void InImportDialog(const std::function<void(QDialog*)>& steps) {
    // The driver has to exist before trigger(), which does not return until the modal dialog is
    // closed.
    test::ModalDriver driver([&](QWidget* w) {
      auto* dialog = qobject_cast<QDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      steps(dialog);
      Click(dialog, "btnCancel");
    });
    Action("mniExcelImp")->trigger();
    // Without this count, a dialog that did not open would skip the steps and their checks
    // unnoticed.
    EXPECT_EQ(driver.seen(), 1);
  }
  void Load(QDialog* dialog, const std::filesystem::path& file) {
    prompt.ChooseFile(Q(file));
    Click(dialog, "btnFileButton");
  }
  static ListView* Rows(QDialog* d) { return d->findChild<ListView*>(QStringLiteral("lvGen")); }
  static void TickOption(QDialog* d, const std::string& caption) {
    ListModel& m = *d->findChild<ListView*>(QStringLiteral("lvName"))->listModel();
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.row(r).caption == caption) m.setChecked(r, true);
  }

  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  // Declared last so that it is destroyed first, while the app and prompt it was built with still
  // exist.
  std::unique_ptr<TfrmMain> window;
};

TEST_F(ExchangeFormsTest, ExportOffersXlsFirstAndWritesTheChosenKind) {
  Open(demo::kDemoScenario);
  prompt.ChooseFile(Q(dir / "a"));  // no extension: .xls
  Action("mniExc")->trigger();
  prompt.ChooseFile(Q(dir / "b.xlsx"));
  Action("mniExc")->trigger();
  prompt.ChooseFile(QStringLiteral(" "));
  Action("mniExc")->trigger();
  const auto& e = prompt.entries();
  // Three exports record two entries each, the file choice and then its message: 0 and 1 for "a",
  // 2 and 3 for "b.xlsx", 4 and 5 for the blank name.
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].kind, ScriptedPrompt::Kind::SaveFile);
  EXPECT_EQ(e[0].text, QStringLiteral("Excel文件(*.xls)|*.xls|Excel工作簿(*.xlsx)|*.xlsx"));
  EXPECT_EQ(e[1].text, QStringLiteral("剧本数据导出到表格完成！"));
  EXPECT_EQ(e[1].caption, QStringLiteral("提示"));
  EXPECT_EQ(e[5].text, QStringLiteral("保存的文件名不能为空！"));
  // 850 generals and one heading row make 851.
  EXPECT_EQ(ReadWorkbook(dir / "a.xls").rowCount, 851u);
  EXPECT_EQ(ReadWorkbook(dir / "b.xlsx").colCount, 109u);
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

TEST_F(ExchangeFormsTest, ImportDialogLoadsSetsTargetsAndImportsTheTickedRows) {
  Open(demo::kDemoScenario);
  // The sheet is written before the model is changed, so it holds the old values that the import
  // should bring back.
  SaveWorkbook(ExportGenerals(window->document().model(), app.names), dir / "g.xls");
  const std::uint8_t governor = window->document().model().Lq7General[5].GovernV;
  // Adding one gives a different value even at 255, which wraps to 0, so finding the old value
  // again proves the import wrote it.
  window->document().model().Lq7General[5].GovernV = static_cast<std::uint8_t>(governor + 1);
  window->document().model().Lq7General[6].ForceV = 1;
  QString title;
  InImportDialog([&](QDialog* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("导入Excel表格数据"));
    Load(d, dir / "g.xls");
    title = d->windowTitle();
    ListView* rows = Rows(d);
    ASSERT_EQ(rows->rowCount(), 850);
    EXPECT_EQ(rows->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("剧本武将编号"));
    EXPECT_EQ(rows->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("编号"));
    Click(d, "btnListID");
    // btnListID numbers the rows by position, so the last of 850 rows targets 849.
    EXPECT_EQ(rows->table().rows[849].caption, "849");
    TickOption(d, "统率");
    d->findChild<QCheckBox*>(QStringLiteral("chkAll"))->click();
    EXPECT_TRUE(rows->listModel()->isChecked(5));
    prompt.AnswerQuestion(true);
    Click(d, "btnOK");
  });
  EXPECT_TRUE(title.startsWith(QStringLiteral("导入Excel表格数据--")) && title.endsWith(QStringLiteral("秒")))
      << title.toStdString();
  ASSERT_EQ(prompt.entries().size(), 3u);
  EXPECT_EQ(prompt.entries()[1].caption, QStringLiteral("提示信息"));
  EXPECT_EQ(prompt.entries()[1].text, QStringLiteral("是否要导入信息到剧本中？"));
  EXPECT_EQ(prompt.entries()[2].text, QStringLiteral("导入完成！"));
  EXPECT_EQ(window->document().model().Lq7General[5].GovernV, governor);
  EXPECT_EQ(window->document().model().Lq7General[6].ForceV, 1);  // option not ticked
  // The test changed the model directly without marking the document, so it is the import that
  // enables Save.
  EXPECT_TRUE(Action("mniSave")->isEnabled());
}

TEST_F(ExchangeFormsTest, BadTargetsAreMarkedThenStopTheImportBeforeAnyChange) {
  Open(demo::kDemoScenario);
  SaveWorkbook(ExportGenerals(window->document().model(), app.names), dir / "g.xlsx");
  window->document().model().Lq7General[0].GovernV = 1;
  InImportDialog([&](QDialog* d) {
    Load(d, dir / "g.xlsx");
    ListView* rows = Rows(d);
    TickOption(d, "统率");
    rows->selectFoundRows(std::vector<int>{0});
    // Targets run from 0 to 849, so 850 is the first number past the end.
    d->findChild<QSpinBox*>(QStringLiteral("edtGenID"))->setValue(850);
    Click(d, "btnSet");
    EXPECT_EQ(rows->table().rows[0].caption, "850");
    rows->listModel()->setChecked(0, true);
    prompt.AnswerQuestion(true);
    Click(d, "btnOK");
    // The first import still reports completion, but it replaces the caption of row 0 with a
    // marked one, which the second import refuses.
    EXPECT_EQ(rows->table().rows[0].caption, "850-无效编号");
    rows->listModel()->setChecked(1, true);
    // Row 1 gets the valid target 0. If it were imported, general 0 would take that row's value in
    // place of the 1 set above.
    rows->selectFoundRows(std::vector<int>{1});
    d->findChild<QSpinBox*>(QStringLiteral("edtGenID"))->setValue(0);
    Click(d, "btnSet");
    prompt.AnswerQuestion(true);
    Click(d, "btnOK");
    prompt.AnswerQuestion(true);
    Click(d, "btnClearID");
    EXPECT_EQ(rows->table().rows[0].caption, "");
  });
  const auto messages = prompt.messages();
  // messages() leaves out questions and file choices, so what remains is one result for each of
  // the two btnOK clicks.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text.left(5), QStringLiteral("导入完成！"));
  EXPECT_EQ(messages[1].caption, QStringLiteral("错误"));
  EXPECT_TRUE(messages[1].text.contains(QStringLiteral("850-无效编号")));
  EXPECT_EQ(window->document().model().Lq7General[0].GovernV, 1);  // the later row was not imported either
  EXPECT_EQ(prompt.entries().back().text, QStringLiteral("是否要清除所有编号？？？"));
}

TEST_F(ExchangeFormsTest, SheetsWithoutDataAndUnreadableFilesGiveAMessage) {
  Open(demo::kDemoNewGeneral);
  Worksheet one;
  one.SetText(0, 0, "编号");
  one.SetNumber(0, 1, 0);
  SaveWorkbook(one, dir / "one.xls");
  test::WriteBytes(dir / "text.xls", Bytes{'a', 'b', 'c'});
  InImportDialog([&](QDialog* d) {
    Load(d, dir / "one.xls");
    Load(d, dir / "text.xls");
    Load(d, dir / "missing.xls");
    EXPECT_EQ(Rows(d)->rowCount(), 0);
    const auto m = prompt.messages();
    // Three loads give two messages, because the missing file is passed over silently.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].text, QStringLiteral("读取失败，该excel文件没有数据！"));
    EXPECT_EQ(m[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(m[1].caption, QStringLiteral("错误"));
    EXPECT_TRUE(m[1].text.contains(QStringLiteral("text.xls")));
    prompt.Clear();
    Click(d, "btnOK");  // no rows: nothing happens
  });
  EXPECT_TRUE(prompt.entries().empty());
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

}  // namespace
}  // namespace corvane

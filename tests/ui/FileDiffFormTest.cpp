/*
 * Checks the command that compares the open data file with another file chosen on disk, driven
 * from end to end. Demo files are written to a temporary directory, one is opened in a document, a
 * scripted prompt supplies the chosen file, and the result is read from the list of the form found
 * under the owner widget. A comparison first edits one value in memory and then chooses that same
 * file, so the edit is the single difference. The prompt must be scripted before the command runs,
 * since the command asks during the call.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <memory>

#include "core/DataFile.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/ScriptedPrompt.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "exchange/forms/TfrmFileDiff.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;

QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

class FileDiffFormTest : public ::testing::Test {
 protected:
  FileDiffFormTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
  }
  void Open(const char* name) { doc.Open(dir / name); }
  // Returns null while no such form exists under owner, which the refusal test relies on.
  TfrmFileDiff* Form() const { return owner.findChild<TfrmFileDiff*>(QStringLiteral("frmFileDiff")); }

  // Members are destroyed in reverse order, so owner and the form under it go before the prompt,
  // document and settings that the command was given.
  test::TempDir dir;
  AppContext app;
  DataDocument doc{app};
  ScriptedPrompt prompt;
  QWidget owner;
};

// The open file with an edit not yet saved, against the same file on disk:
// the edit is the one row, the file on disk its new value.
TEST_F(FileDiffFormTest, ShowsTheOpenFilesUnsavedEditAgainstTheChosenFile) {
  Open(demo::kDemoScenario);
  const int loyal = doc.model().Lq7General[7].Loyal;
  // The new value must differ whatever the demo file holds: 99 becomes 98, and 50 becomes 99.
  doc.model().Lq7General[7].Loyal = static_cast<std::uint8_t>(loyal == 99 ? 98 : 99);
  prompt.ChooseFile(Q(dir / demo::kDemoScenario));

  mniFileDiffClick(owner, doc, app, prompt);

  EXPECT_TRUE(prompt.messages().empty());
  TfrmFileDiff* form = Form();
  ASSERT_NE(form, nullptr);
  auto* list = form->findChild<ListView*>(QStringLiteral("lvDiff"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->rowCount(), 1);
  const ListRow& row = list->table().rows[0];
  EXPECT_EQ(row.caption, "武将信息");
  ASSERT_EQ(row.subItems.size(), 5u);
  EXPECT_EQ(row.subItems[0], "7");
  EXPECT_EQ(row.subItems[2], "忠诚");
  EXPECT_EQ(row.subItems[3], std::to_string(doc.model().Lq7General[7].Loyal));
  EXPECT_EQ(row.subItems[4], std::to_string(loyal));
  EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("stat1Panel0"))->text(), QStringLiteral("不同之处：1"));
  form->close();
}

// In the executable mode the open executable's tables, as edited, are
// compared with another executable's.
TEST_F(FileDiffFormTest, AnExecutableAgainstAnotherExecutable) {
  doc.Open(dir / demo::kDemoExeSmall);
  ASSERT_EQ(doc.mode(), kModeExecutable);
  const std::uint8_t was = doc.exe().Lq7CityDistance[1].lpArr[2];
  doc.exe().Lq7CityDistance[1].lpArr[2] = static_cast<std::uint8_t>(was == 9 ? 8 : 9);
  prompt.ChooseFile(Q(dir / demo::kDemoExeSmall));

  mniFileDiffClick(owner, doc, app, prompt);

  EXPECT_TRUE(prompt.messages().empty());
  // The file dialog is recorded in entries() but not in messages(), so one entry and no messages
  // means the user was only asked for a file.
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("岚川纪7PK（.exe）|*.exe"));
  TfrmFileDiff* form = Form();
  ASSERT_NE(form, nullptr);
  const ListTable& t = form->findChild<ListView*>(QStringLiteral("lvDiff"))->table();
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].caption, "据点距离（无难所）");
  EXPECT_EQ(t.rows[0].subItems[0], "1");
  EXPECT_EQ(t.rows[0].subItems[3], std::to_string(doc.exe().Lq7CityDistance[1].lpArr[2]));
  EXPECT_EQ(t.rows[0].subItems[4], std::to_string(was));
  form->close();
}

TEST_F(FileDiffFormTest, RefusalsAreMessagesAndOpenNoWindow) {
  // Nothing open.
  mniFileDiffClick(owner, doc, app, prompt);
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("请先打开剧本、存档、全局剧本或新武将文件。"));
  // A file of another kind.
  Open(demo::kDemoScenario);
  prompt.ChooseFile(Q(dir / demo::kDemoSavePlain));
  mniFileDiffClick(owner, doc, app, prompt);
  ASSERT_EQ(prompt.messages().size(), 2u);
  EXPECT_EQ(prompt.messages()[1].caption, QStringLiteral("错误"));
  EXPECT_EQ(prompt.messages()[1].text, QStringLiteral("两个文件的种类不同（剧本、存档），无法比较。"));
  // A cancelled file dialog.
  prompt.ChooseFile(std::nullopt);
  mniFileDiffClick(owner, doc, app, prompt);
  // Messages pile up across the three attempts, so a count still at 2 means that cancelling added
  // none.
  EXPECT_EQ(prompt.messages().size(), 2u);
  EXPECT_EQ(Form(), nullptr);
}

}  // namespace
}  // namespace corvane

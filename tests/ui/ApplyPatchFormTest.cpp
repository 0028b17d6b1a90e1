// Patches in the window: 文件 → 与文件比较… → 保存为补丁… writes one, 文件 →
// 应用补丁… lists every line with what it does and applies the patch as one
// step that one undo takes back, as a user goes through the menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>
#include <memory>
#include <string>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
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
using test::ModalDriver;
using test::ScriptedPrompt;

QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

constexpr char kHeader[] = "corvane-patch\t1\t剧本\t936\n表\t编号\t字段\t旧值\t新值\n";

class ApplyPatchFormTest : public ::testing::Test {
 protected:
  ApplyPatchFormTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  DataDocument& Doc() const { return window->document(); }
  TLq7General& General(int i) const { return Doc().model().Lq7General[static_cast<std::size_t>(i)]; }
  // The open data file's bytes as a save would write them now.
  Bytes Image() const {
    Bytes image = Doc().model().SecStream;
    EXPECT_TRUE(WriteLq7ImageTo(Doc().model(), image));
    return image;
  }
  std::filesystem::path WritePatchFile(const std::string& text) const {
    const std::filesystem::path file = dir / "mod.tsv";
    WriteFileSafely(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return file;
  }
  static std::string Cell(const ListView* list, int row, int column) {
    const ListRow& r = list->table().rows.at(static_cast<std::size_t>(row));
    return column == 0 ? r.caption : r.subItems.at(static_cast<std::size_t>(column - 1));
  }

  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

// One line that applies, one in conflict with the file, one already at its
// new value. With conflicts the dialog's 应用 waits for the user's choice;
// skipping leaves the conflict's record alone, forcing writes it. The patch is
// one step, and one undo gives back the file's bytes.
TEST_F(ApplyPatchFormTest, TheMenuItemPreviewsEveryLineAndAppliesItAsOneStep) {
  EXPECT_FALSE(Action("mniApplyPatch")->isEnabled()) << "nothing is open";
  window->OpenDataFile(Q(dir / demo::kDemoScenario));
  ASSERT_TRUE(prompt.entries().empty());
  ASSERT_TRUE(Action("mniApplyPatch")->isEnabled());
  const int l7 = General(7).Loyal, l8 = General(8).Loyal, l9 = General(9).Loyal;
  const int n7 = l7 == 100 ? 1 : l7 + 1, n8 = l8 == 100 ? 2 : l8 + 1;
  const int other8 = l8 == 50 ? 51 : 50, old9 = l9 == 60 ? 61 : 60;
  const std::filesystem::path file =
      WritePatchFile(std::string(kHeader) + "武将信息\t7\t忠诚\t" + std::to_string(l7) + "\t" + std::to_string(n7) +
                     "\n武将信息\t8\t忠诚\t" + std::to_string(other8) + "\t" + std::to_string(n8) +
                     "\n武将信息\t9\t忠诚\t" + std::to_string(old9) + "\t" + std::to_string(l9) + "\n");
  const Bytes original = Image();

  const struct {
    const char* choice;
    int loyal8;
    const char* message;
  } cases[] = {{"rbSkip", l8, "已应用 1 行，原已是新值 1 行，冲突 1 行（已跳过）"},
               {"rbForce", n8, "已应用 2 行，原已是新值 1 行，冲突 1 行（已照样写入新值）"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    prompt.Clear();
    prompt.ChooseFile(Q(file));
    const int steps = Doc().undoStack().index();
    ModalDriver driver([&](QWidget* dialog) {
      EXPECT_EQ(dialog->objectName(), QStringLiteral("frmApplyPatch"));
      auto* list = Child<ListView>(dialog, "lvPatch");
      EXPECT_EQ(list->rowCount(), 3);
      EXPECT_EQ(list->table().columns.size(), 8u);
      EXPECT_EQ(Cell(list, 0, 0), "3");
      EXPECT_EQ(Cell(list, 0, 7), "应用");
      EXPECT_EQ(Cell(list, 1, 6), std::to_string(l8)) << "the conflict shows the file's value";
      EXPECT_EQ(Cell(list, 1, 7), "冲突");
      EXPECT_EQ(Cell(list, 2, 7), "已是新值");
      auto* ok = Child<QPushButton>(dialog, "btnOK");
      EXPECT_FALSE(ok->isEnabled()) << "conflicts wait for a choice";
      Child<QRadioButton>(dialog, c.choice)->click();
      EXPECT_TRUE(ok->isEnabled());
      ok->click();
    });
    Action("mniApplyPatch")->trigger();
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_EQ(General(7).Loyal, n7);
    EXPECT_EQ(General(8).Loyal, c.loyal8);
    EXPECT_EQ(General(9).Loyal, l9);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(Doc().undoStack().index(), steps + 1);
    EXPECT_TRUE(Action("mniSave")->isEnabled());

    Action("mniUndo")->trigger();
    EXPECT_EQ(General(7).Loyal, l7);
    EXPECT_EQ(Image(), original) << "undo gives back the file's bytes";
  }
}

// Cancelling the dialog changes nothing; a patch that cannot be taken is a
// message naming its line and opens no dialog.
TEST_F(ApplyPatchFormTest, RefusedPatchesAndCancelChangeNothing) {
  window->OpenDataFile(Q(dir / demo::kDemoScenario));
  const int l7 = General(7).Loyal;
  const Bytes original = Image();
  const struct {
    std::string text;
    const char* message;  // a part of the message
  } cases[] = {
      {std::string(kHeader) + "武将信息\t7\t忠诚\t" + std::to_string(l7) + "\t1\n武将信息\t7\t无此字段\t1\t2\n",
       "第 4 行"},
      {std::string(kHeader) + "武将信息\t7\t忠诚\n", "第 3 行"},
      {"corvane-patch\t1\t存档\t936\n表\t编号\t字段\t旧值\t新值\n武将信息\t7\t忠诚\t1\t2\n", "补丁未应用"},
      {"不是补丁\n", "补丁未应用"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    prompt.Clear();
    prompt.ChooseFile(Q(WritePatchFile(c.text)));
    ModalDriver driver([](QWidget* dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); });
    Action("mniApplyPatch")->trigger();
    EXPECT_EQ(driver.seen(), 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
    EXPECT_TRUE(prompt.messages()[0].text.contains(QString::fromUtf8(c.message)))
        << prompt.messages()[0].text.toStdString();
    EXPECT_EQ(Doc().undoStack().count(), 0);
  }
  // Cancelled in the dialog.
  prompt.Clear();
  prompt.ChooseFile(Q(WritePatchFile(std::string(kHeader) + "武将信息\t7\t忠诚\t" + std::to_string(l7) + "\t" +
                                     std::to_string(l7 == 1 ? 2 : 1) + "\n")));
  ModalDriver driver([](QWidget* dialog) { Child<QPushButton>(dialog, "btnCancel")->click(); });
  Action("mniApplyPatch")->trigger();
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_TRUE(prompt.messages().empty());
  EXPECT_EQ(Image(), original);
  EXPECT_EQ(Doc().undoStack().count(), 0);
}

// The comparison's patch, saved through 保存为补丁…, turns the open file into
// the compared one: the open file with an edit against itself on disk gives
// the patch that takes the edit back, in a data file and in the executable.
TEST_F(ApplyPatchFormTest, APatchSavedFromTheComparisonAppliesThroughTheMenu) {
  const std::filesystem::path patchFile = dir / "back";
  // A data file.
  window->OpenDataFile(Q(dir / demo::kDemoScenario));
  const int l7 = General(7).Loyal;
  Doc().Change(QStringLiteral("改"), [&] { General(7).Loyal = static_cast<std::uint8_t>(l7 == 99 ? 98 : 99); });
  const int edited = General(7).Loyal;
  prompt.Clear();
  prompt.ChooseFile(Q(dir / demo::kDemoScenario));
  Action("mniFileDiff")->trigger();
  auto* form = window->findChild<QWidget*>(QStringLiteral("frmFileDiff"));
  ASSERT_NE(form, nullptr);
  prompt.ChooseFile(Q(patchFile));
  Child<QPushButton>(form, "btnSavePatch")->click();
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed window goes
  EXPECT_TRUE(prompt.messages().empty());
  const Bytes saved = ReadFileBytes(dir / "back.tsv", 1 << 20);
  const std::string text(saved.begin(), saved.end());
  EXPECT_EQ(text.rfind("corvane-patch\t1\t剧本\t", 0), 0u) << text;
  EXPECT_NE(text.find("武将信息\t7\t忠诚\t" + std::to_string(edited) + "\t" + std::to_string(l7) + "\n"),
            std::string::npos)
      << text;

  prompt.ChooseFile(Q(dir / "back.tsv"));
  ModalDriver driver([](QWidget* dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
  Action("mniApplyPatch")->trigger();
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(General(7).Loyal, l7);
  Action("mniUndo")->trigger();
  EXPECT_EQ(General(7).Loyal, edited);

  // The executable.
  ASSERT_TRUE(window->OpenExe(Q(dir / demo::kDemoExeSmall)));
  const std::uint8_t was = Doc().exe().Lq7CityDistance[1].lpArr[2];
  Doc().Change(QStringLiteral("改"), [&] { Doc().exe().Lq7CityDistance[1].lpArr[2] = was == 9 ? 8 : 9; });
  prompt.Clear();
  prompt.ChooseFile(Q(dir / demo::kDemoExeSmall));
  Action("mniFileDiff")->trigger();
  form = window->findChild<QWidget*>(QStringLiteral("frmFileDiff"));
  ASSERT_NE(form, nullptr);
  prompt.ChooseFile(Q(dir / "exe.tsv"));
  Child<QPushButton>(form, "btnSavePatch")->click();
  form->close();
  prompt.ChooseFile(Q(dir / "exe.tsv"));
  ModalDriver exeDriver([](QWidget* dialog) { Child<QPushButton>(dialog, "btnOK")->click(); });
  Action("mniApplyPatch")->trigger();
  EXPECT_EQ(exeDriver.seen(), 1);
  EXPECT_EQ(Doc().exe().Lq7CityDistance[1].lpArr[2], was);
  Action("mniUndo")->trigger();
  EXPECT_NE(Doc().exe().Lq7CityDistance[1].lpArr[2], was);
  ASSERT_EQ(prompt.messages().size(), 1u) << "the result of the apply";
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("已应用 1 行")))
      << prompt.messages()[0].text.toStdString();
}

}  // namespace
}  // namespace corvane

// 导出文本… and 导入文本… on the executable's text list: a sheet for
// translators out, the changed texts back in as one undo step.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/FileIo.h"
#include "core/Settings.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/ExeTexts.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

// Takes the executable's texts out to a tab-separated sheet and reads them back, through the main
// window's own actions. The fixture opens a demo executable; a test queues a file in the scripted
// prompt and then triggers the action that asks for it. Edits are made to the sheet's raw bytes
// between export and import. Results are read from the document's slots, the list, the messages
// and 撤销, and a refused sheet must leave every slot as it was.
QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

std::string ReadText(const std::filesystem::path& p) {
  // Binary, so that line ends reach the tests as written and the count of line feeds does not
  // depend on the platform.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const std::filesystem::path& p, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the sheet is complete on disk
  // before an import reads it.
  std::ofstream(p, std::ios::binary) << text;
}

class TextSheetFormTest : public ::testing::Test {
 protected:
  TextSheetFormTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
    window->OpenExe(Q(dir / demo::kDemoExeSmall));
    prompt.Clear();
  }
  QAction* Action(ActionId id) const { return window->Action(id); }

  test::TempDir dir;
  AppContext app;
  test::ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(TextSheetFormTest, TheItemsAreOnTheTextListsPopupOnly) {
  auto* menu = window->findChild<QMenu*>(QStringLiteral("pmMain"));
  auto* actions = window->findChild<ListPopupActions*>();
  ASSERT_TRUE(menu && actions);
  // Visibility is worked out when the menu is about to show, so emitting that signal is enough and
  // nothing has to pop up. The text list comes first: the second round then shows that the same
  // actions are hidden again.
  for (auto [list, shown] : {std::pair{ListId::lvText, true}, std::pair{ListId::lvCityNear, false}}) {
    actions->setPopupList(window->List(list));
    emit menu->aboutToShow();
    EXPECT_EQ(Action(ActionId::mniTextExport)->isVisible(), shown);
    EXPECT_EQ(Action(ActionId::mniTextImport)->isVisible(), shown);
  }
  EXPECT_EQ(Action(ActionId::mniTextExport)->text(), QStringLiteral("导出文本…"));
  EXPECT_EQ(Action(ActionId::mniTextImport)->text(), QStringLiteral("导入文本…"));
}

// Out and back in without an edit: no step, no byte; one edited line: one
// step 导入文本 that 撤销 takes back.
TEST_F(TextSheetFormTest, ExportThenImportOneEditedLine) {
  const std::filesystem::path sheet = dir / "texts.tsv";
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextExport)->trigger();
  std::string text = ReadText(sheet);
  // rfind from position 0 tests for a prefix: the header with its code page, then slot 0 with its
  // offset as eight hex digits.
  ASSERT_EQ(text.rfind("编号\t偏移\t容量\t文本（代码页 936）\n0\t003E8750\t", 0), 0u) << text.substr(0, 80);
  // One line feed belongs to the header, which leaves 3484 for the slots.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3485);
  const std::vector<TLq7Text> before = window->document().exe().Lq7TextArr;

  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextImport)->trigger();
  EXPECT_EQ(window->document().exe().Lq7TextArr.size(), before.size());
  for (std::size_t k = 0; k < before.size(); ++k) ASSERT_EQ(window->document().exe().Lq7TextArr[k].Text, before[k].Text) << k;
  EXPECT_FALSE(Action(ActionId::mniUndo)->isEnabled()) << "an unedited sheet is no step";

  // Slot 1's text becomes "Z".
  const std::size_t line1 = text.find("\n1\t");
  // Steps over three tabs, behind number, offset and capacity, to where the text begins. With the
  // line feed at 0 and an offset and a capacity of one character each, the tabs are at 2, 4 and 6;
  // a three-letter text then ends at 10, and 10 - 6 - 1 = 3 characters are replaced.
  const std::size_t tab = text.find('\t', text.find('\t', text.find('\t', line1 + 1) + 1) + 1);
  text.replace(tab + 1, text.find('\n', tab) - tab - 1, "Z");
  WriteText(sheet, text);
  prompt.Clear();
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextImport)->trigger();
  EXPECT_EQ(SlotText(window->document().exe().Lq7TextArr[1], app.names.cp), "Z");
  EXPECT_EQ(window->List(ListId::lvText)->table().rows[1].subItems[1], "Z");
  EXPECT_EQ(window->List(ListId::lvText)->table().rows[1].subItems[3], "○");
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("已导入 1 条改动的文本。")));
  EXPECT_EQ(Action(ActionId::mniUndo)->text(), QStringLiteral("撤销 导入文本"));
  Action(ActionId::mniUndo)->trigger();
  EXPECT_EQ(window->document().exe().Lq7TextArr[1].Text, before[1].Text);
}

// A sheet taken out under 936 and read back after the code page became 950
// is read under its own: no text changes, no step; a line whose character
// the game cannot store refuses the sheet naming the line.
TEST_F(TextSheetFormTest, ASheetIsReadBackUnderTheCodePageItNames) {
  const std::filesystem::path sheet = dir / "texts.tsv";
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextExport)->trigger();
  // The sheet on disk still names 936 in its header; only the running program changes to 950.
  app.names.cp.system = 950;
  const std::vector<TLq7Text> before = window->document().exe().Lq7TextArr;
  prompt.Clear();
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextImport)->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("已导入 0 条改动的文本。")))
      << prompt.messages()[0].text.toStdString();
  for (std::size_t k = 0; k < before.size(); ++k) ASSERT_EQ(window->document().exe().Lq7TextArr[k].Text, before[k].Text) << k;
  EXPECT_FALSE(Action(ActionId::mniUndo)->isEnabled());

  std::string text = ReadText(sheet);
  const std::size_t line1 = text.find("\n1\t");
  const std::size_t tab = text.find('\t', text.find('\t', text.find('\t', line1 + 1) + 1) + 1);
  // U+1F600 in UTF-8, which code page 936 has no code for. The x before it could be stored, but
  // must not be taken over either.
  text.replace(tab + 1, text.find('\n', tab) - tab - 1, "x\xF0\x9F\x98\x80");
  WriteText(sheet, text);
  prompt.Clear();
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextImport)->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("第 3 行：有游戏在代码页 936 下无法保存的字符")))
      << prompt.messages()[0].text.toStdString();
  for (std::size_t k = 0; k < before.size(); ++k) ASSERT_EQ(window->document().exe().Lq7TextArr[k].Text, before[k].Text) << k;
}

TEST_F(TextSheetFormTest, ASheetOfAnotherExecutableIsRefusedWhole) {
  const std::filesystem::path sheet = dir / "other.tsv";
  WriteText(sheet, "0\t003E8750\t9\tA\n1\t00000001\t9\tB\n");
  const std::vector<TLq7Text> before = window->document().exe().Lq7TextArr;
  prompt.ChooseFile(Q(sheet));
  Action(ActionId::mniTextImport)->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("第 2 行：编号 1 的偏移是 00000001")))
      << prompt.messages()[0].text.toStdString();
  for (std::size_t k = 0; k < before.size(); ++k) ASSERT_EQ(window->document().exe().Lq7TextArr[k].Text, before[k].Text) << k;
  EXPECT_FALSE(Action(ActionId::mniUndo)->isEnabled());
}

}  // namespace
}  // namespace corvane

// The executable mode of the main window: opening, the sheets and commands of
// mode 254, saving in place, and every dialog of the executable's tables.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <set>

#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/ExeData.h"
#include "exe/forms/TfrmCalcCityMove.h"
#include "exe/forms/TfrmExeImExport.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::Child;
using test::ModalDriver;
using test::ScriptedPrompt;
using Icon = Prompt::Icon;
namespace fs = std::filesystem;

// Drives the main window through its executable mode on demo files in a temporary folder, checking
// the result in four places: the ExeData tables, the list cells, the recorded prompt entries and
// the bytes on disk. Dialogs are modal, so DoubleClick and Trigger take a callback that works
// inside the dialog and must close it before they can return. Answers for the prompt are queued
// before the click that asks for them. Many tests write straight into the tables to plant a
// recognisable value. Such a write does not enable Save, so tests that need to save call
// MarkModified as well.
QString Q(const fs::path& p) { return QString::fromStdU16String(p.u16string()); }

// The fixture owns the folder, the settings, the scripted prompt and the window. Its helpers look
// widgets up by object name, so renaming a control in the program breaks the tests that use it.
class ExeFormsTest : public ::testing::Test {
 protected:
  // The demo files are written first, so the window starts with them in place, and the settings
  // are loaded into app before TfrmMain receives it.
  ExeFormsTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }
  // Opening must leave the prompt without entries, so a test that has used the prompt before has
  // to clear it first. A failed assertion here leaves this helper but not the calling test.
  void OpenExe(const char* name = demo::kDemoExeSmall) {
    window->OpenExe(Q(dir / name));
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(prompt.entries().empty()) << prompt.entries().front().text.toStdString();
  }
  QAction* Action(const char* name) const { return window->findChild<QAction*>(QString::fromUtf8(name)); }
  ListView* List(ListId id) const { return window->List(id); }
  bool SaveEnabled() const { return Action("mniSave")->isEnabled(); }
  QTabWidget* Tabs(const char* name = "rzpgcMain") const {
    return window->findChild<QTabWidget*>(QString::fromUtf8(name));
  }
  // Collects object names into a set, so the comparison in the tests ignores the order of the
  // tabs.
  std::set<std::string> VisibleMainSheets() const {
    std::set<std::string> out;
    // Hidden sheets stay in the tab widget and are counted by count(), so visibility has to be
    // asked for each index.
    for (int i = 0; i < Tabs()->count(); ++i)
      if (Tabs()->isTabVisible(i)) out.insert(Tabs()->widget(i)->objectName().toStdString());
    return out;
  }
  QString Panel(int i) const { return window->findChild<QLabel*>(QStringLiteral("statMainPanel%1").arg(i))->text(); }
  // Column 0 is the row's caption and is not reachable here; column n is subItems[n - 1], so
  // column must be at least 1. An index out of range throws from at(). The result refers into the
  // list's table, so tests copy it into a string before an edit that they want to compare with.
  static const std::string& Cell(const ListView* list, int row, int column) {
    return list->table().rows.at(static_cast<std::size_t>(row)).subItems.at(static_cast<std::size_t>(column - 1));
  }
  // Selects the rows, then emits the view's doubleClicked signal for the first of them, so rows
  // must not be empty. The selection comes first because the editors write to the selected rows.
  // Returns how many dialogs the driver saw, which a test can check to be sure the callback ran.
  int DoubleClick(ListView* list, std::vector<int> rows, std::function<void(QWidget*)> action) {
    list->selectFoundRows(rows);
    ModalDriver driver(std::move(action));
    // Emitting the signal directly needs no mouse position, so the row does not have to be
    // scrolled into view.
    emit list->doubleClicked(list->model()->index(rows.front(), 0));
    return driver.seen();
  }
  // Works like DoubleClick for a menu action: the driver is set up first because trigger() blocks
  // while the dialog is open.
  int Trigger(const char* item, std::function<void(QWidget*)> action) {
    ModalDriver driver(std::move(action));
    Action(item)->trigger();
    return driver.seen();
  }
  // Gives an empty entry when there is no message, so a text comparison in a test fails normally
  // instead of reading past an empty list.
  ScriptedPrompt::Entry LastMessage() const {
    const auto m = prompt.messages();
    return m.empty() ? ScriptedPrompt::Entry{} : m.back();
  }

  test::TempDir dir;
  AppContext app;
  test::ScriptedPrompt prompt;
  // Declared last and therefore destroyed first, before the app and prompt that were passed to it.
  std::unique_ptr<TfrmMain> window;
};

TEST_F(ExeFormsTest, Mode254ShowsTheExecutableSheetsAndCommands) {
  OpenExe();
  EXPECT_EQ(window->document().model().SecMode, kModeExecutable);
  EXPECT_EQ(VisibleMainSheets(), (std::set<std::string>{"rztbExeInfo", "rztbCityRelate", "rztbMap"}));
  EXPECT_EQ(Tabs()->currentWidget()->objectName(), QStringLiteral("rztbExeInfo"));
  EXPECT_EQ(Tabs("rzpgcCityRelate")->currentWidget()->objectName(), QStringLiteral("rztbCityNear"));
  // These six commands must be enabled; the other eight in the loop below must be disabled, so the
  // loop checks both directions.
  const std::set<std::string> on{"mniGameTitle", "mniSavePath",   "mniExePath",
                                 "mniExeImp",    "mniCustonCode", "mniBackCode"};
  for (const char* item :
       {"mniSecImport", "mniSaveToSec", "mniShowGenRep", "mniShowGen", "mniItem", "mniChk", "mniExcelImp", "mniExc",
        "mniGameTitle", "mniSavePath", "mniExePath", "mniExeImp", "mniCustonCode", "mniBackCode"})
    EXPECT_EQ(Action(item)->isEnabled(), on.count(item) == 1) << item;
  EXPECT_FALSE(SaveEnabled());
  EXPECT_EQ(Panel(1), QStringLiteral("共3484行"));
  EXPECT_EQ(Panel(2), QStringLiteral("EXE程序"));
  EXPECT_EQ(Panel(3), Q(dir / demo::kDemoExeSmall));
  // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set, so it
  // belongs in the expected text.
  EXPECT_EQ(window->windowTitle(), QStringLiteral("tev07pk.exe[*] - ") + TfrmMain::TitleText() + QStringLiteral(" [EXE程序]"));
  EXPECT_EQ(List(ListId::lvText)->rowCount(), 3484);
  EXPECT_EQ(Cell(List(ListId::lvText), 0, 1), "003E8750");
  EXPECT_EQ(List(ListId::lvCityNear)->rowCount(), 87);
  EXPECT_EQ(List(ListId::lvCityMove)->rowCount(), 42);
  // Two leading columns and 87 distances make 89. The value lpArr[i] is shown in column i + 2, so
  // lpArr[1] is in column 3.
  EXPECT_EQ(List(ListId::lvCityDistance)->table().columns.size(), 89u);
}

TEST_F(ExeFormsTest, LargeExecutableAlsoShowsRewardsUiListsAndMarkers) {
  OpenExe(demo::kDemoExeLarge);
  EXPECT_EQ(VisibleMainSheets(),
            (std::set<std::string>{"rztbExeInfo", "rztbCityRelate", "rztbItemGen", "rztbMenu", "rztbPowerUI",
                                   "rztbMap"}));
  EXPECT_EQ(List(ListId::lvItemGen)->rowCount(), 48);
  // An item number without a name is shown as the number itself.
  EXPECT_EQ(Cell(List(ListId::lvItemGen), 5, 2), "120");  // beyond the 100 item names
  EXPECT_EQ(List(ListId::lvMenu)->rowCount(), 5);
  EXPECT_EQ(Cell(List(ListId::lvMenu), 0, 1), "武将一览：所属");
  EXPECT_EQ(List(ListId::lvPowerUI)->rowCount(), 224);
  EXPECT_EQ(Cell(List(ListId::lvPowerUI), 35, 6), "2");  // slot 3 of group 2
}

TEST_F(ExeFormsTest, AnotherFileAfterTheExecutableHidesItsSheets) {
  OpenExe(demo::kDemoExeLarge);
  window->OpenDataFile(Q(dir / demo::kDemoScenario));
  EXPECT_EQ(window->document().model().SecMode, kModeScenario);
  // rztbMap is not in this list, although it is visible in executable mode too; the test makes no
  // claim about it here.
  for (const char* sheet : {"rztbExeInfo", "rztbCityRelate", "rztbItemGen", "rztbMenu", "rztbPowerUI"})
    EXPECT_EQ(VisibleMainSheets().count(sheet), 0u) << sheet;
  EXPECT_FALSE(Action("mniGameTitle")->isEnabled());
}

TEST_F(ExeFormsTest, RefusedFilesChangeNothing) {
  test::WriteBytes(dir / "short.exe", Bytes(100, 0x4D));
  fs::copy_file(dir / demo::kDemoExeSmall, dir / "cut.exe");
  // One byte under 6,000,000. The copy keeps its valid beginning, so it is refused for its length;
  // a file of exactly 6,000,000 bytes is accepted in a later test.
  fs::resize_file(dir / "cut.exe", 5'999'999);
  for (const char* name : {"short.exe", "cut.exe"}) {
    prompt.Clear();
    window->OpenExe(Q(dir / name));
    ASSERT_EQ(prompt.entries().size(), 1u) << name;
    EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(prompt.entries()[0].icon, Icon::Error);
    EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("读取失败，请确认是正确的岚川纪7PK的1.1版本文件！！！"));
    EXPECT_EQ(window->document().model().SecMode, kModeNone);
    EXPECT_EQ(window->windowTitle(), TfrmMain::TitleText());
    EXPECT_EQ(List(ListId::lvText)->rowCount(), 0);
    EXPECT_FALSE(SaveEnabled());
  }
  prompt.Clear();
  // Opening a folder must also end in an error message, but its wording is left open here, unlike
  // that of the two refused files.
  window->OpenExe(Q(dir.path()));  // a folder
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(window->document().model().SecMode, kModeNone);
}

// After an accepted executable, a file that is refused or cannot be read
// changes nothing: path, tables, lists and unsaved edits stay, and 保存 still
// writes the executable that is open.
TEST_F(ExeFormsTest, ARefusedFileAfterAnExecutableKeepsItOpenAndSavable) {
  OpenExe();
  const fs::path exe = dir / demo::kDemoExeSmall;
  test::WriteBytes(dir / "short.exe", Bytes(100, 0x4D));
  fs::copy_file(exe, dir / "cut.exe");
  fs::resize_file(dir / "cut.exe", 5'999'999);
  const Bytes cutBefore = test::ReadBytes(dir / "cut.exe");
  const std::string text5 = Cell(List(ListId::lvText), 5, 2);
  // This unsaved edit must outlive the refusals below and still reach the disk with the final
  // save.
  window->document().exe().Lq7CityAscription[0].CityID = 40;
  window->document().MarkModified();
  // The three refusals differ: a file far too short, one cut by a single byte, and a path that is
  // not a file.
  for (const fs::path& refused : {dir / "short.exe", dir / "cut.exe", dir.path()}) {
    prompt.Clear();
    window->OpenExe(Q(refused));
    ASSERT_EQ(prompt.messages().size(), 1u) << refused;
    EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(window->document().model().SecMode, kModeExecutable);
    EXPECT_EQ(window->document().exe().path, exe);
    EXPECT_EQ(window->document().exe().path, exe);
    // The unary plus passes the macro a promoted temporary value instead of a reference to the
    // field itself.
    EXPECT_EQ(+window->document().exe().Lq7CityAscription[0].CityID, 40);
    EXPECT_EQ(List(ListId::lvText)->rowCount(), 3484);
    EXPECT_EQ(Cell(List(ListId::lvText), 5, 2), text5);
    EXPECT_EQ(List(ListId::lvCityNear)->rowCount(), 87);
    EXPECT_EQ(Panel(3), Q(exe));
    EXPECT_TRUE(window->windowTitle().endsWith(TfrmMain::TitleText() + QStringLiteral(" [EXE程序]")));
    EXPECT_TRUE(SaveEnabled());
    for (const char* item : {"mniGameTitle", "mniSavePath", "mniExePath", "mniExeImp", "mniBackCode"})
      EXPECT_TRUE(Action(item)->isEnabled()) << item;
  }
  prompt.Clear();
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("修改EXE保存成功！！！")));
  EXPECT_FALSE(SaveEnabled());
  // The edited CityID is stored at this file offset, so the 40 set in the table must be found here
  // after saving.
  EXPECT_EQ(test::ReadBytes(exe)[0x39C2B0], 40);
  // The save must go to the executable that is open, not to the file that was tried last. The
  // refused file is neither written nor backed up.
  EXPECT_EQ(test::ReadBytes(dir / "cut.exe"), cutBefore);
  EXPECT_FALSE(fs::exists(dir / "cut.exe.bak"));
}

// An accepted executable whose text table holds no text: 保存 writes nothing,
// so it fails like any failed save and the edits stay marked unsaved.
TEST_F(ExeFormsTest, ASaveThatWouldWriteNothingIsAFailedSave) {
  // The file is all zeros apart from its first four bytes and just long enough to be accepted, so
  // it opens while its text table yields no rows.
  Bytes bytes(6'000'000, 0);
  // The temporary Bytes lives until the end of this statement, so its iterator stays valid while
  // copy_n reads the four bytes.
  std::copy_n(Bytes{0x4D, 0x5A, 0x90, 0x00}.begin(), 4, bytes.begin());
  const fs::path exe = dir / "notext.exe";
  test::WriteBytes(exe, bytes);
  OpenExe("notext.exe");
  EXPECT_EQ(window->document().model().SecMode, kModeExecutable);
  EXPECT_EQ(List(ListId::lvText)->rowCount(), 0);
  window->document().exe().Lq7CityAscription[0].CityID = 40;
  window->document().MarkModified();
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(prompt.messages()[0].text,
            QStringLiteral("保存失败：该程序文件的文本表中没有找到任何文本，修改没有写入。"));
  EXPECT_TRUE(SaveEnabled());
  // The edit exists only in memory: the file must be byte for byte what the test wrote.
  EXPECT_EQ(test::ReadBytes(exe), bytes);
  EXPECT_FALSE(fs::exists(dir / "notext.exe.bak"));

  // The unsaved question before another file: 保存 tries the save, which
  // fails, so the other file is not opened and the edits stay.
  prompt.Clear();
  prompt.AnswerSave(Prompt::SaveAnswer::Save);
  window->OpenWithQuestion(Q(dir / demo::kDemoScenario));
  EXPECT_EQ(window->document().model().SecMode, kModeExecutable);
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(+window->document().exe().Lq7CityAscription[0].CityID, 40);
}

TEST_F(ExeFormsTest, MenuCommandOpensTheChosenExecutable) {
  prompt.ChooseFile(Q(dir / demo::kDemoExeSmall));
  Action("mniOpenExe")->trigger();
  // The one entry is the file choice itself, so opening the executable added no message.
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("选择tev07pk程序"));
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("岚川纪7PK（.exe）|*.exe"));
  EXPECT_EQ(window->document().model().SecMode, kModeExecutable);
}

TEST_F(ExeFormsTest, EditedTextIsSavedInPlaceAfterOneBackup) {
  OpenExe();
  const fs::path exe = dir / demo::kDemoExeSmall;
  // Fourteen letters go into a slot with room for 10 bytes, so the hint reports 4 too many. OK
  // then asks before cutting, and the queued yes stores the first ten letters, A to J.
  EXPECT_EQ(DoubleClick(List(ListId::lvText), {1},
                        [this](QWidget* d) {
                          EXPECT_EQ(d->windowTitle(), QStringLiteral("描述信息【1】"));
                          test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("ABCDEFGHIJKLMN"));
                          EXPECT_EQ(Child<QLabel>(d, "lblHint")->text(),
                                    QStringLiteral("提示：当前使用的字节数：14 / 10，超出字节：4"));
                          prompt.AnswerQuestion(true);
                          Child<QPushButton>(d, "btnOK")->click();
                        }),
            1);
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("以下文字不能按输入的样子保存：\n编号 1：超出容量，需要 14 字节，"
                                                     "容量 10 字节，截为“ABCDEFGHIJ”\n\n仍然这样保存吗？"));
  // Clearing here leaves only the save's own message to be counted below.
  prompt.Clear();
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 2), "ABCDEFGHIJ");  // slot 1 has room for 10 bytes
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 4), "○");
  EXPECT_TRUE(SaveEnabled());
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("提示"));
  // Only the beginning is compared because the message goes on after this text.
  EXPECT_TRUE(prompt.messages()[0].text.startsWith(QStringLiteral("修改EXE保存成功！！！\n首次保存前已备份原程序：")));
  EXPECT_FALSE(SaveEnabled());
  EXPECT_TRUE(fs::exists(dir / "tev07pk.exe.bak"));
  std::ifstream in(exe, std::ios::binary);
  // The list shows slot 0 at 003E8750, and slot 1 begins 37 bytes (0x25) later, at 0x3E8775.
  in.seekg(0x3E8775);
  char slot[12]{};
  in.read(slot, 12);
  // The explicit length keeps the two NUL bytes in the comparison; without it the string would end
  // at the first of them. Ten letters and two NULs fill the 12 bytes read.
  EXPECT_EQ(std::string(slot, 12), std::string("ABCDEFGHIJ\0\0", 12));

  prompt.Clear();
  // The first save disabled Save, and trigger() does nothing on a disabled action, so the document
  // has to be marked again.
  window->document().MarkModified();
  Action("mniSave")->trigger();
  // The whole text is compared this time, which shows that the backup notice is gone.
  EXPECT_EQ(LastMessage().text, QStringLiteral("修改EXE保存成功！！！"));  // the backup is made once
}

// 撤销 of a text edit takes back the text and its mark in the 修改 column;
// the list keeps the row the user was on.
TEST_F(ExeFormsTest, UndoOfATextEditTakesBackItsMarkAndKeepsTheSelection) {
  OpenExe();
  const std::string before = Cell(List(ListId::lvText), 1, 2);
  DoubleClick(List(ListId::lvText), {1}, [](QWidget* d) {
    test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("ABC"));
    // "ABC" fits the slot's 10 bytes, so OK closes the dialog without a question and no answer
    // needs to be queued.
    Child<QPushButton>(d, "btnOK")->click();
  });
  ASSERT_EQ(Cell(List(ListId::lvText), 1, 4), "○");
  Action("mniUndo")->trigger();
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 2), before);
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 4), "");
  EXPECT_EQ(List(ListId::lvText)->selectedRowPositions(), std::vector<int>{1});
  // The edit was the only change, so undoing it brings the document back to its saved state and
  // disables Save.
  EXPECT_FALSE(SaveEnabled());
  Action("mniRedo")->trigger();
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 2), "ABC");
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 4), "○");
}

// Choosing the scenario whose names label the executable's tables shows
// those names in the reward and marker lists at once.
TEST_F(ExeFormsTest, ChoosingTheNamesScenarioRenamesRewardsAndMarkers) {
  OpenExe(demo::kDemoExeLarge);
  // With both name lists empty the reward list has only numbers to show, which gives the later
  // renaming something visible to change.
  app.names.GenNameList.clear();
  app.names.ItemNameList.clear();
  // Clearing the name lists does not redraw anything by itself, so the lists are refreshed before
  // their cells are read.
  window->RefreshLists();
  const std::uint32_t gen = window->document().exe().Lq7ItemGen[0].GenID;
  ASSERT_EQ(Cell(List(ListId::lvItemGen), 0, 1), std::to_string(gen));
  // Row 3 is selected only to see, at the end, that refilling the list keeps the selection.
  List(ListId::lvItemGen)->selectFoundRows(std::vector<int>{3});
  prompt.ChooseFile(Q(dir / demo::kDemoScenario));
  Action("mniSetItemGen")->trigger();
  ASSERT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
  // Guards the index used in the next line, since gen must be a valid position in the name list.
  ASSERT_GT(app.names.GenNameList.size(), gen);
  EXPECT_EQ(Cell(List(ListId::lvItemGen), 0, 1), app.names.GenNameList[gen]);
  EXPECT_NE(Cell(List(ListId::lvItemGen), 0, 1), std::to_string(gen));
  const std::uint32_t ruler = window->document().exe().Lq7PowerUI[1].GenID;
  // A marker can hold a number without a name, such as 0xFFFFFFFF for an empty one, so the cell is
  // checked only when the index is in range.
  if (ruler < app.names.GenNameList.size()) {
    EXPECT_EQ(Cell(List(ListId::lvPowerUI), 1, 1), app.names.GenNameList[ruler]);
  }
  EXPECT_EQ(List(ListId::lvItemGen)->selectedRowPositions(), std::vector<int>{3});
  EXPECT_FALSE(SaveEnabled()) << "naming the tables changes no data";
}

// A text slot always keeps a text: the game finds slots by their first
// non-NUL byte, so an emptied one would shift every later text.
TEST_F(ExeFormsTest, AnEmptyTextIsRefusedAndTheDialogStaysOpen) {
  OpenExe();
  const std::string before = Cell(List(ListId::lvText), 1, 2);
  const Bytes slotBefore = window->document().exe().Lq7TextArr[1].Text;
  EXPECT_EQ(DoubleClick(List(ListId::lvText), {1},
                        [this](QWidget* d) {
                          Child<QLineEdit>(d, "edtText")->clear();
                          Child<QPushButton>(d, "btnOK")->click();
                          // The refusal comes while the dialog is still open, so the message is
                          // checked inside the callback.
                          ASSERT_EQ(prompt.messages().size(), 1u);
                          EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
                          EXPECT_EQ(prompt.messages()[0].text,
                                    QStringLiteral("编号 1 的文本不能为空：每条文本至少要保留一个字符，"
                                                   "否则其后的所有文本都会错位。"));
                          EXPECT_TRUE(d->isVisible());
                          // The refused OK left the dialog open, and DoubleClick could not return
                          // until something closes it.
                          Child<QPushButton>(d, "btnCancel")->click();
                        }),
            1);
  EXPECT_EQ(window->document().exe().Lq7TextArr[1].Text, slotBefore);
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 2), before);
  EXPECT_EQ(Cell(List(ListId::lvText), 1, 4), "");
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(ExeFormsTest, CancelledTextEditorChangesNothing) {
  OpenExe();
  const std::string before = Cell(List(ListId::lvText), 2, 2);
  // With two rows selected the title shows the multiple-edit text in place of a row number. The
  // typed text must then be dropped by Cancel.
  DoubleClick(List(ListId::lvText), {2, 3}, [](QWidget* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("描述信息【多选修改】"));
    test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("x"));
    Child<QPushButton>(d, "btnCancel")->click();
  });
  EXPECT_EQ(Cell(List(ListId::lvText), 2, 2), before);
  EXPECT_EQ(Cell(List(ListId::lvText), 2, 4), "");
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(ExeFormsTest, FailedSaveShowsTheErrorAndKeepsSaveEnabled) {
  OpenExe();
  // Save has to be enabled first, as triggering a disabled action would do nothing and the failure
  // would not occur.
  window->document().MarkModified();
  // The document still points to the old name, so the save looks for a file that is no longer
  // there.
  fs::rename(dir / demo::kDemoExeSmall, dir / "moved.exe");
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  // The message is the program's own, without a class name.
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("tev07pk.exe")));
  // The user should see the message itself and not the name of the C++ exception class.
  EXPECT_FALSE(prompt.messages()[0].text.contains(QStringLiteral("DataFileError")));
  EXPECT_TRUE(SaveEnabled());
  // A failed save must not create a new file under the old name, because saving changes an
  // existing executable in place.
  EXPECT_FALSE(fs::exists(dir / demo::kDemoExeSmall));
  EXPECT_FALSE(fs::exists(dir / "tev07pk.exe.bak"));
}

TEST_F(ExeFormsTest, ReadOnlyExecutableIsNotWrittenAndSaveStaysEnabled) {
  OpenExe();
  const fs::path exe = dir / demo::kDemoExeSmall;
  const Bytes before = test::ReadBytes(exe);
  window->document().exe().Lq7CityAscription[0].CityID = 40;
  window->document().MarkModified();
  // Write permission is removed after opening, so reading has succeeded and only the save can
  // fail.
  fs::permissions(exe, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_FALSE(prompt.messages()[0].text.contains(QStringLiteral("DataFileError")));
  EXPECT_TRUE(SaveEnabled());
  EXPECT_EQ(test::ReadBytes(exe), before);
  EXPECT_FALSE(fs::exists(dir / "tev07pk.exe.bak"));
}

TEST_F(ExeFormsTest, MalformedDefaultsPackageIsRefusedAndTheTablesStay) {
  OpenExe();
  test::WriteBytes(dir / "bad.morvcm", Bytes{'<', 'x'});
  // A planted value: if the bad package were applied or the first-read tables were restored, the
  // 77 would be gone.
  window->document().exe().Lq7CityMove[0].lpArr[1] = 77;
  // The queued file is taken by the btnDefaults click inside the dialog.
  prompt.ChooseFile(Q(dir / "bad.morvcm"));
  Trigger("mniBackCode", [](QWidget* d) {
    Child<QPushButton>(d, "btnDefaults")->click();
    // The refused package does not become the source; the label still names the data from the
    // first opening.
    EXPECT_TRUE(Child<QLabel>(d, "lblSource")->text().contains(QStringLiteral("首次打开时的数据")));
    Child<QPushButton>(d, "btnCancel")->click();
  });
  EXPECT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(window->document().exe().Lq7CityMove[0].lpArr[1], 77);
  // The 77 was written without marking the document, so Save would be enabled only if the dialog
  // had reported a change.
  EXPECT_FALSE(SaveEnabled());
}

TEST_F(ExeFormsTest, DistanceCommandsAskComputeAndReport) {
  OpenExe();
  // 99 is planted so that both outcomes can be seen: a refused question leaves it, and an accepted
  // one replaces it with the computed 1.
  window->document().exe().Lq7CityDistance[0].lpArr[1] = 99;
  prompt.AnswerQuestion(false);
  // The refusal is tried with mniN19 and the acceptance with mniN21, so each command is covered
  // for one answer.
  Action("mniN19")->trigger();
  EXPECT_EQ(window->document().exe().Lq7CityDistance[0].lpArr[1], 99);
  EXPECT_FALSE(SaveEnabled());
  prompt.AnswerQuestion(true);
  Action("mniN21")->trigger();
  EXPECT_EQ(prompt.entries().back().text, QStringLiteral("计算完成！"));
  EXPECT_EQ(window->document().exe().Lq7CityDistance[0].lpArr[1], 1);
  // Column 3 shows lpArr[1], so the list was refreshed along with the table.
  EXPECT_EQ(Cell(List(ListId::lvCityDistance), 0, 3), "1");
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(ExeFormsTest, RewardWithAnItemBeyondTheNamesKeepsItOnOk) {
  OpenExe(demo::kDemoExeLarge);
  DoubleClick(List(ListId::lvItemGen), {5}, [](QWidget* d) {
    // The item combo has no entry for 120, so nothing is selected. OK must then keep the stored
    // 120 and not write the index -1.
    EXPECT_EQ(Child<QComboBox>(d, "cbbItemID")->currentIndex(), -1);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(+window->document().exe().Lq7ItemGen[5].ItemID, 120u);
  DoubleClick(List(ListId::lvItemGen), {5}, [](QWidget* d) {
    QComboBox* gen = Child<QComboBox>(d, "cbbGenID");
    gen->setCurrentIndex(gen->count() - 1);  // 无
    Child<QPushButton>(d, "btnOK")->click();
  });
  // A reward without a general holds 0xFFFF, whereas an emptied marker in the next test holds
  // 0xFFFFFFFF, so the two values must not be exchanged.
  EXPECT_EQ(+window->document().exe().Lq7ItemGen[5].GenID, 0xFFFFu);
}

TEST_F(ExeFormsTest, MarkerSetToNoneIsEmptiedAndOpensWithNone) {
  OpenExe(demo::kDemoExeLarge);
  DoubleClick(List(ListId::lvPowerUI), {0}, [](QWidget* d) {
    QComboBox* gen = Child<QComboBox>(d, "cbbGenID");
    gen->setCurrentIndex(gen->count() - 1);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(+window->document().exe().Lq7PowerUI[0].GenID, 0xFFFFFFFFu);
  EXPECT_EQ(Cell(List(ListId::lvPowerUI), 0, 1), "");
  // Opening the same row again checks the way back: the stored 0xFFFFFFFF has to select the last
  // entry, not leave the combo without a selection.
  DoubleClick(List(ListId::lvPowerUI), {0}, [](QWidget* d) {
    QComboBox* gen = Child<QComboBox>(d, "cbbGenID");
    EXPECT_EQ(gen->currentIndex(), gen->count() - 1);
    Child<QPushButton>(d, "btnCancel")->click();
  });
}

TEST_F(ExeFormsTest, BaseEditorsWriteTheSelectedRows) {
  OpenExe();
  DoubleClick(List(ListId::lvCityMove), {3, 4}, [](QWidget* d) {
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("【多选修改】")));
    // The edit fields count from 1 and the arrays from 0, so edt1 belongs to lpArr[0], which the
    // list shows in column 2.
    test::Type(Child<QLineEdit>(d, "edt1"), QStringLiteral("17"));
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(window->document().exe().Lq7CityMove[3].lpArr[0], 17);
  EXPECT_EQ(window->document().exe().Lq7CityMove[4].lpArr[0], 17);
  EXPECT_EQ(Cell(List(ListId::lvCityMove), 4, 2), "17");
  DoubleClick(List(ListId::lvCityNear), {0}, [](QWidget* d) {
    test::Type(Child<QLineEdit>(d, "edtlp1_X"), QStringLiteral("150"));
    test::Type(Child<QLineEdit>(d, "edtlp1_Y"), QStringLiteral(""));
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(window->document().exe().Lq7CityNear[0].CityNear[0].X, 150);
  // An emptied coordinate field is stored as 65535, the largest 16-bit value, and not as 0.
  EXPECT_EQ(window->document().exe().Lq7CityNear[0].CityNear[0].Y, 65535);
  DoubleClick(List(ListId::lvCityAscription), {50}, [](QWidget* d) {
    // The combo index is the city number itself, so entry 7 stores CityID 7.
    Child<QComboBox>(d, "cbbCity")->setCurrentIndex(7);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(+window->document().exe().Lq7CityAscription[50].CityID, 7);
}

TEST_F(ExeFormsTest, PatchDialogRestoresNopBlocksAndLeavesUnknownSwitchesAlone) {
  OpenExe();
  // 0x90 is the x86 NOP instruction. Block 1 must start out overwritten with it, otherwise the
  // restored bytes checked below would prove nothing.
  ASSERT_EQ(window->document().exe().patchBytes[1][0], 0x90);
  // Copied by value before the dialog runs, so that it can be compared with the block after OK.
  const auto unknown = window->document().exe().patchBytes[6];
  Trigger("mniExePath", [](QWidget* d) {
    EXPECT_FALSE(Child<QCheckBox>(d, "chkEndYear")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(d, "chkGenLimit")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(d, "chkGenState")->isChecked());
    Child<QCheckBox>(d, "chkGenState")->setChecked(true);
    Child<QPushButton>(d, "btnOK")->click();
  });
  // Ticking chkGenState is the one change made, so block 1 gets its instruction bytes back while
  // blocks 0 and 6 stay as they were.
  EXPECT_EQ(window->document().exe().patchBytes[1], (std::array<std::uint8_t, 6>{0x89, 0x86, 0x98, 0x00, 0x00, 0x00}));
  EXPECT_EQ(window->document().exe().patchBytes[0][0], 0x90);
  EXPECT_EQ(window->document().exe().patchBytes[6], unknown);
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(ExeFormsTest, TitleAndSavePathDialogs) {
  OpenExe();
  Trigger("mniGameTitle", [this](QWidget* d) {
    EXPECT_TRUE(Child<QPushButton>(d, "btnF")->isChecked());
    // Twenty letters exceed the 19-byte capacity by one. After the yes, A to S are stored and the
    // twentieth byte stays NUL, which the 20-byte comparison below includes.
    test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    EXPECT_EQ(Child<QLabel>(d, "lblHint")->text(), QStringLiteral("提示：当前使用的字节数：20 / 19，超出字节：1"));
    prompt.AnswerQuestion(true);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(window->document().exe().Lq7Title.Title), 20),
            std::string("ABCDEFGHIJKLMNOPQRS\0", 20));
  Trigger("mniSavePath", [this](QWidget* d) {
    // The path has 4 + 1 + 5 + 1 + 4 = 15 bytes for a capacity of 14, so the final 2 is cut off.
    test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("Vahn\\Tev07 Tc12"));
    EXPECT_EQ(Child<QLabel>(d, "lblHint")->text(), QStringLiteral("提示：当前使用的字节数：15 / 14，超出字节：1"));
    prompt.AnswerQuestion(true);
    Child<QPushButton>(d, "btnOK")->click();
  });
  // The prompt is not cleared between the two dialogs, so entry 0 is the title's question and
  // entry 1 the path's.
  ASSERT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("以下文字不能按输入的样子保存：\n标题名：超出容量，需要 20 字节，"
                                                     "容量 19 字节，截为“ABCDEFGHIJKLMNOPQRS”\n\n仍然这样保存吗？"));
  EXPECT_EQ(prompt.entries()[1].text,
            QStringLiteral("以下文字不能按输入的样子保存：\n保存路径：超出容量，需要 15 字节，"
                           "容量 14 字节，截为“Vahn\\Tev07 Tc1”\n\n仍然这样保存吗？"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(window->document().exe().Lq7SavePath.Path), 16),
            std::string("Vahn\\Tev07 Tc1\0\0", 16));
}

// The text, title and save-path dialogs name the characters they cannot
// store before OK, on both systems, and store nothing unless told to.
TEST_F(ExeFormsTest, TextDialogsSayWhatTheyCannotStoreBeforeOk) {
  for (const int codePage : {936, 950}) {
    // Adds the code page to failure messages, as the same checks run once for each of the two.
    SCOPED_TRACE(codePage);
    // Set before the executable is opened, so that the whole pass, reading included, runs with
    // this code page.
    app.names.cp.system = codePage;
    prompt.Clear();
    OpenExe();
    // A full copy of the tables, taken after opening, against which the three refused dialogs are
    // compared at the end.
    const ExeData before = window->document().exe();
    DoubleClick(List(ListId::lvText), {1}, [this](QWidget* d) {
      auto* text = Child<QLineEdit>(d, "edtText");
      test::Type(text, QStringLiteral("A😀喆"));
      EXPECT_TRUE(Child<QLabel>(d, "lblHint")->text().endsWith(QStringLiteral("没有游戏编码的字符：😀、喆")))
          << Child<QLabel>(d, "lblHint")->text().toStdString();
      prompt.AnswerQuestion(false);
      // Return in the edit field must go through the same check as the OK button. The queued no
      // then keeps the dialog open.
      QTest::keyClick(text, Qt::Key_Return);
      EXPECT_TRUE(d->isVisible());
      Child<QPushButton>(d, "btnCancel")->click();
    });
    Trigger("mniGameTitle", [this](QWidget* d) {
      test::Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("岚川😀"));
      EXPECT_EQ(Child<QLabel>(d, "lblHint")->text(),
                QStringLiteral("提示：当前使用的字节数：5 / 19，没有游戏编码的字符：😀"));
      prompt.AnswerQuestion(false);
      Child<QPushButton>(d, "btnOK")->click();
      EXPECT_TRUE(d->isVisible());
      Child<QPushButton>(d, "btnCancel")->click();
    });
    Trigger("mniSavePath", [this](QWidget* d) {
      test::Type(Child<QLineEdit>(d, "edtPathDir"), QStringLiteral("V😀"));
      prompt.AnswerQuestion(false);
      Child<QPushButton>(d, "btnOK")->click();
      EXPECT_TRUE(d->isVisible());
      Child<QPushButton>(d, "btnCancel")->click();
    });
    ASSERT_EQ(prompt.entries().size(), 3u);
    EXPECT_TRUE(prompt.entries()[0].text.contains(QStringLiteral("编号 1：部分字符没有游戏编码（😀、喆），保存为“A?")))
        << prompt.entries()[0].text.toStdString();
    // The stored form uses the traditional 嵐 for the typed 岚, so that character has a game
    // encoding and is not listed as missing.
    EXPECT_TRUE(prompt.entries()[1].text.contains(QStringLiteral("标题名：部分字符没有游戏编码（😀），保存为“嵐川?”")))
        << prompt.entries()[1].text.toStdString();
    EXPECT_TRUE(prompt.entries()[2].text.contains(QStringLiteral("目录：部分字符没有游戏编码（😀），保存为“V?”")))
        << prompt.entries()[2].text.toStdString();
    EXPECT_EQ(window->document().exe().Lq7TextArr[1].Text, before.Lq7TextArr[1].Text);
    EXPECT_EQ(test::BytesOf(window->document().exe().Lq7Title), test::BytesOf(before.Lq7Title));
    EXPECT_EQ(window->document().exe().Lq7SaveDir, before.Lq7SaveDir);
    EXPECT_FALSE(SaveEnabled());
  }
}

TEST_F(ExeFormsTest, RestoreOfOneTableFromTheFirstReadTables) {
  OpenExe();
  // Remembered only to show later that 9 differs from the original value. If they were equal,
  // finding 9 would not prove that the table was left alone.
  const std::uint8_t near0 = window->document().exe().Lq7CityNear[0].CityNear[0].base;
  window->document().exe().Lq7CityMove[0].lpArr[1] = 77;
  window->document().exe().Lq7CityNear[0].CityNear[0].base = 9;
  prompt.AnswerQuestion(true);
  Trigger("mniBackCode", [](QWidget* d) {
    EXPECT_TRUE(Child<QLabel>(d, "lblSource")->text().contains(QStringLiteral("首次打开时的数据")));
    // Unticking these four leaves the move table as the one to restore: its 77 must go back to 1,
    // while the 9 in the near table stays.
    for (const char* c : {"chkCityNear", "chkCityDistance", "chkCityTechDistance", "chkCityAscription"})
      Child<QCheckBox>(d, c)->setChecked(false);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(prompt.entries().back().text, QStringLiteral("是否还原据点相关数据？"));
  EXPECT_EQ(window->document().exe().Lq7CityMove[0].lpArr[1], 1);
  EXPECT_EQ(window->document().exe().Lq7CityNear[0].CityNear[0].base, 9);
  EXPECT_NE(near0, 9);
  EXPECT_EQ(Cell(List(ListId::lvCityMove), 0, 3), "1");
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(ExeFormsTest, PackageIsWrittenWhereTheUserChose) {
  OpenExe();
  prompt.ChooseFile(Q(dir / "out.morvcm"));
  Trigger("mniCustonCode", [](QWidget* d) {
    Child<QPushButton>(d, "btnOK")->click();
    // OK writes the package but does not close the dialog, so it has to be cancelled.
    Child<QPushButton>(d, "btnCancel")->click();
  });
  EXPECT_EQ(LastMessage().text, QStringLiteral("保存完成！"));
  // The package is read as raw bytes and searched as text, so the test depends on this one element
  // and not on the rest of the layout.
  const Bytes file = test::ReadBytes(dir / "out.morvcm");
  EXPECT_NE(std::string(file.begin(), file.end()).find("<Address>00796768</Address>"), std::string::npos);
}

TEST_F(ExeFormsTest, MoveTurnsFromAGlobalScenarioAndItsRefusals) {
  OpenExe();
  test::WriteBytes(dir / "Scenario2.lq7", Bytes{1, 2, 3});
  // Runs the dialog once for a file and returns the text of its last message. The prompt is
  // cleared first, so the message cannot come from an earlier run, and a yes is queued in case the
  // dialog asks.
  const auto run = [&](const fs::path& file) {
    prompt.Clear();
    prompt.AnswerQuestion(true);
    Trigger("mniCalcCityMove", [&](QWidget* d) {
      // SetFile hands over the path without a file chooser. The cast is unchecked and relies on
      // mniCalcCityMove opening this form.
      static_cast<TfrmCalcCityMove*>(d)->SetFile(Q(file));
      Child<QPushButton>(d, "btnOK")->click();
      Child<QPushButton>(d, "btnCancel")->click();
    });
    return LastMessage().text;
  };
  // The planted 55 must survive the three refused files, and it shows that the accepted one was
  // really calculated when it disappears.
  window->document().exe().Lq7CityMove[0].lpArr[1] = 55;
  EXPECT_EQ(run(dir / "none.lq7"), QStringLiteral("文件不存在，无法导入！"));
  EXPECT_EQ(run(dir / "Scenario2.lq7"), QStringLiteral("读取文件失败，无法导入！"));
  // This demo scenario can be opened in the main window, yet it is refused here, where the global
  // scenario is accepted.
  EXPECT_EQ(run(dir / demo::kDemoScenario), QStringLiteral("读取文件失败，无法导入！"));
  EXPECT_EQ(window->document().exe().Lq7CityMove[0].lpArr[1], 55);
  EXPECT_EQ(run(dir / demo::kDemoGlobalScenario), QStringLiteral("城市移动回合计算完成！"));
  EXPECT_NE(window->document().exe().Lq7CityMove[0].lpArr[1], 55);
  EXPECT_TRUE(SaveEnabled());
}

TEST_F(ExeFormsTest, TextsCopiedFromASecondExecutable) {
  OpenExe();
  // The whole slot is filled with one letter, so the original text can only come back from the
  // second executable.
  window->document().exe().Lq7TextArr[0].Text.assign(window->document().exe().Lq7TextArr[0].Len, 'z');
  Trigger("mniExeImp", [&](QWidget* d) {
    auto* form = static_cast<TfrmExeImExport*>(d);
    form->ChooseFile(Q(dir / demo::kDemoExeLarge));
    auto* list = Child<ListView>(d, "lvText");
    ASSERT_EQ(list->rowCount(), 3484);
    // Only row 0 is ticked, and ticked rows are the ones whose text is copied.
    list->listModel()->setChecked(0, true);
    Child<QPushButton>(d, "btnOK")->click();
  });
  EXPECT_EQ(window->document().exe().Lq7TextArr[0].Text[0], 0xBA);  // 演 in BIG5 again
  EXPECT_EQ(LastMessage().text, QStringLiteral("导入完成，要使导入有效，请保存！！！"));
  // The copied text carries the same mark in column 4 as one edited by hand.
  EXPECT_EQ(Cell(List(ListId::lvText), 0, 4), "○");
}

}  // namespace
}  // namespace corvane

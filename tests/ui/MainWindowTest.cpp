/*
 * Drives the main window without a user: each test writes demo files to a fresh folder, builds a
 * window over them and triggers its menu actions, drops or direct calls. Questions, messages and
 * file dialogs go to a scripted prompt, so answers and paths are queued before the action that
 * needs them, and its entries are read afterwards. Results are then checked in three places: the
 * document's model, the widgets found by object name, and the bytes on disk. Failed or cancelled
 * steps are checked for leaving the open file, its edits and its caption as they were.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QSettings>
#include <QTest>
#include <memory>
#include <set>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/ModalDriver.h"
#include "tests/ui/ScriptedPrompt.h"
#include "ui/DataDocument.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

using test::ScriptedPrompt;

// Goes through UTF-16, so a path with Chinese characters arrives whole whatever the narrow
// encoding of the system is.
QString Q(const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); }

// Members are destroyed in reverse order: the window goes first, while the prompt and the context
// it was given still exist, and the temporary folder goes last. Keep window declared after them.
class MainWindowTest : public ::testing::Test {
 protected:
  // The order counts: the demo files and the settings have to be there before the window is built
  // on them.
  MainWindowTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }

  // ASSERT_NE cannot be used in a function that returns a value, so a wrong name is reported here
  // with the name itself.
  QAction* Action(const char* name) const {
    auto* a = window->findChild<QAction*>(QString::fromUtf8(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  QWidget* Sheet(const char* name) const { return window->findChild<QWidget*>(QString::fromUtf8(name)); }
  QTabWidget* Tabs(const char* name = "rzpgcMain") const {
    return window->findChild<QTabWidget*>(QString::fromUtf8(name));
  }
  // Asks for each tab's own visible flag, not whether its page is on the screen, so it works
  // although most tests do not call show(). The sheets of both page controls land in one set,
  // without regard to their order.
  std::set<std::string> VisibleSheets() const {
    std::set<std::string> out;
    for (QTabWidget* tabs : {Tabs(), Tabs("rzpgcCityRelate")})
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) out.insert(tabs->widget(i)->objectName().toStdString());
    return out;
  }
  QString Panel(int i) const {
    return window->findChild<QLabel*>(QStringLiteral("statMainPanel%1").arg(i))->text();
  }
  // isHidden() tells whether the group box itself was hidden. isVisible() would be false for any
  // child of a window that has not been shown.
  bool SwapPanelShown() const { return !window->findChild<QGroupBox*>(QStringLiteral("grpGenRep"))->isHidden(); }
  void Open(const char* name) { window->OpenDataFile(Q(dir / name)); }

  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowTest, StartsWithNothingLoaded) {
  EXPECT_EQ(window->document().model().SecMode, kModeNone);
  EXPECT_EQ(window->windowTitle(), TfrmMain::TitleText());
  EXPECT_EQ(VisibleSheets(), (std::set<std::string>{"rztbGen", "rztbItems", "rztbRep", "rztbCityNear",
                                                     "rztbCityDistanc", "rztbCityTechDistance", "rztbCityMove",
                                                     "rztbCityAscription"}));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  EXPECT_FALSE(Action("mniShowGenRep")->isEnabled());
  // The check mark stands for the remembered setting, not for the panel: with no file open the
  // item is checked, yet disabled, and the panel stays hidden.
  EXPECT_TRUE(Action("mniShowGenRep")->isChecked()) << "a new settings file shows the swap panel";
  EXPECT_FALSE(SwapPanelShown());
  EXPECT_TRUE(std::filesystem::exists(dir / "Corvane.ini"));
  EXPECT_TRUE(prompt.entries().empty());
}

// An empty window says what to do, and nothing that needs an open file can
// be chosen before one is open.
TEST_F(MainWindowTest, AnEmptyWindowSaysWhatToDoAndWaitsForAFile) {
  auto* hint = window->findChild<QLabel*>(QStringLiteral("lblEmptyHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text(), QStringLiteral("打开岚川纪7文件，或把文件拖到这里"));
  EXPECT_FALSE(hint->isHidden());
  for (const char* item :
       {"mniSecImport", "mniSaveToSec", "mniExcelImp", "mniExc", "mniItem", "mniChk", "mniFileDiff", "mniSave",
        "mniSaveAs", "mniReLoad", "mniSecYear", "mniPowerMerge", "mniShowGenRep", "mniGameTitle", "mniSavePath",
        "mniExePath", "mniExeImp", "mniCustonCode", "mniBackCode", "mniFind", "mniFindNext"})
    EXPECT_FALSE(Action(item)->isEnabled()) << item;
  // The lists' popup offers nothing on a list without rows.
  auto* menu = window->findChild<QMenu*>(QStringLiteral("pmMain"));
  // The popup works out its items for the list set here when aboutToShow arrives, so both steps
  // come before the checks. Emitting the signal by hand refreshes the items without putting a menu
  // on the screen.
  window->findChild<ListPopupActions*>()->setPopupList(window->List(ListId::lvGen));
  emit menu->aboutToShow();
  for (const char* item : {"mniUpdate", "mniSelAll", "mniReSelAll", "mniCopyC", "mniPopFind", "mniPopFindNext"})
    EXPECT_FALSE(Action(item)->isEnabled()) << item;
  // These do not need an open file: they have to work in the empty window, or nothing could be
  // opened from it.
  for (const char* item : {"mniOpen", "mniOpenExe", "mniGenSet", "mniN16", "mniMORV", "mniScenario", "mniSetItemGen",
                           "mniFace"})
    EXPECT_TRUE(Action(item)->isEnabled()) << item;
  Open(demo::kDemoNewGeneral);
  EXPECT_TRUE(hint->isHidden());
  for (const char* item : {"mniReLoad", "mniFileDiff", "mniSaveAs", "mniFind", "mniFindNext"})
    EXPECT_TRUE(Action(item)->isEnabled()) << item;
}

// Commands that act on one kind of file are offered only for it: 剧本年份 and
// 势力合并 for scenarios and saves, 与文件比较… for every kind, the executable too.
TEST_F(MainWindowTest, CommandsAreOfferedWhereTheyWork) {
  const struct {
    const char* file;
    bool yearAndMerge;
  } files[] = {{demo::kDemoScenario, true},        {demo::kDemoSavePlain, true}, {demo::kDemoGlobalScenario, false},
               {demo::kDemoNewGeneral, false},     {demo::kDemoExeSmall, false}};
  // One window opens all the files in turn, so the commands must also be switched off again: year
  // and merge are on for the first two files and off from the third.
  for (const auto& f : files) {
    ASSERT_TRUE(window->OpenFile(Q(dir / f.file))) << f.file;
    EXPECT_EQ(Action("mniSecYear")->isEnabled(), f.yearAndMerge) << f.file;
    EXPECT_EQ(Action("mniPowerMerge")->isEnabled(), f.yearAndMerge) << f.file;
    EXPECT_TRUE(Action("mniFileDiff")->isEnabled()) << f.file;
    EXPECT_TRUE(Action("mniFind")->isEnabled()) << f.file;
  }
}

// 与文件比较… through the menu in the executable mode: the tables against
// another executable's, in a window of their own.
TEST_F(MainWindowTest, TheExecutableIsComparedThroughTheMenu) {
  ASSERT_TRUE(window->OpenExe(Q(dir / demo::kDemoExeSmall)));
  // The change stays in memory and is not saved, so comparing with the very file that was opened
  // gives one difference: the flipped bit in Lq7CityMove[1].
  window->document().Change(QStringLiteral("改"), [&] { window->document().exe().Lq7CityMove[1].lpArr[2] ^= 1; });
  // Drops whatever the prompt recorded so far, so that the check for no messages speaks of the
  // comparison alone.
  prompt.Clear();
  prompt.ChooseFile(Q(dir / demo::kDemoExeSmall));
  Action("mniFileDiff")->trigger();
  EXPECT_TRUE(prompt.messages().empty());
  auto* form = window->findChild<QWidget*>(QStringLiteral("frmFileDiff"));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->findChild<ListView*>(QStringLiteral("lvDiff"))->rowCount(), 1);
  form->close();
}

// 查找… on a list without 姓名 or 名称 starts on its text column: on
// EXE文本信息 a search for a word of a text finds it.
TEST_F(MainWindowTest, TheTextListIsSearchedByItsTexts) {
  ASSERT_TRUE(window->OpenExe(Q(dir / demo::kDemoExeSmall)));
  ListView* texts = window->List(ListId::lvText);
  // The column is checked by its caption, so the test holds even if the list's columns are moved.
  EXPECT_EQ(texts->table().columns[static_cast<std::size_t>(texts->searchColumn())].caption, "描述");
}

// 编辑 → 查找… searches the list in front, the status bar counts the
// matches, and opening another file clears what the status bar counted.
TEST_F(MainWindowTest, TheFindCommandSearchesTheListInFront) {
  Open(demo::kDemoScenario);
  ListView* gens = window->List(ListId::lvGen);
  // subItems leaves out the first column, the number, so index 0 is the general's name in the
  // second one.
  const std::string name = gens->table().rows[5].subItems[0];
  EXPECT_EQ(window->CurrentList(), gens);
  EXPECT_EQ(Action("mniFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  EXPECT_EQ(Action("mniFindNext")->shortcut(), QKeySequence(Qt::Key_F3));
  // The driver has to be in place before the command is triggered: the dialog is filled in and
  // closed while trigger() is still running, and seen() then tells that exactly one dialog came
  // up.
  test::ModalDriver driver([&](QWidget* w) {
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("cbbType"))->currentText(), QStringLiteral("姓名"));
    w->findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(QString::fromStdString(name));
    // Cleared so that the hit can be compared with the whole name below, not with a part of it.
    w->findChild<QCheckBox*>(QStringLiteral("chkVague"))->setChecked(false);
    w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  Action("mniFind")->trigger();
  ASSERT_EQ(driver.seen(), 1);
  // At least one, as several generals may share a name. It is an ASSERT because the next line
  // reads the first selected row.
  ASSERT_GE(gens->selectedCount(), 1);
  EXPECT_EQ(gens->table().rows[static_cast<std::size_t>(gens->selectedRowPositions()[0])].subItems[0], name);
  EXPECT_TRUE(Panel(0).startsWith(QStringLiteral("匹配："))) << Panel(0).toStdString();
  Open(demo::kDemoNewGeneral);
  EXPECT_EQ(Panel(0), QString());
  // CurrentList() follows the sheet in front, so the same command would now search the items.
  Tabs()->setCurrentWidget(Sheet("rztbItems"));
  EXPECT_EQ(window->CurrentList(), window->List(ListId::lvItems));
}

// One row of expectations for opening one kind of file. The panels are the status bar's texts at 1
// and 2; panel 3, the path, follows from file and needs no field here.
struct ModeCase {
  const char* file;
  int mode;
  std::set<std::string> sheets;  // visible sheets of the main page control
  const char* current;
  // Works in both directions: a command the test asks about must be enabled if it is named here
  // and disabled if it is not.
  std::set<std::string> enabled;  // of the mode-dependent commands
  const char* panel1;
  const char* panel2;
  // The part after the program's title, with its leading space.
  const char* caption;
  bool swapPanel;
};

// Takes the fixture as well as the parameter, so every row starts with a new window and folder and
// cannot lean on the mode opened before it.
class ModeTable : public MainWindowTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTable, OpeningSwitchesSheetsCommandsStatusAndCaption) {
  const ModeCase& c = GetParam();
  Open(c.file);
  // front() is safe to stream: the text is evaluated only when the assertion fails, and then there
  // is an entry.
  ASSERT_TRUE(prompt.entries().empty()) << prompt.entries().front().text.toStdString();
  EXPECT_EQ(window->document().model().SecMode, c.mode);
  std::set<std::string> main;
  // Reads the main page control alone. VisibleSheets() would add the sheets of rzpgcCityRelate,
  // which the table does not list.
  for (int i = 0; i < Tabs()->count(); ++i)
    if (Tabs()->isTabVisible(i)) main.insert(Tabs()->widget(i)->objectName().toStdString());
  EXPECT_EQ(main, c.sheets);
  EXPECT_EQ(Tabs()->currentWidget()->objectName().toStdString(), c.current);
  for (const char* item : {"mniSecImport", "mniSaveToSec", "mniShowGenRep", "mniShowGen", "mniItem", "mniChk",
                           "mniExcelImp", "mniExc", "mniGameTitle", "mniSavePath", "mniExePath", "mniExeImp",
                           "mniCustonCode", "mniBackCode"})
    EXPECT_EQ(Action(item)->isEnabled(), c.enabled.count(item) == 1) << item;
  // Opening a file is not a change, so there is nothing to save yet in any mode.
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  EXPECT_EQ(Panel(1).toStdString(), c.panel1);
  EXPECT_EQ(Panel(2).toStdString(), c.panel2);
  EXPECT_EQ(Panel(3), Q(dir / c.file));
  // The file's name first, with the place of the unsaved mark, then the title.
  EXPECT_EQ(window->windowTitle(),
            QString::fromUtf8(c.file) + QStringLiteral("[*] - ") + TfrmMain::TitleText() + QString::fromUtf8(c.caption));
  EXPECT_EQ(SwapPanelShown(), c.swapPanel);
}

// Each case is named after its mode number, and googletest wants unique names, so two rows cannot
// share a mode. Scenario and save differ in the row count, 850 against 1000, and in mniSaveToSec,
// which is on for the save alone.
INSTANTIATE_TEST_SUITE_P(
    EveryDataMode, ModeTable,
    ::testing::Values(
        ModeCase{demo::kDemoScenario, kModeScenario,
                 {"rztbGen", "rztbItems", "rztbSecSel", "rztbBuilding", "rztbMap", "rztbRep"}, "rztbGen",
                 {"mniSecImport", "mniShowGenRep", "mniShowGen", "mniItem", "mniChk", "mniExcelImp", "mniExc"},
                 "武将共850行", "剧本文件", " [岚川演示剧本]", true},
        ModeCase{demo::kDemoSaveCompressed, kModeSave,
                 {"rztbGen", "rztbItems", "rztbSecSel", "rztbBuilding", "rztbMap", "rztbRep"}, "rztbGen",
                 {"mniSecImport", "mniSaveToSec", "mniShowGenRep", "mniShowGen", "mniItem", "mniChk", "mniExcelImp",
                  "mniExc"},
                 "武将共1000行", "存档文件", " [岚川演示剧本]", true},
        ModeCase{demo::kDemoGlobalScenario, kModeGlobalScenario,
                 {"rztbScenario", "rztbStateInfo", "rztbCityInfo", "rztbPassInfo", "rztbPortInfo"}, "rztbScenario",
                 {"mniSecImport"}, "共970行", "全局文件", " [全局剧本]", false},
        ModeCase{demo::kDemoNewGeneral, kModeNewGeneral, {"rztbGen", "rztbItems"}, "rztbGen",
                 {"mniExcelImp", "mniExc"}, "武将共150行", "新武将文件", " [新武将档]", false}),
    [](const auto& info) { return std::to_string(info.param.mode); });

TEST_F(MainWindowTest, ListsAreFilledForTheMode) {
  Open(demo::kDemoScenario);
  EXPECT_EQ(window->List(ListId::lvGen)->rowCount(), 850);
  EXPECT_EQ(window->List(ListId::lvItems)->rowCount(), 50);
  EXPECT_EQ(window->List(ListId::lvBuilding)->rowCount(), 87);
  EXPECT_EQ(window->List(ListId::lvSecSel)->rowCount(), 42);
  // The names shared through the context are filled from the opened file too, one for each of the
  // 850 generals.
  EXPECT_EQ(app.names.GenFullNameList.size(), 850u);
  // Opened over the scenario in the same window, to see what happens to the lists the new mode
  // does not use.
  Open(demo::kDemoGlobalScenario);
  EXPECT_EQ(window->List(ListId::lvScenario)->rowCount(), 970);
  EXPECT_EQ(window->List(ListId::lvCityInfo)->rowCount(), 42);
  EXPECT_EQ(window->List(ListId::lvGen)->rowCount(), 850) << "other modes' lists keep their rows";
}

TEST_F(MainWindowTest, RejectedFileKeepsTheOpenFileAndItsEdits) {
  Open(demo::kDemoScenario);
  // A direct write to the model tells no one, so MarkModified() has to follow. Change() does both
  // in one call and is used where the notice of a change matters.
  window->document().model().Lq7General[0].Loyal = 3;
  window->document().MarkModified();
  const QString caption = window->windowTitle();
  // A hundred equal bytes are not taken for any known kind of file. That gives a plain notice with
  // the information icon, while a damaged file of a known kind gives an error.
  test::WriteBytes(dir / "bad.lq7", Bytes(100, 0x41));
  window->OpenDataFile(Q(dir / "bad.lq7"));
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("打开文件失败，请检查文件格式是否正确！"));
  EXPECT_EQ(prompt.messages()[0].icon, Prompt::Icon::Information);
  EXPECT_EQ(window->document().model().SecMode, kModeScenario);
  EXPECT_EQ(window->document().model().CurFileName, dir / demo::kDemoScenario);
  EXPECT_EQ(window->document().model().Lq7General[0].Loyal, 3);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  // The caption still names the first file, so the refused one has left no trace in the window.
  EXPECT_EQ(window->windowTitle(), caption);
}

// A copy cut inside its generals opens nothing: the message names the file
// and its size, the open file and its edits stay, and nothing is written.
TEST_F(MainWindowTest, ACutFileIsRefusedAndTheOpenFileStays) {
  Open(demo::kDemoScenario);
  window->document().model().Lq7General[0].Loyal = 3;
  window->document().MarkModified();
  Bytes cut = test::ReadBytes(dir / demo::kDemoScenario);
  // Enough is left to tell the kind of file but not to hold its data, so the message must name
  // both sizes: the 5000 bytes found and the 170010 it speaks of.
  cut.resize(5000);
  test::WriteBytes(dir / "cut.lq7", cut);
  window->OpenDataFile(Q(dir / "cut.lq7"));
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("cut.lq7")));
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("5000 字节")));
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("170010 字节")));
  EXPECT_EQ(window->document().model().CurFileName, dir / demo::kDemoScenario);
  EXPECT_EQ(window->document().model().Lq7General[0].Loyal, 3);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  // Opening must not repair or extend the file it refused.
  EXPECT_EQ(test::ReadBytes(dir / "cut.lq7"), cut);
}

// Another program wrote the open file meanwhile: 保存 asks before it
// overwrites that change, and Cancel keeps both the file and the edits.
TEST_F(MainWindowTest, SavingOverAChangeMadeOnDiskAsksFirst) {
  Open(demo::kDemoScenario);
  const std::filesystem::path file = dir / demo::kDemoScenario;
  window->document().model().Lq7General[6].Loyal = 11;
  window->document().MarkModified();
  // The added byte makes the file on disk differ from what the window read, while the data before
  // it stays readable.
  Bytes theirs = test::ReadBytes(file);
  theirs.push_back(0);  // another program's change
  test::WriteBytes(file, theirs);

  prompt.AnswerQuestion(false);
  Action("mniSave")->trigger();
  // One entry means the question alone: after the refusal there is neither a success message nor
  // an error.
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Question);
  EXPECT_TRUE(prompt.entries()[0].text.contains(QStringLiteral("已被其他程序修改")));
  // The other program's extra byte is still there, so nothing was written before the question was
  // answered.
  EXPECT_EQ(test::ReadBytes(file), theirs);
  EXPECT_TRUE(Action("mniSave")->isEnabled());

  // The first refusal does not settle the matter: the second save asks again and needs an answer
  // of its own.
  prompt.AnswerQuestion(true);
  Action("mniSave")->trigger();
  EXPECT_EQ(prompt.messages().back().text, QStringLiteral("修改保存完成！！！"));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  // A new model reads the file back, so the value comes from the disk and not from the window's
  // memory.
  auto reread = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reread, file));
  EXPECT_EQ(reread->Lq7General[6].Loyal, 11);
}

TEST_F(MainWindowTest, DamagedSaveShowsTheErrorAndTheProgramGoesOn) {
  Open(demo::kDemoNewGeneral);
  // Built in memory and cut to half its length, so the file begins like a save but ends too early.
  Bytes save = demo::MakeSaveFile(true);
  save.resize(save.size() / 2);
  test::WriteBytes(dir / "Save009.lq7", save);
  window->OpenDataFile(Q(dir / "Save009.lq7"));
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(prompt.messages()[0].icon, Prompt::Icon::Error);
  EXPECT_EQ(window->document().model().SecMode, kModeNewGeneral);
  // The whole caption is compared: the name and the suffix must still be those of the new-general
  // file.
  EXPECT_EQ(window->windowTitle(), QFileInfo(Q(dir / demo::kDemoNewGeneral)).fileName() +
                                       QStringLiteral("[*] - ") + TfrmMain::TitleText() + QStringLiteral(" [新武将档]"));
}

// With no earlier file to fall back on, the window must return to its empty state instead of
// keeping half of the new mode.
TEST_F(MainWindowTest, FailedOpenWithNothingLoadedLeavesModeAndCaption) {
  window->OpenDataFile(Q(dir / "missing.lq7"));
  EXPECT_EQ(window->document().model().SecMode, kModeNone);
  EXPECT_EQ(window->windowTitle(), TfrmMain::TitleText());
  EXPECT_EQ(prompt.messages().size(), 1u);
}

// The unsaved-changes question has three answers; 取消 stops the open, for
// the open command and for a dropped file alike, and the edits stay.
TEST_F(MainWindowTest, CancelAtTheUnsavedQuestionStopsTheOpenAndKeepsTheEdits) {
  Open(demo::kDemoScenario);
  const Bytes before = test::ReadBytes(dir / demo::kDemoScenario);
  window->document().model().Lq7General[0].Loyal = 3;
  window->document().MarkModified();
  // Queued before the trigger, because the question is asked and answered inside it.
  prompt.AnswerSave(Prompt::SaveAnswer::Cancel);
  Action("mniOpen")->trigger();
  // A single entry shows that the command stopped at the question and did not go on to the file
  // dialog.
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Question);
  EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("提示"));
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("当前数据已经变动，是否要先保存？"));
  EXPECT_EQ(window->document().model().SecMode, kModeScenario);
  EXPECT_EQ(window->document().model().Lq7General[0].Loyal, 3);

  // The drop asks anew, so it needs a second answer.
  prompt.AnswerSave(Prompt::SaveAnswer::Cancel);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(dir / demo::kDemoNewGeneral))});
  // The event holds just a pointer to the data, so data has to live until sendEvent() returns.
  // sendEvent() delivers at once, and the checks can follow directly.
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(window->document().model().SecMode, kModeScenario);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoScenario), before);
}

// 不保存 opens the other file and drops the edits; the file on disk keeps its bytes.
TEST_F(MainWindowTest, DiscardAtTheUnsavedQuestionOpensWithoutSaving) {
  Open(demo::kDemoScenario);
  const Bytes before = test::ReadBytes(dir / demo::kDemoScenario);
  window->document().model().Lq7General[0].Loyal = 3;
  window->document().MarkModified();
  prompt.AnswerSave(Prompt::SaveAnswer::Discard);
  // After Discard the command goes on to the file dialog, so a path has to be waiting as well.
  prompt.ChooseFile(Q(dir / demo::kDemoNewGeneral));
  Action("mniOpen")->trigger();
  // The question and then the dialog, with no save message between them.
  ASSERT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(prompt.entries()[1].kind, ScriptedPrompt::Kind::OpenFile);
  EXPECT_EQ(prompt.entries()[1].caption, QStringLiteral("选择岚川纪7剧本文件或存档文件"));
  EXPECT_EQ(window->document().model().SecMode, kModeNewGeneral);
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoScenario), before);
}

TEST_F(MainWindowTest, SaveAtTheUnsavedQuestionSavesFirst) {
  Open(demo::kDemoScenario);
  window->document().model().Lq7General[0].Loyal = 3;
  window->document().MarkModified();
  prompt.AnswerSave(Prompt::SaveAnswer::Save);
  prompt.ChooseFile(Q(dir / demo::kDemoGlobalScenario));
  Action("mniOpen")->trigger();
  // The one message is that of the save. Opening the second file adds none.
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("修改保存完成！！！"));
  EXPECT_EQ(window->document().model().SecMode, kModeGlobalScenario);
  // The window holds the global file by now, so the saved value can be checked only by reading the
  // scenario again.
  auto reread = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reread, dir / demo::kDemoScenario));
  EXPECT_EQ(reread->Lq7General[0].Loyal, 3);
}

TEST_F(MainWindowTest, CancelledFileDialogChangesNothing) {
  Open(demo::kDemoScenario);
  // nullopt stands for a file dialog that was cancelled.
  prompt.ChooseFile(std::nullopt);
  Action("mniOpen")->trigger();
  EXPECT_EQ(window->document().model().SecMode, kModeScenario);
  EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(MainWindowTest, SaveWritesTheFileAndClearsTheFlag) {
  Open(demo::kDemoSavePlain);
  // A save keeps its generals in Lq7GeneralSave. Index 999 is the last of its 1000, so a table
  // written short would show here.
  window->document().model().Lq7GeneralSave[999].Loyal = 9;
  window->document().MarkModified();
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("提示"));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  auto reread = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reread, dir / demo::kDemoSavePlain));
  EXPECT_EQ(reread->Lq7GeneralSave[999].Loyal, 9);
}

// The old scenario kind is read only: saving says so, keeps 保存 enabled and
// counts as a failed save, so OK at the unsaved question (open, drop) keeps
// the file and its edits instead of dropping them.
TEST_F(MainWindowTest, OldScenarioKindIsReadOnlyAndItsEditsAreNeverDropped) {
  Open(demo::kDemoScenarioOld);
  ASSERT_EQ(window->document().model().SecMode, kModeScenario);
  // Said at the open already, and again at the first change.
  EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("只读（旧版格式）")));
  EXPECT_TRUE(Panel(2).contains(QStringLiteral("只读（旧版格式）")));
  EXPECT_FALSE(Action("mniSaveAs")->isEnabled());
  const Bytes before = test::ReadBytes(dir / demo::kDemoScenarioOld);
  // Goes through Change() and not MarkModified(), since the read-only notice belongs to the first
  // change made that way.
  window->document().Change(QStringLiteral("修改"), [&] { window->document().model().Lq7General[0].Loyal = 3; });
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("只能读取，不能保存")));
  window->document().Change(QStringLiteral("修改"), [&] { window->document().model().Lq7General[1].Loyal = 3; });
  EXPECT_EQ(prompt.messages().size(), 1u) << "said once";
  // Empties the record, so that the message of the save is the first one again.
  prompt.Clear();
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("此剧本是旧版格式（类型2），只能读取，不能保存！"));
  EXPECT_TRUE(Action("mniSave")->isEnabled());

  // The user wants to save, but this kind cannot be saved. No path is queued, as the command must
  // end before it reaches the file dialog.
  prompt.AnswerSave(Prompt::SaveAnswer::Save);
  Action("mniOpen")->trigger();
  EXPECT_EQ(window->document().model().SecMode, kModeScenario) << "the open command stops after the failed save";
  EXPECT_EQ(window->document().model().Lq7General[0].Loyal, 3);

  prompt.AnswerSave(Prompt::SaveAnswer::Save);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(dir / demo::kDemoNewGeneral))});
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The drop brings its own path and so skips the file dialog; the failed save has to stop it all
  // the same.
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(window->document().model().SecMode, kModeScenario) << "a drop stops after the failed save";
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoScenarioOld), before);
}

// Two menu items stand for one state. Each is triggered once, and after either one both check
// marks and the panel must agree.
TEST_F(MainWindowTest, SwapPanelItemsToggleTogether) {
  Open(demo::kDemoScenario);
  ASSERT_TRUE(SwapPanelShown());
  Action("mniShowGenRep")->trigger();
  EXPECT_FALSE(Action("mniShowGenRep")->isChecked());
  EXPECT_FALSE(Action("mniShowGen")->isChecked());
  EXPECT_FALSE(SwapPanelShown());
  Action("mniShowGen")->trigger();
  EXPECT_TRUE(Action("mniShowGenRep")->isChecked());
  EXPECT_TRUE(Action("mniShowGen")->isChecked());
  EXPECT_TRUE(SwapPanelShown());
  // The setting is still on here, but this mode has no swap panel, so the mode wins over the check
  // mark.
  Open(demo::kDemoNewGeneral);
  EXPECT_FALSE(SwapPanelShown());
  EXPECT_FALSE(Action("mniShowGenRep")->isEnabled());
}

TEST_F(MainWindowTest, PopupItemsDependOnTheListsTag) {
  Open(demo::kDemoScenario);
  auto* menu = window->findChild<QMenu*>(QStringLiteral("pmMain"));
  auto* actions = window->findChild<ListPopupActions*>();
  ASSERT_TRUE(menu && actions);
  // Setting the list comes before the signal, because the items are worked out for the list set at
  // that moment.
  const auto popupOn = [&](ListId list) {
    actions->setPopupList(window->List(list));
    emit menu->aboutToShow();
  };
  popupOn(ListId::lvGen);
  EXPECT_TRUE(Action("mniUpdate")->isVisible());
  EXPECT_TRUE(Action("mniShowGen")->isVisible());
  EXPECT_FALSE(Action("mniCalcCityMove")->isVisible());
  // A scenario file is still open here: the items depend on the list the popup belongs to, not on
  // the file's mode.
  popupOn(ListId::lvScenario);
  EXPECT_FALSE(Action("mniUpdate")->isVisible());
  EXPECT_FALSE(Action("mniShowGen")->isVisible());
  popupOn(ListId::lvCityMove);
  EXPECT_TRUE(Action("mniUpdate")->isVisible());
  EXPECT_TRUE(Action("mniCityCalc")->isVisible());
  EXPECT_TRUE(Action("mniCode")->isVisible());
}

TEST_F(MainWindowTest, CtrlAOnTheGeneralListReportsInTheStatusBar) {
  Open(demo::kDemoScenario);
  ListView* list = window->List(ListId::lvGen);
  // Sent straight to the list, so the test does not depend on which widget has the focus.
  QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Panel(0), QStringLiteral("共选择：850行"));
}

TEST_F(MainWindowTest, ChoosingTheGlobalScenarioRenamesBasesAndIsRemembered) {
  Open(demo::kDemoScenario);
  prompt.ChooseFile(Q(dir / demo::kDemoGlobalScenario));
  Action("mniScenario")->trigger();
  EXPECT_TRUE(prompt.messages().empty());
  ASSERT_EQ(prompt.entries()[0].caption, QStringLiteral("选择岚川纪7Scenario剧本文件"));
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("岚川纪7Scenario文件|Scenario*.lq7"));
  // Cities come before passes: the 42 cities take 0 to 41, so index 44 is the pass with the number
  // 44 - 42 = 2.
  EXPECT_EQ(app.names.CityNames[44], "2") << "an empty pass name gives its number";
  const ListTable& gens = window->List(ListId::lvGen)->table();
  EXPECT_EQ(gens.rows[0].subItems[4], "岚川演示城市十六") << "the general list shows the new base names";
  // Read from the file again, which shows that the choice was written at once and not kept for the
  // closing of the window.
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.ScenarioFile, PathText(dir / demo::kDemoGlobalScenario));
  // The choices are one more than the 42 cities.
  ASSERT_EQ(app.loadInfo.cityChoices.size(), 43u);
  EXPECT_EQ(app.loadInfo.cityChoices[0], "0：岚川演示城市十六");
}

TEST_F(MainWindowTest, ChoosingAWrongOrMissingGlobalScenarioSaysSo) {
  const std::vector<std::string> before = app.names.CityNames;
  // Two ways to fail, each with its own words: first a file that exists but is of another kind,
  // then one that does not exist.
  prompt.ChooseFile(Q(dir / demo::kDemoScenario));
  Action("mniScenario")->trigger();
  prompt.ChooseFile(Q(dir / "Scenario9.lq7"));
  Action("mniScenario")->trigger();
  const auto messages = prompt.messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, QStringLiteral("读取全局剧本失败！"));
  EXPECT_EQ(messages[1].text, QStringLiteral("读取全局剧本失败，文件不存在！"));
  EXPECT_EQ(app.names.CityNames, before) << "no base names added";
  // A choice that failed must not be remembered, or the next start would try the same file again.
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.ScenarioFile, "");
}

TEST_F(MainWindowTest, ChoosingTheRewardScenarioReadsItsNames) {
  // The file mniScenario accepts is refused here: this command wants a file with generals and
  // items.
  prompt.ChooseFile(Q(dir / demo::kDemoGlobalScenario));
  Action("mniSetItemGen")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("读取剧本失败！"));
  prompt.ChooseFile(Q(dir / demo::kDemoSaveCompressed));
  Action("mniSetItemGen")->trigger();
  // Still the one message from the failed try, so success is silent. The name lists now hold the
  // save's 1000 generals and 100 items.
  EXPECT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(app.names.GenNameList.size(), 1000u);
  EXPECT_EQ(app.names.ItemNameList.size(), 100u);
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.SecFile, PathText(dir / demo::kDemoSaveCompressed));
}

TEST_F(MainWindowTest, ChoosingAMorvFileRenamesSkillsInTheLists) {
  Open(demo::kDemoScenario);
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MORV><LevelName lv0name=\"丙\"/><UseNewSkill>";
  // Writes Skill0 to Skill249, and Skill1 alone carries a prop0. So SEffects[1] gets the new name,
  // and the other elements show that a skill without a name is accepted.
  for (int i = 0; i < 250; ++i) xml += "<Skill" + std::to_string(i) + (i == 1 ? " prop0=\"新遁走\"" : "") + "/>";
  xml += "</UseNewSkill></MORV>";
  test::WriteBytes(dir / "a.morv", Bytes(xml.begin(), xml.end()));
  prompt.ChooseFile(Q(dir / "a.morv"));
  Action("mniMORV")->trigger();
  EXPECT_TRUE(prompt.messages().empty());
  EXPECT_EQ(app.names.SEffects[1].Name, "新遁走");
  // The lists were filled before the file was chosen, so the new name in a row shows that they
  // were filled again.
  EXPECT_EQ(window->List(ListId::lvGen)->table().rows[20].subItems[15], "丙") << "aptitude C renamed";
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.MorvFile, PathText(dir / "a.morv"));
}

TEST_F(MainWindowTest, AMorvFileThatFailsToLoadIsNotRemembered) {
  const std::string xml = "<MORV><LevelName lv0name=\"丙\"/></MORV>";  // no UseNewSkill
  test::WriteBytes(dir / "short.morv", Bytes(xml.begin(), xml.end()));
  prompt.ChooseFile(Q(dir / "short.morv"));
  Action("mniMORV")->trigger();
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_EQ(prompt.messages()[0].caption, QStringLiteral("错误"));
  EXPECT_EQ(app.names.ArmLvNames[0], "丙") << "what was read before the error stays";
  // Both places are checked, the settings in memory and those on disk: a path left in memory could
  // still reach the file with a later write.
  EXPECT_EQ(app.loadInfo.ini.MorvFile, "");
  EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.MorvFile, "");
}

TEST_F(MainWindowTest, DroppingADataFileOpensIt) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(dir / demo::kDemoGlobalScenario))});
  // Qt delivers a drop only where the drag was accepted. Here both events are sent by hand, so the
  // acceptance needs a check of its own.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(window->document().model().SecMode, kModeGlobalScenario);
}

TEST_F(MainWindowTest, ColumnCaptionsFromANameListStartAtTheThirdColumn) {
  Open(demo::kDemoScenario);
  ListView* list = window->List(ListId::lvSecSel);
  // The first name goes to column index 2, so the two columns before it keep their captions, and
  // one name leaves the column at index 3 alone.
  window->GetLstName(list, {"甲"});
  EXPECT_EQ(list->table().columns[0].caption, "编号");
  EXPECT_EQ(list->table().columns[2].caption, "甲");
  EXPECT_EQ(list->table().columns[3].caption, "Y坐标") << "beyond the name list";
  // An empty name list changes nothing; it does not bring the earlier caption back.
  window->GetLstName(list, {});
  EXPECT_EQ(list->table().columns[2].caption, "甲");
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksFirst) {
  Open(demo::kDemoScenario);
  window->document().MarkModified();
  window->show();
  // close() returns whether the window accepted being closed. After Cancel it stays open, and the
  // second close() asks again.
  prompt.AnswerSave(Prompt::SaveAnswer::Cancel);
  EXPECT_FALSE(window->close());
  prompt.AnswerSave(Prompt::SaveAnswer::Discard);
  EXPECT_TRUE(window->close());
}

// The next window opens at the size the last one closed with and keeps the
// widths the user gave the general list's columns; Corvane.ini stays as it was.
TEST_F(MainWindowTest, TheNextWindowRemembersSizeAndColumnWidths) {
  Open(demo::kDemoScenario);
  window->show();
  // Odd numbers on purpose, as are 641 and 187: a default size or width would hardly match them by
  // chance.
  window->resize(913, 641);
  ListView* gens = window->List(ListId::lvGen);
  gens->horizontalHeader()->resizeSection(1, 187);
  const Bytes ini = test::ReadBytes(dir / "Corvane.ini");
  // Nothing was edited, so no question comes up. The size and widths are read back by the window
  // built after this close.
  ASSERT_TRUE(window->close());
  EXPECT_EQ(test::ReadBytes(dir / "Corvane.ini"), ini);

  TfrmMain next(app, prompt);
  EXPECT_EQ(next.size(), QSize(913, 641));
  // The widths are checked after a file is opened, since filling the list must not set the columns
  // back.
  next.OpenDataFile(Q(dir / demo::kDemoScenario));
  EXPECT_EQ(next.List(ListId::lvGen)->columnWidth(1), 187);
}

// 另存为… with a name typed without extension writes NAME.lq7, which the
// open dialog and the game then find; the window works on the new file.
TEST_F(MainWindowTest, SaveAsAddsTheExtensionOfTheFilter) {
  Open(demo::kDemoSavePlain);
  window->document().Change(QStringLiteral("改"), [&] { window->document().model().Lq7GeneralSave[1].Loyal = 5; });
  // The typed name has no extension, so .lq7 is added and no file of the bare name may appear
  // beside it.
  prompt.ChooseFile(Q(dir / "Save_new"));
  Action("mniSaveAs")->trigger();
  EXPECT_FALSE(std::filesystem::exists(dir / "Save_new"));
  ASSERT_TRUE(std::filesystem::exists(dir / "Save_new.lq7"));
  // The document moves to the new file, so later saves go there and the change counts as saved.
  EXPECT_EQ(window->document().path(), dir / "Save_new.lq7");
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Save_new.lq7[*]")));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  // A name with its own extension keeps it.
  prompt.ChooseFile(Q(dir / "Save_x.dat"));
  Action("mniSaveAs")->trigger();
  EXPECT_TRUE(std::filesystem::exists(dir / "Save_x.dat"));
}

// The executable changed on disk since it was opened: 保存 asks, as for a
// data file, in the program's own words; 取消 keeps the edits and the file.
TEST_F(MainWindowTest, AnExecutableChangedOnDiskAsksBeforeSaving) {
  const std::filesystem::path exe = dir / demo::kDemoExeSmall;
  ASSERT_TRUE(window->OpenExe(Q(exe)));
  window->document().Change(QStringLiteral("改"), [&] { window->document().exe().Lq7CityDistance[1].lpArr[2] ^= 1; });
  Bytes theirs = test::ReadBytes(exe);
  // Flips every bit of one byte. As the last check shows, byte 100 lies outside the tables the
  // program writes.
  theirs[100] ^= 0xFF;  // another program's change
  test::WriteBytes(exe, theirs);
  prompt.Clear();

  prompt.AnswerQuestion(false);
  Action("mniSave")->trigger();
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].kind, ScriptedPrompt::Kind::Question);
  EXPECT_TRUE(prompt.entries()[0].text.contains(QStringLiteral("已被其他程序修改")));
  EXPECT_FALSE(prompt.entries()[0].text.contains(QStringLiteral("Error")));
  EXPECT_EQ(test::ReadBytes(exe), theirs);
  EXPECT_TRUE(Action("mniSave")->isEnabled());

  prompt.AnswerQuestion(true);
  // The answer allows the save but does not bring the old bytes back: the tables are written into
  // the file as it now stands.
  Action("mniSave")->trigger();
  // Just the beginning is compared, since the message may go on after it.
  EXPECT_TRUE(prompt.messages().back().text.startsWith(QStringLiteral("修改EXE保存成功！！！")));
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  EXPECT_EQ(test::ReadBytes(exe)[100], theirs[100]) << "only the program's own tables are written";
}

// 文件 → 最近打开的文件: the files opened last, newest first; one that is gone
// is taken off the list with a word, and the others still open.
TEST_F(MainWindowTest, RecentFilesOpenAgainAndForgetAMissingOne) {
  // The list is kept in the user's own settings, outside the temporary folder, so files from
  // earlier tests would still be in it. The temporary QSettings writes its change out when it is
  // destroyed at the end of this statement.
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("window"))
      .remove(QStringLiteral("recentFiles"));
  // Gives a third path to open; the contents may be the same, as the entries are told apart by
  // their path.
  std::filesystem::copy_file(dir / demo::kDemoScenario, dir / "Scen009.lq7");
  Open(demo::kDemoSavePlain);
  Open("Scen009.lq7");
  Open(demo::kDemoScenario);
  auto* menu = window->findChild<QMenu*>(QStringLiteral("pmRecent"));
  ASSERT_NE(menu, nullptr);
  // The menu is filled when it is about to show, so the signal has to come before the actions are
  // read.
  emit menu->aboutToShow();
  QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral("Scen001.lq7")));
  EXPECT_TRUE(items[1]->text().endsWith(QStringLiteral("Scen009.lq7")));
  EXPECT_TRUE(items[2]->text().endsWith(QStringLiteral("Save002.lq7")));

  // Opening from the list moves the file to its front: Save002 goes from the third place to the
  // first, which puts Scen009 last.
  items[2]->trigger();
  EXPECT_EQ(window->document().path().filename(), "Save002.lq7");

  std::filesystem::remove(dir / "Scen009.lq7");
  // Filled again because the order has changed. The actions are fetched anew below, as those in
  // items belong to the earlier filling.
  emit menu->aboutToShow();
  prompt.Clear();
  menu->actions()[2]->trigger();  // Save002, Scen001, Scen009
  ASSERT_EQ(prompt.messages().size(), 1u);
  EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("Scen009.lq7")));
  EXPECT_EQ(window->document().path().filename(), "Save002.lq7");
  // The missing file has been taken off, so 3 - 1 = 2 entries are left after another filling.
  emit menu->aboutToShow();
  EXPECT_EQ(menu->actions().size(), 2);
}

// A game executable dropped on the window opens as 打开岚川纪7Exe文件 opens it.
TEST_F(MainWindowTest, DroppingAnExecutableOpensIt) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(Q(dir / demo::kDemoExeSmall))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
  // Dropping goes by the kind of file: the same gesture that opens a data file leads to the
  // executable mode here.
  EXPECT_EQ(window->document().mode(), kModeExecutable);
  // count() gives 1 or 0, which serves as the condition: the executable's own sheet has to be
  // among the visible ones.
  EXPECT_TRUE(VisibleSheets().count("rztbExeInfo"));
}

}  // namespace
}  // namespace corvane

// 撤销 and 重做 in the main window: every kind of command is one step that
// gives back every byte it changed, and 保存 follows the saved state.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/ChangeRecord.h"
#include "core/ModelParts.h"
#include "core/Settings.h"
#include "core/DataFile.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "exe/ExeParts.h"
#include "exe/forms/MapView.h"
#include "exe/forms/TfrmCalcCityMove.h"
#include "exe/forms/TfrmExeImExport.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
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
using test::ScriptedPrompt;
using test::Type;

// Every byte a command may change: the data model's and the executable's.
std::vector<Bytes> AllBytes(DataDocument& doc) {
  std::vector<Bytes> out;
  // Copied out, so that a snapshot keeps its bytes while the document goes on changing. The data
  // model and the executable are both taken whichever file is open, so a command that strays into
  // the other one is noticed too.
  for (const auto& parts : {ModelParts(doc.model()), ExeParts(doc.exe())})
    for (const MemoryPart& p : parts) out.emplace_back(p.bytes().begin(), p.bytes().end());
  return out;
}

// Holds one window on a fresh directory of demo files. The parameterized tests derive from it, and
// the free helpers further down take it by reference.
class UndoTest : public ::testing::Test {
 public:  // the table of commands below drives the window through these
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
    const std::vector<Bytes> before = AllBytes(window->document());
    // Needs an empty history: only then does one undo lead back to the opened state, as the checks
    // below assume. The assertion leaves just this method, not the test that called it.
    ASSERT_FALSE(Action(ActionId::mniUndo)->isEnabled());
    command();
    const std::vector<Bytes> after = AllBytes(window->document());
    // A command that silently did nothing would otherwise pass the comparisons of bytes after undo
    // and redo.
    ASSERT_NE(after, before) << "the command changed nothing";
    EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(Action(ActionId::mniUndo)->text(), QStringLiteral("撤销 ") + step);
    Action(ActionId::mniUndo)->trigger();
    // One undo has to bring everything back; a command recorded as two steps would stop halfway
    // here.
    EXPECT_EQ(AllBytes(window->document()), before);
    // 保存 follows the position in the history, not a comparison with the file: bytes that a case
    // changed beforehand, outside the history, still differ from the file at this point.
    EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled()) << "back at the state that was opened";
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(Action(ActionId::mniRedo)->text(), QStringLiteral("重做 ") + step);
    Action(ActionId::mniRedo)->trigger();
    EXPECT_EQ(AllBytes(window->document()), after);
    EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  }

  // The window is declared last and so destroyed first, before the prompt and the settings it was
  // given.
  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

// Undoing to the state that was saved disables 保存 again; undoing past it
// enables it.
TEST_F(UndoTest, TheSavedStateIsTheCleanOne) {
  Open(demo::kDemoScenario);
  auto& doc = window->document();
  // Walks the history around the saved position: step one, save, step two. One undo lands on the
  // saved state; the second goes behind it, where the model is as opened but the file already
  // holds step one.
  doc.Change(QStringLiteral("一"), [&] { window->document().model().Lq7General[1].Loyal = 1; });
  Action(ActionId::mniSave)->trigger();
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  doc.Change(QStringLiteral("二"), [&] { window->document().model().Lq7General[2].Loyal = 2; });
  EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  Action(ActionId::mniUndo)->trigger();
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  Action(ActionId::mniUndo)->trigger();
  EXPECT_TRUE(Action(ActionId::mniSave)->isEnabled());
  EXPECT_EQ(window->document().model().Lq7General[1].Loyal, demo::MakeDemoModel(kKindScenario)->Lq7General[1].Loyal);
  // A command that changes nothing leaves no step.
  EXPECT_FALSE(doc.Change(QStringLiteral("三"), [] {}));
  // Opening another file starts a new history.
  Open(demo::kDemoNewGeneral);
  EXPECT_FALSE(Action(ActionId::mniUndo)->isEnabled());
  // 保存 was enabled before this file was opened; the unsaved state does not carry over.
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
}

// 另存为 writes the data under a new name, of its own kind, and the window
// then works on that file.
TEST_F(UndoTest, SaveAsFollowsTheNewFile) {
  Open(demo::kDemoSaveCompressed);
  // The unsaved 42 has to end up in the new file only.
  window->document().Change(QStringLiteral("改"), [&] { window->document().model().Lq7GeneralSave[0].Loyal = 42; });
  // Given as UTF-8: on Windows a narrow literal would be read in the system code page.
  const auto target = dir.path() / std::filesystem::path(u8"另存為後.lq7");
  prompt.ChooseFile(QString::fromStdU16String(target.u16string()));
  Action(ActionId::mniSaveAs)->trigger();
  EXPECT_EQ(window->document().model().CurFileName, target);
  EXPECT_FALSE(Action(ActionId::mniSave)->isEnabled());
  EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("另存為後.lq7")));
  auto reread = std::make_unique<DataModel>();
  // Read from disk into a model of its own, so the check does not depend on what the window holds
  // in memory.
  ASSERT_TRUE(ReadLq7Data(*reread, target));
  EXPECT_EQ(reread->SecMode, kModeSave);
  EXPECT_EQ(reread->Lq7GeneralSave[0].Loyal, 42);
  EXPECT_NE(test::ReadBytes(dir / demo::kDemoSaveCompressed), test::ReadBytes(target)) << "the old file stays";
}

// Every id the window knows resolves to its widget, under its own name.
TEST_F(UndoTest, EveryTypedIdNamesItsWidget) {
  // Treats every value below kCount as an id, so one added before it is checked without a change
  // here.
  for (std::size_t i = 0; i < static_cast<std::size_t>(ActionId::kCount); ++i) {
    const auto id = static_cast<ActionId>(i);
    ASSERT_NE(window->Action(id), nullptr);
    // Ties together the two ways to reach an action: looking it up by name and asking the window
    // by id must agree.
    EXPECT_EQ(window->Action(id)->objectName().toStdString(), NameOf(id));
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(ListId::kCount); ++i) {
    const auto id = static_cast<ListId>(i);
    EXPECT_EQ(window->List(id)->objectName().toStdString(), NameOf(id));
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(SheetId::kCount); ++i)
    EXPECT_NE(window->findChild<QWidget*>(QString::fromUtf8(NameOf(static_cast<SheetId>(i)))), nullptr);
}

// 武将对换信息 follows the swap's step: undo takes the swap's lines away with
// the swap, redo brings them back.
TEST_F(UndoTest, TheSwapLogFollowsUndoAndRedo) {
  Open(demo::kDemoScenario);
  ListView* log = window->List(ListId::lvRep);
  ASSERT_EQ(log->rowCount(), 0);
  Find<QLineEdit>("edtInitS")->setText(QStringLiteral("41"));
  Find<QLineEdit>("edtInitD")->setText(QStringLiteral("46"));
  prompt.AnswerQuestion(true);
  QTest::mouseClick(Find<QPushButton>("btnGenRep"), Qt::LeftButton);
  const int lines = log->rowCount();
  ASSERT_GT(lines, 0);
  Action(ActionId::mniUndo)->trigger();
  EXPECT_EQ(log->rowCount(), 0);
  Action(ActionId::mniRedo)->trigger();
  EXPECT_EQ(log->rowCount(), lines);
}

// ---- every command that changes the document, as one table ----

void Click(QWidget* w, const char* button) { QTest::mouseClick(Child<QPushButton>(w, button), Qt::LeftButton); }

// Ticks every row with exactly this caption. No match is no error, so a misspelt caption shows
// only in what the command then does.
void Tick(QWidget* w, const char* list, const std::string& caption) {
  ListModel& m = *Child<ListView>(w, list)->listModel();
  for (int r = 0; r < m.rowCount(); ++r)
    if (m.row(r).caption == caption) m.setChecked(r, true);
}

// One command: the file it runs on, the name its step carries, what makes
// the command change something (outside the history), and the command as
// the user gives it.
struct UndoCase {
  // Ends up in the test's name, so it must be unique and made of ASCII letters, digits or
  // underscores.
  const char* name;
  const char* file;
  // Without the leading 撤销 or 重做, in UTF-8.
  const char* step;
  // Null where the command needs no changed data or visible sheet first. It runs before the first
  // snapshot and leaves no step, so undo leads back to the prepared state, not to the file's.
  std::function<void(UndoTest&)> prepare;
  std::function<void(UndoTest&)> run;
};

// GoogleTest finds this by argument-dependent lookup and prints the name rather than the raw bytes
// of the case.
void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class UndoContract : public UndoTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(UndoContract, OneStepBackToTheOriginalBytesAndForward) {
  const UndoCase& c = GetParam();
  if (std::string_view(c.file).ends_with(".exe")) {
    window->OpenExe(QString::fromStdU16String((dir / c.file).u16string()));
    prompt.Clear();
  } else {
    Open(c.file);
  }
  // Stops here if the file did not open; the command would otherwise run without a document.
  ASSERT_NE(window->document().mode(), kModeNone);
  if (c.prepare) c.prepare(*this);
  ExpectUndoable(QString::fromUtf8(c.step), [&] { c.run(*this); });
}

// Gives writable access to the model past Change, so what a case alters through it is not recorded
// as a step.
DataModel& M(UndoTest& t) { return t.window->document().model(); }
ExeData& E(UndoTest& t) { return t.window->document().exe(); }

// The steps themselves must close the dialog, or the trigger does not return. The driver has to be
// in place before it, as the dialog runs inside that call.
void Trigger(UndoTest& t, ActionId id, std::function<void(QWidget*)> steps) {
  test::ModalDriver driver(std::move(steps));
  t.window->Action(id)->trigger();
  EXPECT_EQ(driver.seen(), 1);
}

// The 地图 sheet in front, in a window large enough to drag on.
void ShowMap(UndoTest& t) {
  // Positions on the map are asked for in view coordinates, so the sheet has to be visible and
  // laid out first; the pending events are worked off for that.
  t.window->resize(1100, 800);
  t.window->show();
  t.Find<QTabWidget>("rzpgcMain")->setCurrentWidget(t.Find<QWidget>("rztbMap"));
  QApplication::processEvents();
}

// A drag with the mouse on the map from `from` by (dx, dy).
void DragOnMap(UndoTest& t, QPoint from, QPoint by) {
  QWidget* vp = t.Find<MapView>("gvMap")->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  // Goes by way of the middle, so the drag gets more than one move: a drag by (40, 30) passes (20,
  // 15) before the end.
  QTest::mouseMove(vp, from + by / 2);
  QTest::mouseMove(vp, from + by);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, from + by);
  QApplication::processEvents();
}

void DoubleClick(UndoTest& t, ListId id, std::vector<int> rows, std::function<void(QWidget*)> steps) {
  ListView* list = t.window->List(id);
  // The rows are selected first, as the editor works on the selection; the double click itself is
  // signalled for the first one alone. The list of rows must not be empty.
  list->selectFoundRows(rows);
  test::ModalDriver driver(std::move(steps));
  emit list->doubleClicked(list->model()->index(rows.front(), 0));
  EXPECT_EQ(driver.seen(), 1);
}

// The answer to a question is queued before the click or action that raises it. A dialog that its
// OK or import button leaves open is closed with a further click, since the command has to return
// before the bytes are compared.
const UndoCase kUndoCases[] = {
    {"GeneralSwap", demo::kDemoScenario, "武将对换", nullptr,
     [](UndoTest& t) {
       t.Find<QLineEdit>("edtInitS")->setText(QStringLiteral("41"));
       t.Find<QLineEdit>("edtInitD")->setText(QStringLiteral("46"));
       t.prompt.AnswerQuestion(true);
       Click(t.window.get(), "btnGenRep");
     }},
    {"BatchSwap", demo::kDemoScenario, "批量武将对换", nullptr,
     [](UndoTest& t) {
       t.Find<QLineEdit>("edtInitS")->setText(QStringLiteral("1"));
       t.Find<QLineEdit>("edtInitD")->setText(QStringLiteral("2"));
       // The pair is added first and swapped only by btnBat, as one step.
       Click(t.window.get(), "btnAdd");
       t.prompt.AnswerQuestion(true);
       Click(t.window.get(), "btnBat");
     }},
    {"CityGeneralsSwap", demo::kDemoScenario, "城市武将对调", nullptr,
     [](UndoTest& t) {
       t.Find<QComboBox>("cbbCityS")->setCurrentIndex(3);
       t.Find<QComboBox>("cbbCityD")->setCurrentIndex(7);
       t.prompt.AnswerQuestion(true);
       Click(t.window.get(), "btn10");
     }},
    {"GeneralEditorOnSeveralRows", demo::kDemoSavePlain, "修改武将信息", nullptr,
     [](UndoTest& t) {
       // Three records change through one editor, and a single undo has to restore them all.
       DoubleClick(t, ListId::lvGen, {3, 4, 5}, [](QWidget* d) {
         Type(Child<QLineEdit>(d, "edtLoyal"), QStringLiteral("7"));
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"ScenarioYear", demo::kDemoScenario, "剧本年份", nullptr,
     [](UndoTest& t) {
       Trigger(t, ActionId::mniSecYear, [](QWidget* d) {
         Type(Child<QLineEdit>(d, "edtBenYear"), QStringLiteral("211"));
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"PowerMerge", demo::kDemoSaveCompressed, "势力合并", nullptr,
     [](UndoTest& t) {
       Trigger(t, ActionId::mniPowerMerge, [&t](QWidget* d) {
         auto* target = Child<QComboBox>(d, "cbbPower");
         // Both powers are picked by number, the target by its item data and the source by its
         // first column, because a position in the list need not match the number.
         target->setCurrentIndex(target->findData(9));
         auto* list = Child<ListView>(d, "lvPower");
         for (int r = 0; r < list->rowCount(); ++r)
           if (list->table().rows[static_cast<std::size_t>(r)].subItems[0] == "2") list->listModel()->setChecked(r, true);
         t.prompt.AnswerQuestion(true);
         Click(d, "btnOK");
         // btnOK leaves the dialog open, so it takes another button to end it.
         Click(d, "btnCancel");
       });
     }},
    {"ReservedItems", demo::kDemoScenario, "预留宝物补丁",
     [](UndoTest& t) { M(t).Lq7Items[45].aType = 0xFF; },
     [](UndoTest& t) { t.window->Action(ActionId::mniItem)->trigger(); }},
    {"ScenarioDataImport", demo::kDemoScenario, "导入剧本数据",
     [](UndoTest& t) {
       Bytes source = demo::MakeScenarioFile();
       // Only record 10 is changed: 152 bytes from 17760 + 1520 = 19280. The range set in the
       // dialog is inclusive, so 10 to 10 takes just this record.
       for (std::size_t i = 0; i < 152; ++i) source[17760 + 152 * 10 + i] ^= 0x01;
       test::WriteBytes(t.dir / "Scen009.lq7", source);
     },
     [](UndoTest& t) {
       Trigger(t, ActionId::mniSecImport, [&t](QWidget* d) {
         t.prompt.ChooseFile(QString::fromStdU16String((t.dir / "Scen009.lq7").u16string()));
         Click(d, "edtSrcButton");
         Child<QGroupBox>(d, "grpGen")->setChecked(true);
         Child<QSpinBox>(d, "edtGenFrom")->setValue(10);
         Child<QSpinBox>(d, "edtGenTo")->setValue(10);
         Tick(d, "lvGenField", "姓");
         t.prompt.AnswerQuestion(true);
         Click(d, "btnImport");
         Click(d, "btnClose");
       });
     }},
    {"GlobalScenarioTableImport", demo::kDemoGlobalScenario, "导入剧本数据",
     [](UndoTest& t) {
       Bytes source = demo::MakeGlobalScenarioFile();
       for (std::size_t i = 90; i < 90 + 47838; ++i) source[i] ^= 0x01;
       test::WriteBytes(t.dir / "Scenario2.lq7", source);
     },
     [](UndoTest& t) {
       Trigger(t, ActionId::mniSecImport, [&t](QWidget* d) {
         // The click unticks every table, so that the next line leaves table 9 as the only one.
         QTest::mouseClick(Child<QCheckBox>(d, "chkAll"), Qt::LeftButton);
         Child<QCheckBox>(d, "chkTable9")->setChecked(true);
         t.prompt.ChooseFile(QString::fromStdU16String((t.dir / "Scenario2.lq7").u16string()));
         Click(d, "edtFileButton");
         t.prompt.AnswerQuestion(true);
         Click(d, "btnImport");
         Click(d, "btnClose");
       });
     }},
#ifndef CORVANE_NO_SPREADSHEETS
    {"SpreadsheetImport", demo::kDemoScenario, "导入Excel数据",
     [](UndoTest& t) {
       // The workbook is written before the model changes, so it keeps the old value and importing
       // it makes a difference. The cast below lets 255 wrap to 0, which differs as well.
       SaveWorkbook(ExportGenerals(M(t), t.app.names), t.dir / "g.xlsx");
       M(t).Lq7General[5].GovernV = static_cast<std::uint8_t>(M(t).Lq7General[5].GovernV + 1);
     },
     [](UndoTest& t) {
       Trigger(t, ActionId::mniExcelImp, [&t](QWidget* d) {
         t.prompt.ChooseFile(QString::fromStdU16String((t.dir / "g.xlsx").u16string()));
         Click(d, "btnFileButton");
         Click(d, "btnListID");
         Tick(d, "lvName", "统率");
         Child<QCheckBox>(d, "chkAll")->click();
         t.prompt.AnswerQuestion(true);
         Click(d, "btnOK");
         Click(d, "btnCancel");
       });
     }},
#endif
    {"ExecutableTextEditor", demo::kDemoExeSmall, "修改EXE文本信息", nullptr,
     [](UndoTest& t) {
       DoubleClick(t, ListId::lvText, {1}, [](QWidget* d) {
         Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("ABC"));
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"GameTitle", demo::kDemoExeSmall, "修改游戏标题", nullptr,
     [](UndoTest& t) {
       Trigger(t, ActionId::mniGameTitle, [](QWidget* d) {
         Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("ABCDEF"));
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"SavePath", demo::kDemoExeSmall, "游戏保存路径", nullptr,
     [](UndoTest& t) {
       Trigger(t, ActionId::mniSavePath, [](QWidget* d) {
         Type(Child<QLineEdit>(d, "edtText"), QStringLiteral("Vahn\\Tev07 X"));
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"ExecutablePatches", demo::kDemoExeSmall, "EXE补丁", nullptr,
     [](UndoTest& t) {
       Trigger(t, ActionId::mniExePath, [](QWidget* d) {
         auto* box = Child<QCheckBox>(d, "chkGenState");
         // Turned over rather than set, so that it is a change whatever state the executable is
         // in.
         box->setChecked(!box->isChecked());
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"TextsFromAnotherExecutable", demo::kDemoExeSmall, "Exe数据导入",
     [](UndoTest& t) { E(t).Lq7TextArr[0].Text.assign(E(t).Lq7TextArr[0].Len, 'z'); },
     [](UndoTest& t) {
       Trigger(t, ActionId::mniExeImp, [&t](QWidget* d) {
         static_cast<TfrmExeImExport*>(d)->ChooseFile(
             QString::fromStdU16String((t.dir / demo::kDemoExeLarge).u16string()));
         Child<ListView>(d, "lvText")->listModel()->setChecked(0, true);
         Child<QPushButton>(d, "btnOK")->click();
       });
     }},
    {"RestoreBaseTables", demo::kDemoExeSmall, "还原据点数据",
     [](UndoTest& t) { E(t).Lq7CityMove[0].lpArr[1] = 77; },
     [](UndoTest& t) {
       t.prompt.AnswerQuestion(true);
       Trigger(t, ActionId::mniBackCode, [](QWidget* d) { Child<QPushButton>(d, "btnOK")->click(); });
     }},
    {"BaseDistances", demo::kDemoExeSmall, "计算据点距离",
     [](UndoTest& t) { E(t).Lq7CityDistance[0] = E(t).Lq7CityDistance[5]; },
     [](UndoTest& t) {
       t.prompt.AnswerQuestion(true);
       t.window->Action(ActionId::mniN21)->trigger();
     }},
    {"MoveTurns", demo::kDemoExeSmall, "计算城市移动回合",
     [](UndoTest& t) { E(t).Lq7CityMove[0].lpArr[1] = 55; },
     [](UndoTest& t) {
       t.prompt.AnswerQuestion(true);
       Trigger(t, ActionId::mniCalcCityMove, [&t](QWidget* d) {
         static_cast<TfrmCalcCityMove*>(d)->SetFile(
             QString::fromStdU16String((t.dir / demo::kDemoGlobalScenario).u16string()));
         Child<QPushButton>(d, "btnOK")->click();
         Child<QPushButton>(d, "btnCancel")->click();
       });
     }},
    {"MapBaseDrag", demo::kDemoScenario, "移动据点 晋阳", ShowMap,
     [](UndoTest& t) { DragOnMap(t, t.Find<MapView>("gvMap")->ViewPointOfBase(5), QPoint(40, 30)); }},
    {"MapRoutePointDrag", demo::kDemoExeSmall, "移动路线点 寿春→江陵", ShowMap,
     [](UndoTest& t) {
       // The third entry of base 10 leads through a 难所 to base 30.
       const MapView& view = *t.Find<MapView>("gvMap");
       const auto& routes = view.map().routes;
       // The entry counts from 0, so 2 is the third. The route is searched for because the view
       // wants its index in the list, which the distance from the beginning gives.
       const auto r =
           std::find_if(routes.begin(), routes.end(), [](const MapRoute& m) { return m.from == 10 && m.entry == 2; });
       // Leaves only this lambda; the caller then fails too, for finding nothing changed.
       ASSERT_NE(r, routes.end());
       DragOnMap(t, view.ViewPointOfRoutePoint(static_cast<int>(r - routes.begin())), QPoint(-30, 25));
     }},
    {"TextSheetImport", demo::kDemoExeSmall, "导入文本", nullptr,
     [](UndoTest& t) {
       const std::filesystem::path sheet = t.dir / "texts.tsv";
       t.prompt.ChooseFile(QString::fromStdU16String(sheet.u16string()));
       // The sheet has to come from this executable, because an import refuses offsets that do not
       // fit its slots.
       t.window->Action(ActionId::mniTextExport)->trigger();
       Bytes bytes = test::ReadBytes(sheet);
       std::string text(bytes.begin(), bytes.end());
       // Slot 1's text becomes "Z".
       const std::size_t line1 = text.find("\n1\t");
       const std::size_t tab = text.find('\t', text.find('\t', text.find('\t', line1 + 1) + 1) + 1);
       text.replace(tab + 1, text.find('\n', tab) - tab - 1, "Z");
       test::WriteBytes(sheet, Bytes(text.begin(), text.end()));
       t.prompt.ChooseFile(QString::fromStdU16String(sheet.u16string()));
       t.window->Action(ActionId::mniTextImport)->trigger();
     }},
};

// The case's name replaces its index in the test name, so a single command can be picked out and
// run alone by a readable name.
INSTANTIATE_TEST_SUITE_P(EveryCommand, UndoContract, ::testing::ValuesIn(kUndoCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane

// The forms of the scenario-wide operations inside the main window: the swap
// panel, the error check window, the force merge dialog and 预留宝物补丁.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstring>
#include <memory>

#include "core/Settings.h"
#include "demo/DemoFiles.h"
#include "ops/GeneralSwap.h"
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

// Drives the scenario-wide operations through the real main window: a test opens a demo file from
// a temporary folder, works widgets found by object name, then compares the messages, the lists
// and the records in the window's model. Message boxes go to a ScriptedPrompt, so an answer or a
// file name has to be queued before the click that asks for it. Real modal dialogs block until
// they are closed, so a ModalDriver has to exist before the action that opens one. An enabled
// mniSave is read as the sign of changed data; refused, cancelled and read-only steps must leave
// it disabled.
class OpsFormsTest : public ::testing::Test {
 protected:
  // The order matters: the demo files are written and the settings loaded into app before the
  // window is built from app and prompt.
  OpsFormsTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
    window = std::make_unique<TfrmMain>(app, prompt);
  }

  // Searches everything below the main window, which includes the check window. A missing name is
  // recorded with EXPECT_NE because the ASSERT macros cannot be used in a function that returns a
  // value; null is still returned.
  template <class W = QWidget>
  W* Find(const char* name) const {
    auto* w = window->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QAction* Action(const char* name) const { return Find<QAction>(name); }
  // The path goes through UTF-16, so a temporary folder with non-ASCII letters survives. Messages
  // of the opening itself are dropped, so that a test's entry counts start at zero.
  void Open(const char* name) {
    window->OpenDataFile(QString::fromStdU16String((dir / name).u16string()));
    prompt.Clear();
  }
  // Takes text rather than numbers, so that a test can enter an empty, negative or too large ID.
  void Ids(const char* s, const char* d) {
    Find<QLineEdit>("edtInitS")->setText(QString::fromUtf8(s));
    Find<QLineEdit>("edtInitD")->setText(QString::fromUtf8(d));
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  // For steps that must give exactly one message. With none, a default entry is returned, because
  // front() on an empty list is undefined; the caller's text comparison then fails as well.
  ScriptedPrompt::Entry Only() const {
    EXPECT_EQ(prompt.entries().size(), 1u);
    return prompt.entries().empty() ? ScriptedPrompt::Entry{} : prompt.entries().front();
  }
  // Reads the live model at the moment of the call: a name needed after a swap has to be fetched
  // before it.
  std::string Name(int id) const { return GeneralDisplayName(window->document().model(), window->document().model().SecMode, id, app.names.cp); }

  // Members are destroyed in reverse order, so the window goes first, while the prompt, the
  // settings and the folder still exist.
  test::TempDir dir;
  AppContext app;
  ScriptedPrompt prompt;
  std::unique_ptr<TfrmMain> window;
};

TEST_F(OpsFormsTest, SingleSwapAsksSwapsLogsAndRefreshesTheLists) {
  Open(demo::kDemoScenario);
  EXPECT_EQ(Find<QLineEdit>("edtInitS")->text(), QStringLiteral("0"));
  // Both names are kept now; after the swap Name(41) returns what Name(46) returns here.
  const std::string n41 = Name(41), n46 = Name(46);
  Ids("41", "46");
  prompt.AnswerQuestion(true);
  Click("btnGenRep");
  ASSERT_EQ(prompt.entries().size(), 2u);
  const auto& question = prompt.entries()[0];
  EXPECT_EQ(question.kind, ScriptedPrompt::Kind::Question);
  EXPECT_EQ(question.caption, QStringLiteral("提示"));
  EXPECT_EQ(question.text.toStdString(), "是否要对源武将ID【41：" + n41 + "】与目标武将ID【46：" + n46 +
                                             "】进行对换？\r会同时对各种关联的信息进行同步更新");
  EXPECT_EQ(prompt.entries()[1].text, QStringLiteral("对换完成！！！"));
  EXPECT_EQ(prompt.entries()[1].icon, Icon::Information);
  EXPECT_EQ(Name(41), n46);
  const ListTable& log = window->List(ListId::lvRep)->table();
  ASSERT_GT(log.rows.size(), 1u);
  // Row 0 is the headline of the swap, and the size check above requires at least one more row
  // below it. Operation and detail share one cell, parted by a bar.
  EXPECT_EQ(log.rows[0].subItems,
            (std::vector<std::string>{"", "武将对换|源武将【41：" + n41 + "】与目标武将【46：" + n46 + "】", "-1"}));
  // The memo shows the headline alone, with ： where the log row has its bar.
  EXPECT_EQ(Find<QPlainTextEdit>("mmoReInfo")->toPlainText().toStdString(),
            "武将对换：源武将【41：" + n41 + "】与目标武将【46：" + n46 + "】");
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  // Without a reload of the list, row 41 would still show the old name although the model is
  // already right.
  EXPECT_EQ(window->List(ListId::lvGen)->table().rows[41].subItems[0], n46);
}

TEST_F(OpsFormsTest, SingleSwapRefusesTheSameGeneralAndIdsOutsideTheTable) {
  Open(demo::kDemoSaveCompressed);
  // A copy of the whole model, kept on the heap rather than on the stack and taken before the
  // first click.
  const auto before = std::make_unique<DataModel>(window->document().model());
  struct Case {
    const char *s, *d, *message;
  };
  // A save's IDs run from 0 to 999, so 1000 is the first one past the end. The message quotes the
  // ID as it was typed, which leaves the brackets empty for an empty edit.
  for (const Case& c : {Case{"7", "7", "同一个武将不能进行对换操作！！！"},
                        Case{"3", "1000", "武将ID【1000】无效：存档的武将ID只能是0～999！"},
                        Case{"-2", "3", "武将ID【-2】无效：存档的武将ID只能是0～999！"},
                        Case{"", "3", "武将ID【】无效：存档的武将ID只能是0～999！"}}) {
    // Only() counts all entries since the last clear, so each case starts with none.
    prompt.Clear();
    Ids(c.s, c.d);
    Click("btnGenRep");
    const auto e = Only();
    EXPECT_EQ(e.caption, QStringLiteral("错误"));
    EXPECT_EQ(e.icon, Icon::Warning);
    EXPECT_EQ(e.text.toStdString(), c.message);
  }
  // Compares the table byte for byte, so a swap stopped halfway would show too.
  EXPECT_EQ(std::memcmp(&window->document().model().Lq7GeneralSave, &before->Lq7GeneralSave, sizeof before->Lq7GeneralSave), 0);
  EXPECT_FALSE(Action("mniSave")->isEnabled());
  prompt.Clear();
  // 3 and 5 are a valid pair: this time the question is asked, and the answer no must leave the
  // table as it was.
  Ids("3", "5");
  prompt.AnswerQuestion(false);
  Click("btnGenRep");
  EXPECT_EQ(prompt.entries().size(), 1u) << "a cancelled question swaps nothing";
  EXPECT_EQ(std::memcmp(&window->document().model().Lq7GeneralSave, &before->Lq7GeneralSave, sizeof before->Lq7GeneralSave), 0);
}

TEST_F(OpsFormsTest, BatchListAddsRefusesDuplicatesSwapsAndIsEdited) {
  Open(demo::kDemoScenario);
  ListView* pairs = Find<ListView>("lvRepBat");
  const std::string n1 = Name(1), n2 = Name(2), n3 = Name(3);
  Ids("1", "2");
  Click("btnAdd");
  // The first click adds the pair silently; the second one gives the single message expected
  // below.
  Click("btnAdd");
  EXPECT_EQ(Only().text, QStringLiteral("添加无效，当前批量对换列表中，已存在相同的【源武将】-【目标武将】！"));
  EXPECT_EQ(Only().icon, Icon::Error);
  prompt.Clear();
  Ids("4", "4");
  Click("btnAdd");
  EXPECT_EQ(Only().text, QStringLiteral("添加无效，同一个武将不能添加到列表中！！！"));
  prompt.Clear();
  Ids("2", "3");
  Click("btnAdd");
  // Four clicks on btnAdd leave two rows: the repeated 1-2 and the pair 4-4 were refused.
  ASSERT_EQ(pairs->rowCount(), 2);
  // Captions count from 0, so the second row reads 1. The cells are source ID and name, then
  // target ID and name.
  EXPECT_EQ(pairs->table().rows[1].caption, "1");
  EXPECT_EQ(pairs->table().rows[1].subItems, (std::vector<std::string>{"2", n2, "3", n3}));

  prompt.AnswerQuestion(true);
  Click("btnBat");
  ASSERT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("是否要进行批量武将对换？"));
  EXPECT_EQ(prompt.entries()[1].text, QStringLiteral("对换完成！！！"));
  // The pairs run in list order, each on the result of the one before: 1 with 2 puts n1 at ID 2,
  // then 2 with 3 carries it on to ID 3.
  EXPECT_EQ(Name(3), n1);
  // The second line names n1 as the source, not the n2 its row was added with: names are taken
  // when the swap runs.
  EXPECT_EQ(Find<QPlainTextEdit>("mmoReInfo")->toPlainText().toStdString(),
            "武将对换：源武将【1：" + n1 + "】与目标武将【2：" + n2 + "】\n武将对换：源武将【2：" + n1 + "】与目标武将【3：" +
                n3 + "】");
  EXPECT_TRUE(Action("mniSave")->isEnabled());

  // The batch leaves its rows in the list. Deleting the selected first row, 1-2, leaves the one
  // whose source is 2.
  pairs->selectFoundRows(std::vector<int>{0});
  Find<QAction>("mniN11")->trigger();
  ASSERT_EQ(pairs->rowCount(), 1);
  EXPECT_EQ(pairs->table().rows[0].subItems[0], "2");
  Find<QAction>("mniN10")->trigger();
  EXPECT_EQ(pairs->rowCount(), 0);
  prompt.Clear();
  Click("btnBat");
  EXPECT_TRUE(prompt.entries().empty()) << "an empty list asks nothing";
}

// A row the batch would refuse is refused when it is added: an ID outside
// the table, or none at all.
TEST_F(OpsFormsTest, ABatchRowOutsideTheTableIsRefusedWhenAdded) {
  Open(demo::kDemoScenario);
  Ids("1", "2");
  Click("btnAdd");
  // 900 lies within the 0 to 999 of a save but is refused here: the limit depends on the kind of
  // file that is open.
  Ids("5", "900");
  Click("btnAdd");
  ASSERT_EQ(prompt.entries().size(), 1u);
  EXPECT_EQ(prompt.entries()[0].caption, QStringLiteral("错误"));
  EXPECT_TRUE(prompt.entries()[0].text.contains(QStringLiteral("900"))) << prompt.entries()[0].text.toStdString();
  Ids("", "3");
  Click("btnAdd");
  // The prompt was not cleared in between, so the refused empty ID is the second entry. Only 1-2
  // is in the list, and filling the list does not count as a change to the data.
  EXPECT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(Find<ListView>("lvRepBat")->rowCount(), 1);
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

TEST_F(OpsFormsTest, LogExportWritesTheTabSeparatedFile) {
  Open(demo::kDemoScenario);
  Find<QAction>("mniRepExport")->trigger();
  EXPECT_EQ(Only().text, QStringLiteral("没有可导出的武将对换信息！"));
  prompt.Clear();
  Ids("41", "46");
  prompt.AnswerQuestion(true);
  Click("btnGenRep");
  const auto file = dir / "log.txt";
  // The path is queued before the trigger, which takes it as the user's choice of file.
  prompt.ChooseFile(QString::fromStdU16String(file.u16string()));
  Find<QAction>("mniRepExport")->trigger();
  // The swap's own messages are still recorded, so the export's message is the last one and not
  // the only one.
  EXPECT_EQ(prompt.messages().back().text, QStringLiteral("导出完成！"));
  const Bytes bytes = test::ReadBytes(file);
  const std::string text(bytes.begin(), bytes.end());
  // rfind from position 0 tests for a prefix. The bar of the log cell has become a tab, which
  // gives operation and detail a column each.
  EXPECT_EQ(text.rfind("序\t操作类型\t说明\t分类\r\n0\t武将对换\t源武将【41：", 0), 0u);
  // One line for the headings and one for each row, every one ending in a line feed, the last
  // included.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(window->List(ListId::lvRep)->rowCount() + 1));
}

TEST_F(OpsFormsTest, CitySwapRefusesEmptyAndEqualCitiesThenMovesTheGenerals) {
  Open(demo::kDemoScenario);
  auto* s = Find<QComboBox>("cbbCityS");
  auto* d = Find<QComboBox>("cbbCityD");
  // Entries 0 to 41 are the cities by number and 42 is 无, so an index in the box is also a city
  // number.
  ASSERT_EQ(s->count(), 43);
  EXPECT_EQ(s->itemText(42), QStringLiteral("无"));
  s->setFocus();
  // Ctrl+Z picks the last entry, here 无, and Ctrl+X the first.
  QTest::keyClick(s, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(s->currentIndex(), 42);
  Click("btn10");
  EXPECT_EQ(Only().text, QStringLiteral("所属于城市不能为空，或指定为无！！！"));
  QTest::keyClick(s, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(s->currentIndex(), 0);
  d->setCurrentIndex(0);
  prompt.Clear();
  Click("btn10");
  EXPECT_EQ(Only().text, QStringLiteral("同一个所属城市不能进行对调操作！！！"));
  s->setCurrentIndex(3);
  d->setCurrentIndex(7);
  int inCity3 = 0;
  for (const auto& g : window->document().model().Lq7General) inCity3 += g.TheCity == 3;
  // With nobody in city 3 the comparison after the swap would hold even if nothing had moved.
  ASSERT_GT(inCity3, 0);
  prompt.Clear();
  prompt.AnswerQuestion(true);
  Click("btn10");
  ASSERT_EQ(prompt.entries().size(), 2u);
  // Each entry reads "number：name" already: the number stands once.
  EXPECT_TRUE(s->itemText(3).startsWith(QStringLiteral("3：")));
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("是否要对源城市【%1】与目标城市【%2】2个城市的所有武将进行城市对调？")
                                           .arg(s->itemText(3), d->itemText(7)));
  EXPECT_EQ(prompt.entries()[1].text, QStringLiteral("对调完成！！！"));
  int inCity7 = 0;
  // A general who was moved has both city fields set to 7; changing TheCity alone would not be
  // counted.
  for (const auto& g : window->document().model().Lq7General) inCity7 += g.TheCity == 7 && g.LocalCity == 7;
  EXPECT_GE(inCity7, inCity3);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
}

TEST_F(OpsFormsTest, CheckWindowListsFindingsWithCheckBoxesAndClears) {
  Open(demo::kDemoSaveCompressed);
  Action("mniChk")->trigger();
  // The trigger returns with the check window still open, so no ModalDriver is needed.
  auto* chk = Find<QWidget>("frmChkSec");
  EXPECT_TRUE(chk->isVisible());
  QTest::mouseClick(chk->findChild<QPushButton*>(QStringLiteral("btnChk")), Qt::LeftButton);
  auto* list = chk->findChild<ListView*>(QStringLiteral("lvInfo"));
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->rowCount(), 0);
  // Findings are numbered from 1, unlike the rows of the batch list.
  EXPECT_EQ(list->table().rows[0].caption, "1");
  EXPECT_EQ(chk->findChild<QLabel*>(QStringLiteral("stat1Panel0"))->text(),
            QStringLiteral("行数：%1").arg(list->rowCount()));
  EXPECT_TRUE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
  // The tick is set through Qt's model interface and read back through the list's own, so both
  // must share one state.
  list->model()->setData(list->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(list->listModel()->isChecked(0));
  QTest::mouseClick(chk->findChild<QPushButton*>(QStringLiteral("btnClear")), Qt::LeftButton);
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_TRUE(prompt.entries().empty());
}

// A finding leads to its general: a double click selects the general in the
// main list, the popup's 修改此武将… opens the general editor on it.
TEST_F(OpsFormsTest, AFindingLeadsToItsGeneral) {
  Open(demo::kDemoSaveCompressed);
  Action("mniChk")->trigger();
  auto* chk = Find<QWidget>("frmChkSec");
  QTest::mouseClick(chk->findChild<QPushButton*>(QStringLiteral("btnChk")), Qt::LeftButton);
  auto* list = chk->findChild<ListView*>(QStringLiteral("lvInfo"));
  ASSERT_GT(list->rowCount(), 1);
  const int last = list->rowCount() - 1;
  // The first cell of a finding is the general's ID. With the last of at least two rows, a handler
  // that simply took row 0 would open another finding.
  const std::string id = list->table().rows[static_cast<std::size_t>(last)].subItems[0];
  list->selectFoundRows(std::vector<int>{last});
  // A signal emitted by hand moves neither the selection nor the current cell, so both are set
  // first, as a real double click would leave them.
  list->setCurrentIndex(list->model()->index(last, 1));
  emit list->doubleClicked(list->model()->index(last, 1));
  ListView* gens = window->List(ListId::lvGen);
  ASSERT_EQ(gens->selectedCount(), 1);
  EXPECT_EQ(gens->GetLvSelIndex().captions, std::vector<std::string>{id});
  EXPECT_EQ(Find<QTabWidget>("rzpgcMain")->currentWidget()->objectName(), QStringLiteral("rztbGen"));

  QString title;
  // The title is copied inside the callback, while the editor exists. Cancel closes the editor,
  // which lets trigger() return.
  test::ModalDriver driver([&](QWidget* w) {
    title = w->windowTitle();
    w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  });
  chk->findChild<QAction*>(QStringLiteral("mniEditFinding"))->trigger();
  EXPECT_EQ(driver.seen(), 1);
  // The name is looked up by row position, not by ID, because the two need not agree in a list.
  const int row = gens->selectedRowPositions().front();
  const std::string name = gens->table().rows[static_cast<std::size_t>(row)].subItems[0];
  EXPECT_TRUE(title.endsWith(QStringLiteral("【") + QString::fromStdString(name) + QStringLiteral("】")))
      << title.toStdString();
  EXPECT_FALSE(Action("mniSave")->isEnabled());
}

TEST_F(OpsFormsTest, MergeDialogMergesTheTickedForcesAndTheWindowReloads) {
  Open(demo::kDemoSaveCompressed);
  QStringList captions;
  // An ASSERT in here leaves only the callback, not the test. The captions are therefore collected
  // and compared after the dialog has closed.
  test::ModalDriver driver([&](QWidget* w) {
    auto* dialog = qobject_cast<QDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("势力合并"));
    auto* target = dialog->findChild<QComboBox*>(QStringLiteral("cbbPower"));
    auto* list = dialog->findChild<ListView*>(QStringLiteral("lvPower"));
    for (int c = 0; c < list->model()->columnCount(); ++c)
      captions << list->model()->headerData(c, Qt::Horizontal).toString();
    // Found by the force number stored with the entry, not by its position in the box.
    target->setCurrentIndex(target->findData(9));
    for (int r = 0; r < list->rowCount(); ++r)
      if (list->table().rows[r].subItems[0] == "2" || list->table().rows[r].subItems[0] == "9")
        list->listModel()->setChecked(r, true);
    // The question goes to the scripted prompt and not to a second modal window, so the driver
    // still sees one dialog.
    prompt.AnswerQuestion(true);
    // OK merges but leaves the dialog open, so its refreshed lists can be checked before Cancel
    // closes it.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
    // The dialog shows the forces as they now stand: the merged ones are gone.
    EXPECT_EQ(target->findData(2), -1);
    EXPECT_NE(target->findData(9), -1);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
  });
  Action("mniPowerMerge")->trigger();
  EXPECT_EQ(driver.seen(), 1);
  EXPECT_EQ(captions, (QStringList{QStringLiteral("编号"), QStringLiteral("势力编号"), QStringLiteral("势力"),
                                   QStringLiteral("军团数"), QStringLiteral("城市数"), QStringLiteral("武将数")}));
  ASSERT_EQ(prompt.entries().size(), 2u);
  EXPECT_EQ(prompt.entries()[0].text, QStringLiteral("是否要进行势力合并？"));
  EXPECT_EQ(prompt.entries()[1].text, QStringLiteral("势力合并完成！"));
  // 0xFFFF as ruler marks force 2 as gone. Force 9 keeps its own ruler, and corps 2, once of force
  // 2, now belongs to force 9.
  EXPECT_EQ(+window->document().model().Lq7PowerSave[2].Power.Ruler, 0xFFFF);
  EXPECT_EQ(window->document().model().Lq7PowerSave[9].Power.Ruler, 9);
  EXPECT_EQ(window->document().model().Lq7CorpsSave[2].Corps.PowID, 9);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
}

TEST_F(OpsFormsTest, ReservedItemsOpenOnceThenReportNoneLeft) {
  Open(demo::kDemoScenario);
  // 0xFF in aType marks a reserved place. These three are the ones the message counts, and opening
  // a place sets its aType to 0.
  for (int k : {42, 45, 49}) window->document().model().Lq7Items[k].aType = 0xFF;
  Action("mniItem")->trigger();
  EXPECT_EQ(Only().text, QStringLiteral("共开启3个预留宝物位置！！！"));
  EXPECT_EQ(Only().icon, Icon::Information);
  EXPECT_TRUE(Action("mniSave")->isEnabled());
  EXPECT_EQ(window->document().model().Lq7Items[45].aType, 0);
  prompt.Clear();
  Action("mniItem")->trigger();
  EXPECT_EQ(Only().text, QStringLiteral("已没有可用的预留宝物位置，预留位置开启过！！！"));
}

// The check window stays above the main window: when it covers the general
// it has just selected, it steps aside so that the row can be seen.
TEST_F(OpsFormsTest, TheCheckWindowStepsAsideFromTheChosenGeneral) {
  Open(demo::kDemoSaveCompressed);
  // Size, position and showing come first, since the check below compares real screen rectangles.
  window->resize(800, 560);
  window->move(0, 0);
  window->show();
  Action("mniChk")->trigger();
  auto* chk = Find<QWidget>("frmChkSec");
  QTest::mouseClick(chk->findChild<QPushButton*>(QStringLiteral("btnChk")), Qt::LeftButton);
  auto* list = chk->findChild<ListView*>(QStringLiteral("lvInfo"));
  ASSERT_GT(list->rowCount(), 0);
  ListView* gens = window->List(ListId::lvGen);
  const auto chooseFirstFinding = [&] {
    list->selectFoundRows(std::vector<int>{0});
    emit list->doubleClicked(list->model()->index(0, 1));
  };
  // The chosen row across the full width of the list, in screen coordinates like frameGeometry().
  // It is worked out anew at each call, as the list may have scrolled.
  const auto rowRect = [&] {
    const int row = gens->selectedRowPositions().front();
    const QRect cell = gens->visualRect(gens->model()->index(row, 1));
    return QRect(gens->viewport()->mapToGlobal(QPoint(0, cell.top())), QSize(gens->viewport()->width(), cell.height()));
  };
  // The first choice only selects the general, so that rowRect() has a row to measure.
  chooseFirstFinding();
  ASSERT_EQ(gens->selectedCount(), 1);
  chk->resize(400, 150);
  // The window is 150 high and starts 40 above the row, so it reaches about 110 below the row's
  // top.
  chk->move(rowRect().topLeft() - QPoint(0, 40));  // right over the row
  QApplication::processEvents();
  // Without this overlap the last check would pass even if the window never moved.
  ASSERT_TRUE(chk->frameGeometry().intersects(rowRect()));
  // The same finding again: the selection does not change, yet the window has to move.
  chooseFirstFinding();
  EXPECT_FALSE(chk->frameGeometry().intersects(rowRect()))
      << "row at " << rowRect().y() << ", window from " << chk->frameGeometry().top() << " to "
      << chk->frameGeometry().bottom();
}

}  // namespace
}  // namespace corvane

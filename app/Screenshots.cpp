#include "app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QAction>
#include <QScrollBar>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <functional>
#include <string_view>
#include <vector>

#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "app/ExeScreenshots.h"
#include "exchange/ExchangeError.h"
#include "exchange/GenExport.h"
#include "exchange/Workbook.h"
#include "app/GameScreenshots.h"
#include "app/MapScreenshots.h"
#include "exchange/forms/TfrmExcelToImp.h"
#include "ui/DataDocument.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"
#include "app/ScreenshotSupport.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {

using shots::Settle;

int ShootSheets(TfrmMain& window, QTabWidget* tabs, const QString& prefix, const QString& outDir) {
  return shots::ShootTabs(window, tabs, prefix, outDir);
}

// Opens the editor of `listName` on `rows` as a double click does, saves a
// picture of it once it is up and cancels it.
bool ShootEditor(TfrmMain& window, ListId listName, std::vector<int> rows, const QString& file) {
  ListView* list = window.List(listName);
  if (!list || list->rowCount() == 0) return false;
  list->selectFoundRows(rows);
  return shots::ShootDialog([&] { emit list->doubleClicked(list->model()->index(rows.front(), 0)); }, QString(), file);
}

// Runs `action` with every message box it opens answered with OK.
void WithBoxesAnswered(const std::function<void()>& action) {
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(QMessageBox::Ok);
  });
  poll.start(0);
  action();
}

bool Save(QWidget& w, const QString& outDir, const char* name) { return shots::Save(w, outDir, QString::fromUtf8(name)); }

// The swap panel with a batch of pairs run through its own buttons, the log
// and history it leaves, the error check window with its findings and the
// force merge dialog, on the open scenario.
int ShootOperations(TfrmMain& window, QTabWidget* tabs, const QString& outDir) {
  int written = 0;
  auto* s = window.findChild<QLineEdit*>(QStringLiteral("edtInitS"));
  auto* d = window.findChild<QLineEdit*>(QStringLiteral("edtInitD"));
  auto* add = window.findChild<QPushButton*>(QStringLiteral("btnAdd"));
  auto* batch = window.findChild<QPushButton*>(QStringLiteral("btnBat"));
  auto* pages = window.findChild<QTabWidget*>(QStringLiteral("rzpgcRe"));
  if (!s || !d || !add || !batch || !pages) return 0;
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbGen")));
  for (auto [from, to] : {std::pair{"41", "46"}, std::pair{"120", "300"}, std::pair{"7", "12"}}) {
    s->setText(QString::fromUtf8(from));
    d->setText(QString::fromUtf8(to));
    add->click();
  }
  WithBoxesAnswered([batch] { batch->click(); });
  written += Save(window, outDir, "mode0-swap-panel.png");
  pages->setCurrentIndex(1);
  written += Save(window, outDir, "mode0-swap-history.png");
  pages->setCurrentIndex(0);
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbRep")));
  written += Save(window, outDir, "mode0-swap-log.png");

  if (auto* check = window.findChild<QWidget*>(QStringLiteral("frmChkSec"))) {
    check->show();
    if (auto* run = check->findChild<QPushButton*>(QStringLiteral("btnChk"))) run->click();
    if (auto* list = check->findChild<ListView*>(QStringLiteral("lvInfo")); list && list->rowCount() > 2) {
      list->listModel()->setChecked(0, true);
      list->listModel()->setChecked(2, true);
    }
    written += Save(*check, outDir, "mode0-check.png");
    check->hide();
  }

  if (QAction* merge = window.findChild<QAction*>(QStringLiteral("mniPowerMerge")))
    written += shots::ShootDialog([merge] { merge->trigger(); }, outDir, QStringLiteral("mode0-merge.png"),
                                  [](QDialog& dialog) {
                                    if (auto* target = dialog.findChild<QComboBox*>(QStringLiteral("cbbPower")))
                                      target->setCurrentIndex(3);
                                    if (auto* list = dialog.findChild<ListView*>(QStringLiteral("lvPower")))
                                      for (int r : {1, 2}) list->listModel()->setChecked(r, true);
                                  });
  return written;
}

// 导入Excel表格数据 with the demo scenario's sheet loaded, targets set by
// 同列表编号, a few options and rows ticked.
bool ShootImport(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir) {
  QAction* import = window.findChild<QAction*>(QStringLiteral("mniExcelImp"));
  if (!import) return false;
  const auto sheet = demoDir / "generals.xls";
  const auto model = demo::MakeDemoModel(kKindScenario);
  try {
    SaveWorkbook(ExportGenerals(*model, DefaultNameSources({950, 936})), sheet);
  } catch (const ExchangeError&) {
    return false;  // a build without the spreadsheet libraries has no picture of it
  }
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TfrmExcelToImp*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    dialog->resize(1280, 720);
    dialog->LoadFile(FromPath(sheet));
    dialog->btnListIDClick();
    if (auto* names = dialog->findChild<ListView*>(QStringLiteral("lvName")))
      for (int r : {0, 1, 40, 41, 42}) names->listModel()->setChecked(r, true);
    if (auto* rows = dialog->findChild<ListView*>(QStringLiteral("lvGen")))
      for (int r = 0; r < 6; ++r) rows->listModel()->setChecked(r, true);
    saved = Save(*dialog, outDir, "mode0-excel-import.png");
    dialog->reject();
  });
  poll.start(0);
  import->trigger();
  return saved;
}

// The dialog a menu command opens, as it first shows, then closed.
bool ShootCommandDialog(TfrmMain& window, const char* action, const QString& outDir, const char* file) {
  QAction* command = window.findChild<QAction*>(QString::fromLatin1(action));
  if (!command || !command->isEnabled()) return false;
  return shots::ShootDialog([command] { command->trigger(); }, outDir, QString::fromUtf8(file));
}

// The general list scrolled to its last columns: 编号 and 姓名 stay.
bool ShootScrolledGenerals(TfrmMain& window, QTabWidget* tabs, const QString& outDir) {
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbGen")));
  ListView* gens = window.List(ListId::lvGen);
  gens->horizontalScrollBar()->setValue(gens->horizontalScrollBar()->maximum());
  Settle();
  const bool saved = window.grab().save(QDir(outDir).filePath(QStringLiteral("mode0-rztbGen-scrolled.png")));
  gens->horizontalScrollBar()->setValue(0);
  return saved;
}

// After one change: the 编辑 menu names the step 撤销 takes back.
bool ShootEditMenu(TfrmMain& window, const QString& outDir) {
  auto* edit = window.findChild<QMenu*>(QStringLiteral("mniEdit"));
  if (!edit) return false;
  DataModel& m = window.document().model();
  window.document().Change(QStringLiteral("修改武将信息"), [&] { m.Lq7General[0].Loyal = m.Lq7General[0].Loyal == 90 ? 91 : 90; });
  edit->popup(window.mapToGlobal(QPoint(60, 24)));
  Settle();
  const bool saved = edit->grab().save(QDir(outDir).filePath(QStringLiteral("mode0-edit-menu.png")));
  edit->hide();
  window.Action(ActionId::mniUndo)->trigger();
  Settle();
  return saved;
}

}  // namespace

int WriteScreenshots(TfrmMain& window, const QString& outDir) {
  QDir().mkpath(outDir);
  // A folder of this run's own: the demo files never replace files, and an
  // earlier run's are gone with its folder.
  const QTemporaryDir demoFolder(QDir(outDir).filePath(QStringLiteral("demo-files-XXXXXX")));
  if (!demoFolder.isValid()) return 0;
  const auto demoDir = ToPath(demoFolder.path());
  demo::WriteDemoFiles(demoDir);
  window.resize(1280, 760);
  window.show();
  int written = 0;
  const struct {
    const char* file;
    const char* prefix;
  } files[] = {{demo::kDemoScenario, "mode0-scenario"},
               {demo::kDemoSaveCompressed, "mode1-save"},
               {demo::kDemoGlobalScenario, "mode2-global"},
               {demo::kDemoNewGeneral, "mode3-newgenerals"}};
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcMain"));
  // Nothing open yet: the window says what to do.
  Settle();
  written += window.grab().save(QDir(outDir).filePath(QStringLiteral("mode-none-empty.png"))) ? 1 : 0;
  for (const auto& f : files) {
    window.OpenDataFile(FromPath((demoDir / f.file)));
    Settle();
    written += ShootSheets(window, tabs, QString::fromUtf8(f.prefix), outDir);
    if (std::string_view(f.file) == demo::kDemoScenario) {
      // The general list as a player first sees it, at the window's default size.
      window.resize(820, 700);
      Settle();
      tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbGen")));
      written += window.grab().save(QDir(outDir).filePath(QStringLiteral("mode0-default-size-rztbGen.png"))) ? 1 : 0;
      window.resize(1280, 760);
      Settle();
      // Generals 3 and 12 carry a special skill above 255 and a packed strategy byte.
      written += ShootEditor(window, ListId::lvGen, {3}, QDir(outDir).filePath(QStringLiteral("mode0-editor-general.png")));
      written += ShootEditor(window, ListId::lvItems, {2, 3}, QDir(outDir).filePath(QStringLiteral("mode0-editor-items.png")));
      written += ShootScrolledGenerals(window, tabs, outDir) ? 1 : 0;
      written += ShootEditMenu(window, outDir) ? 1 : 0;
      written += ShootOperations(window, tabs, outDir);
      written += ShootImport(window, outDir, demoDir);
      written += WriteMapScreenshots(window, QStringLiteral("mode0"), outDir, demoDir / demo::kDemoExeSmall);
    }
    if (std::string_view(f.file) == demo::kDemoScenario) {
      written += ShootEditor(window, ListId::lvItems, {2}, QDir(outDir).filePath(QStringLiteral("mode0-editor-item.png")));
      written += ShootEditor(window, ListId::lvBuilding, {5},
                             QDir(outDir).filePath(QStringLiteral("mode0-editor-building.png")));
      written += ShootCommandDialog(window, "mniSecImport", outDir, "mode0-sec-import.png");
    }
    if (std::string_view(f.file) == demo::kDemoNewGeneral) {
      // Names, the biography and the item description with their byte budgets.
      written += ShootEditor(window, ListId::lvGen, {2}, QDir(outDir).filePath(QStringLiteral("mode3-editor-general.png")));
      written += ShootEditor(window, ListId::lvItems, {4}, QDir(outDir).filePath(QStringLiteral("mode3-editor-item.png")));
    }
    if (std::string_view(f.file) == demo::kDemoGlobalScenario)
      written += ShootEditor(window, ListId::lvCityInfo, {40},
                             QDir(outDir).filePath(QStringLiteral("mode2-editor-city.png")));
    if (std::string_view(f.file) == demo::kDemoSaveCompressed)
      written += ShootCommandDialog(window, "mniSaveToSec", outDir, "mode1-save-to-sec.png");
    if (std::string_view(f.file) == demo::kDemoGlobalScenario)
      written += ShootCommandDialog(window, "mniSecImport", outDir, "mode2-scenario-import.png");
  }
  written += WriteGameScreenshots(window, outDir, demoDir);
  written += WriteExeScreenshots(window, outDir, demoDir);
  return written;
}

}  // namespace corvane

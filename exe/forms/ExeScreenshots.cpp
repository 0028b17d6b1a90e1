/*
 * Opens the large demo executable in the main window and writes a PNG of each visible page of two
 * tab widgets, then of a list of editors and menu dialogs. The dialogs are modal, so a zero-delay
 * timer started beforehand pictures each one from inside its own event loop and rejects it, which
 * lets the opening call return. The result counts the pictures that were saved; a list, action or
 * dialog that does not turn up adds nothing.
 */
#include "exe/forms/ExeScreenshots.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "demo/DemoExe.h"
#include "exe/forms/TfrmExeImExport.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {

namespace {

void Settle() {
  // Handling an event can post new ones, such as layout and paint requests, so a single pass may
  // leave the widget half drawn.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget& w, const QString& outDir, const QString& name) {
  Settle();
  return w.grab().save(QDir(outDir).filePath(name));
}

// Runs `open`, which shows a modal dialog; `fill` prepares it, then it is
// pictured and closed without its changes.
bool ShootDialog(const std::function<void()>& open, const QString& outDir, const QString& name,
                 const std::function<void(QDialog&)>& fill = {}) {
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A message box is left alone, and the timer keeps asking until another kind of dialog is the
    // active one.
    if (!dialog || qobject_cast<QMessageBox*>(dialog)) return;
    // Stopped first, because Save runs the event loop again and a live timer would re-enter this
    // handler.
    poll.stop();
    if (fill) fill(*dialog);
    saved = Save(*dialog, outDir, name);
    dialog->reject();
  });
  poll.start(0);
  open();
  return saved;
}

int ShootTabs(TfrmMain& window, QTabWidget* tabs, const QString& outDir) {
  int written = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    written +=
        Save(window, outDir, QStringLiteral("mode254-exe-") + tabs->widget(i)->objectName() + QStringLiteral(".png"));
  }
  return written;
}

}  // namespace

int WriteExeScreenshots(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir) {
  window.OpenExe(QString::fromStdU16String((demoDir / demo::kDemoExeLarge).u16string()));
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcMain"));
  auto* cityTabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcCityRelate"));
  if (!tabs || !cityTabs) return 0;
  int written = ShootTabs(window, tabs, outDir);
  // The first pass leaves the last visible page current, so the page must be switched before the
  // city tabs are pictured.
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbCityRelate")));
  written += ShootTabs(window, cityTabs, outDir);

  const struct {
    ListId list;
    int row;
  } editors[] = {{ListId::lvText, 0},     {ListId::lvCityNear, 0},        {ListId::lvCityDistance, 3},
                 {ListId::lvCityMove, 3}, {ListId::lvCityAscription, 50}, {ListId::lvItemGen, 5},
                 {ListId::lvMenu, 0},     {ListId::lvPowerUI, 1}};
  for (const auto& e : editors) {
    ListView* list = window.List(e.list);
    // Row 50 needs a list of at least 51 rows; a shorter list is skipped and not counted.
    if (!list || list->rowCount() <= e.row) continue;
    list->selectFoundRows(std::vector<int>{e.row});
    written += ShootDialog([&] { emit list->doubleClicked(list->model()->index(e.row, 0)); }, outDir,
                           QStringLiteral("mode254-editor-") + QString::fromUtf8(NameOf(e.list) + 2) + QStringLiteral(".png"));
  }
  for (const char* item :
       {"mniGameTitle", "mniSavePath", "mniExePath", "mniCustonCode", "mniBackCode", "mniCalcCityMove"}) {
    QAction* a = window.findChild<QAction*>(QString::fromUtf8(item));
    if (!a) continue;
    // The first three letters are dropped: mniGameTitle gives mode254-dialog-GameTitle.png.
    written += ShootDialog([a] { a->trigger(); }, outDir,
                           QStringLiteral("mode254-dialog-") + QString::fromUtf8(item + 3) + QStringLiteral(".png"));
  }
  if (QAction* imp = window.findChild<QAction*>(QStringLiteral("mniExeImp")))
    written += ShootDialog([imp] { imp->trigger(); }, outDir, QStringLiteral("mode254-dialog-ExeImp.png"),
                           [&demoDir](QDialog& d) {
                             if (auto* form = qobject_cast<TfrmExeImExport*>(&d))
                               form->ChooseFile(QString::fromStdU16String((demoDir / demo::kDemoExeSmall).u16string()));
                           });
  window.SetChanged(false);
  return written;
}

}  // namespace corvane

/*
 * Drives the main window through its executable mode and adds up the pictures saved. The
 * executable is opened first, because the sheets, lists and commands are then looked up in that
 * same window. Sheets go through ShootTabs and the map driver, while editors and command dialogs
 * go through ShootDialog, which rejects each one before the next is opened.
 */
#include "app/ExeScreenshots.h"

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
#include "app/MapScreenshots.h"
#include "app/ScreenshotSupport.h"
#include "ui/QtConvert.h"

namespace corvane {

using shots::ShootDialog;

int WriteExeScreenshots(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir) {
  window.OpenExe(FromPath((demoDir / demo::kDemoExeLarge)));
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcMain"));
  auto* cityTabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcCityRelate"));
  if (!tabs || !cityTabs) return 0;
  const QString prefix = QStringLiteral("mode254-exe");
  int written = shots::ShootTabs(window, tabs, prefix, outDir);
  // ShootTabs pictures the whole window, so the sheet that holds the inner tabs must be in front
  // before they are stepped through.
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbCityRelate")));
  written += shots::ShootTabs(window, cityTabs, prefix, outDir);
  written += WriteMapScreenshots(window, prefix, outDir, demoDir / demo::kDemoExeSmall);

  const struct {
    ListId list;
    int row;
  } editors[] = {{ListId::lvText, 0},     {ListId::lvCityNear, 0},        {ListId::lvCityDistance, 3},
                 {ListId::lvCityMove, 3}, {ListId::lvCityAscription, 50}, {ListId::lvItemGen, 5},
                 {ListId::lvMenu, 0},     {ListId::lvPowerUI, 1}};
  for (const auto& e : editors) {
    ListView* list = window.List(e.list);
    // The row must exist: row 50 of lvCityAscription takes a list of at least 51 rows, or that
    // editor is passed over.
    if (!list || list->rowCount() <= e.row) continue;
    list->selectFoundRows(std::vector<int>{e.row});
    written += ShootDialog([&] { emit list->doubleClicked(list->model()->index(e.row, 0)); }, outDir,
                           QStringLiteral("mode254-editor-") + QString::fromUtf8(NameOf(e.list) + 2) + QStringLiteral(".png"));
  }
  for (const char* item :
       {"mniGameTitle", "mniSavePath", "mniExePath", "mniCustonCode", "mniBackCode", "mniCalcCityMove"}) {
    QAction* a = window.findChild<QAction*>(QString::fromUtf8(item));
    if (!a) continue;
    // Skipping three characters turns mniSavePath into mode254-dialog-SavePath.png. A saved
    // picture adds 1 to the count, a failed one 0.
    written += ShootDialog([a] { a->trigger(); }, outDir,
                           QStringLiteral("mode254-dialog-") + QString::fromUtf8(item + 3) + QStringLiteral(".png"));
  }
  // Handled outside the loop because this dialog needs a file chosen first; the fill callback does
  // that before the picture is taken.
  if (QAction* imp = window.findChild<QAction*>(QStringLiteral("mniExeImp")))
    written += ShootDialog([imp] { imp->trigger(); }, outDir, QStringLiteral("mode254-dialog-ExeImp.png"),
                           [&demoDir](QDialog& d) {
                             if (auto* form = qobject_cast<TfrmExeImExport*>(&d))
                               form->ChooseFile(FromPath((demoDir / demo::kDemoExeSmall)));
                           });
  // The dialogs were closed without their changes; nothing is left to save.
  return written;
}

}  // namespace corvane

/*
 * Pictures two windows in turn: the assignment window, which is shown, loaded and hidden again
 * directly, and the face dialog, which is modal and so has to be worked from a callback. That
 * callback runs while the triggering command is still waiting on the dialog, and it adds to the
 * same count the function returns.
 */
#include "app/GameScreenshots.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <functional>

#include "demo/DemoFace.h"
#include "demo/DemoFiles.h"
#include "exchange/forms/TfrmEditGenSet.h"
#include "exchange/forms/TfrmFacePic.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"
#include "app/ScreenshotSupport.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {


bool Save(QWidget& w, const QString& outDir, const char* name) { return shots::Save(w, outDir, QString::fromUtf8(name)); }

}  // namespace

using shots::OnModal;

int WriteGameScreenshots(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir) {
  int written = 0;
  if (auto* genSet = window.findChild<TfrmEditGenSet*>()) {
    genSet->resize(900, 560);
    genSet->show();
    genSet->ReadSetFile(FromPath(demoDir / demo::kDemoGenSet));
    written += Save(*genSet, outDir, "game-gen-set.png");
    genSet->hide();
  }

  window.OpenDataFile(FromPath(demoDir / demo::kDemoSaveCompressed));
  QAction* face = window.findChild<QAction*>(QStringLiteral("mniFace"));
  if (!face) return written;
  // Set up before the command is triggered, since the trigger does not return until the dialog
  // closes. The object must also live that long, because its timer goes with it.
  OnModal shoot([&](QDialog* d) {
    auto* dialog = qobject_cast<TfrmFacePic*>(d);
    // A dialog of another type is closed too, otherwise the trigger below would go on waiting for
    // it.
    if (!dialog) return d->reject();
    dialog->resize(1280, 640);
    dialog->ReadFaceFile(FromPath(demoDir / demo::kDemoFaceFile));
    auto* lvGen = dialog->findChild<ListView*>(QStringLiteral("lvGen"));
    const int rows[] = {3, 4, 5};
    if (lvGen) lvGen->selectFoundRows(rows);
    written += Save(*dialog, outDir, "face-pic.png");
    // Created only after the save above: saving runs pending events, and a timer tick at that
    // point would find the face dialog itself as the active modal one.
    OnModal edit([&](QDialog* e) {
      written += Save(*e, outDir, "face-pic-edit.png");
      e->reject();
    });
    dialog->EditSelected();
    if (auto* ini = dialog->findChild<QLineEdit*>(QStringLiteral("btnOpenFaceIni")))
      ini->setText(FromPath(demoDir / demo::kDemoFaceIni));
    if (auto* pages = dialog->findChild<QTabWidget*>()) pages->setCurrentIndex(1);
    written += Save(*dialog, outDir, "face-names.png");
    dialog->reject();
  });
  face->trigger();
  return written;
}

}  // namespace corvane

/*
 * Takes the map sheet through a fixed series of views and pictures the whole window after each. An
 * executable gives up to two pictures; other documents can add one with routes, taken first. The
 * steps build on each other, as layer, zoom and chosen base stay on the sheet between pictures.
 */
#include "app/MapScreenshots.h"

#include <QComboBox>
#include <QTabWidget>

#include "app/ScreenshotSupport.h"
#include "exe/forms/MapSheet.h"
#include "exe/forms/MapView.h"
#include "ui/DataDocument.h"
#include "ui/TfrmMain.h"

namespace corvane {

int WriteMapScreenshots(TfrmMain& window, const QString& prefix, const QString& outDir,
                        const std::filesystem::path& routeExe) {
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("rzpgcMain"));
  auto* sheet = window.findChild<MapSheet*>(QStringLiteral("frmMap"));
  if (!tabs || !sheet) return 0;
  tabs->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("rztbMap")));
  const bool exe = window.document().mode() == kModeExecutable;
  int written = 0;
  // Joins prefix and name, so mode254-exe and -map-zoomed.png give mode254-exe-map-zoomed.png;
  // only a successful save is counted.
  const auto shoot = [&](const char* name) {
    shots::Settle();
    written += shots::Save(window, outDir, prefix + QString::fromUtf8(name)) ? 1 : 0;
  };
  // The route executable is tried only when the document is not itself an executable, and the
  // picture is skipped if it is not accepted.
  if (!exe && sheet->UseRouteExe(routeExe)) shoot("-map-routes.png");
  // Close up on a base with its routes, chosen as a click would.
  MapView& view = sheet->view();
  const int base = exe ? 10 : 20;
  view.FitToWindow();
  view.ZoomBy(3);
  view.ChooseBase(base, true);
  shoot("-map-zoomed.png");
  view.ChooseBase(-1, false);
  sheet->SetLayer(MapLayer::Selection);
  if (exe)
    if (auto* group = window.findChild<QComboBox*>(QStringLiteral("cbbMapGroup"))) group->setCurrentIndex(7);
  shoot("-map-selection.png");
  // The sheet is left on the bases layer, whichever layer it had on entry.
  sheet->SetLayer(MapLayer::Bases);
  return written;
}

}  // namespace corvane

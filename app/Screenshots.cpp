#include "app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <string_view>
#include <vector>

#include "demo/DemoFiles.h"
#include "ui/ListView.h"
#include "ui/TfrmMain.h"

namespace corvane {

namespace {

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

int ShootSheets(TfrmMain& window, QTabWidget* tabs, const QString& prefix, const QString& outDir) {
  int written = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    Settle();
    const QString file = QDir(outDir).filePath(prefix + QLatin1Char('-') + tabs->widget(i)->objectName() +
                                               QStringLiteral(".png"));
    if (window.grab().save(file)) ++written;
  }
  return written;
}

// Opens the editor of `listName` on `rows` as a double click does, saves a
// picture of it once it is up and cancels it.
bool ShootEditor(TfrmMain& window, const char* listName, std::vector<int> rows, const QString& file) {
  ListView* list = window.List(listName);
  if (!list || list->rowCount() == 0) return false;
  list->selectFoundRows(rows);
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    Settle();
    saved = dialog->grab().save(file);
    dialog->reject();
  });
  poll.start(0);
  emit list->doubleClicked(list->model()->index(rows.front(), 0));
  return saved;
}

}  // namespace

int WriteScreenshots(TfrmMain& window, const QString& outDir) {
  QDir().mkpath(outDir);
  const auto demoDir = std::filesystem::path(QDir(outDir).filePath(QStringLiteral("demo-files")).toStdU16String());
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
  for (const auto& f : files) {
    window.OpenDataFile(QString::fromStdU16String((demoDir / f.file).u16string()));
    Settle();
    written += ShootSheets(window, tabs, QString::fromUtf8(f.prefix), outDir);
    if (std::string_view(f.file) == demo::kDemoScenario) {
      // Generals 3 and 12 carry a special skill above 255 and a packed strategy byte.
      written += ShootEditor(window, "lvGen", {3}, QDir(outDir).filePath(QStringLiteral("mode0-editor-general.png")));
      written += ShootEditor(window, "lvItems", {2, 3}, QDir(outDir).filePath(QStringLiteral("mode0-editor-items.png")));
    }
  }
  return written;
}

}  // namespace corvane

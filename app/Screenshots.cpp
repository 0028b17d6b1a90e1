#include "app/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "demo/DemoFiles.h"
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
  }
  return written;
}

}  // namespace corvane

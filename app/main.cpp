// Corvane's GUI entry point:
//   corvane            start with nothing open
//   corvane FILE       open FILE
//   corvane --demo     write the demo files to a temporary folder, removed at exit, and open the demo scenario
//   corvane --screenshots DIR   write PNG pictures of every sheet on the demo files, then quit
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/Settings.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "app/Screenshots.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/Prompt.h"
#include "ui/QtTranslations.h"
#include "ui/TfrmMain.h"
#include "ui/QtConvert.h"

namespace {

using namespace corvane;

// The demo files live in a new folder of their own for this run; the folder
// and everything in it go when `folder` does, at the end of main.
QString WriteDemo(const QTemporaryDir& folder) {
  if (!folder.isValid()) throw DataFileError("无法创建演示文件夹：" + folder.errorString().toStdString());
  const auto dir = ToPath(folder.path());
  demo::WriteDemoFiles(dir);
  return FromPath((dir / demo::kDemoScenario));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane"));
  (void)InstallQtTranslations(app);  // without them Qt's own buttons stay in English

  AppContext context;
  LoadAppSettings(context, SettingsPath(ToPath(QCoreApplication::applicationDirPath())));

  QtPrompt prompt;
  TfrmMain window(context, prompt);
  prompt.SetParent(&window);
  TfrmMain* main = &window;
  const QStringList args = QCoreApplication::arguments().mid(1);
  const qsizetype shots = args.indexOf(QStringLiteral("--screenshots"));
  if (shots >= 0) {
    if (shots + 1 >= args.size()) return 1;
    return WriteScreenshots(window, args[shots + 1]) > 0 ? 0 : 1;
  }
  main->show();

  QString toOpen;
  std::optional<QTemporaryDir> demoFolder;
  if (args.contains(QStringLiteral("--demo"))) {
    try {
      demoFolder.emplace(QDir::temp().filePath(QStringLiteral("corvane-demo-XXXXXX")));
      toOpen = WriteDemo(*demoFolder);
      // 打开岚川纪7Exe文件 starts in the demo folder, beside the two demo executables.
      window.SetExeFolder(ToPath(demoFolder->path()) / demo::kDemoExeSmall);
    } catch (const std::exception& e) {
      prompt.Message(QStringLiteral("错误"), QString::fromUtf8(e.what()), Prompt::Icon::Error);
    }
  } else if (!args.isEmpty()) {
    toOpen = args.front();
  }
  QTimer::singleShot(0, main, [&, toOpen] {
    for (const auto& w : context.loadInfo.warnings)
      prompt.Message(QStringLiteral("提示"), QString::fromStdString(w), Prompt::Icon::Information);
    if (!toOpen.isEmpty()) (void)main->OpenFile(toOpen);
  });
  return app.exec();
}

// Slow work runs beside the window: the window keeps painting, a progress
// dialog shows after half a second, results and errors come back, and the
// document's slow saves go through it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "ui/DataDocument.h"
#include "ui/LongWork.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Only visible top-level windows named dlgProgress count, and null stands for no dialog. The
// pointer is for use at once, since the dialog goes with the work.
QProgressDialog* ShownProgress() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible() && p->objectName() == QStringLiteral("dlgProgress")) return p;
  return nullptr;
}

TEST(LongWork, TheWindowKeepsRunningAndTheDialogShowsAfterHalfASecond) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  QString seenLabel;
  int seenValue = -1;
  // Fires between the second report at about 500 ms and the end of the work at about 1200 ms, so
  // the dialog is up and stands at 2 of 4.
  QTimer::singleShot(800, [&] {
    if (QProgressDialog* p = ShownProgress()) {
      seenLabel = p->labelText();
      seenValue = p->value();
    }
  });
  // The work blocks in its sleeps, so the timers can fire in that time only if RunLongWork keeps
  // handling events. About 1200 ms at 20 ms a tick allows some 60 ticks; the check below asks for
  // more than 20.
  const int result = RunLongWork(nullptr, QStringLiteral("正在保存程序文件…"), [](WorkProgress& progress) {
    progress.Report(0, 4);
    std::this_thread::sleep_for(500ms);
    progress.Report(2, 4);
    std::this_thread::sleep_for(700ms);
    return 42;
  });
  EXPECT_EQ(result, 42);
  EXPECT_GT(ticks, 20) << "the window's events ran while the work went on";
  EXPECT_EQ(seenLabel, QStringLiteral("正在保存程序文件…"));
  // Reported as 2 of 4, shown as 500: half of a thousand. The -1 would remain if no dialog had
  // been found.
  EXPECT_EQ(seenValue, 500);
  EXPECT_EQ(ShownProgress(), nullptr) << "the dialog goes with the work";
}

TEST(LongWork, QuickWorkShowsNothingAndErrorsPassThrough) {
  bool shown = false;
  QTimer poll;
  // The flag latches, so a dialog that only flashes up between two checks of the test still
  // counts.
  QObject::connect(&poll, &QTimer::timeout, [&] { shown = shown || ShownProgress(); });
  poll.start(5);
  EXPECT_EQ(RunLongWork(nullptr, QStringLiteral("快"), [](WorkProgress&) { return 7; }), 7);
  // The lambda names int as its result because a body that only throws would be deduced as void.
  EXPECT_THROW(RunLongWork(nullptr, QStringLiteral("错"),
                           [](WorkProgress&) -> int { throw std::runtime_error("写入失败"); }),
               std::runtime_error);
  EXPECT_FALSE(shown);
}

// Reading and writing the executable, with its first backup, go through the
// window's runner, which shows progress for them.
TEST(LongWork, TheDocumentRunsItsSlowPartsThroughTheWindow) {
  test::TempDir dir;
  demo::WriteDemoFiles(dir.path());
  AppContext app;
  LoadAppSettings(app, dir / "Corvane.ini");
  DataDocument doc(app);
  QStringList labels;
  // Stands in for the window's runner: it notes the label and runs the work at once on the calling
  // thread.
  doc.SetWorkRunner([&](const QString& label, const std::function<void(WorkProgress&)>& work) {
    labels << label;
    WorkProgress progress;
    work(progress);
  });
  doc.Open(dir / demo::kDemoExeSmall);
  doc.Change(QStringLiteral("改"), [&] { doc.exe().Lq7CityMove[0].lpArr[1] ^= 1; });
  (void)doc.Save();
  EXPECT_EQ(labels, (QStringList{QStringLiteral("正在读取程序文件…"), QStringLiteral("正在保存程序文件…")}));
  EXPECT_FALSE(doc.modified());
}

}  // namespace
}  // namespace corvane

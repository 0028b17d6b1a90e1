#include "ui/LongWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace corvane {

void WaitForWork(QWidget* parent, const QString& label, const WorkProgress& progress,
                 const std::function<bool()>& finished, std::chrono::milliseconds showAfter) {
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> dialog;
  while (!finished()) {
    if (!dialog && clock.elapsed() >= showAfter.count()) {
      dialog = std::make_unique<QProgressDialog>(label, QString(), 0, 0, parent);
      dialog->setObjectName(QStringLiteral("dlgProgress"));
      dialog->setWindowTitle(QStringLiteral("请稍候"));
      dialog->setCancelButton(nullptr);
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->setMinimumDuration(0);
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->show();
    }
    if (dialog) {
      const std::uint64_t total = progress.total();
      if (total > 0) {
        dialog->setMaximum(1000);
        dialog->setValue(static_cast<int>(progress.done() * 1000 / total));
      }
    }
    // Before the dialog shows nothing the user does may reach the window;
    // once it shows, it is modal and takes the input itself.
    QCoreApplication::processEvents(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 30);
  }
}

}  // namespace corvane

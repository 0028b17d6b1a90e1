/*
 * Shared helpers built on one idea: a modal dialog blocks the code that opened it, so a
 * zero-interval timer, started beforehand, keeps looking for the active modal widget from inside
 * the dialog's own event loop. ShootDialog wraps this around a single command, while OnModal
 * leaves the opening to its owner.
 */
#include "app/ScreenshotSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QTabWidget>
#include <utility>

namespace corvane::shots {

void Settle() {
  // Several passes, because handling one round of events can post further ones.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget& w, const QString& outDir, const QString& name) {
  Settle();
  return w.grab().save(QDir(outDir).filePath(name));
}

bool ShootDialog(const std::function<void()>& open, const QString& outDir, const QString& name,
                 const std::function<void(QDialog&)>& fill) {
  bool saved = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Message boxes are left alone and polling goes on, so the dialog behind or after one is still
    // caught.
    if (!dialog || qobject_cast<QMessageBox*>(dialog)) return;
    // Stopped first, since Save runs events and another tick would enter this handler again.
    poll.stop();
    if (fill) fill(*dialog);
    saved = Save(*dialog, outDir, name);
    dialog->reject();
  });
  poll.start(0);
  open();
  // Stays false if no suitable dialog came up while open ran, or if the file could not be written.
  return saved;
}

int ShootTabs(QWidget& window, QTabWidget* tabs, const QString& prefix, const QString& outDir) {
  int written = 0;
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    written += Save(window, outDir, prefix + QLatin1Char('-') + tabs->widget(i)->objectName() + QStringLiteral(".png"));
  }
  return written;
}

// Unlike ShootDialog, this also hands message boxes to the action, and closing the dialog is left
// to the action.
OnModal::OnModal(std::function<void(QDialog*)> action) : action_(std::move(action)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll_.stop();
    action_(dialog);
  });
  poll_.start(0);
}

}  // namespace corvane::shots

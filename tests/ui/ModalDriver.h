#pragma once
// Drives the modal dialog or popup menu that a command opens: `ModalDriver`
// waits inside the dialog's or menu's own event loop until a modal widget or a
// popup is active, then hands it to the test's action, which fills it and
// closes it. Nothing is timed; the check runs whenever the event loop is idle.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace corvane::test {

class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activePopupWidget();
      if (!modal) modal = QApplication::activeModalWidget();
      if (!modal) return;
      timer_.stop();
      ++seen_;
      action_(modal);
    });
    timer_.start(0);
  }

  /// How many dialogs the action was given.
  [[nodiscard]] int seen() const { return seen_; }

 private:
  std::function<void(QWidget*)> action_;
  QTimer timer_;
  int seen_ = 0;
};

}  // namespace corvane::test

#pragma once
// What every screenshot driver of `corvane --screenshots` shares: letting the
// window settle, saving a widget as a picture, and picturing the modal dialog
// a command opens.

#include <QString>
#include <QTimer>
#include <functional>

class QDialog;
class QTabWidget;
class QWidget;

namespace corvane::shots {

/// Lets pending layouts and paints run.
void Settle();
/// Saves `w` as `name` in `outDir`, once it has settled.
bool Save(QWidget& w, const QString& outDir, const QString& name);
/// Runs `open`, which shows a modal dialog (message boxes are not it); once
/// the dialog is up, `fill` prepares it, it is pictured as `name` and closed
/// without its changes.
bool ShootDialog(const std::function<void()>& open, const QString& outDir, const QString& name,
                 const std::function<void(QDialog&)>& fill = {});
/// Every visible tab of `tabs` in turn, `window` pictured as PREFIX-OBJECTNAME.png.
int ShootTabs(QWidget& window, QTabWidget* tabs, const QString& prefix, const QString& outDir);

/// Runs `action` on the next modal dialog once it is up.
class OnModal {
 public:
  explicit OnModal(std::function<void(QDialog*)> action);

 private:
  std::function<void(QDialog*)> action_;
  QTimer poll_;
};

}  // namespace corvane::shots

#pragma once
// A dialog's row of buttons: a QDialogButtonBox, so that the buttons stand in
// the platform's order (OK first on Windows, last elsewhere) with its key
// habits, while keeping the program's own captions and object names.

#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

class QWidget;
class QWidget;

namespace corvane {

struct DialogButtons {
  QDialogButtonBox* box = nullptr;
  QPushButton* accept = nullptr;  ///< null when the dialog has none
  QPushButton* reject = nullptr;
};

/// An accepting button captioned `acceptText` (none when it is empty) and a
/// rejecting one captioned `rejectText` (a 关闭 button takes the platform's
/// place of Close, any other that of Cancel). Nothing is connected: the
/// dialog connects the buttons' clicks itself.
[[nodiscard]] DialogButtons MakeDialogButtons(QWidget* parent, const QString& acceptText, const QString& rejectText,
                                              const char* acceptName = "btnOK", const char* rejectName = "btnCancel");

}  // namespace corvane

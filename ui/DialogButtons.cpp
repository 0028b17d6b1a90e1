/*
 * Builds a dialog's button row in one QDialogButtonBox and returns plain pointers to it and its
 * buttons, which the box owns.
 */
#include "ui/DialogButtons.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace corvane {

DialogButtons MakeDialogButtons(QWidget* parent, const QString& acceptText, const QString& rejectText,
                                const char* acceptName, const char* rejectName) {
  DialogButtons b;
  b.box = new QDialogButtonBox(parent);
  b.box->setObjectName(QStringLiteral("buttons"));
  if (!acceptText.isEmpty()) {
    b.accept = b.box->addButton(QDialogButtonBox::Ok);
    // Overrides the caption a standard button brings; without text this block is skipped and
    // accept stays null.
    b.accept->setText(acceptText);
    b.accept->setObjectName(QString::fromLatin1(acceptName));
  }
  b.reject = b.box->addButton(rejectText == QStringLiteral("关闭") ? QDialogButtonBox::Close : QDialogButtonBox::Cancel);
  b.reject->setText(rejectText);
  b.reject->setObjectName(QString::fromLatin1(rejectName));
  return b;
}

}  // namespace corvane

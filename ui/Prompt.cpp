#include "ui/Prompt.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace corvane {

namespace {

QMessageBox::Icon ToQt(Prompt::Icon icon) {
  switch (icon) {
    case Prompt::Icon::Information: return QMessageBox::Information;
    case Prompt::Icon::Question: return QMessageBox::Question;
    case Prompt::Icon::Warning: return QMessageBox::Warning;
    case Prompt::Icon::Error: return QMessageBox::Critical;
    case Prompt::Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

void QtPrompt::Message(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool QtPrompt::AskOkCancel(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

Prompt::SaveAnswer QtPrompt::AskSaveDiscardCancel(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveAnswer::Save;
  if (box.clickedButton() == discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

std::optional<QString> QtPrompt::OpenFile(const QString& title, const QString& filter, const QString& start) {
  const QString file = QFileDialog::getOpenFileName(parent_, title, start, QtFileFilter(filter));
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<QString> QtPrompt::SaveFile(const QString& title, const QString& filter, const QString& start) {
  const QString file = QFileDialog::getSaveFileName(parent_, title, start, QtFileFilter(filter));
  if (file.isEmpty()) return std::nullopt;
  return file;
}

}  // namespace corvane

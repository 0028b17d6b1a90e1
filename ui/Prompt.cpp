#include "ui/Prompt.h"

#include <QFileDialog>
#include <QMessageBox>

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

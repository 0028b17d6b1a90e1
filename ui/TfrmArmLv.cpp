/*
 * Shows one text edit per grade name and, on OK, copies every text back into the caller's array,
 * changed or not. The array is held by reference, so it must outlive the dialog.
 */
#include "ui/TfrmArmLv.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvane {

namespace {

// C, B, A and S, then the twelve grades above S.
QString GradeLabel(std::size_t i) {
  static const char* const kFirst[] = {"C", "B", "A", "S"};
  // Index 3 is the plain S; after it the number is i - 3, so 4 gives S1 and 15 gives S12.
  const QString grade = i < 4 ? QString::fromLatin1(kFirst[i]) : QStringLiteral("S%1").arg(i - 3);
  return grade + QStringLiteral("：");
}

}  // namespace

TfrmArmLv::TfrmArmLv(std::array<std::string, kArmLvCount>& names, QWidget* parent)
    : RecordEditorBase("frmArmLv", QStringLiteral("适性名称"), parent), names_(names) {
  auto* grid = new QGridLayout;
  for (std::size_t i = 0; i < kArmLvCount; ++i) {
    const QByteArray name = "edtArmLv" + QByteArray::number(static_cast<int>(i));
    edits_[i] = TextEdit(name.constData(), false);
    edits_[i]->setText(QString::fromStdString(names_[i]));
    // Eight rows to a column pair: i = 7 ends the first pair, i = 8 starts the second.
    AddField(grid, static_cast<int>(i % 8), static_cast<int>(i / 8), GradeLabel(i), edits_[i]);
  }
  body()->addLayout(grid);
  FinishOpening(nullptr);
}

void TfrmArmLv::ApplyEdits() {
  for (std::size_t i = 0; i < kArmLvCount; ++i) names_[i] = edits_[i]->text().toStdString();
}

}  // namespace corvane

#include "exe/forms/TfrmSavePath.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "exe/ExeTexts.h"
#include "ui/RecordEditorBase.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmSavePath::TfrmSavePath(ExeData& exe, const CodePages& cp, QWidget* parent) : QDialog(parent), exe_(exe), cp_(cp) {
  setObjectName(QStringLiteral("frmSavePath"));
  setWindowTitle(QStringLiteral("游戏保存路径"));
  auto* grid = new QGridLayout(this);
  edtText_ = new QLineEdit(QString::fromStdString(SavePathText(exe_.Lq7SavePath.Path, cp_)), this);
  edtText_->setObjectName(QStringLiteral("edtText"));
  edtText_->setToolTip(QStringLiteral("最多支持14个字节"));
  edtPathDir_ = new QLineEdit(QString::fromStdString(SavePathText(exe_.Lq7SaveDir, cp_)), this);
  edtPathDir_->setObjectName(QStringLiteral("edtPathDir"));
  edtPathDir_->setToolTip(QStringLiteral("最多支持6个字节"));
  grid->addWidget(new QLabel(QStringLiteral("保存路径："), this), 0, 0);
  grid->addWidget(edtText_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("目录："), this), 1, 0);
  grid->addWidget(edtPathDir_, 1, 1, 1, 2);
  lblHint_ = new QLabel(this);
  lblHint_->setObjectName(QStringLiteral("lblHint"));
  grid->addWidget(lblHint_, 2, 1, 1, 2);
  auto* note = new QLabel(QStringLiteral("说明：目录要跟保存路径的目录相同，如：Vahn与Vahn\\Tev07"), this);
  note->setObjectName(QStringLiteral("lblNote"));
  grid->addWidget(note, 3, 0, 1, 3);
  auto* btnDef = new QPushButton(QStringLiteral("游戏默认路径"), this);
  btnDef->setObjectName(QStringLiteral("btnDef"));
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  QPushButton* ok = buttons.accept;
  QPushButton* cancel = buttons.reject;
  ok->setDefault(true);
  grid->addWidget(btnDef, 4, 0);
  grid->addWidget(buttons.box, 4, 1, 1, 2);
  connect(btnDef, &QPushButton::clicked, this, [this] {
    edtPathDir_->setText(QString::fromUtf8(kDefaultSaveDir));
    edtText_->setText(QString::fromUtf8(kDefaultSavePath));
  });
  connect(edtText_, &QLineEdit::textChanged, this, &TfrmSavePath::UpdateCounter);
  connect(ok, &QPushButton::clicked, this, &TfrmSavePath::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateCounter();
}

void TfrmSavePath::UpdateCounter() {
  const int count = AnsiByteCount(edtText_->text().toStdString(), cp_);
  lblHint_->setText(ByteCounterText(count, 14));
}

void TfrmSavePath::btnOKClick() {
  StoreSavePath(exe_, edtText_->text().toStdString(), edtPathDir_->text().toStdString(), cp_);
  accept();
}

}  // namespace corvane

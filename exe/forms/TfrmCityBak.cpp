/*
 * Puts default contents back into the base tables chosen in the dialog. BaseTableChoice builds the
 * choice controls and reports the selection; the OK handler passes it with the defaults to
 * RestoreBaseTables, which works on the shared ExeData.
 */
#include "exe/forms/TfrmCityBak.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/Prompt.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmCityBak::TfrmCityBak(ExeData& exe, BaseDefaults defaults, Prompt& prompt, QWidget* parent)
    : QDialog(parent), exe_(exe), defaults_(std::move(defaults)), prompt_(prompt) {
  setObjectName(QStringLiteral("frmCityBak"));
  setWindowTitle(QStringLiteral("据点相关还原"));
  auto* layout = new QVBoxLayout(this);
  // Uses the member defaults_, because the parameter was already moved from in the initialiser
  // list.
  choice_.Build(*this, *layout, defaults_, prompt_);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("关闭"));
  QPushButton* ok = buttons.accept;
  QPushButton* cancel = buttons.reject;
  layout->addWidget(buttons.box);
  connect(ok, &QPushButton::clicked, this, &TfrmCityBak::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCityBak::btnOKClick() {
  if (prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否还原据点相关数据？"),
                          Prompt::Icon::Information)) {
    try {
      // Only a failed restore keeps the dialog open, so that the choice can be changed and tried
      // again.
      RestoreBaseTables(exe_, defaults_, choice_.Chosen());
    } catch (const std::exception& e) {
      prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
      return;
    }
  }
  accept();
}

}  // namespace corvane

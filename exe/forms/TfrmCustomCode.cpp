/*
 * Writes the chosen base tables to a package file. The OK handler asks for a file name, has
 * MakeBasePackage build the contents from the ExeData, the defaults and the selection, and saves
 * them. The ExeData is only read, and the dialog stays open after saving, so several packages can
 * be made in a row.
 */
#include "exe/forms/TfrmCustomCode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmCustomCode::TfrmCustomCode(const ExeData& exe, BaseDefaults defaults, const CodePages& cp, Prompt& prompt,
                               QWidget* parent)
    : QDialog(parent), exe_(exe), defaults_(std::move(defaults)), cp_(cp), prompt_(prompt) {
  setObjectName(QStringLiteral("frmCustomCode"));
  setWindowTitle(QStringLiteral("自定义包生成"));
  auto* layout = new QVBoxLayout(this);
  choice_.Build(*this, *layout, defaults_, prompt_);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("保存"), QStringLiteral("关闭"));
  QPushButton* ok = buttons.accept;
  QPushButton* cancel = buttons.reject;
  layout->addWidget(buttons.box);
  connect(ok, &QPushButton::clicked, this, &TfrmCustomCode::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCustomCode::btnOKClick() {
  const auto file = prompt_.SaveFile(QStringLiteral("保存"), QStringLiteral("Morv自定义包|*.morvcm|文件文件|*.txt"),
                                     QStringLiteral("据点相邻.morvcm"));
  if (!file || file->isEmpty()) return;
  QString name = *file;
  // A path without a dot gets the package extension: abc becomes abc.morvcm, while abc.txt is
  // kept.
  if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".morvcm");
  try {
    // The package is built in full before WriteFileSafely is entered, so a failed build does not
    // touch the target file.
    WriteFileSafely(ToPath(name),
                    MakeBasePackage(exe_, defaults_, choice_.Chosen(), cp_));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("保存完成！"), Prompt::Icon::Information);
}

}  // namespace corvane

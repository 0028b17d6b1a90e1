/*
 * Edits the game's save path and save directory, two texts of fixed byte width in the executable's
 * data. The path's counter follows its input. OK stores both texts into a scratch ExeData first,
 * compares what was typed with what would be held, and writes to the real one only after
 * ConfirmStoredTexts agrees.
 */
#include "exe/forms/TfrmSavePath.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "exe/ExeTexts.h"
#include "ui/DialogButtons.h"
#include "ui/Prompt.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

namespace {

// Widths in bytes, not characters. The tooltips repeat both numbers as plain text and must be
// changed along with them.
constexpr int kPathBytes = 14;
constexpr int kDirBytes = 6;

}  // namespace

TfrmSavePath::TfrmSavePath(ExeData& exe, const CodePages& cp, Prompt& prompt, QWidget* parent)
    : QDialog(parent), exe_(exe), cp_(cp), prompt_(prompt) {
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
  // The two fields are linked: Vahn takes 4 of the directory's 6 bytes, and Vahn\Tev07 takes 10 of
  // the path's 14.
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
  // Only fills the inputs; the defaults are stored when OK is pressed. Setting the path refreshes
  // the counter through textChanged.
  connect(btnDef, &QPushButton::clicked, this, [this] {
    edtPathDir_->setText(QString::fromUtf8(kDefaultSaveDir));
    edtText_->setText(QString::fromUtf8(kDefaultSavePath));
  });
  connect(edtText_, &QLineEdit::textChanged, this, &TfrmSavePath::UpdateCounter);
  connect(ok, &QPushButton::clicked, this, &TfrmSavePath::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The initial text was set before the signal was connected, so the first count is made here.
  UpdateCounter();
}

void TfrmSavePath::UpdateCounter() {
  const std::string text = edtText_->text().toStdString();
  ShowByteCounter(lblHint_, AnsiByteCount(text, cp_), kPathBytes, CharsLostInCodePage(text, cp_.system));
}

void TfrmSavePath::btnOKClick() {
  // What the two fields will hold, trimmed, in the system's code page.
  ExeData stored;
  StoreSavePath(stored, edtText_->text().toStdString(), edtPathDir_->text().toStdString(), cp_);
  QStringList lines;
  // Measures the trimmed text against the field's width and shows the result read back from the
  // scratch data. An empty line means there is nothing to tell about that field.
  const auto check = [&](QLineEdit* edit, const QString& field, int width, ByteView result) {
    const std::string text = edit->text().trimmed().toStdString();
    const QString line =
        StoredTextLine(field, static_cast<std::size_t>(AnsiByteCount(text, cp_)), static_cast<std::size_t>(width),
                       CharsLostInCodePage(text, cp_.system), QString::fromStdString(SavePathText(result, cp_)));
    if (!line.isEmpty()) lines << line;
  };
  check(edtText_, QStringLiteral("保存路径"), kPathBytes, stored.Lq7SavePath.Path);
  check(edtPathDir_, QStringLiteral("目录"), kDirBytes, stored.Lq7SaveDir);
  // When the user declines, exe_ is still untouched and the dialog stays open with both texts.
  if (!ConfirmStoredTexts(prompt_, lines)) {
    edtText_->setFocus(Qt::OtherFocusReason);
    return;
  }
  StoreSavePath(exe_, edtText_->text().toStdString(), edtPathDir_->text().toStdString(), cp_);
  accept();
}

}  // namespace corvane

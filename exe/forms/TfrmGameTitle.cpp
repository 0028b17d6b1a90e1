/*
 * Edits the game title as simplified GB2312 or traditional BIG5 text. Reading and storing are
 * chosen separately: the two buttons decide how the stored bytes are decoded into the edit, the
 * check box how the text will be encoded. Each change of text or check box refreshes the byte
 * counter. OK tries the result on a temporary title first and writes the caller's title and choice
 * only once that is confirmed.
 */
#include "exe/forms/TfrmGameTitle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/CodePage.h"
#include "exe/ExeTexts.h"
#include "ui/DialogButtons.h"
#include "ui/Prompt.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

namespace {

// Counted in encoded bytes, not characters: nine two-byte characters take 18 and fit, a tenth
// makes 20 and does not.
constexpr int kTitleBytes = 19;

// The title is stored simplified in GB2312 or traditional in BIG5: the
// characters that page cannot hold, in the form they would be stored in.
std::vector<std::string> TitleLost(const std::string& text, bool simplified) {
  return simplified ? CharsLostInCodePage(ToSimplified(text), 936) : CharsLostInCodePage(ToTraditional(text), 950);
}

}  // namespace

TfrmGameTitle::TfrmGameTitle(TLq7Title& title, int& choice, Prompt& prompt, QWidget* parent)
    : QDialog(parent), title_(title), choice_(choice), prompt_(prompt) {
  setObjectName(QStringLiteral("frmGameTitle"));
  setWindowTitle(QStringLiteral("游戏标题"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("标题名："), this), 0, 0);
  edtText_ = new QLineEdit(this);
  edtText_->setObjectName(QStringLiteral("edtText"));
  edtText_->setToolTip(ByteBudgetText(kTitleBytes));
  grid->addWidget(edtText_, 0, 1, 1, 3);
  btnJ_ = new QPushButton(QStringLiteral("简"), this);
  btnJ_->setObjectName(QStringLiteral("btnJ"));
  btnJ_->setToolTip(QStringLiteral("以简体读取标题"));
  btnF_ = new QPushButton(QStringLiteral("繁"), this);
  btnF_->setObjectName(QStringLiteral("btnF"));
  btnF_->setToolTip(QStringLiteral("以繁体BIG5码读取标题"));
  // The pressed button shows which reading fills the edit. The buttons form no exclusive group, so
  // ShowStored has to set both.
  for (QPushButton* b : {btnJ_, btnF_}) b->setCheckable(true);
  grid->addWidget(btnJ_, 0, 4);
  grid->addWidget(btnF_, 0, 5);
  lblHint_ = new QLabel(this);
  lblHint_->setObjectName(QStringLiteral("lblHint"));
  grid->addWidget(lblHint_, 1, 1, 1, 3);
  chkJF_ = new QCheckBox(QStringLiteral("保存为简体字"), this);
  chkJF_->setObjectName(QStringLiteral("chkJF"));
  grid->addWidget(chkJF_, 2, 1);
  auto* btnDef = new QPushButton(QStringLiteral("游戏默认标题"), this);
  btnDef->setObjectName(QStringLiteral("btnDef"));
  grid->addWidget(btnDef, 2, 2);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  QPushButton* ok = buttons.accept;
  QPushButton* cancel = buttons.reject;
  ok->setDefault(true);
  grid->addWidget(buttons.box, 3, 4, 1, 2);

  // Either button decodes title_ again, so text typed but not yet stored is replaced.
  connect(btnJ_, &QPushButton::clicked, this, [this] { ShowStored(false); });
  connect(btnF_, &QPushButton::clicked, this, [this] { ShowStored(true); });
  connect(btnDef, &QPushButton::clicked, this, [this] { edtText_->setText(QString::fromUtf8(kDefaultTitle)); });
  connect(edtText_, &QLineEdit::textChanged, this, &TfrmGameTitle::UpdateCounter);
  connect(chkJF_, &QCheckBox::toggled, this, &TfrmGameTitle::UpdateCounter);
  connect(ok, &QPushButton::clicked, this, &TfrmGameTitle::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Only 1 means simplified; 0 and the initial 255 both open the title as BIG5.
  const bool simplified = choice_ == 1;
  ShowStored(!simplified);
  chkJF_->setChecked(simplified);
  // Called directly because the signals fire only on a real change: an empty title with the box
  // left unticked would raise neither, and the counter would stay blank.
  UpdateCounter();
}

// Setting the check marks does not lead back here, because the buttons are connected through
// clicked, which setChecked does not emit.
void TfrmGameTitle::ShowStored(bool asBig5) {
  btnF_->setChecked(asBig5);
  btnJ_->setChecked(!asBig5);
  edtText_->setText(QString::fromStdString(TitleText(title_, asBig5)));
}

// The title as it will be stored: simplified in GB2312 or traditional in BIG5.
Bytes TfrmGameTitle::Encoded(const std::string& text) const {
  // Converts the characters before encoding them, so the length counted is that of the form to be
  // stored.
  return chkJF_->isChecked() ? Utf8ToCodePage(936, ToSimplified(text)) : Utf8ToCodePage(950, ToTraditional(text));
}

void TfrmGameTitle::UpdateCounter() {
  const std::string text = edtText_->text().toStdString();
  ShowByteCounter(lblHint_, static_cast<int>(Encoded(text).size()), kTitleBytes, TitleLost(text, chkJF_->isChecked()));
}

void TfrmGameTitle::btnOKClick() {
  const bool simplified = chkJF_->isChecked();
  const std::string text = edtText_->text().toStdString();
  // A trial run: storing into a temporary title shows what would remain of the text while title_
  // is still unchanged.
  TLq7Title stored{};
  StoreTitle(stored, text, simplified);
  // The trial bytes are decoded with the encoding they were just stored in, hence asBig5 is
  // !simplified.
  const QString line =
      StoredTextLine(QStringLiteral("标题名"), Encoded(text).size(), kTitleBytes, TitleLost(text, simplified),
                     QString::fromStdString(TitleText(stored, !simplified)));
  // An empty line means there is nothing to report and becomes an empty list. If the user
  // declines, the dialog stays open with the focus in the edit, and neither title_ nor choice_ has
  // changed.
  if (!ConfirmStoredTexts(prompt_, line.isEmpty() ? QStringList() : QStringList{line})) {
    edtText_->setFocus(Qt::OtherFocusReason);
    return;
  }
  StoreTitle(title_, edtText_->text().toStdString(), chkJF_->isChecked());
  // Remembered as 1 or 0 for the next opening, so the initial 255 does not survive an OK.
  choice_ = chkJF_->isChecked() ? 1 : 0;
  accept();
}

}  // namespace corvane

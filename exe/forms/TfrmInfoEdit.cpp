/*
 * Edits one text for several entries of the executable's text table at once, with a preview of how
 * each slot will hold it. The constructor fills a list with one row per selected index. Each
 * change of the input refreshes the byte counter and, if the text fits the focused slot, stores it
 * into copies of the slots to fill the preview column. Nothing reaches exe_ until OK, which first
 * asks about texts that would not be stored as typed, then applies the edit and closes only if no
 * slot was refused.
 */
#include "exe/forms/TfrmInfoEdit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/CodePage.h"
#include "exe/ExeTexts.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/RecordEditorBase.h"
#include "ui/QtConvert.h"

namespace corvane {

// The list must not be empty, since its front is read as the focused slot. An index outside the
// table makes at() throw std::out_of_range.
TfrmInfoEdit::TfrmInfoEdit(ExeData& exe, const CodePages& cp, std::vector<int> indexes, const QString& rowCaption,
                           Prompt& prompt, TSearchRule& searchRule, QWidget* parent)
    : QDialog(parent), exe_(exe), cp_(cp), indexes_(std::move(indexes)), prompt_(prompt) {
  setObjectName(QStringLiteral("frmInfoEdit"));
  const TLq7Text& focused = exe_.Lq7TextArr.at(static_cast<std::size_t>(indexes_.front()));
  // Room is in bytes, and the hints halve it for two-byte Chinese characters: 15 bytes give 7.
  const int room = SlotRoom(focused);
  setWindowTitle(QStringLiteral("描述信息【") + (indexes_.size() > 1 ? QStringLiteral("多选修改") : rowCaption) +
                 QStringLiteral("】"));
  auto* layout = new QVBoxLayout(this);
  shown_ = Q(SlotText(focused, cp_));
  edtText_ = new QLineEdit(shown_, this);
  edtText_->setObjectName(QStringLiteral("edtText"));
  edtText_->setToolTip(QStringLiteral("提示：最多支持字节%1个，即汉字%2个").arg(room).arg(room / 2));
  layout->addWidget(edtText_);
  lblHint_ = new QLabel(QStringLiteral("提示：最多支持字节%1个，即汉字%2个").arg(room).arg(room / 2), this);
  lblHint_->setObjectName(QStringLiteral("lblHint"));
  layout->addWidget(lblHint_);
  list_ = new ListView(prompt, searchRule, this);
  list_->setObjectName(QStringLiteral("lvInfo"));
  ListTable t;
  t.columns = {{"编号", kColNumber, 0}, {"原描述", kColText, 0}, {"长度", kColNumber, 0}, {"新描述", kColText, 0}};
  for (int k : indexes_) {
    const TLq7Text& slot = exe_.Lq7TextArr.at(static_cast<std::size_t>(k));
    // The caption carries the table index, which edtTextChange parses back to find the slot. It
    // fills the first column, so subItems[2] is the fourth one, the new text.
    t.rows.push_back({std::to_string(k), {SlotText(slot, cp_), std::to_string(SlotRoom(slot)), ""}});
  }
  list_->setTable(std::move(t));
  layout->addWidget(list_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, &TfrmInfoEdit::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the initial text is set, so opening the dialog leaves changed_ false; the
  // counter therefore needs its own first call.
  connect(edtText_, &QLineEdit::textChanged, this, &TfrmInfoEdit::edtTextChange);
  UpdateCounter();
  resize(560, 320);
}

namespace {

// The text a slot holds, up to its first NUL: the bytes its characters keep
// while the user leaves them in place.
ByteView StoredText(const TLq7Text& slot) {
  // Without a NUL the search ends at end() and the whole slot counts. The view points into the
  // slot, so it must not outlive it.
  const auto end = std::find(slot.Text.begin(), slot.Text.end(), std::uint8_t{0});
  return ByteView(slot.Text.data(), static_cast<std::size_t>(end - slot.Text.begin()));
}

}  // namespace

void TfrmInfoEdit::UpdateCounter() {
  const TLq7Text& focused = exe_.Lq7TextArr.at(static_cast<std::size_t>(indexes_.front()));
  const std::string text = edtText_->text().toStdString();
  ShowByteCounter(lblHint_, AnsiByteCount(text, cp_), SlotRoom(focused),
                  UnstorableChars(text, cp_, StoredText(focused)));
}

void TfrmInfoEdit::edtTextChange() {
  UpdateCounter();
  const TLq7Text& focused = exe_.Lq7TextArr.at(static_cast<std::size_t>(indexes_.front()));
  const std::string text = edtText_->text().toStdString();
  // A text too long for the focused slot leaves the previews and changed_ as they were; btnOKClick
  // still notices it by comparing with shown_.
  if (AnsiByteCount(text, cp_) > SlotRoom(focused)) return;
  // Each row previews the text as its own slot will hold it.
  for (int row = 0; row < list_->rowCount(); ++row) {
    ListRow r = list_->table().rows[static_cast<std::size_t>(row)];
    // A copy, so that the preview is cut by the real storing code without touching the table.
    TLq7Text preview = exe_.Lq7TextArr.at(static_cast<std::size_t>(std::stoi(r.caption)));
    StoreSlotText(preview, text, cp_);
    r.subItems[2] = SlotText(preview, cp_);
    list_->setRow(row, std::move(r));
  }
  // Never reset: typing a letter and deleting it again still counts as an edit.
  changed_ = true;
}

bool TfrmInfoEdit::ConfirmStored(const std::string& text) {
  constexpr int kShown = 20;
  QStringList lines;
  int notes = 0;
  for (const int k : indexes_) {
    const TLq7Text& slot = exe_.Lq7TextArr.at(static_cast<std::size_t>(k));
    if (SlotRoom(slot) < 1) continue;  // a slot too small for a text is left as it is
    const GameTextCheck check = CheckGameText(text, StoredText(slot), static_cast<std::size_t>(SlotRoom(slot)), cp_);
    if (check.asTyped()) continue;
    // Counting goes on past the limit, so 23 affected slots give 20 lines and one more line saying
    // 3 others.
    if (++notes <= kShown) lines << StoredTextLine(QStringLiteral("编号 %1").arg(k), check, cp_);
  }
  if (notes > kShown) lines << QStringLiteral("……另有 %1 条").arg(notes - kShown);
  return ConfirmStoredTexts(prompt_, lines);
}

void TfrmInfoEdit::btnOKClick() {
  const std::string text = edtText_->text().toStdString();
  const bool takeNew = changed_ || text != shown_.toStdString();
  // A text that would empty a slot is refused below; any other that is cut or
  // loses characters is named first.
  if (takeNew && SlotLeftEmpty(exe_, indexes_, text, cp_) < 0 && !ConfirmStored(text)) {
    edtText_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A result of 0 or more is the index of a slot that would be left empty, so 0 is a refusal too.
  const int empty = ApplyTextEdit(exe_, indexes_, text, shown_.toStdString(), changed_, cp_);
  if (empty >= 0) {
    // The dialog stays open with the text, so that it can be corrected.
    prompt_.Message(QStringLiteral("错误"), Q(EmptyTextRefusal(empty)), Prompt::Icon::Warning);
    return;
  }
  accept();
}

}  // namespace corvane

/*
 * Gives record editors their common frame: named controls, change marks, range checks, byte
 * counters for game texts and the keyboard rules. Controls are created and filled first;
 * FinishOpening then sets the title and tab order and turns on bUpdate_, and only from there do
 * edits leave marks. Pressing OK runs CheckRanges and ConfirmTexts over the ranges and texts
 * registered so far, and either one can keep the dialog open. ApplyEdits runs after both have
 * passed. The marks are kept per control, and a control without an entry counts as untracked,
 * which is different from tracked but unchanged.
 */
#include "ui/RecordEditorBase.h"

#include "ui/DialogButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ListLookups.h"
#include "core/RecordEdit.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"

namespace corvane {

namespace {

constexpr char kWarningStyle[] = "color: #c00000;";

// Gives an empty string for null and for a widget that is neither a line edit nor a plain text
// edit.
QString TextOf(const QWidget* edit) {
  if (const auto* line = qobject_cast<const QLineEdit*>(edit)) return line->text();
  if (const auto* block = qobject_cast<const QPlainTextEdit*>(edit)) return block->toPlainText();
  return {};
}

QString JoinChars(const std::vector<std::string>& chars) {
  QStringList out;
  for (const std::string& c : chars) out << QString::fromStdString(c);
  return out.join(QChar(0x3001));  // 、
}

}  // namespace

// The first selected row supplies the current record and its name. An empty selection gives a
// default context, which FinishOpening takes as having no record to name in the title.
EditorContext EditorContext::FromList(const ListView& list) {
  EditorContext c;
  const ListSelection selection = list.GetLvSelIndex();
  if (selection.rows.empty()) return c;
  c.SelRowList = selection.rows;
  c.SelRecList = selection.recordIndices();
  c.CurRecIndex = c.SelRecList.front();
  const ListRow& first = list.table().rows.at(static_cast<std::size_t>(selection.rows.front()));
  if (!first.subItems.empty()) c.CurRecName = first.subItems.front();
  return c;
}

RecordEditorBase::RecordEditorBase(const char* objectName, const QString& caption, QWidget* parent, Prompt* prompt)
    : QDialog(parent), prompt_(prompt), body_(new QVBoxLayout) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(caption);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  btnOK_ = buttons.accept;
  btnCancel_ = buttons.reject;
  // Enter belongs to the dialog: it presses 确定 where the dialog has
  // Enter-for-OK and nothing otherwise, whichever button has the focus.
  for (QPushButton* b : {btnOK_, btnCancel_}) b->setAutoDefault(false);
  lblError_ = new QLabel(this);
  lblError_->setObjectName(QStringLiteral("lblError"));
  lblError_->setStyleSheet(QString::fromLatin1(kWarningStyle));
  lblError_->setWordWrap(true);
  // A hidden label takes no room in the layout, so the line between the fields and the buttons
  // appears only once CheckRanges has something to say.
  lblError_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body_);
  layout->addWidget(lblError_);
  layout->addWidget(buttons.box);
  connect(btnOK_, &QPushButton::clicked, this, &RecordEditorBase::btnOKClick);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// An untracked control reads as unmarked here; CheckRanges has to look into marks_ itself to tell
// the two apart.
bool RecordEditorBase::Mark(const QWidget* control) const {
  const auto it = marks_.find(control);
  return it != marks_.end() && it->second;
}

// Resets an existing entry but adds none: a new entry would make an untracked control look
// tracked, and CheckRanges would then skip it as untouched.
void RecordEditorBase::ClearMark(const QWidget* control) {
  const auto it = marks_.find(control);
  if (it != marks_.end()) it->second = false;
}

// Filling the controls also fires their change signals; while bUpdate_ is off these are ignored,
// so showing a record does not mark its fields.
void RecordEditorBase::Changed(const QWidget* control) {
  if (bUpdate_) marks_[control] = true;
}

// The order matters: both checks come before ApplyEdits, so a refused range or a declined question
// leaves the records untouched and the dialog open for correction.
void RecordEditorBase::btnOKClick() {
  if (!CheckRanges()) return;
  if (!ConfirmTexts()) return;
  ApplyEdits();
  accept();
}

// Keeps one entry per edit, the latest range winning, since the same edit is read both on opening
// and on OK. CheckRanges knows only edits noted here, so a field has to be read once before OK is
// pressed.
void RecordEditorBase::NoteRange(QLineEdit* edit, std::int64_t minimum, std::int64_t maximum) {
  for (Range& r : ranges_) {
    if (r.edit == edit) {
      r = {edit, minimum, maximum};
      return;
    }
  }
  ranges_.push_back({edit, minimum, maximum});
}

// Stops at the first invalid edit, in the order the ranges were noted, and leaves it focused with
// its text selected for retyping.
bool RecordEditorBase::CheckRanges() {
  for (const Range& r : ranges_) {
    // A field the user did not touch keeps its value, whatever it holds; a
    // field without change tracking is written as it reads.
    const bool tracked = marks_.count(r.edit) > 0;
    if ((tracked && !Mark(r.edit)) || r.edit->text().isEmpty()) continue;
    // Only the validity counts here, so 0 can stand in for the old value.
    if (EditToValue(r.edit->text().toStdString(), 0, r.minimum, r.maximum).valid) continue;
    const QString field = FieldCaption(r.edit);
    // A negative maximum means no upper bound, so the message then names the minimum alone.
    const QString range = r.maximum >= 0 ? QStringLiteral("%1 到 %2 之间的整数").arg(r.minimum).arg(r.maximum)
                                         : QStringLiteral("不小于 %1 的整数").arg(r.minimum);
    // The three texts are filled in by one arg call, so a "%1" typed by the user is shown as typed
    // and not taken for a placeholder.
    lblError_->setText(QStringLiteral("【%1】的值“%2”无效：必须是%3（留空表示无）。")
                           .arg(field, r.edit->text(), range));
    lblError_->show();
    r.edit->setFocus(Qt::OtherFocusReason);
    r.edit->selectAll();
    return false;
  }
  lblError_->hide();
  return true;
}

// Finds the name the user sees through the label whose buddy is the control, as AddField sets it,
// and falls back to the object name. Trailing colons, full width or ASCII, are cut so the caption
// fits into a sentence.
QString RecordEditorBase::FieldCaption(const QWidget* control) const {
  QString field = control->objectName();
  for (const QLabel* label : findChildren<QLabel*>())
    if (label->buddy() == control) field = label->text();
  while (field.endsWith(QChar(0xFF1A)) || field.endsWith(QLatin1Char(':'))) field.chop(1);
  return field;
}

RecordEditorBase::TextState* RecordEditorBase::FindText(const QWidget* edit) {
  for (TextState& t : texts_)
    if (t.edit == edit) return &t;
  return nullptr;
}

// Does nothing for an edit that TextField has not registered yet. The check also gets the bytes
// the record held on opening, not just the typed text.
void RecordEditorBase::UpdateCounter(const QWidget* edit, const QString& text) {
  const TextState* t = FindText(edit);
  if (!t) return;
  const GameTextCheck check = CheckGameText(text.toStdString(), t->original, static_cast<std::size_t>(t->width), t->cp);
  ShowByteCounter(t->hint, static_cast<int>(check.needed), t->width, check.lost);
}

// Gathers a line for each affected field and asks a single question for all of them. A refusal
// puts the focus on the first of these fields. Fields disabled by Lock are passed over.
bool RecordEditorBase::ConfirmTexts() {
  QStringList lines;
  QWidget* first = nullptr;
  for (const TextState& t : texts_) {
    // Only what OK writes: a changed text in a field open for editing.
    if (!t.edit->isEnabled() || !t.edit->isVisibleTo(this)) continue;
    const QString text = TextOf(t.edit);
    if (text == t.opened) continue;
    const GameTextCheck check = CheckGameText(text.toStdString(), t.original, static_cast<std::size_t>(t.width), t.cp);
    if (check.asTyped()) continue;
    lines << StoredTextLine(FieldCaption(t.edit), check, t.cp);
    if (!first) first = t.edit;
  }
  if (lines.isEmpty()) return true;
  Q_ASSERT(prompt_);
  // Without a prompt the answer counts as no, and the dialog stays open.
  if (prompt_ && ConfirmStoredTexts(*prompt_, lines)) return true;
  first->setFocus(Qt::OtherFocusReason);
  return false;
}

QLineEdit* RecordEditorBase::NumberEdit(const char* name, bool digitFilter, bool marked) {
  QLineEdit* edit = TextEdit(name, marked);
  if (digitFilter) {
    digitEdits_.insert(edit);
    edit->installEventFilter(this);
  }
  return edit;
}

// With `marked` the edit gets a false entry at once, which makes it tracked but unchanged.
// textChanged also fires for setText in code, so after FinishOpening such a call marks the field
// too.
QLineEdit* RecordEditorBase::TextEdit(const char* name, bool marked) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  if (marked) {
    marks_[edit] = false;
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { Changed(edit); });
  }
  return edit;
}

// Counts two bytes to a Chinese character: a width of 15 reads as 15 bytes, 7 characters and 1
// byte over.
QString ByteBudgetText(int width) {
  QString text = QStringLiteral("最多支持%1个字节，即%2个汉字").arg(width).arg(width / 2);
  if (width % 2) text += QStringLiteral("+1个字节");
  return text;
}

// With 18 bytes used of 16, the text shows 18 / 16 and then an excess of 2.
QString ByteCounterText(int count, int width, const std::vector<std::string>& lost) {
  QString text = QStringLiteral("提示：当前使用的字节数：%1 / %2").arg(count).arg(width);
  if (count > width) text += QStringLiteral("，超出字节：%1").arg(count - width);
  if (!lost.empty()) text += QStringLiteral("，没有游戏编码的字符：") + JoinChars(lost);
  return text;
}

void ShowByteCounter(QLabel* label, int count, int width, const std::vector<std::string>& lost) {
  // The characters named may run past the edit's width: the counter wraps
  // rather than cut them off.
  label->setWordWrap(true);
  label->setText(ByteCounterText(count, width, lost));
  // A text that fits still gets the warning colour when some of its characters have no game
  // encoding. The empty style brings back the normal look once both problems are gone.
  const bool bad = count > width || !lost.empty();
  label->setStyleSheet(bad ? QString::fromLatin1(kWarningStyle) : QString());
}

// Needing 20 bytes where 16 fit is reported as cut, even if characters are lost as well; a loss
// alone is reported as saved in another form. With neither problem the line is empty.
QString StoredTextLine(const QString& field, std::size_t needed, std::size_t width,
                       const std::vector<std::string>& lost, const QString& stored) {
  QStringList says;
  if (!lost.empty()) says << QStringLiteral("部分字符没有游戏编码（%1）").arg(JoinChars(lost));
  if (needed > width) says << QStringLiteral("超出容量，需要 %1 字节，容量 %2 字节").arg(needed).arg(width);
  if (says.isEmpty()) return {};
  const QString verb = needed > width ? QStringLiteral("截为") : QStringLiteral("保存为");
  return field + QStringLiteral("：") + says.join(QStringLiteral("，")) + QStringLiteral("，") + verb +
         QStringLiteral("“") + stored + QStringLiteral("”");
}

// Decodes the bytes that would be stored, so the user sees the resulting text and not the one
// typed.
QString StoredTextLine(const QString& field, const GameTextCheck& check, const CodePages& cp) {
  return StoredTextLine(field, check.needed, check.width, check.lost,
                        QString::fromStdString(DecodeGameText(check.stored, cp)));
}

bool ConfirmStoredTexts(Prompt& prompt, const QStringList& lines) {
  if (lines.isEmpty()) return true;
  return prompt.AskOkCancel(QStringLiteral("提示"),
                            QStringLiteral("以下文字不能按输入的样子保存：\n") + lines.join(QLatin1Char('\n')) +
                                QStringLiteral("\n\n仍然这样保存吗？"),
                            Prompt::Icon::Question);
}

// TextField sets either `line` or `block`, and the other stays null; the cast gives both branches
// one type.
QWidget* GameTextField::widget() const { return line ? static_cast<QWidget*>(line) : block; }

QString GameTextField::text() const { return TextOf(widget()); }

// Registers the edit for the counter and for ConfirmTexts; ShowText supplies the record's content
// later. The hint's name comes from the edit's, so "edtName" gets "lblNameHint".
GameTextField RecordEditorBase::TextField(const char* name, int width, bool multiLine, const CodePages& cp) {
  Q_ASSERT(prompt_);  // OK asks before a text is cut or loses characters
  GameTextField f;
  f.width = width;
  QString hintName = QString::fromLatin1(name);
  if (hintName.startsWith(QLatin1String("edt"))) hintName.remove(0, 3);
  f.hint = new QLabel(this);
  f.hint->setObjectName(QStringLiteral("lbl") + hintName + QStringLiteral("Hint"));
  if (multiLine) {
    f.block = new QPlainTextEdit(this);
    f.block->setObjectName(QString::fromLatin1(name));
    f.block->setTabChangesFocus(true);
    QPlainTextEdit* block = f.block;
    marks_[block] = false;
    connect(block, &QPlainTextEdit::textChanged, this, [this, block] {
      Changed(block);
      UpdateCounter(block, block->toPlainText());
    });
  } else {
    // TextEdit has already connected the change mark, so the connection below adds only the
    // counter.
    f.line = TextEdit(name, true);
    QLineEdit* line = f.line;
    connect(line, &QLineEdit::textChanged, this, [this, line](const QString& text) { UpdateCounter(line, text); });
  }
  f.widget()->setToolTip(ByteBudgetText(width));
  texts_.push_back({f.widget(), f.hint, width, cp, {}, {}});
  // Setting an empty text on an empty line edit emits no textChanged, so the counter needs this
  // first value to show anything for a blank field.
  UpdateCounter(f.widget(), QString());
  return f;
}

void RecordEditorBase::ShowText(GameTextField& f, std::span<const std::uint8_t> field, const CodePages& cp) {
  // The original bytes, up to the first zero, must be in place before the text is set: setting it
  // fires UpdateCounter, which checks the text against them.
  if (TextState* t = FindText(f.widget())) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    t->original.assign(field.begin(), end);
  }
  // The field must hold at least one byte, because size() - 1 is unsigned and would wrap around
  // for an empty span.
  const QString text = QString::fromStdString(DecodeGameField(field, field.size() - 1, cp));
  if (f.line) f.line->setText(text);
  if (f.block) f.block->setPlainText(text);
  // What OK compares with: the text as the edit holds it, so an untouched
  // field is never written back.
  f.opened = f.text();
  if (TextState* t = FindText(f.widget())) t->opened = f.opened;
}

void RecordEditorBase::StoreText(const GameTextField& f, std::span<std::uint8_t> field, const CodePages& cp) {
  const std::string text = f.text().toStdString();
  // A 16-byte field with its first zero at index 5 gives 5 stored bytes; without a zero the whole
  // field counts.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  const ByteView stored(field.data(), static_cast<std::size_t>(end - field.begin()));
  const Bytes bytes = EncodeNameField(text, field.size(), cp, stored);
  ApplyNameField(field, bytes, text, f.opened.toStdString(), false, true);
}

// Call it after ShowText, since a later text change would run UpdateCounter and replace the notice
// in the hint. Disabling the edit also takes it out of ConfirmTexts.
void RecordEditorBase::Lock(GameTextField& f) {
  f.widget()->setEnabled(false);
  f.hint->setText(QStringLiteral("多选修改时不能修改"));
  f.hint->setStyleSheet(QString());
}

QComboBox* RecordEditorBase::ComboBox(const char* name, const QStringList& items, bool marked) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  // Adding items to an empty box selects the first one; this starts the box with no choice until a
  // value is shown.
  box->setCurrentIndex(-1);
  box->setFocusPolicy(Qt::StrongFocus);  // no focus from the wheel
  comboBoxes_.insert(box);
  box->installEventFilter(this);
  if (marked) {
    marks_[box] = false;
    // activated: only a choice of the user, never one made in code.
    connect(box, &QComboBox::activated, this, [this, box] { Changed(box); });
  }
  return box;
}

QPushButton* RecordEditorBase::Button(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  // Enter belongs to the dialog: it presses 确定 where the dialog has
  // Enter-for-OK and nothing otherwise, whichever button has the focus.
  button->setAutoDefault(false);
  return button;
}

// Each field takes two grid columns: column 1 puts its label in grid column 2 and its control in
// 3. The buddy link is what FieldCaption searches for.
void RecordEditorBase::AddField(QGridLayout* grid, int row, int column, const QString& label, QWidget* control) {
  auto* caption = new QLabel(label, control->parentWidget());
  caption->setBuddy(control);
  grid->addWidget(caption, row, 2 * column);
  grid->addWidget(control, row, 2 * column + 1);
}

// Call it once, as the last step of opening: it measures and orders the controls already in the
// layout, and a second call would append the record name again.
void RecordEditorBase::FinishOpening(const EditorContext* context) {
  if (context && !context->empty()) {
    const QString shown =
        context->SelRowList.size() == 1 ? QString::fromStdString(context->CurRecName) : QStringLiteral("多选修改");
    setWindowTitle(windowTitle() + QStringLiteral("【") + shown + QStringLiteral("】"));
  }
  // The caption with a long record name must not be cut by the title bar:
  // room for its text (title fonts run larger than the dialog's), the icon
  // and the window buttons.
  constexpr int kTitleBarExtras = 190;
  // A caption 400 pixels wide in the dialog's font asks for 400 * 5 / 4 + 190 = 690 pixels.
  const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + kTitleBarExtras;
  setMinimumWidth(std::max(minimumSizeHint().width(), captionWidth));
  SetTabOrderByLayout();
  bUpdate_ = true;
}

namespace {

// The widgets that take Tab focus inside `layout`, in reading order: a grid
// row by row and column by column, other layouts in their own order.
void CollectTabWidgets(QLayout* layout, QList<QWidget*>& out) {
  // Spacers and widgets without a layout arrive here as null, which ends the recursion.
  if (!layout) return;
  QList<int> order;
  for (int i = 0; i < layout->count(); ++i) order.append(i);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    // A grid lists its items in the order they were added, not by position, hence the sort; items
    // sharing a cell keep their order.
    std::stable_sort(order.begin(), order.end(), [grid](int a, int b) {
      int ra = 0, ca = 0, rb = 0, cb = 0, span = 0;
      grid->getItemPosition(a, &ra, &ca, &span, &span);
      grid->getItemPosition(b, &rb, &cb, &span, &span);
      return ra != rb ? ra < rb : ca < cb;
    });
  }
  for (const int i : order) {
    QLayoutItem* item = layout->itemAt(i);
    if (QWidget* w = item->widget()) {
      // A widget that takes Tab focus is added whole and its insides are not searched; other
      // widgets are treated as containers.
      if (w->focusPolicy() & Qt::TabFocus)
        out.append(w);
      else
        CollectTabWidgets(w->layout(), out);
    } else {
      CollectTabWidgets(item->layout(), out);
    }
  }
}

}  // namespace

void RecordEditorBase::SetTabOrderByLayout() {
  QList<QWidget*> chain;
  CollectTabWidgets(body_, chain);
  // The buttons lie outside body_, so they are added by hand and come last in the chain.
  chain.append(btnOK_);
  chain.append(btnCancel_);
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  // The first field has the focus when the dialog opens, never 确定: a Space
  // typed too early must not write the records.
  chain.front()->setFocus(Qt::OtherFocusReason);
}

void RecordEditorBase::ShowNumber(QLineEdit* edit, std::int64_t value) { edit->setText(QString::number(value)); }

// Noting the range on each read is what lets CheckRanges judge this edit on OK. Text that gives no
// valid value loses its mark, so it does not count as a change by the user.
std::int64_t RecordEditorBase::ReadNumber(QLineEdit* edit, std::int64_t oldValue, std::int64_t minimum,
                                          std::int64_t maximum) {
  NoteRange(edit, minimum, maximum);
  const EditValue v = EditToValue(edit->text().toStdString(), oldValue, minimum, maximum);
  if (!v.valid) ClearMark(edit);
  return v.value;
}

bool RecordEditorBase::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over a combo box the user is not working in scrolls past it:
  // one stray notch must not change a field of every selected record.
  if (event->type() == QEvent::Wheel && comboBoxes_.contains(watched) &&
      !static_cast<QWidget*>(watched)->hasFocus()) {
    event->ignore();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool control = key->modifiers().testFlag(Qt::ControlModifier);
  // Ctrl+Z goes to the last item and Ctrl+X to the first. The key is used up even when the box is
  // empty.
  if (comboBoxes_.contains(watched) && control && (key->key() == Qt::Key_Z || key->key() == Qt::Key_X)) {
    auto* box = static_cast<QComboBox*>(watched);
    if (box->count() > 0) box->setCurrentIndex(key->key() == Qt::Key_Z ? box->count() - 1 : 0);
    return true;
  }
  // Ctrl combinations pass, so copy and paste work. Pasted text is not filtered here, and "1-2"
  // can be typed, so the value as a whole is left to CheckRanges.
  if (digitEdits_.contains(watched) && !control) {
    // Typed characters other than digits and '-' are dropped. Keys that type
    // no printable character (Tab, Esc, Enter, Backspace, Delete, arrows) pass,
    // so the dialog's keyboard habits work in number fields too.
    for (const QChar c : key->text()) {
      const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
      if (c.isPrint() && !allowed) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Enter is kept from QDialog, which would look for a default button to press. A multi-line edit
// uses Enter for a new line before it gets here. Other keys, such as Esc, keep QDialog's handling.
void RecordEditorBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Going through click() runs the same checks as the mouse would.
    if (enterForOk_) btnOK_->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace corvane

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

namespace corvane {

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

RecordEditorBase::RecordEditorBase(const char* objectName, const QString& caption, QWidget* parent)
    : QDialog(parent), body_(new QVBoxLayout) {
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
  lblError_->setStyleSheet(QStringLiteral("color: #c00000;"));
  lblError_->setWordWrap(true);
  lblError_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body_);
  layout->addWidget(lblError_);
  layout->addWidget(buttons.box);
  connect(btnOK_, &QPushButton::clicked, this, &RecordEditorBase::btnOKClick);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool RecordEditorBase::Mark(const QWidget* control) const {
  const auto it = marks_.find(control);
  return it != marks_.end() && it->second;
}

void RecordEditorBase::ClearMark(const QWidget* control) {
  const auto it = marks_.find(control);
  if (it != marks_.end()) it->second = false;
}

void RecordEditorBase::Changed(const QWidget* control) {
  if (bUpdate_) marks_[control] = true;
}

void RecordEditorBase::btnOKClick() {
  if (!CheckRanges()) return;
  ApplyEdits();
  accept();
}

void RecordEditorBase::NoteRange(QLineEdit* edit, std::int64_t minimum, std::int64_t maximum) {
  for (Range& r : ranges_) {
    if (r.edit == edit) {
      r = {edit, minimum, maximum};
      return;
    }
  }
  ranges_.push_back({edit, minimum, maximum});
}

bool RecordEditorBase::CheckRanges() {
  for (const Range& r : ranges_) {
    // A field the user did not touch keeps its value, whatever it holds; a
    // field without change tracking is written as it reads.
    const bool tracked = marks_.count(r.edit) > 0;
    if ((tracked && !Mark(r.edit)) || r.edit->text().isEmpty()) continue;
    if (EditToValue(r.edit->text().toStdString(), 0, r.minimum, r.maximum).valid) continue;
    QString field = r.edit->objectName();
    for (const QLabel* label : findChildren<QLabel*>())
      if (label->buddy() == r.edit) field = label->text();
    const QString range = r.maximum >= 0 ? QStringLiteral("%1 到 %2 之间的整数").arg(r.minimum).arg(r.maximum)
                                         : QStringLiteral("不小于 %1 的整数").arg(r.minimum);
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

QLineEdit* RecordEditorBase::NumberEdit(const char* name, bool digitFilter, bool marked) {
  QLineEdit* edit = TextEdit(name, marked);
  if (digitFilter) {
    digitEdits_.insert(edit);
    edit->installEventFilter(this);
  }
  return edit;
}

QLineEdit* RecordEditorBase::TextEdit(const char* name, bool marked) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  if (marked) {
    marks_[edit] = false;
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { Changed(edit); });
  }
  return edit;
}

QString ByteBudgetText(int width) {
  QString text = QStringLiteral("最多支持%1个字节，即%2个汉字").arg(width).arg(width / 2);
  if (width % 2) text += QStringLiteral("+1个字节");
  return text;
}

QString ByteCounterText(int count, int width) {
  return count <= width ? QStringLiteral("提示：当前使用的字节数：%1").arg(count)
                        : QStringLiteral("提示：当前使用的字节数：%1，超出字节：%2").arg(count).arg(count - width);
}

QWidget* GameTextField::widget() const { return line ? static_cast<QWidget*>(line) : block; }

QString GameTextField::text() const {
  if (line) return line->text();
  return block ? block->toPlainText() : QString();
}

GameTextField RecordEditorBase::TextField(const char* name, int width, bool multiLine, const CodePages& cp) {
  GameTextField f;
  f.width = width;
  QString hintName = QString::fromLatin1(name);
  if (hintName.startsWith(QLatin1String("edt"))) hintName.remove(0, 3);
  f.hint = new QLabel(this);
  f.hint->setObjectName(QStringLiteral("lbl") + hintName + QStringLiteral("Hint"));
  QLabel* hint = f.hint;
  const auto count = [hint, width, cp](const QString& text) {
    hint->setText(ByteCounterText(static_cast<int>(EncodeGameText(text.toStdString(), cp).size()), width));
  };
  if (multiLine) {
    f.block = new QPlainTextEdit(this);
    f.block->setObjectName(QString::fromLatin1(name));
    f.block->setTabChangesFocus(true);
    QPlainTextEdit* block = f.block;
    marks_[block] = false;
    connect(block, &QPlainTextEdit::textChanged, this, [this, block, count] {
      Changed(block);
      count(block->toPlainText());
    });
  } else {
    f.line = TextEdit(name, true);
    connect(f.line, &QLineEdit::textChanged, this, count);
  }
  f.widget()->setToolTip(ByteBudgetText(width));
  count(QString());
  return f;
}

void RecordEditorBase::ShowText(GameTextField& f, std::span<const std::uint8_t> field, const CodePages& cp) {
  const QString text = QString::fromStdString(DecodeGameField(field, field.size() - 1, cp));
  if (f.line) f.line->setText(text);
  if (f.block) f.block->setPlainText(text);
  // What OK compares with: the text as the edit holds it, so an untouched
  // field is never written back.
  f.opened = f.text();
}

void RecordEditorBase::StoreText(const GameTextField& f, std::span<std::uint8_t> field, const CodePages& cp) {
  const std::string text = f.text().toStdString();
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  const ByteView stored(field.data(), static_cast<std::size_t>(end - field.begin()));
  const Bytes bytes = EncodeNameField(text, field.size(), cp, stored);
  ApplyNameField(field, bytes, text, f.opened.toStdString(), false, true);
}

void RecordEditorBase::Lock(GameTextField& f) {
  f.widget()->setEnabled(false);
  f.hint->setText(QStringLiteral("多选修改时不能修改"));
}

QComboBox* RecordEditorBase::ComboBox(const char* name, const QStringList& items, bool marked) {
  auto* box = new QComboBox(this);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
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

void RecordEditorBase::AddField(QGridLayout* grid, int row, int column, const QString& label, QWidget* control) {
  auto* caption = new QLabel(label, control->parentWidget());
  caption->setBuddy(control);
  grid->addWidget(caption, row, 2 * column);
  grid->addWidget(control, row, 2 * column + 1);
}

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
  const int captionWidth = fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + kTitleBarExtras;
  setMinimumWidth(std::max(minimumSizeHint().width(), captionWidth));
  SetTabOrderByLayout();
  bUpdate_ = true;
}

namespace {

// The widgets that take Tab focus inside `layout`, in reading order: a grid
// row by row and column by column, other layouts in their own order.
void CollectTabWidgets(QLayout* layout, QList<QWidget*>& out) {
  if (!layout) return;
  QList<int> order;
  for (int i = 0; i < layout->count(); ++i) order.append(i);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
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
  chain.append(btnOK_);
  chain.append(btnCancel_);
  for (qsizetype i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);
  // The first field has the focus when the dialog opens, never 确定: a Space
  // typed too early must not write the records.
  chain.front()->setFocus(Qt::OtherFocusReason);
}

void RecordEditorBase::ShowNumber(QLineEdit* edit, std::int64_t value) { edit->setText(QString::number(value)); }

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
  if (comboBoxes_.contains(watched) && control && (key->key() == Qt::Key_Z || key->key() == Qt::Key_X)) {
    auto* box = static_cast<QComboBox*>(watched);
    if (box->count() > 0) box->setCurrentIndex(key->key() == Qt::Key_Z ? box->count() - 1 : 0);
    return true;
  }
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

void RecordEditorBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (enterForOk_) btnOK_->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace corvane

/*
 * Lets the user edit a list's search rule and runs that rule against the list. SearchLv hands the
 * list's own rule to the dialog by reference, so what OK stores is what the search reads next and
 * what a repeated search reuses. The row matching itself is done by FindSearchRows; SearchLv turns
 * its result into a selection, a message or a status text.
 */
#include "ui/TfrmSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "core/SearchRule.h"
#include "ui/DialogButtons.h"

namespace corvane {

namespace {

QCheckBox* MakeCheckBox(const char* name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}


}  // namespace

// Members are initialised in the header's order, so buttons_ must stay declared before btnOK_ and
// btnCancel_, which are copied from it.
TfrmSearch::TfrmSearch(TSearchRule& rule, const QStringList& columns, QWidget* parent)
    : QDialog(parent),
      rule_(rule),
      cbbType_(new QComboBox(this)),
      edtText_(new QLineEdit(this)),
      chkVague_(MakeCheckBox("chkVague", QStringLiteral("模糊查找"), this)),
      chkCapslook_(MakeCheckBox("chkCapslook", QStringLiteral("匹配大小写"), this)),
      chkSelFind_(MakeCheckBox("chkSelFind", QStringLiteral("在选定项中查找"), this)),
      chkSelAllFind_(MakeCheckBox("chkSelAllFind", QStringLiteral("查找所有满足条件的项目"), this)),
      buttons_(MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"))),
      btnOK_(buttons_.accept),
      btnCancel_(buttons_.reject) {
  setObjectName(QStringLiteral("frmSearch"));
  setWindowTitle(QStringLiteral("查找"));
  cbbType_->setObjectName(QStringLiteral("cbbType"));
  edtText_->setObjectName(QStringLiteral("edtText"));
  // The filter sees key presses before the combo box does, which lets eventFilter claim Ctrl+Z and
  // Ctrl+X.
  cbbType_->installEventFilter(this);

  auto* fields = new QGridLayout;
  auto* lblType = new QLabel(QStringLiteral("查找选项："), this);
  auto* lblText = new QLabel(QStringLiteral("查找目标："), this);
  lblType->setBuddy(cbbType_);
  lblText->setBuddy(edtText_);
  fields->addWidget(lblType, 0, 0);
  fields->addWidget(cbbType_, 0, 1);
  fields->addWidget(lblText, 1, 0);
  fields->addWidget(edtText_, 1, 1);
  fields->setColumnStretch(1, 1);

  auto* options = new QGridLayout;
  options->addWidget(chkVague_, 0, 0);
  options->addWidget(chkCapslook_, 0, 1);
  options->addWidget(chkSelFind_, 1, 0);
  options->addWidget(chkSelAllFind_, 1, 1);



  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(options);
  layout->addWidget(buttons_.box);
  setMinimumWidth(360);

  // Enter is the dialog's, not the focused button's: it always means 确定.
  for (QPushButton* b : {btnOK_, btnCancel_}) b->setAutoDefault(false);
  connect(btnOK_, &QPushButton::clicked, this, &TfrmSearch::btnOKClick);
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // Runs last because it fills the widgets created above from the rule.
  FormShow(columns);
}

void TfrmSearch::FormShow(const QStringList& columns) {
  cbbType_->addItems(columns);
  // A remembered column the list does not have falls back to the second one
  // (the first after the caption), or the only one of a one-column list.
  int item = rule_.Index;
  // With three columns a stored 5 becomes 1; with one column it becomes 1 here and then 0 on the
  // next line, which also turns a negative index into 0.
  if (item >= cbbType_->count()) item = 1;
  if (item >= cbbType_->count() || item < 0) item = 0;
  cbbType_->setCurrentIndex(item);
  edtText_->setText(QString::fromStdString(rule_.Str));
  chkVague_->setChecked(rule_.bVague);
  chkCapslook_->setChecked(rule_.bCapslook);
  chkSelFind_->setChecked(rule_.bSelFind);
  chkSelAllFind_->setChecked(rule_.bSelAllFind);
}

// Writes straight into the caller's rule, and does so before accept() so that the values are in
// place when exec() returns.
void TfrmSearch::btnOKClick() {
  // currentIndex() is -1 for an empty combo box; the stored index never goes below 0.
  rule_.Index = std::max(0, cbbType_->currentIndex());
  rule_.Str = edtText_->text().toStdString();
  rule_.bVague = chkVague_->isChecked();
  rule_.bCapslook = chkCapslook_->isChecked();
  rule_.bSelFind = chkSelFind_->isChecked();
  rule_.bSelAllFind = chkSelAllFind_->isChecked();
  accept();
}

void TfrmSearch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edtText_->setFocus();
}

// Clicking the button in code takes the same path as the mouse, through btnOKClick. Other keys go
// on to QDialog, where Escape cancels.
void TfrmSearch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    btnOK_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Ctrl+Z jumps to the last column and Ctrl+X to the first while the column box has the focus.
// Returning true keeps the combo box from handling the key as well.
bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cbbType_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers().testFlag(Qt::ControlModifier) && cbbType_->count() > 0) {
      if (key->key() == Qt::Key_Z) {
        cbbType_->setCurrentIndex(cbbType_->count() - 1);
        return true;
      }
      if (key->key() == Qt::Key_X) {
        cbbType_->setCurrentIndex(0);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The early returns of -1 leave the list's selection and search memory as they were.
int SearchLv(ListView& list, bool findNext) {
  if (list.rowCount() == 0) return -1;
  QStringList columns;
  for (const ListColumn& column : list.table().columns) columns << QString::fromStdString(column.caption);
  if (columns.isEmpty()) return -1;

  // A reference, not a copy: the dialog's changes must reach the list's rule, since a findNext
  // call skips the dialog and searches with whatever is stored there.
  TSearchRule& rule = list.searchRule();
  if (!findNext) {
    TfrmSearch dialog(rule, columns, list.window());
    if (dialog.exec() != QDialog::Accepted) return -1;
  }

  // The selected positions are read before selectFoundRows replaces the selection.
  const std::vector<int> found = FindSearchRows(list.table(), rule, list.selectedRowPositions(), findNext);
  if (found.empty()) {
    list.prompt().Message(QStringLiteral("提示"), QStringLiteral("没有找到搜索项。"), Prompt::Icon::Information);
  } else {
    list.selectFoundRows(found);
    // How many rows of the whole list match, whichever of them was selected.
    TSearchRule every = rule;
    // Changed on the copy only, so the user's options survive. If a search selects one row and
    // seven rows match in the whole list, the status shows 7 while the function returns 1.
    every.bSelFind = false;
    every.bSelAllFind = true;
    const std::size_t matches = FindSearchRows(list.table(), every, {}, false).size();
    emit list.selectionStatus(QStringLiteral("匹配：%1行").arg(matches));
  }
  // Reached after a search without a hit too, but not after a cancelled dialog.
  list.setSearchMemory(rule.Index, rule.Str);
  return static_cast<int>(found.size());
}

}  // namespace corvane

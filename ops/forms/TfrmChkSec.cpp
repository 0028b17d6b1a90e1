/*
 * Builds a window with a checkable list of findings and runs the scenario check into it on
 * request. The double click and the popup both go through ChooseCurrent, which turns the current
 * row into a general id with GeneralAt and emits generalChosen; showing or editing the general is
 * left to the receiver. The list is not refreshed when the model changes, so its rows describe the
 * data as it stood at the last check.
 */
#include "ops/forms/TfrmChkSec.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ops/ScenarioCheck.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListModel.h"
#include "core/ListRules.h"
#include "ui/ListView.h"

namespace corvane {

// Qt::Window keeps this a separate top-level window even when it has a parent.
TfrmChkSec::TfrmChkSec(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent) : QWidget(parent, Qt::Window), model_(model),
      app_(app) {
  setObjectName(QStringLiteral("frmChkSec"));
  setWindowTitle(QStringLiteral("剧本错误检测"));
  resize(760, 480);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(6, 6, 6, 0);
  auto* btnChk = new QPushButton(QStringLiteral("错误检测"), this);
  btnChk->setObjectName(QStringLiteral("btnChk"));
  auto* btnClear = new QPushButton(QStringLiteral("清空列表"), this);
  btnClear->setObjectName(QStringLiteral("btnClear"));
  connect(btnChk, &QPushButton::clicked, this, &TfrmChkSec::btnChkClick);
  connect(btnClear, &QPushButton::clicked, this, &TfrmChkSec::btnClearClick);
  top->addWidget(btnChk);
  top->addWidget(btnClear);
  top->addStretch(1);
  layout->addLayout(top);

  lvInfo_ = new ListView(prompt, app_.searchRule, this);
  lvInfo_->setObjectName(QStringLiteral("lvInfo"));
  lvInfo_->listModel()->setCheckable(true);
  // An empty table that still carries the columns, so the headings stand before the first check.
  lvInfo_->setTable({CheckColumns(), {}});
  layout->addWidget(lvInfo_, 1);
  connect(lvInfo_, &QAbstractItemView::doubleClicked, this, [this] { ChooseCurrent(false); });
  auto* popup = new QMenu(this);
  popup->setObjectName(QStringLiteral("pmInfo"));
  QAction* show = popup->addAction(QStringLiteral("在武将列表中显示"));
  show->setObjectName(QStringLiteral("mniShowFinding"));
  connect(show, &QAction::triggered, this, [this] { ChooseCurrent(false); });
  QAction* edit = popup->addAction(QStringLiteral("修改此武将…"));
  edit->setObjectName(QStringLiteral("mniEditFinding"));
  connect(edit, &QAction::triggered, this, [this] { ChooseCurrent(true); });
  popup->addSeparator();
  auto* standard = new ListPopupActions(this);
  popup->addActions({standard->selectAllAction(), standard->invertAction(), standard->copyAction()});
  lvInfo_->setPopupMenu(popup, standard);
  // Both entries need a row that names a general, so they are set again for the current row each
  // time the popup opens.
  connect(popup, &QMenu::aboutToShow, this, [this, show, edit] {
    const bool one = GeneralAt(lvInfo_->currentIndex().row()) >= 0;
    show->setEnabled(one);
    edit->setEnabled(one);
  });

  auto* lbl1 = new QLabel(QStringLiteral("注：主要根据剧本中的武将身份进行部分错误检测。"), this);
  lbl1->setObjectName(QStringLiteral("lbl1"));
  lbl1->setContentsMargins(6, 2, 6, 2);
  layout->addWidget(lbl1);

  auto* bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("stat1"));
  stat1_ = new QLabel(bar);
  stat1_->setObjectName(QStringLiteral("stat1Panel0"));
  stat1_->setMinimumWidth(250);
  bar->addWidget(stat1_);
  layout->addWidget(bar);

  // rect() starts at 0,0, so its centre is half the window's size. On a free area of 1920x1040 at
  // 0,0 the 760x480 window goes to 580,280.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmChkSec::btnChkClick() {
  const DataModel& m = model_;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return;
  lvInfo_->setTable(CheckFindingsToLst(CheckScenario(m, app_.names.cp)));
  stat1_->setText(QStringLiteral("行数：%1").arg(lvInfo_->rowCount()));
}

void TfrmChkSec::btnClearClick() { lvInfo_->setTable({CheckColumns(), {}}); }

// The id is read from the text in cell 1 of the row. A row outside the table, a missing cell and a
// value outside 0 to INT32_MAX give -1; with no current row the index has row -1 and ends the same
// way.
int TfrmChkSec::GeneralAt(int row) const {
  if (row < 0 || row >= lvInfo_->rowCount()) return -1;
  const std::string* id = LvCell(lvInfo_->table().rows[static_cast<std::size_t>(row)], 1);
  if (!id) return -1;
  const std::int64_t value = LvTextToInt(*id, -1);
  return value >= 0 && value <= INT32_MAX ? static_cast<int>(value) : -1;
}

void TfrmChkSec::ChooseCurrent(bool edit) {
  const int id = GeneralAt(lvInfo_->currentIndex().row());
  if (id >= 0) emit generalChosen(id, edit);
}

}  // namespace corvane

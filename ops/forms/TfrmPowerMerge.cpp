/*
 * Offers the forces twice, in a combo box for the target and in a checkable list for the sources,
 * and merges the ticked ones into the target. The constructor fills both through FormShow; a
 * successful merge fills them again through ShowForces, so that several merges can follow one
 * another. The model is changed directly, and changed_ records that a merge went through.
 */
#include "ops/forms/TfrmPowerMerge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ops/OpsError.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmPowerMerge::TfrmPowerMerge(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model),
      app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("frmPowerMerge"));
  setWindowTitle(QStringLiteral("势力合并"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setFixedSize(520, 440);  // a fixed border: the dialog is not resized
  auto* layout = new QVBoxLayout(this);

  auto* target = new QHBoxLayout;
  target->addWidget(new QLabel(QStringLiteral("目标势力："), this));
  cbbPower_ = new QComboBox(this);
  cbbPower_->setObjectName(QStringLiteral("cbbPower"));
  cbbPower_->setMinimumWidth(200);
  target->addWidget(cbbPower_);
  target->addStretch(1);
  layout->addLayout(target);

  auto* grp1 = new QGroupBox(QStringLiteral("参与合并的势力"), this);
  grp1->setObjectName(QStringLiteral("grp1"));
  auto* grpLayout = new QVBoxLayout(grp1);
  lvPower_ = new ListView(prompt_, app_.searchRule, grp1);
  lvPower_->setObjectName(QStringLiteral("lvPower"));
  lvPower_->setSortStyle(ListSortStyle::SortLst);
  lvPower_->listModel()->setCheckable(true);
  grpLayout->addWidget(lvPower_);
  layout->addWidget(grp1, 1);

  auto* bottom = new QHBoxLayout;
  chkSelAll_ = new QCheckBox(QStringLiteral("全选"), this);
  chkSelAll_->setObjectName(QStringLiteral("chkSelAll"));
  chkMCorps_ = new QCheckBox(QStringLiteral("合并为一个军团"), this);
  chkMCorps_->setObjectName(QStringLiteral("chkMCorps"));
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("合并"), QStringLiteral("关闭"));
  QPushButton* btnOK = buttons.accept;
  QPushButton* btnCancel = buttons.reject;
  // An auto-default button becomes the dialog's default when it takes the focus; both buttons opt
  // out of that.
  btnOK->setAutoDefault(false);
  btnCancel->setAutoDefault(false);
  bottom->addWidget(chkSelAll_);
  bottom->addWidget(chkMCorps_);
  bottom->addStretch(1);
  bottom->addWidget(buttons.box);
  layout->addLayout(bottom);

  // clicked is emitted for the user's click but not for setChecked, so the untick in ShowForces
  // does not run chkSelAllClick.
  connect(chkSelAll_, &QCheckBox::clicked, this, &TfrmPowerMerge::chkSelAllClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmPowerMerge::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FormShow();
}

void TfrmPowerMerge::FormShow() {
  changed_ = false;
  ShowForces();
}

// The forces with their counts as the data now stands: after a merge the
// merged forces are gone and the target's counts have grown.
void TfrmPowerMerge::ShowForces() {
  const DataModel& m = model_;
  const int mode = m.SecMode;
  // The target is remembered by its force number and not by its row, since rows move up when
  // merged forces drop out.
  const QVariant kept = cbbPower_->currentData();
  cbbPower_->clear();
  for (const PowerChoice& c : PowerChoices(m, mode, app_.names.cp))
    cbbPower_->addItem(QStringLiteral("%1:%2").arg(c.force).arg(Q(c.rulerName)), c.force);
  // Adding the first item to an empty combo box selects it, so the index has to be set again: to
  // the kept force, or to -1 if none was chosen or it is no longer listed. At -1 btnOKClick
  // returns without merging.
  cbbPower_->setCurrentIndex(kept.isValid() ? cbbPower_->findData(kept) : -1);
  GetPowerStatis(statis_, m, mode);
  lvPower_->setTable(GetPowerToLst(statis_, m, mode, app_.names.cp));
  chkSelAll_->setChecked(false);
}

void TfrmPowerMerge::chkSelAllClick() { lvPower_->listModel()->setAllChecked(chkSelAll_->isChecked()); }

void TfrmPowerMerge::btnOKClick() {
  if (cbbPower_->currentIndex() < 0) return;
  const int target = cbbPower_->currentData().toInt();
  DataModel& m = model_;
  // A force merged away while the dialog stayed open is still offered; it,
  // and any target without a ruler in the general table, is refused here.
  if (const std::string why = MergeTargetRefusal(m, m.SecMode, target); !why.empty())
    return prompt_.Message(QStringLiteral("错误"), Q(why), Prompt::Icon::Warning);
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要进行势力合并？"), Prompt::Icon::Question))
    return;
  // A source is a ticked row, and its number is parsed from the first sub-item: "12" adds 12. As
  // the number comes from the row's own text, the order of the rows does not matter.
  std::vector<int> sources;
  const ListModel& rows = *lvPower_->listModel();
  for (int r = 0; r < rows.rowCount(); ++r)
    if (rows.isChecked(r) && !rows.row(r).subItems.empty()) sources.push_back(std::stoi(rows.row(r).subItems[0]));
  if (sources.empty())
    return prompt_.Message(QStringLiteral("提示"), QStringLiteral("没有勾选要并入目标势力的势力。"),
                           Prompt::Icon::Information);
  // A merge that throws is reported and ends here, with changed_ as it was and the lists not read
  // again.
  try {
    MergeForces(m, m.SecMode, target, sources, chkMCorps_->isChecked());
  } catch (const std::exception& e) {
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Warning);
  }
  changed_ = true;
  // Runs before the message, so that the new counts already stand behind it.
  ShowForces();
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("势力合并完成！"), Prompt::Icon::Information);
}

}  // namespace corvane

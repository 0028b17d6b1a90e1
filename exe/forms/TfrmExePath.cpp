/*
 * Switches five code patches in the shared ExeData on or off, with one check box for each. The
 * index of a box is also the patch number given to kPatchSwitches, GetPatchState and SetPatch.
 * States are read once, at the end of construction, and the switches are written only on OK.
 */
#include "exe/forms/TfrmExePath.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "exe/ExeTexts.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmExePath::TfrmExePath(ExeData& exe, QWidget* parent) : QDialog(parent), exe_(exe) {
  setObjectName(QStringLiteral("frmExePath"));
  setWindowTitle(QStringLiteral("Exe补丁"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("古武将与新武将相关"), this);
  group->setObjectName(QStringLiteral("grpGen"));
  auto* groupLayout = new QVBoxLayout(group);
  // Must stay in the order of kPatchSwitches, since both are indexed by i.
  const char* names[] = {"chkGenState", "chkGenLimit", "chkLoyal", "chkEndYear", "chkEditGen"};
  for (std::size_t i = 0; i < checks_.size(); ++i) {
    checks_[i] = new QCheckBox(QString::fromUtf8(kPatchSwitches[i].caption), this);
    checks_[i]->setObjectName(QString::fromUtf8(names[i]));
    (i < 3 ? groupLayout : layout)->addWidget(checks_[i]);
    // Boxes 0 to 2 go into the group, 3 and 4 directly into the dialog. Adding the group during
    // the first pass puts it above those two.
    if (i == 0) layout->addWidget(group);
  }
  checks_[0]->setToolTip(QStringLiteral("主要针对游戏中编辑与制作新武将时，身体重置为死亡的问题。"));
  checks_[4]->setToolTip(QStringLiteral("剧本开局时反映编辑武将设置，勾选为无效"));
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"));
  QPushButton* ok = buttons.accept;
  QPushButton* cancel = buttons.reject;
  ok->setDefault(true);
  layout->addWidget(buttons.box);
  connect(ok, &QPushButton::clicked, this, &TfrmExePath::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormShow();
}

void TfrmExePath::FormShow() {
  (void)RestorePatchBlocks(exe_);
  // Runs after the blocks are restored, so the states reflect the restored bytes.
  for (std::size_t i = 0; i < checks_.size(); ++i) {
    const PatchState s = GetPatchState(exe_, static_cast<int>(i));
    checks_[i]->setChecked(s == PatchState::On);
    checks_[i]->setEnabled(s != PatchState::Unknown);
  }
}

void TfrmExePath::btnOKClick() {
  // A disabled box stands for an Unknown patch and is shown unticked. Without this test, OK would
  // ask SetPatch to switch that patch off.
  for (std::size_t i = 0; i < checks_.size(); ++i)
    if (checks_[i]->isEnabled()) SetPatch(exe_, static_cast<int>(i), checks_[i]->isChecked());
  accept();
}

}  // namespace corvane

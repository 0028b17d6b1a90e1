/*
 * Copies whole tables from another global scenario file into the open model's Lq7_ScenarioInfo.
 * Captions, check boxes and the flags given to ImportScenarioTables are tied together by index
 * alone, so their order must stay the same throughout. An import can be repeated while the dialog
 * is open; changed_ is set by the first one that completes and is not cleared again.
 */
#include "exchange/forms/TfrmScenarioImport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/ScenarioImport.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmScenarioImport::TfrmScenarioImport(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model),
      app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("TfrmScenarioImport"));
  setWindowTitle(QStringLiteral("Scenario剧本导入"));

  auto* fileRow = new QHBoxLayout;
  edtFile_ = new QLineEdit(this);
  edtFile_->setObjectName(QStringLiteral("edtFile"));
  auto* choose = new QPushButton(QStringLiteral("..."), this);
  choose->setObjectName(QStringLiteral("edtFileButton"));
  connect(choose, &QPushButton::clicked, this, &TfrmScenarioImport::btnFileClick);
  fileRow->addWidget(new QLabel(QStringLiteral("选择文件："), this));
  fileRow->addWidget(edtFile_, 1);
  fileRow->addWidget(choose);

  auto* group = new QGroupBox(QStringLiteral("导入选项"), this);
  group->setObjectName(QStringLiteral("grpOptions"));
  auto* grid = new QGridLayout(group);
  // `names` is indexed without a check and must supply a caption for each of the 15 boxes.
  const auto names = ScenarioTableNames();
  for (std::size_t t = 0; t < tables_.size(); ++t) {
    tables_[t] = new QCheckBox(QString::fromUtf8(names[t]), group);
    tables_[t]->setObjectName(QStringLiteral("chkTable%1").arg(t));
    tables_[t]->setChecked(true);
    // Five boxes to a row: table 7 lands in row 1, column 2.
    grid->addWidget(tables_[t], static_cast<int>(t) / 5, static_cast<int>(t) % 5);
  }
  chkAll_ = new QCheckBox(QStringLiteral("全选"), group);
  chkAll_->setObjectName(QStringLiteral("chkAll"));
  chkAll_->setChecked(true);
  connect(chkAll_, &QCheckBox::clicked, this, &TfrmScenarioImport::chkAllClick);
  // The 15 boxes fill rows 0 to 2, so row 3 is the first free one; with more tables this number
  // has to grow.
  grid->addWidget(chkAll_, 3, 0);

  const DialogButtons row = MakeDialogButtons(this, QStringLiteral("导入"), QStringLiteral("关闭"), "btnImport", "btnClose");
  QPushButton* import = row.accept;
  QPushButton* close = row.reject;
  connect(import, &QPushButton::clicked, this, &TfrmScenarioImport::btnImportClick);
  // Closing counts as accept even if nothing was imported, so a caller learns about new data from
  // Changed() and not from the dialog's result.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(row.box);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fileRow);
  layout->addWidget(group);
  layout->addLayout(buttons);
}

void TfrmScenarioImport::btnFileClick() {
  if (auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7Scenario剧本文件"),
                                   QStringLiteral("岚川纪7Scenario文件|Scenario*.lq7"), {}))
    edtFile_->setText(*file);
}

void TfrmScenarioImport::chkAllClick() {
  // This works one way: unticking a single table later leaves 全选 as it was.
  for (QCheckBox* c : tables_) c->setChecked(chkAll_->isChecked());
}

void TfrmScenarioImport::btnImportClick() {
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要导入剧本数据？"))) return;
  std::array<bool, 15> ticked{};
  // The flags are taken after the question is confirmed, in the same index order as the boxes were
  // made.
  for (std::size_t t = 0; t < ticked.size(); ++t) ticked[t] = tables_[t]->isChecked();
  TableImportResult r;
  try {
    // The tables go straight into the open model, not into a copy.
    r = ImportScenarioTables(model_.Lq7_ScenarioInfo,
                             ToPath(edtFile_->text().trimmed()), ticked);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  // Any other status only shows its message and leaves changed_ alone, so an earlier successful
  // import still counts.
  if (r.status == TableImportStatus::kDone) changed_ = true;
  prompt_.Message(QStringLiteral("提示"), QString::fromStdString(TableImportMessage(r)), Prompt::Icon::Information);
}

}  // namespace corvane

/*
 * Lets the user pick a scenario file and turns its city data into the move-turn table of the
 * shared ExeData. The path lives in the line edit, whether it came from the file prompt, SetFile
 * or typing, and is read only when the OK button is clicked. The question, the file check and the
 * reading all come before the calculation, so a refused file leaves the table as it was.
 */
#include "exe/forms/TfrmCalcCityMove.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "exe/BaseGraph.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

TfrmCalcCityMove::TfrmCalcCityMove(ExeData& exe, Prompt& prompt, QWidget* parent)
    : QDialog(parent), exe_(exe), prompt_(prompt) {
  setObjectName(QStringLiteral("frmCalcCityMove"));
  setWindowTitle(QStringLiteral("计算城市移动回合"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* btnSourF = new QPushButton(QStringLiteral("选择文件："), this);
  btnSourF->setObjectName(QStringLiteral("btnSourF"));
  edtFile_ = new QLineEdit(this);
  edtFile_->setObjectName(QStringLiteral("edtSourF"));
  edtFile_->setMinimumWidth(320);
  row->addWidget(btnSourF);
  row->addWidget(edtFile_, 1);
  layout->addLayout(row);
  const DialogButtons buttons = MakeDialogButtons(this, QStringLiteral("生成"), QStringLiteral("关闭"));
  QPushButton* ok = buttons.accept;
  QPushButton* close = buttons.reject;
  layout->addWidget(buttons.box);
  connect(btnSourF, &QPushButton::clicked, this, [this] {
    const auto file = prompt_.OpenFile(QStringLiteral("选择岚川纪7Scenario剧本文件"),
                                       QStringLiteral("岚川纪7Scenario文件|Scenario*.lq7"), edtFile_->text());
    if (file) SetFile(*file);
  });
  connect(ok, &QPushButton::clicked, this, &TfrmCalcCityMove::btnOKClick);
  // Closing accepts instead of rejecting: a result goes into exe_ as soon as it is calculated, so
  // there is nothing left to cancel here.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmCalcCityMove::SetFile(const QString& path) { edtFile_->setText(path); }

void TfrmCalcCityMove::btnOKClick() {
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否计算城市移动回合？"), Prompt::Icon::Question))
    return;
  const std::filesystem::path file = ToPath(edtFile_->text());
  std::error_code ec;
  // The path may be typed by hand, so it is checked again here. The error_code overload returns
  // false on a failed query instead of throwing, which leads to the same message as a missing
  // file.
  if (edtFile_->text().isEmpty() || !std::filesystem::is_regular_file(file, ec)) {
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("文件不存在，无法导入！"), Prompt::Icon::Information);
    return;
  }
  std::optional<std::array<TLq7S_CityInfo, kExeCityCount>> cities;
  try {
    cities = ReadCityMoveSource(file);
  } catch (const std::exception&) {
    cities.reset();  // a damaged file is refused like a wrong-kind one
  }
  if (!cities) {
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("读取文件失败，无法导入！"), Prompt::Icon::Information);
    return;
  }
  // Reached only with a complete set of kExeCityCount cities. The dialog stays open afterwards, so
  // another file can be calculated.
  CalcCityMove(*cities, exe_.Lq7CityMove);
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("城市移动回合计算完成！"), Prompt::Icon::Information);
}

}  // namespace corvane

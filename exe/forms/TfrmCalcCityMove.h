#pragma once
// 计算城市移动回合: the move turns between cities from a global scenario's
// city neighbours.

#include <QDialog>

#include "exe/ExeData.h"

class QLineEdit;

namespace corvane {

class Prompt;

class TfrmCalcCityMove final : public QDialog {
  Q_OBJECT

 public:
  TfrmCalcCityMove(ExeData& exe, Prompt& prompt, QWidget* parent = nullptr);

  /// The file that 生成 reads (what 选择文件 sets).
  void SetFile(const QString& path);
  void btnOKClick();

 private:
  ExeData& exe_;
  Prompt& prompt_;
  QLineEdit* edtFile_;
};

}  // namespace corvane

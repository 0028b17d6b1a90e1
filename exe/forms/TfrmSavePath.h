#pragma once
// 游戏保存路径: the folder and path where the game keeps its saves.

#include <QDialog>

#include "core/GameText.h"
#include "exe/ExeData.h"

class QLabel;
class QLineEdit;

namespace corvane {

class TfrmSavePath final : public QDialog {
  Q_OBJECT

 public:
  TfrmSavePath(ExeData& exe, const CodePages& cp, QWidget* parent = nullptr);

 private:
  void UpdateCounter();
  void btnOKClick();

  ExeData& exe_;
  CodePages cp_;
  QLineEdit* edtText_;
  QLineEdit* edtPathDir_;
  QLabel* lblHint_;
};

}  // namespace corvane

#pragma once
// 游戏保存路径: the folder and path where the game keeps its saves.

#include <QDialog>

#include "core/GameText.h"
#include "exe/ExeData.h"

class QLabel;
class QLineEdit;

namespace corvane {

class Prompt;

class TfrmSavePath final : public QDialog {
  Q_OBJECT

 public:
  /// OK asks through `prompt` before a path that is cut or loses characters is stored.
  TfrmSavePath(ExeData& exe, const CodePages& cp, Prompt& prompt, QWidget* parent = nullptr);

 private:
  void UpdateCounter();
  void btnOKClick();

  ExeData& exe_;
  CodePages cp_;
  Prompt& prompt_;
  QLineEdit* edtText_;
  QLineEdit* edtPathDir_;
  QLabel* lblHint_;
};

}  // namespace corvane

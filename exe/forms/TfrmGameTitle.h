#pragma once
// 游戏标题: the game's title, read as BIG5 or GB2312 and stored as either.

#include <QDialog>
#include <string>

#include "core/GameText.h"
#include "exe/ExeRecords.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class Prompt;

class TfrmGameTitle final : public QDialog {
  Q_OBJECT

 public:
  /// `choice` is the remembered 保存为简体字 (255 before the first use); OK updates it.
  /// OK asks through `prompt` before a title that is cut or loses characters is stored.
  TfrmGameTitle(TLq7Title& title, int& choice, Prompt& prompt, QWidget* parent = nullptr);

 private:
  void ShowStored(bool asBig5);
  [[nodiscard]] Bytes Encoded(const std::string& text) const;
  void UpdateCounter();
  void btnOKClick();

  TLq7Title& title_;
  int& choice_;
  Prompt& prompt_;
  QLineEdit* edtText_;
  QLabel* lblHint_;
  QPushButton* btnJ_;
  QPushButton* btnF_;
  QCheckBox* chkJF_;
};

}  // namespace corvane

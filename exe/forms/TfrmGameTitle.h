#pragma once
// 游戏标题: the game's title, read as BIG5 or GB2312 and stored as either.

#include <QDialog>

#include "exe/ExeRecords.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class TfrmGameTitle final : public QDialog {
  Q_OBJECT

 public:
  /// `choice` is the remembered 保存为简体字 (255 before the first use); OK updates it.
  TfrmGameTitle(TLq7Title& title, int& choice, QWidget* parent = nullptr);

 private:
  void ShowStored(bool asBig5);
  void UpdateCounter();
  void btnOKClick();

  TLq7Title& title_;
  int& choice_;
  QLineEdit* edtText_;
  QLabel* lblHint_;
  QPushButton* btnJ_;
  QPushButton* btnF_;
  QCheckBox* chkJF_;
};

}  // namespace corvane

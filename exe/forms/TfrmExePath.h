#pragma once
// Exe补丁: five code patches switched on or off; a switch whose bytes match
// neither state cannot be switched.

#include <QDialog>
#include <array>

#include "exe/ExeData.h"

class QCheckBox;

namespace corvane {

class TfrmExePath final : public QDialog {
  Q_OBJECT

 public:
  /// Opening restores the NOP-filled blocks in `exe` (kept even when cancelled).
  explicit TfrmExePath(ExeData& exe, QWidget* parent = nullptr);

 private:
  void FormShow();
  void btnOKClick();

  ExeData& exe_;
  std::array<QCheckBox*, 5> checks_{};
};

}  // namespace corvane

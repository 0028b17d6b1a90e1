#pragma once
// 势力合并: the forces with a ruler and their corps, cities and generals;
// the ticked forces are merged into the chosen target by ops/PowerMerge.
// Created for each use; the caller reloads its lists after it closes.

#include <QDialog>

#include "ops/PowerMerge.h"

class QCheckBox;
class QComboBox;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
struct DataModel;

class TfrmPowerMerge final : public QDialog {
  Q_OBJECT

 public:
  TfrmPowerMerge(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  /// Whether a merge took place while the dialog was open.
  [[nodiscard]] bool Changed() const { return changed_; }

  void btnOKClick();
  void chkSelAllClick();

 private:
  void FormShow();
  void ShowForces();

  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  TLq7Statis statis_;
  bool changed_ = false;
  QComboBox* cbbPower_ = nullptr;
  ListView* lvPower_ = nullptr;
  QCheckBox* chkSelAll_ = nullptr;
  QCheckBox* chkMCorps_ = nullptr;
};

}  // namespace corvane

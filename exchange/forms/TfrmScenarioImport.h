#pragma once
// Scenario剧本导入 with a global scenario open: chosen whole tables of another
// global scenario file copied into the open one. Created for each use;
// Changed() tells the main window whether tables were replaced.

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

namespace corvane {

class Prompt;
struct AppContext;
struct DataModel;

class TfrmScenarioImport final : public QDialog {
  Q_OBJECT

 public:
  TfrmScenarioImport(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  [[nodiscard]] bool Changed() const { return changed_; }

  void btnFileClick();
  void chkAllClick();
  void btnImportClick();

 private:
  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  bool changed_ = false;
  QLineEdit* edtFile_ = nullptr;
  QCheckBox* chkAll_ = nullptr;
  std::array<QCheckBox*, 15> tables_{};
};

}  // namespace corvane

#pragma once
// 导入Excel表格数据: loads the first sheet of a workbook into a row list, lets
// the user set each row's target general, choose the columns and tick rows,
// and imports them through exchange/GenImport. Created for each use of
// 导入Excel数据; the main window refreshes its general list after an import.

#include <QDialog>

#include "exchange/GenImport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
struct DataModel;

class TfrmExcelToImp final : public QDialog {
  Q_OBJECT

 public:
  TfrmExcelToImp(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  /// Whether an import took place while the dialog was open.
  [[nodiscard]] bool Imported() const { return imported_; }
  /// The loaded rows, with their targets and ticks as the list shows them.
  [[nodiscard]] const ImportList& Rows() const { return list_; }

  /// Loads `file` as the button of btnFile does after its file dialog.
  void LoadFile(const QString& file);

  void btnFileClick();
  void btnSetClick();
  void btnSetIDClick();
  void btnSelSetIDClick();
  void btnListIDClick();
  void btnClearIDClick();
  void chkGenIAllClick();
  void chkAllClick();
  void btnOKClick();

 private:
  /// The list's row positions as indices into list_, in the order shown.
  [[nodiscard]] std::vector<int> ShownOrder() const;
  /// Ticks from the list into list_.
  void PullTicks();
  /// Targets from list_ into the list, keeping ticks and order.
  void PushTargets();
  [[nodiscard]] ImportOptions CheckedOptions() const;
  void ShowError(const std::exception& e);

  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  ImportList list_;
  bool imported_ = false;
  QLineEdit* btnFile_ = nullptr;
  QSpinBox* edtGenID_ = nullptr;
  QSpinBox* edtID_ = nullptr;
  ListView* lvGen_ = nullptr;
  ListView* lvName_ = nullptr;
  QCheckBox* chkGenIAll_ = nullptr;
  QCheckBox* chkAll_ = nullptr;
};

}  // namespace corvane

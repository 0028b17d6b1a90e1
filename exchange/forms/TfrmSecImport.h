#pragma once
// 导入剧本数据 with a scenario or save open: chosen fields of chosen generals
// and items from a source file into a destination file, which may be the open
// file. Created for each use; Changed() tells the main window afterwards
// whether the open file's data took imported fields.

#include <QDialog>
#include <string>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
struct DataModel;

class TfrmSecImport final : public QDialog {
  Q_OBJECT

 public:
  TfrmSecImport(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  /// Whether the open file's data was changed while the dialog was open.
  [[nodiscard]] bool Changed() const { return changed_; }

  void btnSrcClick();
  void btnDestClick();
  void btnImportClick();

 private:
  QLineEdit* FileRow(const char* caption, const char* name, void (TfrmSecImport::*click)(), QGridLayout* grid,
                     int row);
  ListView* FieldGroup(QGroupBox* group, const char* prefix, int limit, int upper, QSpinBox*& from, QSpinBox*& to,
                       const char* listName, const char* allName, const std::vector<std::string>& captions);

  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  bool changed_ = false;
  QLineEdit* edtSrc_ = nullptr;
  QLineEdit* edtDest_ = nullptr;
  QGroupBox* grpGen_ = nullptr;
  QGroupBox* grpItems_ = nullptr;
  QSpinBox* genFrom_ = nullptr;
  QSpinBox* genTo_ = nullptr;
  QSpinBox* itemFrom_ = nullptr;
  QSpinBox* itemTo_ = nullptr;
  ListView* lvGenField_ = nullptr;
  ListView* lvItemField_ = nullptr;
};

}  // namespace corvane

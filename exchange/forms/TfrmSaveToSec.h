#pragma once
// 存档数据导出到剧本中 with a save open: the save's data written into a
// scenario file and a new-general file on disk. The open save, the model and
// the main window's lists stay as they are; the dialog stays open after an
// export.

#include <QDialog>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;

namespace corvane {

class Prompt;
struct AppContext;
struct DataModel;

class TfrmSaveToSec final : public QDialog {
  Q_OBJECT

 public:
  TfrmSaveToSec(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  void btnSecClick();
  void btnEditClick();
  void chkALLClick();
  void btnOKClick();

 private:
  QCheckBox* Check(const char* name, const char* caption, QWidget* parent);
  QLineEdit* FileEdit(const char* name, void (TfrmSaveToSec::*click)(), QHBoxLayout* row);

  DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  QCheckBox* chkSec_ = nullptr;
  QLineEdit* btnSec_ = nullptr;
  QCheckBox *chkGen_ = nullptr, *chkCorps_ = nullptr, *chkPower_ = nullptr, *chkItems_ = nullptr,
            *chkCountry_ = nullptr, *chkCity_ = nullptr, *chkBuilding_ = nullptr, *chkPass_ = nullptr,
            *chkPort_ = nullptr;
  QCheckBox* chkEdit_ = nullptr;
  QLineEdit* btnEdit_ = nullptr;
  QCheckBox *chkE_Gen_ = nullptr, *chkE_Items_ = nullptr;
  QCheckBox* chkALL_ = nullptr;
};

}  // namespace corvane

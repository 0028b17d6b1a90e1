#pragma once
// 暴击图设置: the critical-hit picture of every face of the game's face file,
// with the general of the open scenario or save who uses each face, edited
// for one face or many and written back into the file in place; and the
// face-name table written into the face-editor tool's configuration file.
// Created for each use of 设置暴击图; the face file as read stays with the
// application.

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace corvane {

class ListPopupActions;
class ListView;
class Prompt;
struct AppContext;
struct DataModel;
struct FaceFile;
class DataDocument;

class TfrmFacePic final : public QDialog {
  Q_OBJECT

 public:
  /// Edits `face` (the face file last read, kept between openings) joined
  /// with the generals of `model`.
  TfrmFacePic(FaceFile& face, const DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  /// Reads `file` as 读取头像 does after its file dialog.
  void ReadFaceFile(const QString& file);

  void btnReadClick();
  void btnSaveClick();
  /// Double click or 多项修改: the edit dialog on the selected faces.
  void EditSelected();
  void btnOpenFaceIniClick();
  void btnSaveFaceiniClick();
  void btnRefFaceClick();

 private:
  void RefreshFac();

  FaceFile& face_;
  const DataModel& model_;
  AppContext& app_;
  Prompt& prompt_;
  QPushButton* btnSave_ = nullptr;
  QTabWidget* pages_ = nullptr;
  ListView* lvGen_ = nullptr;
  ListView* lvFac_ = nullptr;
  QLineEdit* btnOpenFaceIni_ = nullptr;
  QLabel* lblCount_ = nullptr;
  QMenu* pmFace_ = nullptr;
  ListPopupActions* popupActions_ = nullptr;
};

/// 设置暴击图: the modal dialog.
void mniFaceClick(QWidget* parent, DataDocument& doc, AppContext& app, Prompt& prompt);

}  // namespace corvane

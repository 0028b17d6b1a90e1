#pragma once
// 游戏新武将与古武将分配: the generals 800..999 of the running game, read from
// its memory or from a configuration file, stored again, and their force,
// bases, status and loyalty written back into a running game. Created hidden
// at start and shown modelessly; the window and its array live for the run.

#include <QWidget>

#include <memory>

#include "exchange/GameProcess.h"
#include "exchange/GenSet.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;

class TfrmEditGenSet final : public QWidget {
  Q_OBJECT

 public:
  TfrmEditGenSet(AppContext& app, Prompt& prompt, QWidget* parent = nullptr);
  ~TfrmEditGenSet() override;

  /// The game process as last located; its names say what is looked for.
  [[nodiscard]] TProcessInfo& GameProcess() { return process_; }
  /// The memory-general array and the header of the last configuration read.
  [[nodiscard]] const GenSetData& Data() const { return *data_; }

  /// Loads `file` as 打开配置 does after its file dialog.
  void ReadSetFile(const QString& file);

  void btnReadClick();
  void btnSaveClick();
  void btnReadSetClick();
  void btnSaveSetClick();
  void btnSaveZClick();

 private:
  void FillList();
  [[nodiscard]] GenWriteOptions Options() const;
  /// Locates the game; false (and the warning `notFound`) when it is not running.
  [[nodiscard]] bool Locate(const QString& notFound);
  void ShowError(const std::exception& e);

  AppContext& app_;
  Prompt& prompt_;
  TProcessInfo process_;
  std::unique_ptr<GenSetData> data_ = std::make_unique<GenSetData>();
  ListView* lvMGen_ = nullptr;
  QCheckBox* chkLoyal_ = nullptr;
  QSpinBox* edtLoyal_ = nullptr;
  QCheckBox* chkGGen_ = nullptr;
  QLineEdit* edtSecName_ = nullptr;
};

}  // namespace corvane

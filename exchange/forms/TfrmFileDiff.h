#pragma once
// 与文件比较: the open data file, as the editor holds it now, compared with a
// file the user picks. One row per changed field (表, 编号, 名称, 字段, 旧值,
// 新值) in the program's list, so the rows sort by a header click and copy
// with Ctrl+C or the popup, as in every other list. 保存为补丁… writes the
// same changes as a patch that 应用补丁… and `corvane-cli apply` take.

#include <QDialog>

#include <filesystem>
#include <vector>

#include "core/PatchFormat.h"
#include "exchange/FileDiff.h"

class QLabel;
class QPushButton;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
class DataDocument;

class TfrmFileDiff final : public QDialog {
  Q_OBJECT

 public:
  /// Compares `mine`, the open file, with others.
  TfrmFileDiff(const std::filesystem::path& mine, AppContext& app, Prompt& prompt, QWidget* parent = nullptr);

  /// Shows the rows of a comparison of the open file (旧) with `other` (新),
  /// and keeps `patch`, the same changes, for 保存为补丁….
  void ShowRows(const std::filesystem::path& other, const std::vector<DiffRow>& rows, Patch patch);

  /// 保存为补丁…: asks for a file and writes the patch into it.
  void btnSavePatchClick();

 private:
  std::filesystem::path mine_;
  std::filesystem::path other_;
  AppContext& app_;
  Prompt& prompt_;
  Patch patch_;
  QLabel* lblFiles_ = nullptr;
  QPushButton* btnSavePatch_ = nullptr;
  ListView* lvDiff_ = nullptr;
  QLabel* stat1_ = nullptr;
};

/// 文件 → 与文件比较…: asks for the other file, compares, and shows the rows
/// in a window of their own (closed with it, deleted on close). Refusals and
/// errors are shown through `prompt`; nothing of the open file changes.
void mniFileDiffClick(QWidget& owner, const DataDocument& doc, AppContext& app, Prompt& prompt);

}  // namespace corvane

#pragma once
// 文件 → 应用补丁…: a patch made by 保存为补丁… or `corvane-cli diff --patch`
// applied to the open file. The dialog lists every line of the patch with
// what it will do to the file as the editor holds it now (应用, 已是新值, or a
// conflict with the file's value), and how conflicts are handled; the whole
// patch then is one step of the document, taken back by one undo.

#include <QDialog>

#include "core/ListTable.h"
#include "core/PatchFormat.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace corvane {

class DataDocument;
class ListView;
class Prompt;
struct AppContext;

/// The file dialogs' filter of patches.
inline constexpr char kPatchFilter[] = "补丁文件（*.tsv）|*.tsv|所有文件|*.*";

class TfrmApplyPatch final : public QDialog {
  Q_OBJECT

 public:
  /// Shows `patch`, read from `file`, as `preview` says it meets the open file.
  TfrmApplyPatch(const QString& file, const Patch& patch, const PatchPreview& preview, AppContext& app, Prompt& prompt,
                 QWidget* parent = nullptr);

  /// What the user chose to do with conflicts.
  [[nodiscard]] ConflictPolicy policy() const;

 private:
  void UpdateState();

  PatchPreview preview_;
  ListView* lvPatch_ = nullptr;
  QRadioButton* rbRefuse_ = nullptr;
  QRadioButton* rbSkip_ = nullptr;
  QRadioButton* rbForce_ = nullptr;
  QLabel* lblResult_ = nullptr;
  QPushButton* btnOK_ = nullptr;
};

/// The rows of the dialog's list: 行, 表, 编号, 字段, 旧值, 新值, 文件中的值, 结果.
[[nodiscard]] ListTable PatchPreviewToLst(const Patch& patch, const PatchPreview& preview);

/// 文件 → 应用补丁…: asks for a patch, checks it against the open file, shows
/// the dialog, and applies it as one step of the document. A patch that
/// cannot be taken (malformed, of another kind, naming what the file does not
/// have) is a message naming its line; nothing changes then.
void mniApplyPatchClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

}  // namespace corvane

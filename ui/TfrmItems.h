#pragma once
// 宝物信息: the item editor, one dialog for the items of a scenario, a save
// and a new-general file (the three share the item layout).

#include "core/ScenarioRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

struct AppContext;
struct DataModel;

class TfrmItems final : public RecordEditorBase {
  Q_OBJECT

 public:
  /// Opens on the items of the file of `mode` (0, 1 or 3); `context` must
  /// name a record of that file.
  TfrmItems(DataModel& model, AppContext& app, Prompt& prompt, EditorContext context, QWidget* parent = nullptr);

  /// The number of items of a mode's file; 0 for a mode without items.
  [[nodiscard]] static int RecordCount(int mode);

 protected:
  void ApplyEdits() override;

 private:
  TLq7Items& At(int index);

  DataModel& model_;
  AppContext& app_;
  EditorContext context_;
  int mode_;
  RecordBindings<TLq7Items> bindings_;
  TLq7Items opened_{};
  // 宝物名称 and, in a new-general file, 说明: edited on one item only.
  GameTextField itemName_;
  GameTextField itemText_;
};

}  // namespace corvane

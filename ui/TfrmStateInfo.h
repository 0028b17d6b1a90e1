#pragma once
// 州信息: the region and the neighbouring states of the global scenario's states.

#include "core/GameText.h"
#include "core/GlobalRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmStateInfo final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmStateInfo(TLq7_ScenarioInfo& scenario, const CodePages& cp, EditorContext context, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  TLq7_ScenarioInfo& scenario_;
  EditorContext context_;
  RecordBindings<TLq7S_StateInfo> bindings_;
  TLq7S_StateInfo opened_{};
};

}  // namespace corvane

#pragma once
// 剧本选择: where each city is drawn on the scenario-selection map.

#include <span>

#include "core/ScenarioRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmSecSel final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmSecSel(std::span<TLq7SecSel> positions, EditorContext context, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  std::span<TLq7SecSel> positions_;
  EditorContext context_;
  RecordBindings<TLq7SecSel> bindings_;
  TLq7SecSel opened_{};
};

}  // namespace corvane

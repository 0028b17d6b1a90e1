#pragma once
// 建筑物信息: the map position of the buildings of a scenario or a save.

#include <span>

#include "core/ScenarioRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmBuilding final : public RecordEditorBase {
  Q_OBJECT

 public:
  /// Edits `buildings`, the building table of the open file (the scenario's
  /// or the save's, the one the list shows).
  TfrmBuilding(std::span<TLq7Building> buildings, EditorContext context, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  std::span<TLq7Building> buildings_;
  EditorContext context_;
  RecordBindings<TLq7Building> bindings_;
  TLq7Building opened_{};
};

}  // namespace corvane

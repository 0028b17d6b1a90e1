#pragma once
// UI列表调整: width and centring of the selected UI-list entries.

#include <vector>

#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmMenuInfo final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmMenuInfo(std::vector<TLq7_MemuInfo>& table, EditorContext context, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  std::vector<TLq7_MemuInfo>& table_;
  EditorContext context_;
  RecordBindings<TLq7_MemuInfo> bindings_;
  TLq7_MemuInfo opened_{};
};

}  // namespace corvane

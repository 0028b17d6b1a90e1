/*
 * Declares the marker editor, which keeps a reference to the caller's table rather than a copy.
 */
#pragma once
// 剧本选择势力图: ruler, colour, position and lp16 of the selected markers.

#include <array>

#include "core/NameSources.h"
#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmPowerUIInfo final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmPowerUIInfo(std::array<TLq7_PowerUI, kPowerUICount>& table, const NameSources& names, EditorContext context,
                  QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  std::array<TLq7_PowerUI, kPowerUICount>& table_;
  EditorContext context_;
  RecordBindings<TLq7_PowerUI> bindings_;
  // The record returned by Open when the dialog was built; ApplyEdits passes it on with the
  // bindings.
  TLq7_PowerUI opened_{};
};

}  // namespace corvane

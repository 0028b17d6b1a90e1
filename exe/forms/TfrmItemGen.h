/*
 * Declares the reward editor, which works directly on a table owned by its caller.
 */
#pragma once
// AI宝物赏赐: the general and the item of the selected rewards.

#include <array>

#include "core/NameSources.h"
#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmItemGen final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmItemGen(std::array<TLq7_ItemGen, kItemGenCount>& table, const NameSources& names, EditorContext context,
              QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  // A reference, so the table must outlive the dialog.
  std::array<TLq7_ItemGen, kItemGenCount>& table_;
  EditorContext context_;
  RecordBindings<TLq7_ItemGen> bindings_;
  // The record as Open returned it, kept for ApplyEdits to pass back to the bindings.
  TLq7_ItemGen opened_{};
};

}  // namespace corvane

/*
 * Declares the editor for neighbour entries, which changes the caller's table by reference when
 * its edits are applied.
 */
#pragma once
// 据点相邻: the seven neighbour entries of the selected bases.

#include <array>

#include "core/NameSources.h"
#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmCityNear final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmCityNear(std::array<TLq7_CityNear, kExeBaseCount>& table, const NameSources& names, EditorContext context,
               QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  // Not owned: it must stay alive as long as the dialog.
  std::array<TLq7_CityNear, kExeBaseCount>& table_;
  EditorContext context_;
  RecordBindings<TLq7_CityNear> bindings_;
  // Set once from Open and passed to Apply.
  TLq7_CityNear opened_{};
};

}  // namespace corvane

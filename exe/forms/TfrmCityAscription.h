/*
 * Declares a record editor that works on the caller's table by reference and changes it in
 * ApplyEdits.
 */
#pragma once
// 据点归属: the base each selected base belongs to.

#include <array>

#include "core/NameSources.h"
#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmCityAscription final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmCityAscription(std::array<TLq7_CityAscription, kExeBaseCount>& table, const NameSources& names,
                     EditorContext context, QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  // Not owned: the table must outlive the dialog.
  std::array<TLq7_CityAscription, kExeBaseCount>& table_;
  EditorContext context_;
  RecordBindings<TLq7_CityAscription> bindings_;
  // What Open returned for the current row, needed again by ApplyEdits.
  TLq7_CityAscription opened_{};
};

}  // namespace corvane

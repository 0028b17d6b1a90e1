#pragma once
// 城市信息: the name, the state and the neighbouring cities of the global
// scenario's cities.

#include <QString>

#include "core/GameText.h"
#include "core/GlobalRecords.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

class TfrmCityInfo final : public RecordEditorBase {
  Q_OBJECT

 public:
  TfrmCityInfo(TLq7_ScenarioInfo& scenario, const CodePages& cp, Prompt& prompt, EditorContext context,
               QWidget* parent = nullptr);

 protected:
  void ApplyEdits() override;

 private:
  TLq7_ScenarioInfo& scenario_;
  CodePages cp_;
  EditorContext context_;
  GameTextField cityName_;
  RecordBindings<TLq7S_CityInfo> bindings_;
  TLq7S_CityInfo opened_{};
};

}  // namespace corvane

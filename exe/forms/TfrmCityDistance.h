#pragma once
// 据点距离 and 城市移动回合: one byte per base (or city) of the selected rows,
// each edit labelled with the base's name.

#include <array>
#include <vector>

#include "core/NameSources.h"
#include "exe/ExeData.h"
#include "ui/RecordBindings.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

template <class Rec, int N>
class ByteRowEditor : public RecordEditorBase {
 public:
  ByteRowEditor(const char* objectName, const QString& caption, std::array<Rec, N>& table, const NameSources& names,
                EditorContext context, QWidget* parent);

 protected:
  void ApplyEdits() override;

 private:
  std::array<Rec, N>& table_;
  EditorContext context_;
  RecordBindings<Rec> bindings_;
  Rec opened_{};
};

/// 据点距离: the table of the list it was opened from (无难所 or 有难所).
class TfrmCityDistance final : public ByteRowEditor<TLq7_CityDistance, kExeBaseCount> {
 public:
  TfrmCityDistance(std::array<TLq7_CityDistance, kExeBaseCount>& table, const NameSources& names, EditorContext context,
                   QWidget* parent = nullptr);
};

class TfrmCityMove final : public ByteRowEditor<TLq7_CityMove, kExeCityCount> {
 public:
  TfrmCityMove(std::array<TLq7_CityMove, kExeCityCount>& table, const NameSources& names, EditorContext context,
               QWidget* parent = nullptr);
};

}  // namespace corvane

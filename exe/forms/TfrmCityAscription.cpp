/*
 * Edits the base that the selected bases belong to. The constructor binds one combo box to CityID,
 * opens the current record through the bindings and keeps what Open returns. ApplyEdits hands that
 * value back to the same bindings, together with access to the table rows.
 */
#include "exe/forms/TfrmCityAscription.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "exe/forms/ExeItems.h"

namespace corvane {

TfrmCityAscription::TfrmCityAscription(std::array<TLq7_CityAscription, kExeBaseCount>& table, const NameSources& names,
                                       EditorContext context, QWidget* parent)
    : RecordEditorBase("frmCityAscription", QStringLiteral("据点归属"), parent),
      table_(table),
      context_(std::move(context)) {
  // No 无 item: a base that belongs nowhere shows no choice and keeps its value.
  QComboBox* cbbCity = ComboBox("cbbCity", NumberedItems(names.CityNames, false), true);
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("归属："), cbbCity);
  body()->addLayout(grid);
  bindings_.Choice(cbbCity, MemberField<&TLq7_CityAscription::CityID>());
  // at() throws std::out_of_range for an index outside the table, a negative one included, because
  // the cast makes it huge.
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

void TfrmCityAscription::ApplyEdits() {
  bindings_.Apply(
      *this, context_, kExeBaseCount,
      [this](int i) -> TLq7_CityAscription& { return table_[static_cast<std::size_t>(i)]; }, opened_);
}

}  // namespace corvane

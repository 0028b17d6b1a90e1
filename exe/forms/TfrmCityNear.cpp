/*
 * Edits the neighbour entries of the selected bases, one grid row per entry with a base combo box
 * and five number fields. Each control is bound to one field of one entry, then the current record
 * is opened. ApplyEdits later reaches the table rows through the same bindings.
 */
#include "exe/forms/TfrmCityNear.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "exe/forms/ExeFields.h"
#include "exe/forms/ExeItems.h"

namespace corvane {

TfrmCityNear::TfrmCityNear(std::array<TLq7_CityNear, kExeBaseCount>& table, const NameSources& names,
                           EditorContext context, QWidget* parent)
    : RecordEditorBase("frmCityNear", QStringLiteral("据点相邻"), parent), table_(table), context_(std::move(context)) {
  const QStringList bases = NumberedItems(names.CityNames, true);
  // The entry number is a template argument, so the calls are written out instead of looped. A
  // larger kNearEntries needs more calls here, or the extra rows would be bound to
  // default-constructed accessors.
  const std::array<std::array<FieldAccess<TLq7_CityNear>, 6>, kNearEntries> fields{
      NearEntryFields<0>(), NearEntryFields<1>(), NearEntryFields<2>(), NearEntryFields<3>(),
      NearEntryFields<4>(), NearEntryFields<5>(), NearEntryFields<6>()};
  auto* grid = new QGridLayout;
  for (int k = 0; k < kNearEntries; ++k) {
    const QByteArray p = "lp" + QByteArray::number(k + 1);
    QComboBox* base = ComboBox(("cbb" + p + "_1").constData(), bases, true);
    base->setMinimumWidth(120);
    AddField(grid, k, 0, QStringLiteral("据点："), base);
    bindings_.Combo(base, fields[static_cast<std::size_t>(k)][kNearBase], 255);
    const char* suffix[] = {"_2", "_3", "_4", "_X", "_Y"};
    const char* labels[] = {"lp2", "lp3", "lp4", "坐标X", "坐标Y"};
    for (int f = 0; f < 5; ++f) {
      QLineEdit* edit = NumberEdit(("edt" + p + suffix[f]).constData(), true, true);
      edit->setFixedWidth(56);
      AddField(grid, k, f + 1, QString::fromUtf8(labels[f]), edit);
      // The edits take fields 1 to 5 of the entry, hence f + 1. For k = 2 and f = 3 the edit is
      // edtlp3_X, bound to field 4 with the range 0 to 65535; the three edits before the
      // coordinates stop at 255.
      bindings_.Number(edit, fields[static_cast<std::size_t>(k)][static_cast<std::size_t>(f + 1)], 0,
                       f < 3 ? 255 : 65535);
    }
  }
  body()->addLayout(grid);
  SetEnterForOk(true);
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

void TfrmCityNear::ApplyEdits() {
  bindings_.Apply(
      *this, context_, kExeBaseCount, [this](int i) -> TLq7_CityNear& { return table_[static_cast<std::size_t>(i)]; },
      opened_);
}

}  // namespace corvane

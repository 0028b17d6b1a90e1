/*
 * Edits records that are plain rows of bytes, one number field per base or city, with a single
 * template behind both the distance and the move-turn dialog. The constructor lays out the fields,
 * binds each to its byte and opens the current row; ApplyEdits goes through the same bindings.
 */
#include "exe/forms/TfrmCityDistance.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "exe/ExeLists.h"
#include "exe/forms/ExeFields.h"

namespace corvane {

// N is both the number of records and the number of bytes edited in each, so the table is square.
template <class Rec, int N>
ByteRowEditor<Rec, N>::ByteRowEditor(const char* objectName, const QString& caption, std::array<Rec, N>& table,
                                     const NameSources& names, EditorContext context, QWidget* parent)
    : RecordEditorBase(objectName, caption, parent), table_(table), context_(std::move(context)) {
  const auto fields = ArrayByteFields<Rec>(std::make_index_sequence<N>());
  auto* grid = new QGridLayout;
  constexpr int kRows = 15;  // columns of 15 edits
  for (int j = 0; j < N; ++j) {
    // The edits are numbered from 1, as the game's tools number them.
    QLineEdit* edit = NumberEdit(("edt" + QByteArray::number(j + 1)).constData(), true, true);
    edit->setFixedWidth(40);
    // Fills downwards first, then to the right: j = 17 lands in row 2 of column 1, and its edit is
    // named edt18.
    AddField(grid, j % kRows, j / kRows, QString::fromStdString(BaseName(names, j)) + QStringLiteral("："), edit);
    bindings_.Number(edit, fields[static_cast<std::size_t>(j)], 0, 255);
  }
  body()->addLayout(grid);
  SetEnterForOk(true);
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

template <class Rec, int N>
void ByteRowEditor<Rec, N>::ApplyEdits() {
  bindings_.Apply(
      *this, context_, N, [this](int i) -> Rec& { return table_[static_cast<std::size_t>(i)]; }, opened_);
}

// The template bodies are visible only in this source file, so these instantiations give other
// files something to link against. Another Rec and N pair used elsewhere needs its own line here.
template class ByteRowEditor<TLq7_CityDistance, kExeBaseCount>;
template class ByteRowEditor<TLq7_CityMove, kExeCityCount>;

TfrmCityDistance::TfrmCityDistance(std::array<TLq7_CityDistance, kExeBaseCount>& table, const NameSources& names,
                                   EditorContext context, QWidget* parent)
    : ByteRowEditor("frmCityDistance", QStringLiteral("据点距离"), table, names, std::move(context), parent) {}

TfrmCityMove::TfrmCityMove(std::array<TLq7_CityMove, kExeCityCount>& table, const NameSources& names,
                           EditorContext context, QWidget* parent)
    : ByteRowEditor("frmCityMove", QStringLiteral("城市移动回合"), table, names, std::move(context), parent) {}

}  // namespace corvane

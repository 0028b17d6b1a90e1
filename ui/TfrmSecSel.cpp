/*
 * Edits the X and Y coordinates of one position record, with bindings_ linking each number field
 * to its record member. The constructor loads the current record and keeps what Open returns in
 * opened_, which ApplyEdits later hands back to the bindings.
 */
#include "ui/TfrmSecSel.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace corvane {

TfrmSecSel::TfrmSecSel(std::span<TLq7SecSel> positions, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmSecSel", QStringLiteral("剧本选择"), parent),
      positions_(positions),
      context_(std::move(context)) {
  QLineEdit* edtX = NumberEdit("edtX", false, true);
  QLineEdit* edtY = NumberEdit("edtY", false, true);
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("X坐标："), edtX);
  AddField(grid, 1, 0, QStringLiteral("Y坐标："), edtY);
  body()->addLayout(grid);
  auto* note = new QLabel(QStringLiteral("说明：剧本选择时右图显示的坐标"), this);
  note->setObjectName(QStringLiteral("lblNote"));
  note->setStyleSheet(QStringLiteral("color: blue;"));
  body()->addWidget(note);
  bindings_.Number(edtX, MemberField<&TLq7SecSel::x>(), 0, 65535);
  bindings_.Number(edtY, MemberField<&TLq7SecSel::y>(), 0, 65535);
  SetEnterForOk(true);

  // CurRecIndex must be a valid index, because the span's operator[] makes no promise to check it.
  opened_ = bindings_.Open(*this, positions_[static_cast<std::size_t>(context_.CurRecIndex)]);
  FinishOpening(&context_);
}

// The lambda returns references into the caller's records, so their storage must outlive the
// dialog.
void TfrmSecSel::ApplyEdits() {
  bindings_.Apply(
      *this, context_, static_cast<int>(positions_.size()),
      [this](int i) -> TLq7SecSel& { return positions_[static_cast<std::size_t>(i)]; }, opened_);
}

}  // namespace corvane

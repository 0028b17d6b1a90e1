#include "ui/TfrmBuilding.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace corvane {

TfrmBuilding::TfrmBuilding(std::span<TLq7Building> buildings, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmBuilding", QStringLiteral("建筑物信息"), parent),
      buildings_(buildings),
      context_(std::move(context)) {
  // Only X has the digit filter and a change handler; the coordinates are
  // 16-bit fields but the dialog takes 0 to 255.
  QLineEdit* edtX = NumberEdit("edtX", true, true);
  QLineEdit* edtY = NumberEdit("edtY", false, false);
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("X坐标："), edtX);
  AddField(grid, 1, 0, QStringLiteral("Y坐标："), edtY);
  body()->addLayout(grid);
  bindings_.Number(edtX, MemberField<&TLq7Building::X>(), 0, 255);
  bindings_.Number(edtY, MemberField<&TLq7Building::Y>(), 0, 255);

  opened_ = bindings_.Open(*this, buildings_[static_cast<std::size_t>(context_.CurRecIndex)]);
  FinishOpening(&context_);
}

void TfrmBuilding::ApplyEdits() {
  bindings_.Apply(
      *this, context_, static_cast<int>(buildings_.size()),
      [this](int i) -> TLq7Building& { return buildings_[static_cast<std::size_t>(i)]; }, opened_);
}

}  // namespace corvane

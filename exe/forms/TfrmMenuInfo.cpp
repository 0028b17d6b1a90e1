/*
 * Edits three numeric fields of UI-list entries. The constructor builds and binds one input per
 * field, then opens the current record; ApplyEdits passes the bindings the opened record and
 * access to the whole table.
 */
#include "exe/forms/TfrmMenuInfo.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace corvane {

TfrmMenuInfo::TfrmMenuInfo(std::vector<TLq7_MemuInfo>& table, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmMenuInfo", QStringLiteral("UI列表调整"), parent),
      table_(table),
      context_(std::move(context)) {
  auto* grid = new QGridLayout;
  const std::pair<const char*, const char*> edits[] = {
      {"edtlp4", "宽度："}, {"edtlp8", "左右居中："}, {"edtlp12", "上下居中："}};
  // Runs parallel to edits: the same position must name the same field, as edtlp8 and lp8 at
  // position 1. The loop's 3 must match both arrays.
  const FieldAccess<TLq7_MemuInfo> fields[] = {MemberField<&TLq7_MemuInfo::lp4>(), MemberField<&TLq7_MemuInfo::lp8>(),
                                               MemberField<&TLq7_MemuInfo::lp12>()};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* edit = NumberEdit(edits[i].first, true, true);
    AddField(grid, i, 0, QString::fromUtf8(edits[i].second), edit);
    bindings_.Number(edit, fields[i], 0, 0xFFFFFFFFll);
  }
  body()->addLayout(grid);
  SetEnterForOk(true);
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

void TfrmMenuInfo::ApplyEdits() {
  bindings_.Apply(
      *this, context_, static_cast<int>(table_.size()),
      [this](int i) -> TLq7_MemuInfo& { return table_[static_cast<std::size_t>(i)]; }, opened_);
}

}  // namespace corvane

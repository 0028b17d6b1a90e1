/*
 * Edits the general and item of AI reward records through two combo boxes bound to record fields.
 * The constructor binds the boxes before Open loads the current record, and ApplyEdits hands the
 * bindings that opened record together with access to the table.
 */
#include "exe/forms/TfrmItemGen.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "exe/forms/ExeItems.h"

namespace corvane {

TfrmItemGen::TfrmItemGen(std::array<TLq7_ItemGen, kItemGenCount>& table, const NameSources& names,
                         EditorContext context, QWidget* parent)
    : RecordEditorBase("frmItemGen", QStringLiteral("AI宝物赏赐"), parent),
      table_(table),
      context_(std::move(context)) {
  QComboBox* cbbGenID = ComboBox("cbbGenID", NumberedItems(names.GenNameList, true), true);
  QComboBox* cbbItemID = ComboBox("cbbItemID", NumberedItems(names.ItemNameList, true), true);
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("武将："), cbbGenID);
  AddField(grid, 1, 0, QStringLiteral("宝物："), cbbItemID);
  body()->addLayout(grid);
  // The game's empty reward: general 0xFFFF, item 255.
  bindings_.Combo(cbbGenID, MemberField<&TLq7_ItemGen::GenID>(), 0xFFFF);
  bindings_.Combo(cbbItemID, MemberField<&TLq7_ItemGen::ItemID>(), 255);
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

// The lambda returns a reference, so changes land in the caller's table. It does no range check;
// kItemGenCount is the limit passed along.
void TfrmItemGen::ApplyEdits() {
  bindings_.Apply(
      *this, context_, kItemGenCount, [this](int i) -> TLq7_ItemGen& { return table_[static_cast<std::size_t>(i)]; },
      opened_);
}

}  // namespace corvane

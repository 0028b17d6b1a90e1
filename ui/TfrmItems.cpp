/*
 * Edits one or several items of the open scenario, save or new-general file. The constructor
 * builds the controls, binds them to the item layout shared by the three files and keeps the
 * opened record; ApplyEdits passes that record back to the bindings together with the selection.
 * At hides which array the mode uses. Name and text bypass the bindings and are written for a
 * single selected item alone.
 */
#include "ui/TfrmItems.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/EditorItems.h"

namespace corvane {

// ApplyEdits gives this count to the bindings as the size of the array that At indexes, so the two
// must cover the same modes.
int TfrmItems::RecordCount(int mode) {
  switch (mode) {
    case kModeScenario:
      return kScenarioItems;
    case kModeSave:
      return kSaveItems;
    case kModeNewGeneral:
      return kNewItems;
    default:
      return 0;
  }
}

TfrmItems::TfrmItems(DataModel& model, AppContext& app, Prompt& prompt, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmItems", QStringLiteral("宝物信息"), parent, &prompt),
      model_(model),
      app_(app),
      context_(std::move(context)),
      mode_(model.SecMode) {
  // The CG and skill-book type edits take any key; the others only digits.
  QLineEdit* edtCG = NumberEdit("edtCG", false, true);
  QLineEdit* edtlp0F = NumberEdit("edtlp0F", false, true);
  QLineEdit* edtlp10 = NumberEdit("edtlp10", true, true);
  QComboBox* cbblp2B = ComboBox("cbblp2B", SpecialSkillItems(app.names), true);
  QLineEdit* bonus[5];
  const char* bonusNames[5] = {"edtlp2D", "edtlp2E", "edtlp2F", "edtlp30", "edtlp31"};
  const char* bonusLabels[5] = {"统率：", "武力：", "智力：", "政治：", "魅力："};
  for (int k = 0; k < 5; ++k) bonus[k] = NumberEdit(bonusNames[k], true, true);
  QLineEdit* edtlp32 = NumberEdit("edtlp32", true, true);

  const CodePages& cp = app.names.cp;
  const bool newItems = mode_ == kModeNewGeneral;
  itemName_ = TextField("edtItemName", sizeof(TLq7Items::ItemName), false, cp);
  // The length comes from the new-general file's record, since the shared item layout does not
  // hold this text. The field is created in each mode and hidden where it has no use.
  itemText_ = TextField("edtItemText", sizeof(TLq7E_Items::Text), true, cp);
  auto* names = new QGridLayout;
  AddField(names, 0, 0, QStringLiteral("宝物名称："), itemName_.widget());
  names->addWidget(itemName_.hint, 1, 1);
  body()->addLayout(names);

  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("CG："), edtCG);
  AddField(grid, 1, 0, QStringLiteral("技能书类型："), edtlp0F);
  AddField(grid, 2, 0, QStringLiteral("技能书特技/属性增量："), edtlp10);
  AddField(grid, 3, 0, QStringLiteral("特技："), cbblp2B);
  // The bonuses go into the second pair of grid columns, beside the four fields of the first.
  for (int k = 0; k < 5; ++k) AddField(grid, k, 1, QString::fromUtf8(bonusLabels[k]), bonus[k]);
  AddField(grid, 5, 1, QStringLiteral("lp32："), edtlp32);
  body()->addLayout(grid);
  auto* text = new QGridLayout;
  AddField(text, 0, 0, QStringLiteral("说明："), itemText_.widget());
  text->addWidget(itemText_.hint, 1, 1);
  itemText_.block->setMaximumHeight(80);
  body()->addLayout(text);
  // The label was made by AddField, so it is taken from its grid cell to be hidden with the text
  // and its hint.
  for (QWidget* w : {itemText_.widget(), static_cast<QWidget*>(itemText_.hint), text->itemAtPosition(0, 0)->widget()})
    w->setVisible(newItems);

  bindings_.Number(edtCG, MemberField<&TLq7Items::CG>(), 0, 255);
  bindings_.Number(edtlp0F, MemberField<&TLq7Items::lp0F>(), 0, 255);
  // The one number here with a 16-bit range; the other number fields are limited to a byte.
  bindings_.Number(edtlp10, MemberField<&TLq7Items::lp10>(), 0, 65535);
  bindings_.Combo(cbblp2B, MemberField<&TLq7Items::lp2B>(), 65535);  // 无 is written as 65535
  bindings_.Number(bonus[0], MemberField<&TLq7Items::lp2D>(), 0, 255);
  bindings_.Number(bonus[1], MemberField<&TLq7Items::lp2E>(), 0, 255);
  bindings_.Number(bonus[2], MemberField<&TLq7Items::lp2F>(), 0, 255);
  bindings_.Number(bonus[3], MemberField<&TLq7Items::lp30>(), 0, 255);
  bindings_.Number(bonus[4], MemberField<&TLq7Items::lp31>(), 0, 255);
  bindings_.Number(edtlp32, MemberField<&TLq7Items::lp32>(), 0, 255);

  // Has to follow the bindings above, because it works on the fields listed in them. The result is
  // the unedited state that ApplyEdits hands back.
  opened_ = bindings_.Open(*this, At(context_.CurRecIndex));
  ShowText(itemName_, At(context_.CurRecIndex).ItemName, cp);
  if (newItems) ShowText(itemText_, model_.Lq7E_ItemsArr.at(static_cast<std::size_t>(context_.CurRecIndex)).Text, cp);
  // One name for several items would only make them namesakes.
  if (context_.SelRecList.size() > 1) {
    // Pairs with the early return in ApplyEdits, which skips both texts unless one item is
    // selected.
    Lock(itemName_);
    Lock(itemText_);
  }
  FinishOpening(&context_);
}

// Returns a reference into the model, so a write through it changes the open data. Any mode other
// than save and new-general uses the scenario's array, and at() throws std::out_of_range for an
// index outside it.
TLq7Items& TfrmItems::At(int index) {
  DataModel& m = model_;
  const auto i = static_cast<std::size_t>(index);
  if (mode_ == kModeSave) return m.Lq7ItemsSave.at(i);
  if (mode_ == kModeNewGeneral) return m.Lq7E_ItemsArr.at(i).Item;
  return m.Lq7Items.at(i);
}

void TfrmItems::ApplyEdits() {
  // The bindings reach the records through At, so this call needs no knowledge of the mode beyond
  // the count.
  bindings_.Apply(
      *this, context_, RecordCount(mode_), [this](int i) -> TLq7Items& { return At(i); }, opened_);
  if (context_.SelRecList.size() != 1) return;
  const CodePages& cp = app_.names.cp;
  // The current record is looked up again and written directly, outside the selection handling
  // above.
  StoreText(itemName_, At(context_.CurRecIndex).ItemName, cp);
  if (mode_ == kModeNewGeneral)
    StoreText(itemText_, model_.Lq7E_ItemsArr.at(static_cast<std::size_t>(context_.CurRecIndex)).Text, cp);
}

}  // namespace corvane

/*
 * Edits the markers of the scenario-selection map: a ruler chosen from a list and four numbers.
 * The constructor binds each input to a record field, and only then opens the current record, so
 * that the bindings know all fields. ApplyEdits uses the same bindings to work on the caller's
 * table.
 */
#include "exe/forms/TfrmPowerUIInfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "exe/forms/ExeItems.h"

namespace corvane {

TfrmPowerUIInfo::TfrmPowerUIInfo(std::array<TLq7_PowerUI, kPowerUICount>& table, const NameSources& names,
                                 EditorContext context, QWidget* parent)
    : RecordEditorBase("frmPowerUIInfo", QStringLiteral("剧本选择势力图"), parent),
      table_(table),
      context_(std::move(context)) {
  QComboBox* cbbGenID = ComboBox("cbbGenID", NumberedItems(names.GenNameList, true), true);
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("君主："), cbbGenID);
  bindings_.Combo(cbbGenID, MemberField<&TLq7_PowerUI::GenID>(), 0xFFFFFFFFll);
  const std::pair<const char*, const char*> edits[] = {
      {"edtPowerColor", "势力颜色："}, {"edtX", "坐标X："}, {"edtY", "坐标Y："}, {"edtlpColor", "lp16："}};
  // Matched to edits by position, so both must be reordered together; the last pair ties
  // edtlpColor to lp16.
  const FieldAccess<TLq7_PowerUI> fields[] = {MemberField<&TLq7_PowerUI::PowerColor>(), MemberField<&TLq7_PowerUI::X>(),
                                              MemberField<&TLq7_PowerUI::Y>(), MemberField<&TLq7_PowerUI::lp16>()};
  for (int i = 0; i < 4; ++i) {
    QLineEdit* edit = NumberEdit(edits[i].first, true, true);
    if (i == 1 || i == 2) edit->setToolTip(QStringLiteral("坐标：游戏坐标X2"));
    // Row 0 holds the ruler, so the numbers start one row lower: edtX, at position 1, goes to row
    // 2.
    AddField(grid, i + 1, 0, QString::fromUtf8(edits[i].second), edit);
    // The upper bound is 4294967295, beyond a signed 32-bit int, hence the long long literal.
    bindings_.Number(edit, fields[i], 0, 0xFFFFFFFFll);
  }
  body()->addLayout(grid);
  // How the names on the map are changed is explained in the game's own
  // modding notes; the link names the topic for a search.
  auto* link = new QLabel(QStringLiteral("链接：势力图上显示的名字的修改方法"), this);
  link->setObjectName(QStringLiteral("lblLink"));
  body()->addWidget(link);
  SetEnterForOk(true);
  opened_ = bindings_.Open(*this, table_.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

void TfrmPowerUIInfo::ApplyEdits() {
  bindings_.Apply(
      *this, context_, kPowerUICount, [this](int i) -> TLq7_PowerUI& { return table_[static_cast<std::size_t>(i)]; },
      opened_);
}

}  // namespace corvane

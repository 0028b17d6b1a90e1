/*
 * Edits a state's region and its five neighbouring states through combo boxes bound to the
 * record's members. The constructor builds the boxes, binds them and only then opens the current
 * record; ApplyEdits passes the bindings that opened copy and access to every state of the
 * scenario.
 */
#include "ui/TfrmStateInfo.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "ui/EditorItems.h"

namespace corvane {

TfrmStateInfo::TfrmStateInfo(TLq7_ScenarioInfo& scenario, const CodePages& cp, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmStateInfo", QStringLiteral("州信息"), parent),
      scenario_(scenario),
      context_(std::move(context)) {
  const QStringList states = StateItems(scenario, cp);
  // Only the region box has a change handler: a neighbour reaches the other
  // selected states only when it differs from the shown state's.
  QComboBox* cbbStateC = ComboBox("cbbStateC", RegionItems(scenario, cp), true);
  QComboBox* neighbours[5];
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("地方："), cbbStateC);
  // The index is zero-based but names, labels and grid rows count from 1, as row 0 holds the
  // region: k = 0 gives cbbLState1 in row 1.
  for (int k = 0; k < 5; ++k) {
    const QByteArray name = "cbbLState" + QByteArray::number(k + 1);
    neighbours[k] = ComboBox(name.constData(), states, false);
    AddField(grid, k + 1, 0, QStringLiteral("邻近州%1：").arg(k + 1), neighbours[k]);
  }
  body()->addLayout(grid);
  SetEnterForOk(true);

  bindings_.Combo(cbbStateC, MemberField<&TLq7S_StateInfo::StateC>(), 255);
  bindings_.Combo(neighbours[0], MemberField<&TLq7S_StateInfo::LState1>(), 255);
  bindings_.Combo(neighbours[1], MemberField<&TLq7S_StateInfo::LState2>(), 255);
  bindings_.Combo(neighbours[2], MemberField<&TLq7S_StateInfo::LState3>(), 255);
  bindings_.Combo(neighbours[3], MemberField<&TLq7S_StateInfo::LState4>(), 255);
  bindings_.Combo(neighbours[4], MemberField<&TLq7S_StateInfo::LState5>(), 255);

  // at() throws std::out_of_range when CurRecIndex lies outside the state table.
  opened_ = bindings_.Open(*this, scenario_.Lq7S_StateInfo.at(static_cast<std::size_t>(context_.CurRecIndex)));
  FinishOpening(&context_);
}

// Records are returned by reference, so changes land directly in the scenario, which must outlive
// the dialog.
void TfrmStateInfo::ApplyEdits() {
  auto& states = scenario_.Lq7S_StateInfo;
  bindings_.Apply(
      *this, context_, static_cast<int>(states.size()),
      [&states](int i) -> TLq7S_StateInfo& { return states[static_cast<std::size_t>(i)]; }, opened_);
}

}  // namespace corvane

#include "ui/RecordEditors.h"

#include <functional>
#include <memory>

#include "core/EntityLists.h"
#include "ui/AppContext.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/RecordEditorBase.h"
#include "ui/TfrmArmLv.h"
#include "ui/TfrmBuilding.h"
#include "ui/TfrmCityInfo.h"
#include "ui/TfrmGeneral.h"
#include "ui/TfrmGlobal.h"
#include "ui/TfrmItems.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmPassInfo.h"
#include "ui/TfrmPortInfo.h"
#include "ui/TfrmSecSel.h"
#include "ui/TfrmStateInfo.h"

namespace corvane {

namespace {

// Above this many selected rows the whole list is built once instead of one
// row at a time (a general or item row looks up every general's name).
constexpr std::size_t kRowsBuiltOneByOne = 16;

/// Rewrites columns `first` to `last` (1 = the first after the caption) of
/// every selected row with the builder's texts for the row's record; with
/// `alsoHidden` the values a row carries beyond its columns too.
void RefreshRows(ListView& list, const EditorContext& context, const std::function<ListRow(int)>& build, int first,
                 int last, bool alsoHidden = false) {
  for (std::size_t k = 0; k < context.SelRowList.size(); ++k) {
    const int position = context.SelRowList[k];
    const int record = context.SelRecList[k];
    if (position < 0 || position >= list.rowCount() || record < 0) continue;
    ListRow row = list.table().rows[static_cast<std::size_t>(position)];
    const ListRow fresh = build(record);
    const std::size_t end = alsoHidden ? fresh.subItems.size() : std::min<std::size_t>(last, fresh.subItems.size());
    if (row.subItems.size() < end) row.subItems.resize(end);
    for (std::size_t c = static_cast<std::size_t>(first) - 1; c < end; ++c) row.subItems[c] = fresh.subItems[c];
    list.setRow(position, std::move(row));
  }
}

/// A builder of single rows that builds the whole list once for a large selection.
std::function<ListRow(int)> RowsOf(std::size_t selected, std::function<ListRow(int)> one,
                                   const std::function<ListTable()>& all) {
  if (selected <= kRowsBuiltOneByOne) return one;
  auto table = std::make_shared<ListTable>(all());
  return [table](int i) { return table->rows.at(static_cast<std::size_t>(i)); };
}

bool InRange(const EditorContext& c, int count) { return c.CurRecIndex >= 0 && c.CurRecIndex < count; }

bool EditGenerals(ListView& list, TfrmMain& main, AppContext& app, Prompt& prompt, const EditorContext& context) {
  const int mode = app.model->SecMode;
  if (!InRange(context, TfrmGeneral::RecordCount(mode))) return false;
  TfrmGeneral dialog(app, prompt, context, &main);
  if (dialog.exec() != QDialog::Accepted) return false;
  const DataModel& m = *app.model;
  const auto all = [&] { return ListByName("generals", m, app.names).value(); };
  // 姓名 (column 1) to 死亡年 (column 37): the editor also changes names.
  RefreshRows(list, context,
              RowsOf(
                  context.SelRowList.size(), [&](int i) { return GeneralRow(m, app.names, mode, i); }, all),
              1, 37, true);
  return true;
}

bool EditItems(ListView& list, TfrmMain& main, AppContext& app, const EditorContext& context) {
  const int mode = app.model->SecMode;
  if (!InRange(context, TfrmItems::RecordCount(mode))) return false;
  TfrmItems dialog(app, context, &main);
  if (dialog.exec() != QDialog::Accepted) return false;
  const DataModel& m = *app.model;
  const auto all = [&] { return ListByName("items", m, app.names).value(); };
  // 名称 (column 1) to lp32 (column 16): the name as well as CG to lp32.
  RefreshRows(list, context,
              RowsOf(
                  context.SelRowList.size(), [&](int i) { return ItemRow(m, app.names, mode, i); }, all),
              1, 16);
  return true;
}

// The building list of a save shows the save's buildings, so the editor
// writes those; a scenario's are its own.
bool EditBuildings(ListView& list, TfrmMain& main, AppContext& app, const EditorContext& context) {
  DataModel& m = *app.model;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  const std::span<TLq7Building> buildings =
      m.SecMode == kModeSave ? std::span<TLq7Building>(m.Lq7BuildingSave) : std::span<TLq7Building>(m.Lq7Building);
  if (!InRange(context, static_cast<int>(buildings.size()))) return false;
  TfrmBuilding dialog(buildings, context, &main);
  if (dialog.exec() != QDialog::Accepted) return false;
  RefreshRows(
      list, context, [&](int i) { return BuildingRow(buildings, app.names, i); }, 5, 6);  // X坐标, Y坐标
  return true;
}

bool EditSelection(ListView& list, TfrmMain& main, AppContext& app, const EditorContext& context) {
  DataModel& m = *app.model;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  if (!InRange(context, static_cast<int>(m.Lq7SecSel.size()))) return false;
  TfrmSecSel dialog(m.Lq7SecSel, context, &main);
  if (dialog.exec() != QDialog::Accepted) return false;
  RefreshRows(
      list, context, [&](int i) { return SecSelRow(m.Lq7SecSel, app.names, i); }, 2, 3);  // X坐标, Y坐标
  return true;
}

void RebuildScenarioList(TfrmMain& main, AppContext& app) {
  if (ListView* scenario = main.List(ListId::lvScenario))
    scenario->setTable(ScenarioToLst(app.model->Lq7_ScenarioInfo, app.names.cp));
}

// One editor of the global scenario: its dialog, the builder of its list's
// rows, the columns it rewrites and whether the full list shows its names.
struct GlobalEdit {
  std::unique_ptr<RecordEditorBase> dialog;
  std::function<ListRow(int)> row;
  int first = 1;
  int last = 1;
  bool rebuildScenarioList = false;
};

GlobalEdit GlobalEditOf(int tag, TLq7_ScenarioInfo& s, const CodePages& cp, const EditorContext& context,
                        TfrmMain& main) {
  std::unique_ptr<RecordEditorBase> dialog;
  switch (tag) {
    case kTagStates:  // 地方, 邻近州1 to 邻近州5
      if (InRange(context, static_cast<int>(s.Lq7S_StateInfo.size())))
        dialog = std::make_unique<TfrmStateInfo>(s, cp, context, &main);
      return {std::move(dialog), [&s, &cp](int i) { return StateInfoRow(s, cp, i); }, 2, 7, false};
    case kTagCities:  // 名称, 州, 邻近城市1 to 邻近城市6
      if (InRange(context, static_cast<int>(s.Lq7S_CityInfo.size())))
        dialog = std::make_unique<TfrmCityInfo>(s, cp, context, &main);
      return {std::move(dialog), [&s, &cp](int i) { return CityInfoRow(s, cp, i); }, 1, 8, true};
    case kTagPasses:
      if (InRange(context, static_cast<int>(s.Lq7S_PassInfo.size())))
        dialog = std::make_unique<TfrmPassInfo>(s.Lq7S_PassInfo, cp, context, &main);
      return {std::move(dialog), [&s, &cp](int i) { return PassInfoRow(s, cp, i); }, 1, 1, true};
    case kTagPorts:
      if (InRange(context, static_cast<int>(s.Lq7S_PortInfo.size())))
        dialog = std::make_unique<TfrmPortInfo>(s.Lq7S_PortInfo, cp, context, &main);
      return {std::move(dialog), [&s, &cp](int i) { return PortInfoRow(s, cp, i); }, 1, 1, true};
    default:
      return {};
  }
}

bool EditGlobalScenario(int tag, ListView& list, TfrmMain& main, AppContext& app, const EditorContext& context) {
  DataModel& m = *app.model;
  if (m.SecMode != kModeGlobalScenario) return false;
  GlobalEdit edit = GlobalEditOf(tag, m.Lq7_ScenarioInfo, app.names.cp, context, main);
  if (!edit.dialog || edit.dialog->exec() != QDialog::Accepted) return false;
  RefreshRows(list, context, edit.row, edit.first, edit.last);
  if (edit.rebuildScenarioList) RebuildScenarioList(main, app);
  return true;
}

}  // namespace

bool OpenListEditor(ListView& list, TfrmMain& main, AppContext& app, Prompt& prompt) {
  const EditorContext context = EditorContext::FromList(list);
  if (context.empty()) return false;
  switch (list.tag()) {
    case kTagGenerals:
      return EditGenerals(list, main, app, prompt, context);
    case kTagItems:
      return EditItems(list, main, app, context);
    case kTagBuildings:
      return EditBuildings(list, main, app, context);
    case kTagSelection:
      return EditSelection(list, main, app, context);
    case kTagStates:
    case kTagCities:
    case kTagPasses:
    case kTagPorts:
      return EditGlobalScenario(list.tag(), list, main, app, context);
    default:
      return false;
  }
}

bool OpenGlobalEditor(TfrmMain& main, AppContext& app, Prompt&) {
  DataModel& m = *app.model;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  TfrmGlobal dialog(m.Lq7Global, &main);
  (void)dialog.exec();
  return true;  // 保存 is enabled however the dialog was closed
}

bool OpenArmLvEditor(TfrmMain& main, AppContext& app, Prompt&) {
  TfrmArmLv dialog(app.names.ArmLvNames, &main);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvane

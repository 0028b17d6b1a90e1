/*
 * Turns a list's selection into a modal editor run. OpenListEditor captures the selected rows as
 * an EditorContext and picks a helper by the list's tag; the helper checks the first selected
 * record's index, and mostly the data mode too, before it builds a dialog. The dialogs are handed
 * the model or its tables and write there themselves, so nothing is copied back here and the
 * result only tells how exec ended. The two menu commands need no selection and open their dialogs
 * directly.
 */
#include "ui/RecordEditors.h"

#include <memory>

#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListTags.h"
#include "ui/ListView.h"
#include "ui/RecordEditorBase.h"
#include "ui/TfrmArmLv.h"
#include "ui/TfrmBuilding.h"
#include "ui/TfrmCityInfo.h"
#include "ui/TfrmGeneral.h"
#include "ui/TfrmGlobal.h"
#include "ui/TfrmItems.h"
#include "ui/TfrmPassInfo.h"
#include "ui/TfrmPortInfo.h"
#include "ui/TfrmSecSel.h"
#include "ui/TfrmStateInfo.h"

namespace corvane {

namespace {

// Both ends are tested because CurRecIndex can be -1: with a count of 50, 0 to 49 pass while -1
// and 50 fail. Only the shown record is looked at here, not the rest of SelRecList.
bool InRange(const EditorContext& c, int count) { return c.CurRecIndex >= 0 && c.CurRecIndex < count; }

bool EditGenerals(QWidget* parent, DataModel& m, AppContext& app, Prompt& prompt, const EditorContext& context) {
  const int mode = m.SecMode;
  // The count depends on the mode, so the same index can be valid in one mode and refused in
  // another.
  if (!InRange(context, TfrmGeneral::RecordCount(mode))) return false;
  TfrmGeneral dialog(m, app, prompt, context, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditItems(QWidget* parent, DataModel& m, AppContext& app, Prompt& prompt, const EditorContext& context) {
  const int mode = m.SecMode;
  if (!InRange(context, TfrmItems::RecordCount(mode))) return false;
  TfrmItems dialog(m, app, prompt, context, parent);
  return dialog.exec() == QDialog::Accepted;
}

// The building list of a save shows the save's buildings, so the editor
// writes those; a scenario's are its own.
bool EditBuildings(QWidget* parent, DataModel& m, const EditorContext& context) {
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  // Both arms are wrapped in a span to give the conditional a single type. The span is a view, so
  // the dialog's writes land directly in the model's table.
  const std::span<TLq7Building> buildings =
      m.SecMode == kModeSave ? std::span<TLq7Building>(m.Lq7BuildingSave) : std::span<TLq7Building>(m.Lq7Building);
  // Has to come before the dialog is built: TfrmBuilding's constructor indexes the span with
  // CurRecIndex and makes no check of its own.
  if (!InRange(context, static_cast<int>(buildings.size()))) return false;
  TfrmBuilding dialog(buildings, context, parent);
  return dialog.exec() == QDialog::Accepted;
}

bool EditSelection(QWidget* parent, DataModel& m, const EditorContext& context) {
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  if (!InRange(context, static_cast<int>(m.Lq7SecSel.size()))) return false;
  TfrmSecSel dialog(m.Lq7SecSel, context, parent);
  return dialog.exec() == QDialog::Accepted;
}

// The editor of a global scenario list's records.
std::unique_ptr<RecordEditorBase> GlobalEditorOf(int tag, TLq7_ScenarioInfo& s, const CodePages& cp, Prompt& prompt,
                                                 const EditorContext& context, QWidget* parent) {
  switch (tag) {
    case kTagStates:
      if (InRange(context, static_cast<int>(s.Lq7S_StateInfo.size())))
        return std::make_unique<TfrmStateInfo>(s, cp, context, parent);
      break;
    case kTagCities:
      if (InRange(context, static_cast<int>(s.Lq7S_CityInfo.size())))
        return std::make_unique<TfrmCityInfo>(s, cp, prompt, context, parent);
      break;
    case kTagPasses:
      if (InRange(context, static_cast<int>(s.Lq7S_PassInfo.size())))
        return std::make_unique<TfrmPassInfo>(s.Lq7S_PassInfo, cp, prompt, context, parent);
      break;
    case kTagPorts:
      if (InRange(context, static_cast<int>(s.Lq7S_PortInfo.size())))
        return std::make_unique<TfrmPortInfo>(s.Lq7S_PortInfo, cp, prompt, context, parent);
      break;
    default: break;
  }
  // Reached by an index outside the tag's table as well as by a tag without a case;
  // EditGlobalScenario takes null as "not opened" and returns false.
  return nullptr;
}

bool EditGlobalScenario(int tag, QWidget* parent, DataModel& m, AppContext& app, Prompt& prompt,
                        const EditorContext& context) {
  if (m.SecMode != kModeGlobalScenario) return false;
  // The unique_ptr destroys the dialog on return, which also takes it off its Qt parent, so the
  // two owners do not clash.
  const auto dialog = GlobalEditorOf(tag, m.Lq7_ScenarioInfo, app.names.cp, prompt, context, parent);
  return dialog && dialog->exec() == QDialog::Accepted;
}

}  // namespace
bool OpenListEditor(const ListView& list, QWidget* parent, DataModel& m, AppContext& app, Prompt& prompt) {
  const EditorContext context = EditorContext::FromList(list);
  if (context.empty()) return false;
  switch (list.tag()) {
    case kTagGenerals:
      return EditGenerals(parent, m, app, prompt, context);
    case kTagItems:
      return EditItems(parent, m, app, prompt, context);
    case kTagBuildings:
      return EditBuildings(parent, m, context);
    case kTagSelection:
      return EditSelection(parent, m, context);
    // These four share one helper, which passes the tag on so that GlobalEditorOf can choose the
    // table and dialog.
    case kTagStates:
    case kTagCities:
    case kTagPasses:
    case kTagPorts:
      return EditGlobalScenario(list.tag(), parent, m, app, prompt, context);
    default:
      return false;
  }
}

bool OpenGlobalEditor(QWidget* parent, DataModel& m) {
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  TfrmGlobal dialog(m.Lq7Global, parent);
  (void)dialog.exec();
  return true;  // 保存 is enabled however the dialog was closed
}

// The dialog keeps a reference to the array in `app` and fills it on OK, so the names are already
// replaced when this returns true.
bool OpenArmLvEditor(QWidget* parent, AppContext& app) {
  TfrmArmLv dialog(app.names.ArmLvNames, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace corvane

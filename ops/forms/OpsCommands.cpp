/*
 * Runs two scenario-wide operations, each inside one document change, so that whatever it alters
 * in the model forms a single step. Both return at once unless a scenario or save is open. The
 * merge keeps its modal dialog inside the step, while the item patch reports its count after the
 * step has closed.
 */
#include "ops/forms/OpsCommands.h"

#include "core/EntityLists.h"
#include "ops/ItemPatch.h"
#include "ops/forms/TfrmPowerMerge.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/Prompt.h"
#include "ui/DataDocument.h"

namespace corvane {

void mniPowerMergeClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  const int mode = doc.mode();
  if (mode != kModeScenario && mode != kModeSave) return;
  // Every merge made in the dialog is one step; the lists follow it through the document.
  doc.Change(QStringLiteral("势力合并"), [&] {
    TfrmPowerMerge dialog(doc.model(), app, prompt, parent);
    (void)dialog.exec();
  });
}

void mniItemClick(DataDocument& doc, Prompt& prompt, QWidget*) {
  DataModel& m = doc.model();
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return;
  // Filled inside the change and read after it, as the message depends on the count.
  int opened = 0;
  doc.Change(QStringLiteral("预留宝物补丁"), [&] { opened = OpenReservedItems(m); });
  if (opened == 0) {
    prompt.Message(QStringLiteral("提示"), QStringLiteral("已没有可用的预留宝物位置，预留位置开启过！！！"),
                   Prompt::Icon::Information);
    return;
  }
  prompt.Message(QStringLiteral("提示"), QStringLiteral("共开启%1个预留宝物位置！！！").arg(opened),
                 Prompt::Icon::Information);
}

}  // namespace corvane

#include "ops/forms/OpsCommands.h"

#include "core/EntityLists.h"
#include "ops/ItemPatch.h"
#include "ops/forms/TfrmPowerMerge.h"
#include "ui/AppContext.h"
#include "ui/Prompt.h"
#include "ui/DataDocument.h"

namespace corvane {

void mniPowerMergeClick(DataDocument& doc, Prompt& prompt, QWidget* parent) {
  AppContext& app = doc.app();
  const int mode = app.model->SecMode;
  if (mode != kModeScenario && mode != kModeSave) return;
  TfrmPowerMerge dialog(app, prompt, parent);
  // Every merge made in the dialog is one step; the lists follow it through the document.
  doc.Change(QStringLiteral("势力合并"), [&] { (void)dialog.exec(); });
}

void mniItemClick(DataDocument& doc, Prompt& prompt, QWidget*) {
  AppContext& app = doc.app();
  DataModel& m = *app.model;
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return;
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

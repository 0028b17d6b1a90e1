/*
 * Picks the dialog for moving data between game files by the document's mode. The import dialogs
 * get the open model and run inside doc.Change, while the export to a scenario runs outside it.
 * Modes without a matching dialog return without a message.
 */
#include "exchange/forms/SecImportCommands.h"

#include "exchange/forms/TfrmSaveToSec.h"
#include "exchange/forms/TfrmScenarioImport.h"
#include "exchange/forms/TfrmSecImport.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/DataDocument.h"

namespace corvane {

// An import into the open file is one step; the lists follow it through the document.
void mniSecImportClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  switch (doc.mode()) {
    case kModeScenario:
    case kModeSave: {
      doc.Change(QStringLiteral("导入剧本数据"), [&] {
        TfrmSecImport dialog(doc.model(), app, prompt, parent);
        dialog.exec();
      });
      break;
    }
    case kModeGlobalScenario: {
      doc.Change(QStringLiteral("导入剧本数据"), [&] {
        TfrmScenarioImport dialog(doc.model(), app, prompt, parent);
        dialog.exec();
      });
      break;
    }
    default: return;
  }
}

void mniSaveToSecClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent) {
  // Only a save can be exported to a scenario, so in other modes the command does nothing.
  if (doc.mode() != kModeSave) return;
  TfrmSaveToSec dialog(doc.model(), app, prompt, parent);
  dialog.exec();
}

}  // namespace corvane

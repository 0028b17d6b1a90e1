#include "exchange/forms/SecImportCommands.h"

#include "exchange/forms/TfrmSaveToSec.h"
#include "exchange/forms/TfrmScenarioImport.h"
#include "exchange/forms/TfrmSecImport.h"
#include "ui/AppContext.h"
#include "ui/DataDocument.h"

namespace corvane {

// An import into the open file is one step; the lists follow it through the document.
void mniSecImportClick(DataDocument& doc, Prompt& prompt, QWidget* parent) {
  AppContext& app = doc.app();
  switch (app.model->SecMode) {
    case kModeScenario:
    case kModeSave: {
      TfrmSecImport dialog(app, prompt, parent);
      doc.Change(QStringLiteral("导入剧本数据"), [&] { dialog.exec(); });
      break;
    }
    case kModeGlobalScenario: {
      TfrmScenarioImport dialog(app, prompt, parent);
      doc.Change(QStringLiteral("导入剧本数据"), [&] { dialog.exec(); });
      break;
    }
    default: return;
  }
}

void mniSaveToSecClick(DataDocument& doc, Prompt& prompt, QWidget* parent) {
  AppContext& app = doc.app();
  if (app.model->SecMode != kModeSave) return;
  TfrmSaveToSec dialog(app, prompt, parent);
  dialog.exec();
}

}  // namespace corvane

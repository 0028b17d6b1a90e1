#include "exchange/forms/SecImportCommands.h"

#include "exchange/forms/TfrmSaveToSec.h"
#include "exchange/forms/TfrmScenarioImport.h"
#include "exchange/forms/TfrmSecImport.h"
#include "ui/AppContext.h"
#include "ui/DataDocument.h"
#include "ui/TfrmMain.h"

namespace corvane {

// An import into the open file is one step; the lists follow it through the document.
void mniSecImportClick(TfrmMain& main, AppContext& app, Prompt& prompt) {
  switch (app.model->SecMode) {
    case kModeScenario:
    case kModeSave: {
      TfrmSecImport dialog(app, prompt, &main);
      main.document().Change(QStringLiteral("导入剧本数据"), [&] { dialog.exec(); });
      break;
    }
    case kModeGlobalScenario: {
      TfrmScenarioImport dialog(app, prompt, &main);
      main.document().Change(QStringLiteral("导入剧本数据"), [&] { dialog.exec(); });
      break;
    }
    default: return;
  }
}

void mniSaveToSecClick(TfrmMain& main, AppContext& app, Prompt& prompt) {
  if (app.model->SecMode != kModeSave) return;
  TfrmSaveToSec dialog(app, prompt, &main);
  dialog.exec();
}

}  // namespace corvane

#include "exchange/forms/SecImportCommands.h"

#include "exchange/forms/TfrmSaveToSec.h"
#include "exchange/forms/TfrmScenarioImport.h"
#include "exchange/forms/TfrmSecImport.h"
#include "ui/AppContext.h"
#include "ui/TfrmMain.h"

namespace corvane {

void mniSecImportClick(TfrmMain& main, AppContext& app, Prompt& prompt) {
  bool changed = false;
  switch (app.model->SecMode) {
    case kModeScenario:
    case kModeSave: {
      TfrmSecImport dialog(app, prompt, &main);
      dialog.exec();
      changed = dialog.Changed();
      break;
    }
    case kModeGlobalScenario: {
      TfrmScenarioImport dialog(app, prompt, &main);
      dialog.exec();
      changed = dialog.Changed();
      break;
    }
    default: return;
  }
  if (!changed) return;
  main.GetLst();
  main.SetChanged(true);
}

void mniSaveToSecClick(TfrmMain& main, AppContext& app, Prompt& prompt) {
  if (app.model->SecMode != kModeSave) return;
  TfrmSaveToSec dialog(app, prompt, &main);
  dialog.exec();
}

}  // namespace corvane

#include "ui/RecordEditors.h"

namespace corvane {

bool OpenListEditor(ListView&, TfrmMain&, AppContext&, Prompt&) { return false; }
bool OpenGlobalEditor(TfrmMain&, AppContext&, Prompt&) { return false; }
bool OpenArmLvEditor(TfrmMain&, AppContext&, Prompt&) { return false; }

}  // namespace corvane

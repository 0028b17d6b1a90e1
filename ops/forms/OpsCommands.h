#pragma once
// The main window's commands of the scenario-wide operations, so that the
// window only connects its menu items: 势力合并 and 预留宝物补丁. The swap
// panel (GenRepPanel) and the check window (TfrmChkSec) are created by the
// window itself.

class QWidget;

namespace corvane {

class Prompt;
class DataDocument;
struct AppContext;

/// 势力合并 (modes 0 and 1): the modal dialog, one step of the document
/// however many merges it made.
void mniPowerMergeClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

/// 预留宝物补丁 (modes 0 and 1): opens the closed reserved item slots as one
/// step of the document and reports the count.
void mniItemClick(DataDocument& doc, Prompt& prompt, QWidget* parent);

}  // namespace corvane

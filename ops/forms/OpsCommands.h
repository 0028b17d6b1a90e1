#pragma once
// The main window's commands of the scenario-wide operations, so that the
// window only connects its menu items: 势力合并 and 预留宝物补丁. The swap
// panel (GenRepPanel) and the check window (TfrmChkSec) are created by the
// window itself.

namespace corvane {

class Prompt;
class TfrmMain;
struct AppContext;

/// 势力合并 (modes 0 and 1): the modal dialog; afterwards every list is
/// reloaded, and 保存 enabled when a merge took place.
void mniPowerMergeClick(TfrmMain& main, AppContext& app, Prompt& prompt);

/// 预留宝物补丁 (modes 0 and 1): opens the closed reserved item slots,
/// rebuilds the item list and reports the count.
void mniItemClick(TfrmMain& main, AppContext& app, Prompt& prompt);

}  // namespace corvane

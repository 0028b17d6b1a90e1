#pragma once
// The main window's commands that move data between game files, so that the
// window only connects its menu items: 导入剧本数据 and 存档数据导出到剧本中.

namespace corvane {

class Prompt;
class TfrmMain;
struct AppContext;

/// 导入剧本数据: in modes 0 and 1 the field import dialog, in mode 2 the
/// table import dialog. When the open file's data changed, the lists are
/// rebuilt from the model (which already holds the imported fields) and 保存
/// is enabled.
void mniSecImportClick(TfrmMain& main, AppContext& app, Prompt& prompt);

/// 存档数据导出到剧本中 (mode 1): the modal export dialog.
void mniSaveToSecClick(TfrmMain& main, AppContext& app, Prompt& prompt);

}  // namespace corvane

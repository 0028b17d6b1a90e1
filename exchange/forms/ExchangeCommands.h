#pragma once
// The main window's spreadsheet commands, so that the window only connects
// its menu items: 导出到Excel表格 and 导入Excel数据.

namespace corvane {

class Prompt;
class TfrmMain;
struct AppContext;

/// 导出到Excel表格 (modes 0, 1 and 3, with generals listed): asks for a file
/// (.xls first, .xlsx second) and writes the open file's generals into it.
void mniExcClick(TfrmMain& main, AppContext& app, Prompt& prompt);

/// 导入Excel数据: the modal import dialog; when it closes with 关闭 after an
/// import, the general list is refilled and 保存 enabled.
void mniExcelImpClick(TfrmMain& main, AppContext& app, Prompt& prompt);

}  // namespace corvane

#pragma once
// The main window's spreadsheet commands, so that the window only connects
// its menu items: 导出到Excel表格 and 导入Excel数据.

class QWidget;

namespace corvane {

class Prompt;
class DataDocument;
struct AppContext;

/// 导出到Excel表格 (modes 0, 1 and 3, with generals listed): asks for a file
/// (.xls first, .xlsx second) and writes the open file's generals into it.
void mniExcClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

/// 导入Excel数据: the modal import dialog, one step of the document.
void mniExcelImpClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

}  // namespace corvane

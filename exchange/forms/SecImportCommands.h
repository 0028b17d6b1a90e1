#pragma once
// The main window's commands that move data between game files, so that the
// window only connects its menu items: 导入剧本数据 and 存档数据导出到剧本中.

class QWidget;

namespace corvane {

class Prompt;
class DataDocument;
struct AppContext;

/// 导入剧本数据: in modes 0 and 1 the field import dialog, in mode 2 the
/// table import dialog; what it imports into the open file is one step of
/// the document.
void mniSecImportClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

/// 存档数据导出到剧本中 (mode 1): the modal export dialog.
void mniSaveToSecClick(DataDocument& doc, AppContext& app, Prompt& prompt, QWidget* parent);

}  // namespace corvane

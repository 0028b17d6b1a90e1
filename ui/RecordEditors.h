#pragma once
// Opening the record editors from the main window: a double click on a list
// (or 多项修改 on its popup) opens the editor of that list's records on its
// selected rows; the menu commands 剧本年份 and 适性名称 open theirs.

class QWidget;

namespace corvane {

class ListView;
class Prompt;
struct AppContext;
struct DataModel;

/// Opens the editor that belongs to `list` (chosen by the list's tag) on the
/// selected rows. After OK the editor has written the records; the lists show
/// them when the document reports the change. False when nothing was
/// selected, the list has no editor, or the user cancelled.
bool OpenListEditor(const ListView& list, QWidget* parent, DataModel& model, AppContext& app, Prompt& prompt);

/// 剧本年份 (modes 0 and 1 only). The data counts as changed whenever the
/// dialog closes, OK or not; returns whether it was opened.
bool OpenGlobalEditor(QWidget* parent, DataModel& model);

/// 适性名称: returns true when the names were changed (OK).
bool OpenArmLvEditor(QWidget* parent, AppContext& app);

}  // namespace corvane

#pragma once
// The one list view of the program. Every list, on the main window and in the
// dialogs, shows a ListTable in report style (grid lines, whole rows,
// multi-selection, read-only, the caption column first) and behaves the same:
// a click reports the selection size, a header click sorts with the list's own
// alternating direction, Ctrl+A, Ctrl+C, Ctrl+F and F3 work, and a popup menu
// offers 全选, 反选 and 复制所选内容到剪切板 through ListPopupActions.

#include <QPointer>
#include <QTableView>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ListTable.h"
#include "core/ListRules.h"

class QAction;
class QMenu;

namespace corvane {

class ListModel;
class ListPopupActions;
class Prompt;
struct TSearchRule;

/// The selected rows from top to bottom, as an editor receives them.
struct ListSelection {
  std::vector<int> rows;              ///< positions in the list (SelRowList)
  std::vector<std::string> captions;  ///< the rows' captions, their record indices as text (SelRecList)

  /// The captions as record indices; -1 for a caption that is not a number.
  [[nodiscard]] std::vector<int> recordIndices() const;
};

/// How SetLvSelect changes the selection of a list with rows.
enum class LvSelect { All = 0, Clear = 1, Invert = 2 };

/// How a header click sorts. Shared: the direction flag starts at 1 and is
/// inverted before every sort, so the first click sorts descending; cells
/// compare by CompareLvText. SortLst: the force-merge dialog's rule, the flag
/// starts at 0 and rows compare by CompareSortLst.
enum class ListSortStyle { Shared, SortLst };

class ListView final : public QTableView {
  Q_OBJECT
  Q_PROPERTY(int tag READ tag WRITE setTag)
  Q_PROPERTY(bool keepSelectionVisible READ keepSelectionVisible WRITE setKeepSelectionVisible)

 public:
  /// `prompt` shows the copy error and the search messages; `searchRule` is
  /// the application's one search rule. Both must outlive the list.
  ListView(Prompt& prompt, TSearchRule& searchRule, QWidget* parent = nullptr);

  // --- contents
  /// Shows a new table: one model reset, the selection cleared; the sort
  /// state and the remembered search stay.
  void setTable(ListTable table);
  /// Shows the same list again after its data changed: rows keep the order
  /// they stand in (a sort stays), the selected rows stay selected and the
  /// view stays where it was scrolled; column widths are left as they are.
  /// Rows new to the list come last.
  void refreshTable(ListTable table);
  /// Replaces the row at position `row` (an editor refreshing one record).
  void setRow(int row, ListRow value);
  void addRow(ListRow value);
  void setColumnCaption(int column, std::string caption);
  [[nodiscard]] const ListTable& table() const;
  [[nodiscard]] int rowCount() const;
  [[nodiscard]] ListModel* listModel() const { return model_; }

  /// The number that identifies the list to the popup menu and to 多项修改.
  [[nodiscard]] int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  /// The first `count` columns stay in view while the list scrolls right
  /// (编号 and 姓名 of the general list); 0 lets every column scroll.
  void setFrozenColumns(int count);

  /// Whether the selection stays visible while the list has no focus
  /// (otherwise it is hidden until the list gets the focus back).
  [[nodiscard]] bool keepSelectionVisible() const { return keepSelectionVisible_; }
  void setKeepSelectionVisible(bool keep);

  /// The column widths the user dragged, by caption; set ones apply from the
  /// next fill.
  [[nodiscard]] const std::unordered_map<std::string, int>& userWidths() const { return userWidths_; }
  void setUserWidths(std::unordered_map<std::string, int> widths) { userWidths_ = std::move(widths); }

  // --- sorting
  void setSortStyle(ListSortStyle style);
  [[nodiscard]] ListSortStyle sortStyle() const { return sortStyle_; }
  /// Column, direction flag and kind of the last sort.
  [[nodiscard]] const TSortLst& sortState() const { return sort_; }
  /// What a click on the header of `column` does: sort by it, in the
  /// direction after the list's next alternation, then scroll the first
  /// selected row into view. A list without rows is left alone.
  void columnClick(int column);

  // --- selection
  /// Positions of the selected rows, ascending.
  [[nodiscard]] std::vector<int> selectedRowPositions() const;
  [[nodiscard]] int selectedCount() const;
  [[nodiscard]] ListSelection GetLvSelIndex() const;
  /// Selects all rows, clears or inverts the selection; a list without rows is left alone.
  void SetLvSelect(LvSelect mode);
  /// Selects exactly `rows` (ascending positions) and scrolls the first into view.
  void selectFoundRows(std::span<const int> rows);

  // --- commands
  /// Ctrl+C: the selected rows onto the clipboard; an error is shown and the
  /// clipboard keeps its content. Nothing happens without a selection.
  void copySelection();
  /// The popup's 全选, 反选 and 复制所选内容到剪切板: each acts only when a
  /// row is selected, none reports the selection size.
  void popupSelectAll();
  void popupInvertSelection();
  void popupCopy();

  /// The popup menu opened on a right click; `actions` learn that this list
  /// is the popup list just before the menu opens.
  void setPopupMenu(QMenu* menu, ListPopupActions* actions);

  // --- search
  /// Ctrl+F (`repeat` false) and F3 (`repeat` true): the list's search with
  /// its remembered column and text; F3 without an earlier search asks first.
  void search(bool repeat);
  /// The list's remembered search column and text, written by every search of this list.
  [[nodiscard]] int searchColumn() const { return searchColumn_; }
  [[nodiscard]] const std::string& searchText() const { return searchText_; }
  void setSearchMemory(int column, std::string text);
  [[nodiscard]] TSearchRule& searchRule() const { return searchRule_; }
  [[nodiscard]] Prompt& prompt() const { return prompt_; }

 signals:
  /// The selection size for the status bar: "共选择：n项" after a click,
  /// "共选择：n行" after Ctrl+A.
  void selectionStatus(const QString& text);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The frozen columns' view: over the list's left edge, sharing its model
  /// and selection, showing only those columns.
  void placeFrozenView();
  void showFrozenColumns();
  [[nodiscard]] int frozenWidth() const;
  /// Sizes each column to its header and texts (or its fixed width).
  void fitColumns();

  Prompt& prompt_;
  TSearchRule& searchRule_;
  ListModel* model_;
  int tag_ = 0;
  bool keepSelectionVisible_ = false;
  /// Widths the user dragged, by column caption: a refill of the list keeps them.
  std::unordered_map<std::string, int> userWidths_;
  bool fitting_ = false;  ///< the program sizes the columns, not the user
  ListSortStyle sortStyle_ = ListSortStyle::Shared;
  TSortLst sort_{0, kSortAscending, kColText};
  int searchColumn_ = 0;
  std::string searchText_;
  QPointer<QMenu> popupMenu_;
  QPointer<ListPopupActions> popupActions_;
  int frozenCount_ = 0;
  QTableView* frozen_ = nullptr;
};

/// 全选 (mniSelAll), 反选 (mniReSelAll) and 复制所选内容到剪切板 (mniCopyC) for
/// a popup menu that several lists share. Each acts on the list the menu was
/// last opened on, and does nothing when it was opened on something else.
class ListPopupActions final : public QObject {
  Q_OBJECT

 public:
  explicit ListPopupActions(QObject* parent = nullptr);

  [[nodiscard]] QAction* selectAllAction() const { return selectAll_; }
  [[nodiscard]] QAction* invertAction() const { return invert_; }
  [[nodiscard]] QAction* copyAction() const { return copy_; }
  /// 查找… and 查找下一个 on the popup list, as Ctrl+F and F3 in it.
  [[nodiscard]] QAction* findAction() const { return find_; }
  [[nodiscard]] QAction* findNextAction() const { return findNext_; }

  /// The popup list; nullptr when the menu was opened elsewhere.
  /// The list the popup opens on; the items that need rows (or a
  /// selection, for the copy) are enabled as far as the list has them.
  void setPopupList(ListView* list);
  [[nodiscard]] ListView* popupList() const { return popupList_; }

 private:
  QAction* selectAll_;
  QAction* invert_;
  QAction* copy_;
  QAction* find_;
  QAction* findNext_;
  QPointer<ListView> popupList_;
};

}  // namespace corvane

/*
 * Drives a sortable, searchable table list: keys, clicks and popup actions end in the same
 * selection, copy, search and sort methods, which act on the ListModel the view owns. Columns that
 * stay in place are a second QTableView laid over the left edge, sharing the model and the
 * selection model, with scroll bars and widths linked by signals. A full fill through setTable
 * drops the sort mark and refits widths, while refreshTable matches old and new rows by caption to
 * keep order, selection and scroll position. A row's position changes with sorting, so records are
 * identified by their caption.
 */
#include "ui/ListView.h"

#include <QScrollBar>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionHeader>
#include <QResizeEvent>
#include <QToolTip>
#include <algorithm>
#include <unordered_map>
#include <exception>

#include "ui/ListModel.h"
#include "ui/Prompt.h"
#include "core/SearchRule.h"
#include "ui/TfrmSearch.h"

namespace corvane {

namespace {

enum class ListKey { None, SelectAll, Copy, Find, FindNext };

// Ctrl is tested as one flag among the modifiers, so Ctrl+Shift+A also selects all, and F3 counts
// with modifiers or without. Both event() and keyPressEvent() go through here, so the keys claimed
// and the keys handled cannot drift apart.
ListKey ListKeyOf(const QKeyEvent& event) {
  const bool ctrl = event.modifiers().testFlag(Qt::ControlModifier);
  if (ctrl && event.key() == Qt::Key_A) return ListKey::SelectAll;
  if (ctrl && event.key() == Qt::Key_C) return ListKey::Copy;
  if (ctrl && event.key() == Qt::Key_F) return ListKey::Find;
  if (event.key() == Qt::Key_F3) return ListKey::FindNext;
  return ListKey::None;
}

// The column a new search looks in: 姓名 or 名称 where the list names its
// records, 描述 where it holds texts (the executable's text list), else the
// caption column.
int NameColumn(const ListTable& table) {
  // The outer loop runs over the names, so 姓名 wins even where 名称 stands further left.
  for (const char* name : {"姓名", "名称", "描述"})
    for (std::size_t c = 0; c < table.columns.size(); ++c)
      if (table.columns[c].caption == name) return static_cast<int>(c);
  return 0;
}

// Qt marks an ascending column SortDown, and each style draws that its own
// way: Fusion and the plain Windows style point it down, Windows' themed
// header up. Players expect ▲ for ascending, as Windows' lists show it, so
// the header's arrow is drawn as a plain arrow of that direction in every
// style.
class SortArrowStyle final : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    // The cast gives null for an option of another type, and then the element is drawn as usual.
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == PE_IndicatorHeaderArrow && header && header->sortIndicator != QStyleOptionHeader::None) {
      const PrimitiveElement arrow =
          header->sortIndicator == QStyleOptionHeader::SortDown ? PE_IndicatorArrowUp : PE_IndicatorArrowDown;
      QProxyStyle::drawPrimitive(arrow, option, painter, widget);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

void UseSortArrowStyle(QHeaderView* header) {
  auto* style = new SortArrowStyle;
  // setStyle does not take ownership, so the header is made the parent and deletes the style with
  // itself.
  style->setParent(header);
  header->setStyle(style);
}

QString SelectionStatus(int count, const QString& unit) {
  return QStringLiteral("共选择：") + QString::number(count) + unit;
}

}  // namespace

std::vector<int> ListSelection::recordIndices() const {
  std::vector<int> indices;
  indices.reserve(captions.size());
  for (const std::string& caption : captions) {
    const std::int64_t value = LvTextToInt(caption, -1);
    // The range check comes before the cast: 3000000000 becomes -1 and does not wrap to a negative
    // int. An entry is kept for each caption, so indices line up with captions and callers must
    // expect -1 among them.
    indices.push_back(value >= 0 && value <= INT32_MAX ? static_cast<int>(value) : -1);
  }
  return indices;
}

ListView::ListView(Prompt& prompt, TSearchRule& searchRule, QWidget* parent)
    : QTableView(parent), prompt_(prompt), searchRule_(searchRule), model_(new ListModel(this)) {
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // Fixed row heights keep a list of a thousand rows from measuring each row.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setStretchLastSection(true);
  header->setSortIndicatorShown(true);
  // Section -1 means no column, so no arrow shows until the first sort.
  header->setSortIndicator(-1, Qt::AscendingOrder);
  UseSortArrowStyle(header);
  connect(header, &QHeaderView::sectionClicked, this, &ListView::columnClick);
  connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    // The stretched last column follows the window, not the user.
    if (fitting_ || column < 0 || column >= model_->columnCount() - 1) return;
    // Keyed by caption, so a width the user chose returns when a later table has a column of that
    // name, whatever its position. fitting_ is set while fitColumns resizes, so that computed
    // widths are not taken for the user's.
    userWidths_[model_->table().columns[static_cast<std::size_t>(column)].caption] = width;
  });
  setKeepSelectionVisible(false);
}

// The overlay is built once and kept while the count stays above zero; a later call only changes
// which columns it shows. Zero or a negative count deletes it.
void ListView::setFrozenColumns(int count) {
  frozenCount_ = std::max(0, count);
  if (frozenCount_ == 0) {
    delete frozen_;
    frozen_ = nullptr;
    return;
  }
  if (!frozen_) {
    frozen_ = new QTableView(this);
    // Takes the list's object name as it is now, so that name has to be set before the columns are
    // frozen.
    frozen_->setObjectName(objectName() + QStringLiteral("Frozen"));
    frozen_->setModel(model_);
    // Set after setModel, which gives the view a selection model of its own; sharing the list's
    // makes a row picked on either side show as selected on both.
    frozen_->setSelectionModel(selectionModel());
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
    frozen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frozen_->setWordWrap(false);
    frozen_->verticalHeader()->hide();
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setSectionsClickable(true);
    frozen_->horizontalHeader()->setHighlightSections(false);
    frozen_->horizontalHeader()->setSortIndicatorShown(true);
    UseSortArrowStyle(frozen_->horizontalHeader());
    frozen_->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars must count in the same unit, rows or pixels, since their values are copied
    // across as they are.
    frozen_->setVerticalScrollMode(verticalScrollMode());
    frozen_->setPalette(palette());
    frozen_->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // Keeps the overlay above the viewport, which fills the same area.
    viewport()->stackUnder(frozen_);
    // Clicks, double clicks and the popup on the frozen columns do what they
    // do on the list; its header sorts the list.
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListView::columnClick);
    connect(frozen_, &QAbstractItemView::doubleClicked, this, &QAbstractItemView::doubleClicked);
    // The two bars drive each other; setValue emits nothing when the value is unchanged, so the
    // exchange ends after one round.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
      if (frozen_ && column < frozenCount_) {
        frozen_->setColumnWidth(column, width);
        placeFrozenView();
      }
    });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
      // The width comparison ends the echo: the list's resize comes back to the overlay with the
      // width it already has.
      if (column < frozenCount_ && columnWidth(column) != width) horizontalHeader()->resizeSection(column, width);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &ListView::showFrozenColumns);
    // Mouse, wheel and popup events on the overlay reach eventFilter through this.
    frozen_->viewport()->installEventFilter(this);
  }
  showFrozenColumns();
}

void ListView::showFrozenColumns() {
  if (!frozen_) return;
  const int columns = model_->columnCount();
  for (int c = 0; c < columns; ++c) {
    // Later columns are hidden, not absent, because the overlay works on the whole model.
    frozen_->setColumnHidden(c, c >= frozenCount_);
    if (c < frozenCount_) frozen_->setColumnWidth(c, columnWidth(c));
  }
  // Freezing has no use when no other column is left to scroll: with two frozen, a table of two
  // columns hides the overlay.
  frozen_->setVisible(columns > frozenCount_);
  placeFrozenView();
}

int ListView::frozenWidth() const {
  int width = 0;
  for (int c = 0; c < frozenCount_ && c < model_->columnCount(); ++c) width += columnWidth(c);
  return width;
}

void ListView::placeFrozenView() {
  if (!frozen_) return;
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  // Coordinates are the list's own: inside the frame, as wide as the frozen columns, and tall
  // enough for header and viewport together, so the rows of both views line up.
  frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                       viewport()->height() + horizontalHeader()->height());
}

void ListView::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  placeFrozenView();
}

// Keyboard moves to the left keep the current cell out from under the
// frozen columns.
QModelIndex ListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
  if (frozen_ && cursorAction == MoveLeft && current.column() >= frozenCount_ &&
      visualRect(current).topLeft().x() < frozenWidth()) {
    const int x = visualRect(current).topLeft().x() - frozenWidth();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
  }
  return current;
}

void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // A cell of the frozen columns is always in view: only its row needs scrolling.
  if (frozen_ && index.isValid() && index.column() < frozenCount_) {
    // The base class may scroll sideways to a cell hidden beneath the overlay, so the horizontal
    // position is put back while the vertical move stays.
    const int keep = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(keep);
    return;
  }
  QTableView::scrollTo(index, hint);
}

bool ListView::eventFilter(QObject* watched, QEvent* event) {
  if (frozen_ && watched == frozen_->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The overlay takes no focus itself, so the list claims it and the keys keep working after a
      // click there.
      setFocus();
      // After the frozen view has taken the click into the shared selection.
      QMetaObject::invokeMethod(
          this, [this] { emit selectionStatus(SelectionStatus(selectedCount(), QStringLiteral("项"))); },
          Qt::QueuedConnection);
    } else if (event->type() == QEvent::MouseButtonPress) {
      setFocus();
    } else if (event->type() == QEvent::ContextMenu) {
      contextMenuEvent(static_cast<QContextMenuEvent*>(event));
      return true;
    } else if (event->type() == QEvent::Wheel) {
      // The list scrolls and the linked bar brings the overlay along; returning true keeps the
      // overlay from scrolling a second time.
      QCoreApplication::sendEvent(viewport(), event);
      return true;
    }
  }
  return QTableView::eventFilter(watched, event);
}

void ListView::setTable(ListTable table) {
  // Until the user searches a list, a search looks for a name: players look
  // generals up by name far more often than by number.
  if (searchText_.empty()) searchColumn_ = NameColumn(table);
  // Moved only now, since NameColumn above still reads the table.
  model_->setTable(std::move(table));
  // New rows stand in the order they were built, not in the last sort's.
  horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  if (frozen_) frozen_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  fitColumns();
}

void ListView::refreshTable(ListTable table) {
  const ListTable& old = model_->table();
  // With other columns, or no old rows, there is nothing to match against, so this becomes a plain
  // first fill.
  if (old.columns.size() != table.columns.size() || old.rows.empty()) {
    setTable(std::move(table));
    return;
  }
  std::unordered_map<std::string, std::size_t> position;
  // emplace keeps the first of equal captions, so duplicates share one place and the stable sort
  // leaves them in their new order.
  for (std::size_t i = 0; i < old.rows.size(); ++i) position.emplace(old.rows[i].caption, i);
  std::vector<std::string> selected;
  for (const int r : selectedRowPositions()) selected.push_back(old.rows[static_cast<std::size_t>(r)].caption);
  const int scrolledTo = verticalScrollBar()->value();
  // The old order first, then what is new.
  std::stable_sort(table.rows.begin(), table.rows.end(), [&](const ListRow& a, const ListRow& b) {
    const auto pa = position.find(a.caption), pb = position.find(b.caption);
    // Unknown captions get a key past the last old row. Old rows 3, 1, 2 and a new table 1, 2, 3,
    // 4 give keys 1, 2, 0, 3, hence 3, 1, 2, 4.
    const std::size_t ka = pa == position.end() ? old.rows.size() : pa->second;
    const std::size_t kb = pb == position.end() ? old.rows.size() : pb->second;
    return ka < kb;
  });
  std::unordered_map<std::string, int> now;
  for (std::size_t i = 0; i < table.rows.size(); ++i) now.emplace(table.rows[i].caption, static_cast<int>(i));
  // `old` refers to the model's own table, so all that is needed from it has to be taken before
  // this call.
  model_->setTable(std::move(table));
  std::vector<int> rows;
  for (const std::string& caption : selected)
    if (const auto it = now.find(caption); it != now.end()) rows.push_back(it->second);
  std::sort(rows.begin(), rows.end());
  if (!rows.empty()) {
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    QItemSelection selection;
    for (const int r : rows) selection.append(QItemSelectionRange(model_->index(r, 0), model_->index(r, lastColumn)));
    // NoUpdate moves the current cell alone; the next line then replaces the selection in one
    // step.
    selectionModel()->setCurrentIndex(model_->index(rows.front(), 0), QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  // Comes last, since changing the current cell can scroll the list.
  verticalScrollBar()->setValue(scrolledTo);
}

namespace {

// A cheap stand-in for a text's width, to pick which text of a column to
// measure: CJK and other non-ASCII characters are about twice as wide.
std::size_t EstimatedWidth(const std::string& text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // Continuation bytes, 0x80 to 0xBF, add nothing: "abc" gives 3 units and "张飞", six bytes in
    // UTF-8, gives 4.
    if (b < 0x80) units += 1;
    else if (b >= 0xC0) units += 2;  // the lead byte of a multi-byte character
  }
  return units;
}

constexpr int kMaxFittedWidth = 360;
constexpr int kCellPadding = 14;
constexpr int kHeaderPadding = 26;  // room for the sort arrow

}  // namespace

void ListView::fitColumns() {
  const ListTable& t = table();
  QHeaderView* header = horizontalHeader();
  fitting_ = true;
  // Clears the flag on leaving, by exception too, and so after showFrozenColumns, whose width
  // changes must not count as the user's.
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{fitting_};
  const QFontMetrics cellMetrics(font());
  const QFontMetrics headerMetrics(header->font());
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    const ListColumn& column = t.columns[c];
    // The user's own width comes first, then the width the table asks for, and only then a
    // measured one.
    if (const auto user = userWidths_.find(column.caption); user != userWidths_.end()) {
      header->resizeSection(static_cast<int>(c), user->second);
      continue;
    }
    if (column.width > 0) {
      header->resizeSection(static_cast<int>(c), column.width);
      continue;
    }
    // Measure the header and only the widest-looking text of the column, so
    // that a list of a thousand rows costs one measurement per column.
    int width = headerMetrics.horizontalAdvance(QString::fromStdString(column.caption)) + kHeaderPadding;
    const std::string* widest = nullptr;
    std::size_t widestUnits = 0;
    for (const ListRow& row : t.rows) {
      const std::string* text = LvCell(row, static_cast<int>(c));
      if (!text) continue;
      const std::size_t units = EstimatedWidth(*text);
      if (units > widestUnits) {
        widestUnits = units;
        widest = text;
      }
    }
    if (widest)
      width = std::max(width, cellMetrics.horizontalAdvance(QString::fromStdString(*widest)) + kCellPadding);
    // The cap holds for measured widths only: a text of 500 pixels gives 360, and the tooltip
    // shows it whole.
    header->resizeSection(static_cast<int>(c), std::min(width, kMaxFittedWidth));
  }
  showFrozenColumns();
}

bool ListView::viewportEvent(QEvent* event) {
  // A cut cell shows its whole text as a tooltip; a cell that fits shows none.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    // Counts the same padding as fitColumns, so a cell fitted to its text gets no tooltip.
    if (!text.isEmpty() &&
        fontMetrics().horizontalAdvance(text) + kCellPadding > columnWidth(index.column()))
      QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QTableView::viewportEvent(event);
}

void ListView::setRow(int row, ListRow value) { model_->setRow(row, std::move(value)); }

void ListView::addRow(ListRow value) { model_->addRow(std::move(value)); }

void ListView::setColumnCaption(int column, std::string caption) {
  model_->setColumnCaption(column, std::move(caption));
}

const ListTable& ListView::table() const { return model_->table(); }

int ListView::rowCount() const { return model_->rowCount(); }

void ListView::setKeepSelectionVisible(bool keep) {
  keepSelectionVisible_ = keep;
  // Colors are read from the application's palette, not the list's, since earlier calls may have
  // altered the latter.
  const QPalette standard = QApplication::palette(this);
  QPalette p = palette();
  if (keep) {
    p.setColor(QPalette::Inactive, QPalette::Highlight, standard.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               standard.color(QPalette::Active, QPalette::HighlightedText));
  } else {
    // Highlight in the plain background color makes selected rows look unselected while the list
    // is inactive, though they stay selected.
    p.setColor(QPalette::Inactive, QPalette::Highlight, standard.color(QPalette::Inactive, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, standard.color(QPalette::Inactive, QPalette::Text));
  }
  setPalette(p);
  if (frozen_) frozen_->setPalette(p);
}

void ListView::setSortStyle(ListSortStyle style) {
  sortStyle_ = style;
  // Each click flips SortUD before it sorts, so the first click uses the opposite of the value set
  // here: kSortDescending for Shared and kSortAscending otherwise.
  sort_ = TSortLst{0, style == ListSortStyle::Shared ? kSortAscending : kSortDescending, kColText};
}

void ListView::columnClick(int column) {
  if (sortStyle_ == ListSortStyle::Shared && rowCount() == 0) return;
  sort_.SortCol = column;
  sort_.ATag = model_->columnKind(column);
  // The direction flips on each sort, also when another column is clicked, because one sort_ is
  // kept for the whole list.
  sort_.SortUD = sort_.SortUD == kSortAscending ? kSortDescending : kSortAscending;
  const TSortLst sort = sort_;
  if (sortStyle_ == ListSortStyle::Shared) {
    model_->sortRows([sort](const ListRow& a, const ListRow& b) {
      // A row lacking the column's value sorts as an empty cell.
      const std::string* s1 = LvCell(a, sort.SortCol);
      const std::string* s2 = LvCell(b, sort.SortCol);
      return CompareLvText(s1 ? std::string_view(*s1) : std::string_view(),
                           s2 ? std::string_view(*s2) : std::string_view(), sort.ATag, sort.SortUD) < 0;
    });
  } else {
    model_->sortRows([sort](const ListRow& a, const ListRow& b) { return CompareSortLst(a, b, sort) < 0; });
  }
  // The force-merge rule sorts the caption column the other way round.
  const bool ascending = sortStyle_ == ListSortStyle::SortLst && column == 0 ? sort.SortUD == kSortDescending
                                                                            : sort.SortUD == kSortAscending;
  horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  if (frozen_) frozen_->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  // Read after the sort: the selection has followed its rows, so the topmost selected one is at
  // its new position.
  const std::vector<int> selected = selectedRowPositions();
  if (!selected.empty()) scrollTo(model_->index(selected.front(), 0));
}

std::vector<int> ListView::selectedRowPositions() const {
  const int count = rowCount();
  // Marking rows first merges overlapping ranges, so a row is reported once, and the result is
  // ascending whatever order the rows were picked in.
  std::vector<char> marked(static_cast<std::size_t>(count), 0);
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    for (int r = std::max(0, range.top()); r <= range.bottom() && r < count; ++r)
      marked[static_cast<std::size_t>(r)] = 1;
  }
  std::vector<int> rows;
  for (int r = 0; r < count; ++r) {
    if (marked[static_cast<std::size_t>(r)]) rows.push_back(r);
  }
  return rows;
}

int ListView::selectedCount() const { return static_cast<int>(selectedRowPositions().size()); }

// Positions and captions run in parallel; the positions hold only until the next sort or fill, the
// captions name the records beyond it.
ListSelection ListView::GetLvSelIndex() const {
  ListSelection selection;
  selection.rows = selectedRowPositions();
  for (const int r : selection.rows) selection.captions.push_back(model_->row(r).caption);
  return selection;
}

void ListView::SetLvSelect(LvSelect mode) {
  const int count = rowCount();
  if (count == 0) return;
  const int lastColumn = std::max(0, model_->columnCount() - 1);
  const auto rowRange = [&](int top, int bottom) {
    return QItemSelectionRange(model_->index(top, 0), model_->index(bottom, lastColumn));
  };
  switch (mode) {
    case LvSelect::All:
      selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(count - 1, lastColumn)),
                               QItemSelectionModel::ClearAndSelect);
      break;
    case LvSelect::Clear:
      selectionModel()->clearSelection();
      break;
    case LvSelect::Invert: {
      const std::vector<int> selected = selectedRowPositions();
      QItemSelection inverted;
      // Collects the gaps between selected rows. With six rows and 1, 2 and 4 selected, the ranges
      // are 0-0, 3-3 and, after the loop, 5-5.
      int next = 0;  // first row not yet looked at
      for (const int r : selected) {
        if (r > next) inverted.append(rowRange(next, r - 1));
        next = r + 1;
      }
      if (next < count) inverted.append(rowRange(next, count - 1));
      selectionModel()->select(inverted, QItemSelectionModel::ClearAndSelect);
      break;
    }
  }
}

// `rows` must be positions in the current order; its first entry, not the topmost row, becomes the
// current cell and is scrolled into view.
void ListView::selectFoundRows(std::span<const int> rows) {
  if (rows.empty()) return;
  const int lastColumn = std::max(0, model_->columnCount() - 1);
  QItemSelection selection;
  for (const int r : rows) selection.append(QItemSelectionRange(model_->index(r, 0), model_->index(r, lastColumn)));
  const QModelIndex first = model_->index(rows.front(), 0);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  scrollTo(first);
}

void ListView::copySelection() {
  const std::vector<int> rows = selectedRowPositions();
  if (rows.empty()) return;
  // Text building and clipboard access share one guard, so a failure ends in a message and leaves
  // the list as it was.
  try {
    const std::string text = GetLvSelText(table(), rows);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QStringLiteral("复制所选内容到剪切板出错！") + QString::fromUtf8(e.what()),
                    Prompt::Icon::Error);
  }
}

void ListView::popupSelectAll() {
  if (selectedCount() > 0) SetLvSelect(LvSelect::All);
}

void ListView::popupInvertSelection() {
  if (selectedCount() > 0) SetLvSelect(LvSelect::Invert);
}

void ListView::popupCopy() { copySelection(); }

void ListView::setPopupMenu(QMenu* menu, ListPopupActions* actions) {
  popupMenu_ = menu;
  popupActions_ = actions;
}

void ListView::setSearchMemory(int column, std::string text) {
  // A text that isn't empty also stops setTable from choosing the search column anew.
  searchColumn_ = column;
  searchText_ = std::move(text);
}

bool ListView::event(QEvent* event) {
  // The list's own keys win over window shortcuts while the list has the focus.
  if (event->type() == QEvent::ShortcutOverride && ListKeyOf(*static_cast<QKeyEvent*>(event)) != ListKey::None) {
    // Accepting the override makes Qt deliver the key as an ordinary press, which keyPressEvent
    // then handles.
    event->accept();
    return true;
  }
  return QTableView::event(event);
}

void ListView::keyPressEvent(QKeyEvent* event) {
  switch (ListKeyOf(*event)) {
    case ListKey::SelectAll:
      SetLvSelect(LvSelect::All);
      emit selectionStatus(SelectionStatus(selectedCount(), QStringLiteral("行")));
      break;
    case ListKey::Copy:
      copySelection();
      break;
    case ListKey::Find:
      search(false);
      break;
    case ListKey::FindNext:
      search(true);
      break;
    case ListKey::None:
      // Enter opens the current row's editor, as a double click does, in
      // lists that have one; elsewhere it reaches the dialog.
      if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier &&
          currentIndex().isValid() && selectedCount() > 0 &&
          isSignalConnected(QMetaMethod::fromSignal(&QAbstractItemView::doubleClicked))) {
        emit doubleClicked(currentIndex());
        break;
      }
      QTableView::keyPressEvent(event);
      // Returns without the accept below, so the base class decides whether the key travels on to
      // the parent.
      return;
  }
  event->accept();
}

void ListView::search(bool repeat) {
  if (rowCount() == 0) return;
  // The rule object comes from outside and may hold another list's search, so this list's own
  // column and text go in first.
  searchRule_.Index = searchColumn_;
  searchRule_.Str = searchText_;
  // F3 repeats the list's last search; without one it asks like Ctrl+F.
  (void)SearchLv(*this, repeat && !searchText_.empty());
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  // Emitted after the base class has updated the selection, so the count is current.
  if (event->button() == Qt::LeftButton) emit selectionStatus(SelectionStatus(selectedCount(), QStringLiteral("项")));
}

void ListView::contextMenuEvent(QContextMenuEvent* event) {
  if (!popupMenu_) {
    QTableView::contextMenuEvent(event);
    return;
  }
  // Set before each popup, since menu and actions are handed in and may serve several lists; the
  // actions work on the list named last.
  if (popupActions_) popupActions_->setPopupList(this);
  popupMenu_->exec(event->globalPos());
}

void ListPopupActions::setPopupList(ListView* list) {
  popupList_ = list;
  const bool rows = list && list->rowCount() > 0;
  for (QAction* a : {selectAll_, invert_, find_, findNext_}) a->setEnabled(rows);
  // The short circuit matters: rows is false for a null list, so the pointer is not followed.
  copy_->setEnabled(rows && list->selectionModel() && list->selectionModel()->hasSelection());
}

ListPopupActions::ListPopupActions(QObject* parent)
    : QObject(parent),
      selectAll_(new QAction(QStringLiteral("全选"), this)),
      invert_(new QAction(QStringLiteral("反选"), this)),
      copy_(new QAction(QStringLiteral("复制所选内容到剪切板"), this)),
      find_(new QAction(QStringLiteral("查找…"), this)),
      findNext_(new QAction(QStringLiteral("查找下一个"), this)) {
  selectAll_->setObjectName(QStringLiteral("mniSelAll"));
  invert_->setObjectName(QStringLiteral("mniReSelAll"));
  copy_->setObjectName(QStringLiteral("mniCopyC"));
  // popupList_ may still be unset when an action fires, hence the check in each handler.
  connect(selectAll_, &QAction::triggered, this, [this] {
    if (popupList_) popupList_->popupSelectAll();
  });
  connect(invert_, &QAction::triggered, this, [this] {
    if (popupList_) popupList_->popupInvertSelection();
  });
  connect(copy_, &QAction::triggered, this, [this] {
    if (popupList_) popupList_->popupCopy();
  });
  find_->setObjectName(QStringLiteral("mniPopFind"));
  findNext_->setObjectName(QStringLiteral("mniPopFindNext"));
  // Shown as the list's own keys; the list handles them itself.
  find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  findNext_->setShortcut(QKeySequence(Qt::Key_F3));
  // With the default window context these shortcuts could compete with the list's own key
  // handling.
  for (QAction* a : {find_, findNext_}) a->setShortcutContext(Qt::WidgetShortcut);
  connect(find_, &QAction::triggered, this, [this] {
    if (popupList_) popupList_->search(false);
  });
  connect(findNext_, &QAction::triggered, this, [this] {
    if (popupList_) popupList_->search(true);
  });
}

}  // namespace corvane

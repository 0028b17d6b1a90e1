/*
 * Serves one list's cells, captions, alignment and check boxes to Qt views from a single
 * ListTable. Two side vectors go with it: checks_ is indexed by row and numeric_ by column, so a
 * change to rows or columns has to bring them along before the views are told. Sorting moves the
 * rows themselves and redirects persistent indexes, so a view's selection stays on the same
 * records. A null cell from LvCell shows as empty text.
 */
#include "ui/ListModel.h"

#include <algorithm>
#include <numeric>

#include "core/ListRules.h"

namespace corvane {

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::setTable(ListTable table) {
  beginResetModel();
  table_ = std::move(table);
  // Checks and alignment are rebuilt inside the reset, because views query the model again as soon
  // as it ends.
  checks_.assign(checkable_ ? table_.rows.size() : 0, 0);
  measureNumbers();
  endResetModel();
}

namespace {

// A whole number as the lists write them: digits with an optional minus.
bool IsWholeNumber(const std::string& text) {
  // A lone "-" leaves i equal to the size and fails, as does an empty text; "-12" passes, while
  // "+5" and "1.5" do not.
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// As an int: what item views and headers of every Qt 6 read back.
QVariant AlignmentOf(bool number) {
  return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

}  // namespace

void ListModel::measureNumbers() {
  const std::size_t columns = table_.columns.size();
  // 1: only numbers so far, 0: a text seen; 2: nothing seen yet.
  std::vector<char> seen(columns, 2);
  for (const ListRow& r : table_.rows) {
    for (std::size_t c = 0; c < columns; ++c) {
      // One text settles a column for good, so its remaining cells are skipped.
      if (seen[c] == 0) continue;
      const std::string* cell = LvCell(r, static_cast<int>(c));
      if (!cell || cell->empty()) continue;
      seen[c] = IsWholeNumber(*cell) ? 1 : 0;
    }
  }
  numeric_.assign(columns, 0);
  // A column whose cells are all empty still holds 2 here and counts as text unless its kind is
  // kColNumber.
  for (std::size_t c = 0; c < columns; ++c)
    numeric_[c] = table_.columns[c].kind == kColNumber || seen[c] == 1 ? 1 : 0;
}

// A row that changed or came in may hold a text where numbers stood.
void ListModel::noteRowNumbers(const ListRow& r) {
  for (std::size_t c = 0; c < numeric_.size(); ++c) {
    // Only numbers can turn into text here; a column already read as text stays so until the next
    // setTable measures everything again.
    if (!numeric_[c] || table_.columns[c].kind == kColNumber) continue;
    const std::string* cell = LvCell(r, static_cast<int>(c));
    if (cell && !cell->empty() && !IsWholeNumber(*cell)) numeric_[c] = 0;
  }
}

bool ListModel::isNumberColumn(int column) const {
  return column >= 0 && static_cast<std::size_t>(column) < numeric_.size() && numeric_[static_cast<std::size_t>(column)];
}

void ListModel::setRow(int row, ListRow value) {
  if (row < 0 || row >= rowCount()) return;
  table_.rows[static_cast<std::size_t>(row)] = std::move(value);
  noteRowNumbers(table_.rows[static_cast<std::size_t>(row)]);
  emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

void ListModel::addRow(ListRow value) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  table_.rows.push_back(std::move(value));
  noteRowNumbers(table_.rows.back());
  // The check joins before endInsertRows, so a view that answers the insertion by asking for the
  // new row's check state finds an entry.
  if (checkable_) checks_.push_back(0);
  endInsertRows();
}

void ListModel::setColumnCaption(int column, std::string caption) {
  if (column < 0 || column >= columnCount()) return;
  table_.columns[static_cast<std::size_t>(column)].caption = std::move(caption);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListModel::columnKind(int column) const {
  // An unknown column falls back to text, so a caller needs no range check.
  if (column < 0 || column >= columnCount()) return kColText;
  return table_.columns[static_cast<std::size_t>(column)].kind;
}

void ListModel::sortRows(const std::function<bool(const ListRow&, const ListRow&)>& less) {
  const std::size_t n = table_.rows.size();
  std::vector<int> order(n);  // order[new position] = old position
  std::iota(order.begin(), order.end(), 0);
  // Sorts positions, not rows, since the old-to-new mapping is needed for the persistent indexes;
  // equal rows keep their order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return less(table_.rows[static_cast<std::size_t>(a)], table_.rows[static_cast<std::size_t>(b)]);
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPosition(n);
  // The inverse of order: with order {2, 0, 1}, old row 2 goes to 0, old row 0 to 1 and old row 1
  // to 2.
  for (std::size_t i = 0; i < n; ++i) newPosition[static_cast<std::size_t>(order[i])] = static_cast<int>(i);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& old : from) {
    to.append(index(newPosition[static_cast<std::size_t>(old.row())], old.column()));
  }
  changePersistentIndexList(from, to);

  std::vector<ListRow> rows;
  rows.reserve(n);
  // Each old position occurs once in order, so no row is moved from twice.
  for (const int old : order) rows.push_back(std::move(table_.rows[static_cast<std::size_t>(old)]));
  table_.rows = std::move(rows);
  if (checkable_) {
    std::vector<char> checks;
    checks.reserve(n);
    for (const int old : order) checks.push_back(checks_[static_cast<std::size_t>(old)]);
    checks_ = std::move(checks);
  }
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells have no children in a flat table.
  return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

void ListModel::setCheckable(bool checkable) {
  beginResetModel();
  checkable_ = checkable;
  checks_.assign(checkable_ ? table_.rows.size() : 0, 0);
  endResetModel();
}

bool ListModel::isChecked(int row) const {
  return checkable_ && row >= 0 && row < rowCount() && checks_[static_cast<std::size_t>(row)] != 0;
}

void ListModel::setChecked(int row, bool checked) {
  if (!checkable_ || row < 0 || row >= rowCount()) return;
  checks_[static_cast<std::size_t>(row)] = checked ? 1 : 0;
  emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ListModel::setAllChecked(bool checked) {
  if (!checkable_ || rowCount() == 0) return;
  std::fill(checks_.begin(), checks_.end(), checked ? 1 : 0);
  emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The check box is the one thing a view can change: other roles and columns are refused, and
  // only Qt::Checked ticks the row.
  if (!checkable_ || role != Qt::CheckStateRole || !index.isValid() || index.column() != 0) return false;
  setChecked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::CheckStateRole && checkable_ && index.isValid() && index.column() == 0)
    return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::TextAlignmentRole && index.isValid())
    return AlignmentOf(isNumberColumn(index.column()));
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // row() uses at(), so an index left over from a longer table throws instead of reading past the
  // end.
  const std::string* cell = LvCell(row(index.row()), index.column());
  return cell ? QString::fromStdString(*cell) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
    return AlignmentOf(isNumberColumn(section));
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return QString::fromStdString(table_.columns[static_cast<std::size_t>(section)].caption);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags checkable = checkable_ && index.column() == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren | checkable;
}

}  // namespace corvane

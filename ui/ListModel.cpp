#include "ui/ListModel.h"

#include <algorithm>
#include <numeric>

#include "ui/ListRules.h"

namespace corvane {

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::setTable(ListTable table) {
  beginResetModel();
  table_ = std::move(table);
  endResetModel();
}

void ListModel::setRow(int row, ListRow value) {
  if (row < 0 || row >= rowCount()) return;
  table_.rows[static_cast<std::size_t>(row)] = std::move(value);
  emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

void ListModel::addRow(ListRow value) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  table_.rows.push_back(std::move(value));
  endInsertRows();
}

void ListModel::setColumnCaption(int column, std::string caption) {
  if (column < 0 || column >= columnCount()) return;
  table_.columns[static_cast<std::size_t>(column)].caption = std::move(caption);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

int ListModel::columnKind(int column) const {
  if (column < 0 || column >= columnCount()) return kColText;
  return table_.columns[static_cast<std::size_t>(column)].kind;
}

void ListModel::sortRows(const std::function<bool(const ListRow&, const ListRow&)>& less) {
  const std::size_t n = table_.rows.size();
  std::vector<int> order(n);  // order[new position] = old position
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return less(table_.rows[static_cast<std::size_t>(a)], table_.rows[static_cast<std::size_t>(b)]);
  });

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPosition(n);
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
  for (const int old : order) rows.push_back(std::move(table_.rows[static_cast<std::size_t>(old)]));
  table_.rows = std::move(rows);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  const std::string* cell = LvCell(row(index.row()), index.column());
  return cell ? QString::fromStdString(*cell) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return QString::fromStdString(table_.columns[static_cast<std::size_t>(section)].caption);
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

}  // namespace corvane

#pragma once
// The rows of one list as a table model: the caption column first, then one
// column per sub-item the list shows. Rows keep the order the list shows them
// in, so a sort reorders the rows themselves and a row's position is its place
// on screen.

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "core/ListTable.h"

namespace corvane {

class ListModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ListModel(QObject* parent = nullptr);

  /// Replaces every column and row at once (one model reset).
  void setTable(ListTable table);
  /// Replaces the row at `row`, for an editor that changed one record.
  void setRow(int row, ListRow value);
  /// Appends one row.
  void addRow(ListRow value);
  /// Renames a column, keeping its kind and the rows.
  void setColumnCaption(int column, std::string caption);

  /// A check box in front of every row (the caption column), for lists the
  /// user ticks rows in. Checks start cleared and follow their rows in sorts.
  void setCheckable(bool checkable);
  [[nodiscard]] bool isCheckable() const { return checkable_; }
  [[nodiscard]] bool isChecked(int row) const;
  void setChecked(int row, bool checked);
  void setAllChecked(bool checked);

  /// Columns and rows in the order shown.
  [[nodiscard]] const ListTable& table() const { return table_; }
  [[nodiscard]] const ListRow& row(int row) const { return table_.rows.at(static_cast<std::size_t>(row)); }
  [[nodiscard]] int columnKind(int column) const;
  /// Whether the column holds numbers (its kind says so, or every text in it
  /// is a whole number): such columns are aligned right.
  [[nodiscard]] bool isNumberColumn(int column) const;

  /// Reorders the rows by `less` (a stable sort); selections and other
  /// persistent indexes follow their rows.
  void sortRows(const std::function<bool(const ListRow&, const ListRow&)>& less);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  ListTable table_;
  bool checkable_ = false;
  std::vector<char> checks_;  ///< one per row while checkable
  std::vector<char> numeric_;  ///< per column: aligned right

  void measureNumbers();
  void noteRowNumbers(const ListRow& row);
};

}  // namespace corvane

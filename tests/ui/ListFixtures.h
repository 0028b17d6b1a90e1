#pragma once
// Small lists built by hand and the mouse work on them that the list tests share.

#include <QHeaderView>
#include <QTest>
#include <string>
#include <vector>

#include "core/ListTable.h"
#include "ui/ListView.h"

namespace corvane::test {

/// A row from its caption and sub-items.
inline ListRow Row(std::string caption, std::vector<std::string> subItems = {}) {
  return ListRow{std::move(caption), std::move(subItems)};
}

/// Every row's text in `column`, top to bottom.
inline std::vector<std::string> ColumnTexts(const ListView& view, int column = 0) {
  std::vector<std::string> texts;
  for (const ListRow& row : view.table().rows) {
    const std::string* cell = LvCell(row, column);
    texts.push_back(cell ? *cell : std::string("<missing>"));
  }
  return texts;
}

inline std::vector<std::string> SelectedCaptions(const ListView& view) { return view.GetLvSelIndex().captions; }

/// The position of the row whose caption is `caption`, or -1.
inline int RowOf(const ListView& view, const std::string& caption) {
  const auto& rows = view.table().rows;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].caption == caption) return static_cast<int>(i);
  }
  return -1;
}

inline void ClickRow(ListView& view, int row, Qt::KeyboardModifiers modifiers = {}) {
  const QRect rect = view.visualRect(view.model()->index(row, 0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, rect.center());
}

/// Clicks the row with the given caption, Ctrl held so the others stay selected.
inline void CtrlClickCaption(ListView& view, const std::string& caption) {
  ClickRow(view, RowOf(view, caption), Qt::ControlModifier);
}

inline void ClickHeader(ListView& view, int column) {
  QHeaderView* header = view.horizontalHeader();
  const QPoint pos(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, pos);
}

}  // namespace corvane::test

#pragma once
// What a mode's commands need of the window that shows the lists: to put a
// table into a list and to find a list by its id. The main window is one;
// the commands never see the window itself.

#include "core/ListTable.h"
#include "ui/MainIds.h"

namespace corvane {

class ListView;

class ListHost {
 public:
  /// Shows `table` in the list: a refresh keeps the list's order, selection
  /// and scroll position, a first fill starts it afresh.
  virtual void ShowTable(ListId id, ListTable table) = 0;
  /// The list by its id; never null.
  [[nodiscard]] virtual ListView* List(ListId id) const = 0;

 protected:
  ~ListHost() = default;
};

}  // namespace corvane

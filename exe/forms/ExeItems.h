#pragma once
// Combo-box items of the executable's editors: "index：name" for every entry
// of a name list, then 无 where the field has an empty value.

#include <QStringList>
#include <string>
#include <vector>

namespace corvane {

[[nodiscard]] inline QStringList NumberedItems(const std::vector<std::string>& names, bool withNone) {
  QStringList items;
  items.reserve(static_cast<qsizetype>(names.size()) + 1);
  for (std::size_t i = 0; i < names.size(); ++i)
    items << QString::number(i) + QStringLiteral("：") + QString::fromStdString(names[i]);
  if (withNone) items << QStringLiteral("无");
  return items;
}

}  // namespace corvane

#include "exchange/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvane {

namespace {
SheetCell& CellAt(Worksheet& s, std::size_t col, std::size_t row) {
  if (s.rows.size() <= row) s.rows.resize(row + 1);
  auto& r = s.rows[row];
  if (r.size() <= col) r.resize(col + 1);
  return r[col];
}
}  // namespace

void Worksheet::SetNumber(std::size_t col, std::size_t row, double value) {
  SheetCell& c = CellAt(*this, col, row);
  c.kind = SheetCell::kNumber;
  c.number = value;
  c.text.clear();
}

void Worksheet::SetText(std::size_t col, std::size_t row, std::string text) {
  SheetCell& c = CellAt(*this, col, row);
  c.kind = SheetCell::kText;
  c.text = std::move(text);
}

std::size_t Worksheet::ColumnCount() const {
  std::size_t n = 0;
  for (const auto& r : rows) n = std::max(n, r.size());
  return n;
}

void SheetTexts::Resize(std::size_t rows, std::size_t cols) {
  rowCount = rows;
  colCount = cols;
  cells.assign(rows * cols, std::string());
}

std::string GeneralNumberText(double value) {
  if (std::isnan(value)) return "#NUM!";
  if (std::isinf(value)) return value > 0 ? "#NUM!" : "-#NUM!";
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf[0] == '-' && buf[1] == '0' && buf[2] == 0 ? "0" : buf;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", value);
  return buf;
}

}  // namespace corvane

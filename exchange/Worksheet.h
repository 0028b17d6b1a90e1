#pragma once
// A worksheet in memory, as the exchange code writes and reads it: cells that
// are blank, numbers or texts for writing; the texts a spreadsheet program
// shows for reading.

#include <cstddef>
#include <string>
#include <vector>

namespace corvane {

struct SheetCell {
  enum Kind : unsigned char { kBlank, kNumber, kText };
  Kind kind = kBlank;
  double number = 0;
  std::string text;  ///< UTF-8
};

/// Cells to write; row 0 is the header row. Every row may be shorter than the
/// widest; missing cells are blank.
struct Worksheet {
  std::vector<std::vector<SheetCell>> rows;

  void SetNumber(std::size_t col, std::size_t row, double value);
  void SetText(std::size_t col, std::size_t row, std::string text);
  /// The widest row's cell count.
  [[nodiscard]] std::size_t ColumnCount() const;
};

/// The first worksheet of a workbook as texts, the way the spreadsheet shows
/// them in the General format: whole numbers without a decimal point.
struct SheetTexts {
  std::size_t rowCount = 0;
  std::size_t colCount = 0;
  std::vector<std::string> cells;  ///< rowCount x colCount, row by row

  [[nodiscard]] const std::string& At(std::size_t col, std::size_t row) const { return cells[row * colCount + col]; }
  std::string& At(std::size_t col, std::size_t row) { return cells[row * colCount + col]; }
  void Resize(std::size_t rows, std::size_t cols);
};

/// A number as the General format shows it: whole values within 15 digits
/// without a decimal point, others with up to 15 significant digits.
[[nodiscard]] std::string GeneralNumberText(double value);

}  // namespace corvane

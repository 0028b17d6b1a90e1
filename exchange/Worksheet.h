#pragma once
// A worksheet in memory, as the exchange code writes and reads it: cells that
// are blank, numbers or texts for writing; the texts a spreadsheet program
// shows for reading.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/ExchangeError.h"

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
/// them: numbers in the General format (whole numbers without a decimal
/// point), formulas by their cached result, dates by their number format as
/// yyyy-mm-dd (hh:mm:ss added when there is a time of day; a time alone as
/// hh:mm:ss), TRUE and FALSE for booleans, an error value as an empty cell.
///
/// Only the cells that hold a text are kept, each a reference into one pool
/// of texts (a shared string is stored once), so the memory follows the cells
/// present, never the sheet's declared or implied size. The readers stop at
/// the limits below while reading.
struct SheetTexts {
  /// The rows and columns an import can use: the rows of an Excel 97-2003
  /// sheet, its 256 columns (the exchange layout has 109).
  static constexpr std::size_t kMaxRows = 65536, kMaxCols = 256;
  /// Cells and texts: 2,097,152, the 109 exchange columns of 19,000 rows,
  /// 65,536 rows of 32 columns, about 100 MB when every one is read.
  static constexpr std::size_t kMaxCells = std::size_t{2} << 20;
  /// No field uses a text of more characters; a longer one is cut while it is
  /// read and ends in kCutMark, so that it never reads as a name or a number.
  static constexpr std::size_t kMaxCellChars = 1024;
  static constexpr const char* kCutMark = "\u2026";

  struct Cell {
    std::uint32_t row;
    std::uint32_t col;
    std::uint32_t text;  ///< index into texts
  };

  std::size_t rowCount = 0;  ///< last row holding a text + 1
  std::size_t colCount = 0;  ///< last column holding a text + 1
  std::vector<Cell> cells;   ///< by row, then column, after Finish()
  std::vector<std::string> texts;
  /// Short texts already in the pool (numbers, names), so that a text that
  /// repeats is stored once; at most kMaxShared of them.
  std::unordered_map<std::string, std::uint32_t> shared;
  static constexpr std::size_t kMaxShared = 65536, kMaxSharedLength = 15;

  /// Adds a text to the pool; its index for Set().
  std::uint32_t AddText(std::string text);
  /// Puts pool text `text` at (col, row); a later cell at the same place
  /// wins. An empty text leaves the cell empty. Throws ExchangeError past
  /// kMaxRows, kMaxCols or kMaxCells.
  void Set(std::size_t col, std::size_t row, std::uint32_t text);
  /// AddText and Set in one.
  void SetText(std::size_t col, std::size_t row, std::string text);
  /// Orders the cells for At(); called by the readers when a sheet is done.
  void Finish();
  /// The text at (col, row), empty when the cell holds none.
  [[nodiscard]] const std::string& At(std::size_t col, std::size_t row) const;
};

/// A sheet past SheetTexts's limits; what() is the message for the user.
class SheetTooLarge : public ExchangeError {
 public:
  using ExchangeError::ExchangeError;
};

/// Cuts a UTF-8 text to SheetTexts::kMaxCellChars characters (UTF-16 units)
/// plus the cut mark; a shorter text is returned as it is.
[[nodiscard]] std::string CutCellText(std::string text);

/// Number formats: the built-in format ids that show dates or times
/// (14-22, 45-47, and the East Asian date formats 27-36 and 50-58).
[[nodiscard]] bool IsBuiltInDateFormat(unsigned id);
/// A format code that shows a date or a time: it has a y, m, d, h or s
/// outside quoted texts, escaped characters and bracketed parts (elapsed
/// times [h], [m], [s] count).
[[nodiscard]] bool IsDateFormatCode(std::string_view code);
/// What a number shows in a format whose section for it holds only literal
/// text (no digit, date or General code): that text, as for the booleans
/// some programs write as the numbers 1 and 0 in the format
/// "TRUE";"TRUE";"FALSE". nullopt for every other format.
[[nodiscard]] std::optional<std::string> LiteralFormatText(std::string_view code, double value);
/// A date serial as the sheet shows a date (see SheetTexts). 1900 dates count
/// the spreadsheet's 29 February 1900; with `date1904` day 0 is 1 January
/// 1904. A serial the spreadsheet cannot show as a date gives "#######".
[[nodiscard]] std::string DateText(double serial, bool date1904);

/// A number as the General format shows it: whole values within 15 digits
/// without a decimal point, others with up to 15 significant digits.
[[nodiscard]] std::string GeneralNumberText(double value);

}  // namespace corvane

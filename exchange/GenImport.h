#pragma once
// The import of generals from the exchange sheet: the row list that a loaded
// sheet becomes, the target id of each row and the commands that fill them,
// the import options, and the import itself, which turns each chosen cell's
// text back into the field's code.
//
// Rows are processed "in list order": callers that show the rows sorted pass
// the row indices in the order shown; an empty order means load order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/DataModel.h"
#include "core/GeneralFields.h"
#include "core/NameSources.h"
#include "exchange/Worksheet.h"

namespace corvane {

struct ImportRow {
  struct Cell {
    std::uint32_t col;   ///< sheet column
    std::uint32_t text;  ///< index into ImportList::texts
  };
  std::string target;  ///< the target general id as text; empty when none is set
  bool ticked = false;
  /// The row's cells that hold a text, by ascending sheet column; every other
  /// cell is empty. A row costs what its cells hold, however far its last
  /// column stands.
  std::vector<Cell> cells;
};

/// The row list. List column 0 is the target ("剧本武将编号"); list column
/// k + 1 is sheet column k.
struct ImportList {
  std::vector<std::string> captions;  ///< the sheet's row 0
  std::vector<ImportRow> rows;
  /// The cells' texts, a text shown by many cells stored once.
  std::vector<std::string> texts;

  /// The text of sheet column `col` in `row`, empty when the cell holds none.
  [[nodiscard]] const std::string& Text(const ImportRow& row, std::size_t col) const;
  /// Puts `text` into sheet column `col` of `row`.
  void SetText(ImportRow& row, std::size_t col, std::string text);
  /// The texts of sheet columns 0 .. captions.size() - 1 of `row`, for a list
  /// that shows every column.
  [[nodiscard]] std::vector<std::string> Texts(const ImportRow& row) const;
};

inline constexpr const char* kTargetCaption = "剧本武将编号";
inline constexpr const char* kInvalidTargetMark = "-无效编号";
inline constexpr const char* kIdCaption = "编号";

/// The row list of a sheet: one row per sheet row 1 .. whose first cell is not
/// empty, all unticked and without target. nullopt when the sheet's last row
/// or last column index is 0 (no data rows, or a single column). The sheet's
/// pool of texts becomes the list's (moved from a sheet passed as a temporary).
[[nodiscard]] std::optional<ImportList> SheetToImportList(SheetTexts sheet);

/// Which of the 107 import options (GeneralImportFields(), in that order) are ticked.
struct ImportOptions {
  std::vector<bool> ticked;

  [[nodiscard]] static ImportOptions None();
  [[nodiscard]] static ImportOptions All();
  /// Ticks the option with this caption; false when there is none.
  bool Tick(const std::string& caption, bool on = true);
  [[nodiscard]] bool IsTicked(const std::string& caption) const;
};

/// The list column that carries the option `caption`, or -1: the list must
/// have at least 2 columns, the option must be ticked, and the column's
/// caption must equal the option's when both are upper-cased, or equal its
/// traditional-character form. The first such column counts.
[[nodiscard]] int GetLvColIndex(const std::string& caption, const ImportList& list, const ImportOptions& options);

/// The special-skill id whose name is the text or its simplified form (the
/// lowest such id); 1023 for an empty text or a name no skill has.
[[nodiscard]] unsigned GetSEffectEx(const std::string& text, const NameSources& names);

/// "相性" and the target ids: a decimal integer with optional leading spaces
/// and sign, nothing after the digits, within 32 bits.
[[nodiscard]] std::optional<std::int32_t> ParseSheetInteger(const std::string& text);

struct ImportResult {
  int imported = 0;        ///< rows written into a record
  int invalidTargets = 0;  ///< ticked rows whose target lay outside the file; marked "-无效编号"
  int namesCut = 0;        ///< names cut to fit their 4-byte field
  std::vector<std::pair<int, unsigned>> skillIds;  ///< save files: (target, special-skill id) of each row with "特技"
};

/// The general records an import writes into, with what their references resolve against.
template <class G>
struct ImportTarget {
  std::span<G> gens;
  int lastIndex;
  /// Corps leaders for "军团" (the Word at offset 2 of each corps); empty for
  /// the new-general file, whose "军团" cell is the raw corps number.
  std::vector<std::uint16_t> corpsLeaders;
};

/// Imports every ticked row with a valid target. Every target is checked
/// first: one that is not an integer (a "-无效编号" mark included), on any
/// row, ticked or not, throws ExchangeError naming the row, and nothing is
/// written. A ticked row whose target lies outside 0..lastIndex gets the mark
/// appended and is skipped.
ImportResult GetLstToSec(ImportList& list, const ImportOptions& options, const ImportTarget<TLq7General>& target,
                         const NameSources& names, std::span<const int> order = {});
ImportResult GetLstToSec(ImportList& list, const ImportOptions& options,
                         const ImportTarget<TLq7GeneralSave>& target, const NameSources& names,
                         std::span<const int> order = {});
ImportResult GetLstToSec(ImportList& list, const ImportOptions& options, const ImportTarget<TLq7E_General>& target,
                         const NameSources& names, std::span<const int> order = {});

/// The import into the open file's generals by its data mode (0, 1 or 3).
ImportResult ImportGenerals(ImportList& list, const ImportOptions& options, DataModel& m, const NameSources& names,
                            std::span<const int> order = {});

/// The completion message: "导入完成！" and a line each for cut names, invalid
/// targets and, for a save, the special-skill ids written.
[[nodiscard]] std::string ImportSummary(const ImportResult& r);

// ---- target filling ----

/// 填充序列: every row's target := start + its "编号" cell (sheet column 0).
/// Checks every row first; a cell that is not an integer throws ExchangeError
/// naming the row, and no target changes.
void FillSequence(ImportList& list, std::int64_t start, std::span<const int> order = {});
/// 所选填充: the selected rows, in list order, get start, start + 1, ...
void FillSelected(ImportList& list, std::span<const int> selectedInListOrder, std::int64_t start);
/// 同列表编号: every row's target := its "编号" cell text.
void SameAsListIds(ImportList& list);
/// The command line's "same ids": every row's target := its cell in the first
/// sheet column captioned "编号" (or its traditional form), wherever that
/// column stands. false, and no target changes, when the sheet has none.
[[nodiscard]] bool SameAsIdColumn(ImportList& list);
/// 清除所有编号.
void ClearTargets(ImportList& list);

}  // namespace corvane

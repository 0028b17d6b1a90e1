#pragma once
// The general swap: two general records trade places and every reference any
// record holds to either ID is rewritten, so that family ties, offices and
// possessions follow the person; one pair at a time or a batch of pairs. Also
// the swap of the generals of two cities. Each function changes the model
// only; saving is the caller's.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"
#include "core/ListTable.h"

namespace corvane {

/// Generals in the file of `mode`: 850 in a scenario, 1000 in a save, 0 otherwise.
[[nodiscard]] int GeneralTableSize(int mode);

/// A decimal ID (optional sign, digits only) that names a general of the
/// file of `mode`; nullopt for any other text.
[[nodiscard]] std::optional<int> ParseGeneralId(std::string_view text, int mode);

/// Why `text` is no general ID of `mode`, as the user reads it.
[[nodiscard]] std::string GeneralIdRefusal(std::string_view text, int mode);

/// Decoded surname followed by the decoded given name of general `id` of the
/// file of `mode`; empty for an ID beyond the table.
[[nodiscard]] std::string GeneralDisplayName(const DataModel& m, int mode, long long id, const CodePages& cp);

/// Swaps generals S and D of a scenario and repairs the references; appends
/// the pair's header line and one line per rewritten reference to `AStl`.
/// Throws OpsError, with nothing changed, for an ID outside 0..849.
void SetGenRep(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp);
/// The same on a save's tables (IDs 0..999), governors and EndGen included.
void SetGenRepSave(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp);
/// SetGenRep or SetGenRepSave by the open file's mode; false, nothing done,
/// in other modes.
bool SwapGenerals(DataModel& m, std::vector<std::string>& AStl, int ASourceID, int ADestID, const CodePages& cp);

/// The history memo's line for a swapped pair (names as before the swap).
[[nodiscard]] std::string SwapHistoryLine(int s, std::string_view sourceName, int d, std::string_view destName);

/// One row of the batch list: the two ID texts as they were added.
struct SwapPairText {
  std::string source;
  std::string target;
};

/// Runs the batch in list order, each pair on the result of the ones before;
/// `AStl` collects every pair's log lines. Returns the history memo's lines.
/// Every row is checked first: a row whose IDs are not both general IDs of
/// the mode refuses the whole batch with an OpsError naming the row, before
/// any pair is swapped. A row of two zeros is reported in the history and
/// swapped all the same (a general with itself: only the log).
[[nodiscard]] std::vector<std::string> RunSwapBatch(DataModel& m, std::span<const SwapPairText> pairs,
                                                    std::vector<std::string>& AStl, const CodePages& cp);

/// Columns of the log list: 序, 操作类型, 说明, 分类.
[[nodiscard]] std::vector<ListColumn> RepColumns();
/// The log list from the log: row k has caption k and the line's three
/// fields, or an empty type, the whole line and "-1" for a line of fewer.
[[nodiscard]] ListTable GetRepMsgToLst(std::span<const std::string> AStl);
/// The log as a tab-separated text file: the column captions, then per line
/// its number and its fields; CR LF after every line.
[[nodiscard]] std::string RepLogExportText(std::span<const std::string> AStl);

/// Generals of city S move to city D and those of D to S (TheCity and
/// LocalCity both set); with `swapRecords` the two city records are exchanged
/// too. The city colour table is then recomputed. Throws OpsError for a city
/// outside 0..41; false, nothing done, outside modes 0 and 1.
bool SwapCityGenerals(DataModel& m, int s, int d, bool swapRecords);

}  // namespace corvane

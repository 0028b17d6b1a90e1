#pragma once
// The scenario error check: every general tested against seven rules that
// follow from its status (君主 0 … 死亡 8). Reads the model, changes nothing.

#include <string>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"
#include "core/ListTable.h"

namespace corvane {

struct CheckFinding {
  int generalId;
  std::string type;         ///< 错误: the text before "|"
  std::string description;  ///< 说明: the text after it
};

/// The findings over a scenario's 850 generals, in ID order and, per
/// general, in rule order.
[[nodiscard]] std::vector<CheckFinding> chkSecError(const DataModel& m, const CodePages& cp);
/// The same over a save's 1000 generals.
[[nodiscard]] std::vector<CheckFinding> chkSaveError(const DataModel& m, const CodePages& cp);
/// chkSecError or chkSaveError by the open file's mode; nothing in other modes.
[[nodiscard]] std::vector<CheckFinding> CheckScenario(const DataModel& m, const CodePages& cp);

/// Columns 序, 武将ID, 错误, 说明.
[[nodiscard]] std::vector<ListColumn> CheckColumns();
/// Row R (from 1) per finding: caption R, then ID, type, description.
[[nodiscard]] ListTable CheckFindingsToLst(const std::vector<CheckFinding>& findings);

}  // namespace corvane

#pragma once
// Mass edits: the records of one table of a data file chosen by conditions on
// their fields and given new values, by the captions the lists use
// (corvane-cli set). The selection compares numbers with numbers and texts
// with what the list shows; new numbers are clamped to the field's range, and
// every clamp is reported.

#include <string>
#include <string_view>
#include <vector>

#include "core/DataModel.h"
#include "core/NameSources.h"

namespace corvane {

/// One condition of the selection: `势力=3`, `忠诚<50`, `姓名~青`, `身份 in 君主,太守`.
struct SetCondition {
  enum class Op : std::uint8_t { kEqual, kNotEqual, kLess, kLessEqual, kGreater, kGreaterEqual, kContains, kIn };
  std::string caption;
  Op op = Op::kEqual;
  std::vector<std::string> values;  ///< one value; several for kIn
};

/// One assignment: `忠诚=100`, `功绩+=500`, `功绩-=10`.
struct SetAssignment {
  enum class Op : std::uint8_t { kAssign, kAdd, kSubtract };
  std::string caption;
  Op op = Op::kAssign;
  std::string value;
};

/// Reads a condition or an assignment as the command line writes it. Throws
/// ExchangeError for a text without an operator or caption.
[[nodiscard]] SetCondition ParseSetCondition(std::string_view text);
[[nodiscard]] SetAssignment ParseSetAssignment(std::string_view text);

struct MassEdit {
  std::string table = "武将信息";          ///< the table by its caption (武将信息, 宝物, 城市, …)
  std::vector<SetCondition> where;         ///< all must hold; none: every record
  std::vector<SetAssignment> assignments;  ///< applied to every chosen record, in order
};

struct MassEditResult {
  std::vector<int> records;           ///< 编号 of every record the conditions chose
  std::vector<std::string> warnings;  ///< one per clamped value or shortened name
  int changedFields = 0;              ///< fields whose bytes changed
};

/// Runs the edit on the model. Texts are read and written with `names.cp`,
/// names as the editors store them. Besides the table's fields the conditions
/// may use 编号 and, for generals, 姓名, 势力 (the force number of the
/// general's corps) and 五围合. Throws ExchangeError, model unchanged, for a
/// table or field the kind does not have, a field that is not written
/// (编号 and the computed ones, the file header), a value that is neither a
/// number nor a name of the field, `+=` on a text, or a name with a character
/// the game's encoding lacks; the model is also unchanged when no record is
/// chosen.
[[nodiscard]] MassEditResult RunMassEdit(DataModel& model, const MassEdit& edit, const NameSources& names);

}  // namespace corvane

#pragma once
// The patch: a UTF-8 TAB-separated text that carries changed fields from one
// game file to others. A header line names the file kind and the format
// version, then each line names a record kind as the lists caption it, a
// record number, a field caption, and the field's old and new value as the
// lists show them. Data files and the game executable share the format; what
// the values mean is the business of their own appliers.
//
//   corvane-patch<TAB>1<TAB>存档<TAB>936
//   表<TAB>编号<TAB>字段<TAB>旧值<TAB>新值
//   武将信息<TAB>12<TAB>忠诚<TAB>80<TAB>100
//
// This file holds the text form, the value notations every applier shares and
// the results of a preview and an apply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameText.h"

namespace corvane {

inline constexpr char kPatchMagic[] = "corvane-patch";
/// The version this program writes and the highest it reads.
inline constexpr int kPatchFormatVersion = 1;
/// A patch is a text for people and tools; anything larger is no patch.
inline constexpr std::size_t kPatchMaxBytes = std::size_t{32} << 20;
/// The kind word of the game executable's patches.
inline constexpr char kExePatchKind[] = "游戏程序";

/// A patch that cannot be taken: malformed, or naming what the file does not
/// have. `line` is the 1-based line of the patch text (0: the patch as a whole).
class PatchError : public std::runtime_error {
 public:
  PatchError(int line, const std::string& what);
  [[nodiscard]] int line() const { return line_; }

 private:
  int line_;
};

/// One line of a patch, its cells unescaped.
struct PatchLine {
  int line = 0;  ///< 1-based line number in the patch text; 0 for a line not read from a text
  std::string table;
  std::string index;
  std::string field;
  std::string oldValue;
  std::string newValue;
};

struct Patch {
  std::string kind;  ///< 剧本, 存档, 全局剧本, 新武将档 or 游戏程序
  int version = kPatchFormatVersion;
  int codePage = 0;  ///< 936 or 950: the texts were written under it; 0 unknown
  std::vector<PatchLine> lines;
};

/// Reads a patch. Takes a byte order mark, CR LF line ends, the caption line
/// after the header, empty lines and lines starting with '#'. Throws
/// PatchError, naming the line, for text that is not UTF-8, a missing or
/// unknown header, a newer version, or a line that is not five cells.
[[nodiscard]] Patch ParsePatch(std::string_view text);

/// The text of a patch: header, caption line, one line per PatchLine.
[[nodiscard]] std::string WritePatch(const Patch& patch);

/// A cell's text with backslash, TAB, CR and LF written `\\`, `\t`, `\r`, `\n`.
[[nodiscard]] std::string EscapePatchCell(std::string_view text);
/// The reverse; a backslash before any other character stands for itself.
[[nodiscard]] std::string UnescapePatchCell(std::string_view cell);

// ---- value notations shared by every table ----

/// Bytes as upper-case hexadecimal pairs separated by blanks: "A4 41 00 33".
[[nodiscard]] std::string PatchHex(ByteView bytes);
/// Hexadecimal pairs, blanks between them optional; nullopt for anything else.
[[nodiscard]] std::optional<Bytes> ParsePatchHex(std::string_view text);

/// A number as the lists show a coded one: "80", "-5", "一般 (3)", "(65535)".
/// Also a bare name (`name` set, no number) for the applier to look up.
struct PatchNumber {
  std::optional<std::int64_t> number;
  std::string name;  ///< the text before the bracketed number, or the whole text without one
};
[[nodiscard]] PatchNumber ParsePatchNumber(std::string_view text);
/// The notation above: the number alone when `shown` is its decimal text,
/// otherwise `shown (N)`, or `(N)` for an empty text.
[[nodiscard]] std::string PatchNumberText(std::string_view shown, std::int64_t number);

/// The loose bytes a line names: its index "FROM" or "FROM-TO" (TO included),
/// below `limit`, as [from, to); its field must read "N 字节" with N = to - from.
/// Throws PatchError naming the line otherwise.
struct PatchRun {
  std::uint64_t from = 0, to = 0;
};
[[nodiscard]] PatchRun ParsePatchRun(const PatchLine& line, std::uint64_t limit);

/// A text value: the text, and where the text alone would not give the stored
/// bytes, the bytes in square brackets after it: "乙 [A4 41 00 33]".
struct PatchText {
  std::string text;
  std::optional<Bytes> bytes;
};
[[nodiscard]] PatchText ParsePatchText(std::string_view value);
[[nodiscard]] std::string PatchTextValue(std::string_view text, const std::optional<Bytes>& bytes);

/// Bytes the trailing zero bytes left off (a fixed-width text's field).
[[nodiscard]] ByteView WithoutTrailingZeros(ByteView bytes);

/// Whether a display text survives being stored: no character of it is one the
/// game's encoding lacks (which would be stored as '?').
[[nodiscard]] bool EncodesWhole(std::string_view text, const CodePages& cp);

// ---- what a patch does to a file ----

enum class PatchLineState : std::uint8_t {
  kApply,           ///< the file holds the old value: the new one is written
  kAlreadyApplied,  ///< the file already holds the new value
  kConflict,        ///< the file holds another value
};

/// One line as it meets a file.
struct PatchLinePreview {
  int line = 0;  ///< the patch line's number
  PatchLineState state = PatchLineState::kApply;
  std::string current;  ///< the file's current value, in the patch's notation
};

struct PatchPreview {
  std::vector<PatchLinePreview> lines;  ///< one per patch line, in patch order
  int apply = 0;
  int alreadyApplied = 0;
  int conflicts = 0;
};

/// What an apply does with conflicts.
enum class ConflictPolicy : std::uint8_t {
  kRefuse,  ///< any conflict: nothing is written
  kSkip,    ///< --skip-conflicts: the other lines are applied
  kForce,   ///< --force: the new values are written over the conflicts too
};

struct PatchApplyResult {
  PatchPreview preview;
  bool refused = false;  ///< conflicts under kRefuse: nothing changed
  int written = 0;       ///< lines whose new value was written
  [[nodiscard]] bool changed() const { return written > 0; }
};

/// The state of a line by whether the file holds its old and its new value.
[[nodiscard]] PatchLineState JudgePatchLine(bool holdsOld, bool holdsNew);
/// A line's preview; the file's value is the line's own old or new value
/// unless it conflicts (`conflictValue`).
[[nodiscard]] PatchLinePreview PreviewPatchLine(const PatchLine& line, PatchLineState state, std::string conflictValue);

/// Counts the states of a preview's lines.
void CountPreview(PatchPreview& preview);
/// Whether an apply under `policy` writes a line of that state.
[[nodiscard]] bool WritesLine(PatchLineState state, ConflictPolicy policy);

/// 已应用 N 行，原已是新值 M 行，冲突 K 行 (and 未写入 for a refused apply).
[[nodiscard]] std::string PatchResultText(const PatchApplyResult& r, ConflictPolicy policy);
/// One conflict for a report: 第 12 行：武将信息 3 忠诚：补丁的旧值为 50，文件中为 60.
[[nodiscard]] std::string PatchConflictText(const PatchLine& line, const PatchLinePreview& preview);

}  // namespace corvane

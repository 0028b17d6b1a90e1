#pragma once
// Patches of the game executable's tables, in the format of the data files'
// patches (core/PatchFormat.h): every cell of the executable's lists (texts,
// base tables, rewards, UI lists, markers, patch switches) and the title and
// save path, by the captions the lists use, and the bytes of the program's
// own blocks that no list shows, by their file offset. Only the program's own
// tables are ever written; the rest of the executable is the game's code.
// Everything works on the tables in memory, so the window can wrap an apply
// in one undo step.

#include "core/NameSources.h"
#include "core/PatchFormat.h"
#include "exe/ExeData.h"

namespace corvane {

/// The patch that turns `oldExe`'s tables into `newExe`'s. Both must have the
/// same size and text table layout (slots never move). Columns named after a
/// base take the city name list of `names`; its code page is the patch's.
/// Throws PatchError (line 0) for executables that cannot be patched one
/// into the other.
[[nodiscard]] Patch MakeExePatch(const ExeData& oldExe, const ExeData& newExe, const NameSources& names);

/// Checks every line against the executable's tables and tells what applying
/// would do with it. A column named after a base may also be given by the
/// base's number. Throws PatchError, naming the line, for a patch of a data
/// file, a table, row or column the executable does not have (the rewards, UI
/// lists and markers exist only in the large executable), a malformed or
/// out-of-range value, a text too long for its slot or one that would leave a
/// slot empty, an offset outside the program's blocks, or a line given twice.
[[nodiscard]] PatchPreview PreviewExePatch(const ExeData& exe, const Patch& patch, const NameSources& names);

/// Applies the patch to the tables in memory under `policy` (see
/// ConflictPolicy); a written text slot is marked as edited. The tables change
/// only when the result says so. Throws as PreviewExePatch, tables unchanged.
[[nodiscard]] PatchApplyResult ApplyExePatch(ExeData& exe, const Patch& patch, const NameSources& names,
                                        ConflictPolicy policy);

}  // namespace corvane

#pragma once
// Patches of data files (scenario, save, global scenario, new-general file):
// made from two files of one kind, checked and previewed against a loaded
// file, and applied to it in memory. Everything works on the model the caller
// owns; nothing here reads or writes a file, so the window can wrap an apply
// in one undo step and the command line can check every file before it
// writes any.

#include "core/DataModel.h"
#include "core/NameSources.h"
#include "core/PatchFormat.h"

namespace corvane {

/// The patch that turns `oldFile` into `newFile`: one line per changed field,
/// one per run of changed bytes outside every field, and one for a changed
/// length. Both models are taken as edited (their record arrays, not only the
/// bytes they were read from). The header and its texts use `names.cp`. The
/// header's marker, kind and compression flag are never part of a patch.
/// Throws ExchangeError when the kinds differ or either holds no data file.
[[nodiscard]] Patch MakeDataPatch(const DataModel& oldFile, const DataModel& newFile, const NameSources& names);

/// Checks every line of the patch against the model and tells what applying
/// would do with it. Texts are read with the patch's code page (the names'
/// own when the patch names none). Throws PatchError, naming the line, for a
/// patch of another kind, a table, record or field the kind does not have, a
/// malformed or out-of-range value, a name too long for its field, or a line
/// given twice; ExchangeError for a model that cannot be patched (nothing
/// loaded, the old scenario kind that is never saved).
[[nodiscard]] PatchPreview PreviewDataPatch(const DataModel& model, const Patch& patch, const NameSources& names);

/// Applies the patch to the model: all lines or none under
/// ConflictPolicy::kRefuse when any conflicts, the others without the
/// conflicts under kSkip, every new value under kForce. The model changes only
/// when the result says so; its path and the stamp of the file it was read
/// from stay. Throws as PreviewDataPatch, with the model unchanged.
[[nodiscard]] PatchApplyResult ApplyDataPatch(DataModel& model, const Patch& patch, const NameSources& names,
                                         ConflictPolicy policy);

}  // namespace corvane

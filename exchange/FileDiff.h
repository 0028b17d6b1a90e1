#pragma once
// Two data files of one kind compared field by field, for modders who want to
// see what another tool, a game run or their own edits changed. Each changed
// field is one row: the table and the field by the captions the lists use,
// the record's number and name, and the old and new values as the lists show
// them. Bytes that belong to no known field are reported as offset ranges of
// the byte image (a compressed save is compared on its inflated image).

#include <filesystem>
#include <string>
#include <vector>

#include "core/DataModel.h"
#include "core/DiffRow.h"
#include "core/ListTable.h"
#include "core/NameSources.h"

namespace corvane {

/// Compares two loaded data files (scenario, save, global scenario or
/// new-general file). Throws ExchangeError when their kinds differ or when
/// either holds no data file. The name sources are only read.
[[nodiscard]] std::vector<DiffRow> DiffDataModels(const DataModel& oldFile, const DataModel& newFile,
                                                  const NameSources& names);

/// Reads both files through the data-file door and compares them. Throws
/// DataFileError when one cannot be read or is damaged, ExchangeError when one
/// is no data file or their kinds differ.
[[nodiscard]] std::vector<DiffRow> DiffDataFiles(const std::filesystem::path& oldFile,
                                                 const std::filesystem::path& newFile, const NameSources& names);

/// The rows as a list: 表, 编号, 名称, 字段, 旧值, 新值.
[[nodiscard]] ListTable DiffToLst(const std::vector<DiffRow>& rows);

}  // namespace corvane

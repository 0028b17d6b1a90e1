#pragma once
// Workbook files by kind: .xlsx by its extension when writing, by its content
// when reading (a zip archive is an Office Open XML workbook, a compound file
// an Excel 97-2003 one), so a renamed file is still read for what it is.

#include <filesystem>
#include <string_view>

#include "exchange/Worksheet.h"

namespace corvane {

enum class WorkbookKind { kXls, kXlsx };

/// .xlsx (any letter case) gives kXlsx, every other name kXls.
[[nodiscard]] WorkbookKind WorkbookKindOf(const std::filesystem::path& file);

/// Writes a fresh workbook with this one sheet over `file` through the safe
/// file write. Throws ExchangeError or DataFileError; the file is then as it was.
void SaveWorkbook(const Worksheet& sheet, const std::filesystem::path& file);

/// The refusal of a workbook that cannot be read, naming the file:
/// "无法读取Excel文件：FILE（why）" (a full stop at the end of `why` dropped).
[[nodiscard]] ExchangeError WorkbookRefusal(const std::filesystem::path& file, std::string_view why);

/// The first worksheet's texts. Throws ExchangeError for a missing file or one
/// that is not a readable workbook.
[[nodiscard]] SheetTexts ReadWorkbook(const std::filesystem::path& file);

}  // namespace corvane

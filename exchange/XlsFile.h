#pragma once
// Excel 97-2003 workbooks (.xls, BIFF8): written as our own BIFF8 records in
// the "Workbook" stream of our own OLE2 compound file (CompoundFile.h), and
// read from it with our own BIFF8 cell reader.

#include <filesystem>

#include "core/GameText.h"
#include "exchange/Worksheet.h"

namespace corvane {

/// The workbook stream: the globals (fonts, cell formats, shared strings) and
/// one worksheet with a NUMBER or LABELSST record per non-blank cell.
[[nodiscard]] Bytes BuildBiff8Workbook(const Worksheet& sheet);

/// The whole .xls file: the workbook stream inside a compound file. Throws
/// ExchangeError when the sheet does not fit the format (65,536 rows, 256
/// columns) or the container cannot be built.
[[nodiscard]] Bytes BuildXlsFile(const Worksheet& sheet);

/// The first worksheet of a BIFF8 workbook stream, each cell as the sheet
/// shows it (see SheetTexts). Throws ExchangeError with the reason (damaged,
/// password, not BIFF8, past the sheet limits).
[[nodiscard]] SheetTexts ReadBiff8Workbook(ByteView stream);

/// The first worksheet of a .xls file. Throws ExchangeError naming the file
/// (see WorkbookRefusal) for a file that is missing, not an Excel 97-2003
/// workbook (an Excel 5 or 95 one included), damaged, truncated or past the
/// sheet limits.
[[nodiscard]] SheetTexts ReadXlsFile(const std::filesystem::path& file);

}  // namespace corvane

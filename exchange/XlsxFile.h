#pragma once
// Office Open XML workbooks (.xlsx): written with libxlsxwriter, read with
// minizip and our own streaming XML reader.

#include <filesystem>

#include "core/GameText.h"
#include "exchange/Worksheet.h"

namespace corvane {

/// The whole .xlsx file. Throws ExchangeError when the sheet does not fit the
/// format or the library fails.
[[nodiscard]] Bytes BuildXlsxFile(const Worksheet& sheet);

/// The first worksheet of a .xlsx file, each cell as the sheet shows it (see
/// SheetTexts): shared strings (stored once) and inline strings with their
/// rich-text runs joined and _xHHHH_ escapes decoded, formula results, dates
/// by their number format, booleans. The parts are read as they inflate.
/// Throws ExchangeError naming the file (see WorkbookRefusal) for a file that
/// is missing, not a zip archive, damaged, past the sheet limits or without a
/// readable first worksheet.
[[nodiscard]] SheetTexts ReadXlsxFile(const std::filesystem::path& file);
/// The same from the file's bytes.
[[nodiscard]] SheetTexts ReadXlsxBytes(ByteView data);

}  // namespace corvane

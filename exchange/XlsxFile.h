#pragma once
// Office Open XML workbooks (.xlsx): written with libxlsxwriter, read with
// minizip and pugixml.

#include <filesystem>

#include "core/GameText.h"
#include "exchange/Worksheet.h"

namespace corvane {

/// The whole .xlsx file. Throws ExchangeError when the sheet does not fit the
/// format or the library fails.
[[nodiscard]] Bytes BuildXlsxFile(const Worksheet& sheet);

/// The first worksheet of a .xlsx file: shared strings, inline strings and
/// formula results as text, rich-text runs joined, _xHHHH_ escapes decoded,
/// numbers as the General format shows them. Throws ExchangeError for a file
/// that is missing, not a zip archive, or without a readable first worksheet.
[[nodiscard]] SheetTexts ReadXlsxFile(const std::filesystem::path& file);
/// The same from the file's bytes.
[[nodiscard]] SheetTexts ReadXlsxBytes(ByteView data);

}  // namespace corvane

// .xlsx files in a build without libxlsxwriter and minizip: every read and
// write of the format is refused with the same message, so the import and
// export commands fail cleanly instead of being missing.
#include "exchange/ExchangeError.h"
#include "exchange/Workbook.h"
#include "exchange/XlsxFile.h"

namespace corvane {

namespace {

constexpr const char* kUnavailable = "这个版本的Corvane不能读写Excel工作簿（.xlsx）（构建时没有电子表格库）。";

[[noreturn]] void Unavailable() { throw ExchangeError(kUnavailable); }

}  // namespace

Bytes BuildXlsxFile(const Worksheet&) { Unavailable(); }
SheetTexts ReadXlsxFile(const std::filesystem::path& file) { throw WorkbookRefusal(file, kUnavailable); }
SheetTexts ReadXlsxBytes(ByteView) { Unavailable(); }

}  // namespace corvane

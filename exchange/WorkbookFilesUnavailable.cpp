// The spreadsheet files in a build without libgsf, libxlsxwriter and
// minizip (the Windows build made on Linux): every read and write is refused
// with the same message, so the import and export commands fail cleanly
// instead of being missing.
#include "exchange/ExchangeError.h"
#include "exchange/XlsFile.h"
#include "exchange/XlsxFile.h"

namespace corvane {

namespace {

[[noreturn]] void Unavailable() {
  throw ExchangeError("这个版本的Corvane不能读写Excel文件（构建时没有电子表格库）。");
}

}  // namespace

Bytes BuildXlsFile(const Worksheet&) { Unavailable(); }
SheetTexts ReadXlsFile(const std::filesystem::path&) { Unavailable(); }
SheetTexts ReadBiff8Workbook(ByteView) { Unavailable(); }
Bytes BuildXlsxFile(const Worksheet&) { Unavailable(); }
SheetTexts ReadXlsxFile(const std::filesystem::path&) { Unavailable(); }
SheetTexts ReadXlsxBytes(ByteView) { Unavailable(); }

}  // namespace corvane

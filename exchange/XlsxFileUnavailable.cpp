// .xlsx files in a build without libxlsxwriter and minizip: every read and
// write of the format is refused with the same message, so the import and
// export commands fail cleanly instead of being missing.
#include "exchange/ExchangeError.h"
#include "exchange/XlsxFile.h"

namespace corvane {

namespace {

[[noreturn]] void Unavailable() {
  throw ExchangeError("这个版本的Corvane不能读写Excel工作簿（.xlsx）（构建时没有电子表格库）。");
}

}  // namespace

Bytes BuildXlsxFile(const Worksheet&) { Unavailable(); }
SheetTexts ReadXlsxFile(const std::filesystem::path&) { Unavailable(); }
SheetTexts ReadXlsxBytes(ByteView) { Unavailable(); }

}  // namespace corvane

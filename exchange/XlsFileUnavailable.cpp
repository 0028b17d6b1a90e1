// .xls files in a build without libgsf (the Windows build made on Linux: the
// compound file around the workbook stream comes from libgsf, which needs
// GLib): every read and write of the format is refused with the same
// message, so the import and export commands fail cleanly instead of being
// missing, and point to .xlsx where that format is built.
#include "exchange/ExchangeError.h"
#include "exchange/XlsFile.h"

namespace corvane {

namespace {

[[noreturn]] void Unavailable() {
  throw ExchangeError("这个版本的Corvane不能读写Excel 97-2003工作簿（.xls），请改用Excel工作簿（.xlsx）。");
}

}  // namespace

Bytes BuildBiff8Workbook(const Worksheet&) { Unavailable(); }
Bytes BuildXlsFile(const Worksheet&) { Unavailable(); }
SheetTexts ReadXlsFile(const std::filesystem::path&) { Unavailable(); }
SheetTexts ReadBiff8Workbook(ByteView) { Unavailable(); }

}  // namespace corvane

// The .xlsx reader from the file's bytes (zip container, workbook, relations,
// shared strings, first worksheet), then the import of generals from the
// sheet it gives.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "exchange/XlsxFile.h"
#include "fuzz/FuzzImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::SheetTexts sheet;
  try {
    sheet = corvane::ReadXlsxBytes(corvane::ByteView(data, size));
  } catch (const std::exception&) {
    return 0;  // a damaged workbook is reported to the user
  }
  corvane::fuzz::ImportSheet(sheet, size);
  return 0;
}

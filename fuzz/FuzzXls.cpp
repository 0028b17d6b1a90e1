// The .xls reader (the compound file, then the BIFF8 records) on the input
// as a file, then the import of generals from the sheet it gives.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "exchange/XlsFile.h"
#include "fuzz/FuzzImport.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const corvane::fuzz::InputFile file(data, size, "generals.xls");
  corvane::SheetTexts sheet;
  try {
    sheet = corvane::ReadXlsFile(file.path());
  } catch (const std::exception&) {
    return 0;  // a damaged workbook is reported to the user
  }
  corvane::fuzz::ImportSheet(sheet, size);
  return 0;
}

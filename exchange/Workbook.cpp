/*
 * Routes a sheet to one of two workbook formats, by the name's extension when writing and by the
 * leading bytes when reading. A write builds the whole file in memory before the target is
 * touched, so a refusal while building costs nothing on disk. A read looks at the first bytes,
 * then hands the path to the matching reader, which opens the file again itself.
 */
#include "exchange/Workbook.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/XlsFile.h"
#include "exchange/XlsxFile.h"

namespace corvane {

WorkbookKind WorkbookKindOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".xlsx" ? WorkbookKind::kXlsx : WorkbookKind::kXls;
}

void SaveWorkbook(const Worksheet& sheet, const std::filesystem::path& file) {
  const Bytes bytes = WorkbookKindOf(file) == WorkbookKind::kXlsx ? BuildXlsxFile(sheet) : BuildXlsFile(sheet);
  WriteFileSafely(file, bytes);
}

ExchangeError WorkbookRefusal(const std::filesystem::path& file, std::string_view why) {
  constexpr std::string_view kFullStop = "。";
  if (why.ends_with(kFullStop)) why.remove_suffix(kFullStop.size());
  return ExchangeError("无法读取Excel文件：" + PathText(file) + "（" + std::string(why) + "）");
}

SheetTexts ReadWorkbook(const std::filesystem::path& file) {
  Bytes head;
  try {
    head = ReadFileBytes(file, 8);
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法读取Excel文件：") + e.what());
  }
  static constexpr std::uint8_t kZip[4] = {'P', 'K', 3, 4};
  static constexpr std::uint8_t kOle[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // The size tests come first because a file shorter than the signature leaves fewer bytes in head
  // than memcmp would compare.
  if (head.size() >= 4 && std::memcmp(head.data(), kZip, 4) == 0) return ReadXlsxFile(file);
  if (head.size() >= 8 && std::memcmp(head.data(), kOle, 8) == 0) return ReadXlsFile(file);
  throw WorkbookRefusal(file, "不是Excel工作簿");
}

}  // namespace corvane

#pragma once
// Fixtures of the exchange tests: the one blank model (tests/core/BlankModel.h),
// the default name sources and a small sheet.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/DataModel.h"
#include "core/NameSources.h"
#include "demo/DemoFiles.h"
#include "exchange/Worksheet.h"
#include "tests/core/BlankModel.h"
#include "tests/core/TestFiles.h"

namespace corvane::test {

inline NameSources TestNames() { return DefaultNameSources(kCp); }

/// Three rows: a caption row, a name given twice, a negative and a fraction.
inline Worksheet SmallSheet() {
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "姓名");
  s.SetNumber(0, 1, 0);
  s.SetText(1, 1, "张飞");
  s.SetNumber(0, 2, -5);
  s.SetText(1, 2, "张飞");
  s.SetNumber(2, 2, 2.5);
  return s;
}

/// 4,000 rows of a different 1,000-character text each under 编号 and 备注:
/// a .xls Workbook stream of about 8 MB, more than the 109 FAT sectors the
/// compound file's header names can map, so its FAT goes on in DIFAT sectors.
inline Worksheet SheetNeedingADifat() {
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "备注");
  for (std::size_t r = 1; r <= 4000; ++r) {
    s.SetNumber(0, r, static_cast<double>(r - 1));
    std::string text = "第" + std::to_string(r) + "行";
    while (text.size() < 1000) text += static_cast<char>('a' + (text.size() + r) % 26);
    s.SetText(1, r, text);
  }
  return s;
}

/// Whether this build reads and writes the workbook format of the file
/// extension `ext` ("xls" or "xlsx"); every build has .xls, a build without
/// libxlsxwriter and minizip no .xlsx.
inline bool WorkbookFormatBuilt([[maybe_unused]] std::string_view ext) {
#ifdef CORVANE_NO_XLSX
  if (ext == "xlsx") return false;
#endif
  return true;
}

}  // namespace corvane::test

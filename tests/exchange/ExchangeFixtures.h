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

/// Whether this build reads and writes the workbook format of the file
/// extension `ext` ("xls" or "xlsx"); the Windows build made on Linux has no
/// .xls.
inline bool WorkbookFormatBuilt([[maybe_unused]] std::string_view ext) {
#ifdef CORVANE_NO_XLS
  if (ext == "xls") return false;
#endif
#ifdef CORVANE_NO_XLSX
  if (ext == "xlsx") return false;
#endif
  return true;
}

}  // namespace corvane::test

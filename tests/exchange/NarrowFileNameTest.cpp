// Names of files for C libraries that open them with fopen: a folder whose
// name has characters of the system code page (穀, 鬱 on 936) and one whose
// name has characters outside it (Hangul) both give a name under which fopen
// makes the file inside that folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/FileIo.h"
#include "exchange/NarrowFileName.h"
#include "tests/core/TestFiles.h"

namespace corvane::test {
namespace {

TEST(NarrowFileName, FopenMakesTheFileInsideTheFolder) {
  TempDir dir;
  for (const char* folder : {"plain", "穀鬱後於", "한글 폴더"}) {
    SCOPED_TRACE(folder);
    const std::filesystem::path f = dir.path() / PathFromUtf8(folder);
    std::filesystem::create_directory(f);
    const std::string name = NarrowFileName(f, "workbook.xlsx");
    FILE* out = std::fopen(name.c_str(), "wb");
    ASSERT_NE(out, nullptr) << name;
    EXPECT_GE(std::fputs("PK", out), 0);
    std::fclose(out);
    EXPECT_TRUE(std::filesystem::exists(f / "workbook.xlsx"));
  }
}

}  // namespace
}  // namespace corvane::test

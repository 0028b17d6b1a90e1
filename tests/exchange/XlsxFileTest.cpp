// .xlsx files: reading back what we wrote, parts written by hand (shared,
// inline and rich strings, escapes, formula results, booleans), and bad
// files of both formats.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <string>
#include <utility>
#include <vector>

#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/Workbook.h"
#include "exchange/XlsxFile.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

// At takes the column first and then the row, both counted from 0, so At(1, 2) is cell B3. Numbers
// come back as text.
TEST(XlsxFile, ReadsBackWhatItWrote) {
  TempDir dir;
  SaveWorkbook(SmallSheet(), dir / "a.xlsx");
  const SheetTexts t = ReadWorkbook(dir / "a.xlsx");
  ASSERT_EQ(t.rowCount, 3u);
  ASSERT_EQ(t.colCount, 3u);
  EXPECT_EQ(t.At(1, 0), "姓名");
  EXPECT_EQ(t.At(1, 2), "张飞");
  EXPECT_EQ(t.At(0, 2), "-5");
  EXPECT_EQ(t.At(2, 2), "2.5");
}

// Packs name and text pairs into a new archive. It returns void because a failed ASSERT leaves
// with a plain return, which ends this helper but not the test that called it.
void Zip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& parts) {
  zipFile z = zipOpen64(file.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : parts) {
    ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
              ZIP_OK);
    zipWriteInFileInZip(z, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(z);
  }
  // Closing writes the central directory at the end of the archive; without it a reader could not
  // find the parts.
  zipClose(z, nullptr);
}

// The sheet is reached through its relation: r:id rId7 names the Relationship in kRelsXml, whose
// Target is relative to the xl folder and so means xl/worksheets/first.xml.
const char* kWorkbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId7"/></sheets></workbook>)";
const char* kRelsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="x" Target="worksheets/first.xml"/></Relationships>)";

TEST(XlsxFile, SharedInlineRichEscapedAndNumbers) {
  TempDir dir;
  // Cells refer to these entries by position: 0 is plain, 1 is split into two runs and has a
  // phonetic hint in rPh, 2 holds the escape _x000D_.
  const std::string sst =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>编号</t></si>)"
      R"(<si><r><t>张</t></r><r><rPr/><t>飞</t></r><rPh><t>ふ</t></rPh></si><si><t>a_x000D_b</t></si></sst>)";
  // The elements carry a namespace prefix, and row 2 is left out. The row count must therefore
  // come from r="3" and not from the two row elements.
  const std::string sheet =
      R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>)"
      R"(<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>姓名</x:t></x:is></x:c></x:row>)"
      R"(<x:row r="3"><x:c r="A3"><x:v>12</x:v></x:c><x:c r="B3" t="s"><x:v>1</x:v></x:c><x:c r="C3"><x:v>1.0E+2</x:v></x:c>)"
      R"(<x:c r="D3"><x:f>1/4</x:f><x:v>0.25</x:v></x:c><x:c r="E3" t="s"><x:v>2</x:v></x:c><x:c r="F3" t="b"><x:v>1</x:v></x:c></x:row>)"
      R"(</x:sheetData></x:worksheet>)";
  Zip(dir / "h.xlsx", {{"xl/workbook.xml", kWorkbookXml},
                       {"xl/_rels/workbook.xml.rels", kRelsXml},
                       {"xl/sharedStrings.xml", sst},
                       {"xl/worksheets/first.xml", sheet}});
  const SheetTexts t = ReadWorkbook(dir / "h.xlsx");
  ASSERT_EQ(t.rowCount, 3u);
  ASSERT_EQ(t.colCount, 6u);
  EXPECT_EQ(t.At(0, 0), "编号");
  EXPECT_EQ(t.At(1, 0), "姓名");
  EXPECT_EQ(t.At(0, 1), "");
  EXPECT_EQ(t.At(0, 2), "12");
  // Entry 1 is its two runs joined; the phonetic ふ must not get in.
  EXPECT_EQ(t.At(1, 2), "张飞");
  // The stored 1.0E+2 is read as a number and written anew, not copied as text.
  EXPECT_EQ(t.At(2, 2), "100");
  // A formula cell gives its stored result, not the formula 1/4.
  EXPECT_EQ(t.At(3, 2), "0.25");
  EXPECT_EQ(t.At(4, 2), "a\rb");
  EXPECT_EQ(t.At(5, 2), "TRUE");
}

TEST(WorkbookFile, GeneralNumberTexts) {
  // Negative zero loses its sign, 0.1 stays short, and 1e20 turns to an exponent with a capital E
  // and a plus.
  const std::vector<std::pair<double, const char*>> cases{
      {0, "0"}, {-0.0, "0"}, {65535, "65535"}, {-5, "-5"}, {2.5, "2.5"}, {0.1, "0.1"}, {1e20, "1E+20"}};
  for (auto [v, text] : cases) EXPECT_EQ(GeneralNumberText(v), text) << v;
}

TEST(WorkbookFile, BadFilesGiveAClearError) {
  TempDir dir;
  const auto write = [&](const std::string& name, const Bytes& b) {
    WriteFileSafely(dir / name, b);
    return dir / name;
  };
  SaveWorkbook(SmallSheet(), dir / "good.xlsx");
  Bytes xlsx = ReadFileBytes(dir / "good.xlsx", 1 << 20);
  // The cut takes away the end of the archive, where the zip directory stands.
  Bytes xlsxHalf(xlsx.begin(), xlsx.begin() + static_cast<std::ptrdiff_t>(xlsx.size() / 2));
  const std::string text = "编号,姓名\n1,甲\n";
  TempDir& d = dir;
  // A sound archive whose rId7 leads to a worksheet part that is not in it.
  Zip(d / "nosheet.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}});
  // missing.xls is never written, notzip.xlsx has the zip signature but ends after seven bytes,
  // and the last entry is a folder.
  std::vector<std::filesystem::path> bad{
      dir / "missing.xls",
      write("text.xls", Bytes(text.begin(), text.end())),
      write("empty.xls", {}),
      write("half.xlsx", xlsxHalf),
      write("notzip.xlsx", Bytes{'P', 'K', 3, 4, 1, 2, 3}),
      dir / "nosheet.xlsx",
      dir.path(),
  };
  if (WorkbookFormatBuilt("xls")) {
    SaveWorkbook(SmallSheet(), dir / "good.xls");
    const Bytes xls = ReadFileBytes(dir / "good.xls", 1 << 20);
    bad.push_back(write("half.xls", Bytes(xls.begin(), xls.begin() + static_cast<std::ptrdiff_t>(xls.size() / 2))));
  }
  for (const auto& f : bad) {
    // Just ExchangeError is caught, so an exception of another type fails the test too.
    try {
      (void)ReadWorkbook(f);
      ADD_FAILURE() << "read " << f;
    } catch (const ExchangeError& e) {
      EXPECT_STRNE(e.what(), "") << f;
    }
  }
}

}  // namespace
}  // namespace corvane::test

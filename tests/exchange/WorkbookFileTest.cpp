// Workbook files: the BIFF8 records we write, reading back .xls and .xlsx,
// and bad files.
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstring>
#include <fstream>

#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/Workbook.h"
#include "exchange/XlsFile.h"
#include "exchange/XlsxFile.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

struct Record {
  std::uint16_t id;
  Bytes data;
};

std::vector<Record> Records(const Bytes& s) {
  std::vector<Record> out;
  std::size_t p = 0;
  while (p + 4 <= s.size()) {
    const std::uint16_t id = s[p] | (s[p + 1] << 8);
    const std::size_t len = s[p + 2] | (s[p + 3] << 8);
    if (id == 0 && len == 0) break;  // padding after the last EOF
    out.push_back({id, Bytes(s.begin() + p + 4, s.begin() + p + 4 + len)});
    p += 4 + len;
  }
  return out;
}

Worksheet SmallSheet() {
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

TEST(Biff8, RecordsOfASmallSheet) {
  const std::vector<Record> recs = Records(BuildBiff8Workbook(SmallSheet()));
  ASSERT_GE(recs.size(), 10u);
  EXPECT_EQ(recs.front().id, 0x0809);
  EXPECT_EQ(recs.front().data, (Bytes{0x00, 0x06, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07, 0, 0, 0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(recs.back().id, 0x000A);
  int fonts = 0, xfs = 0, numbers = 0, labels = 0;
  for (const Record& r : recs) {
    fonts += r.id == 0x0031;
    xfs += r.id == 0x00E0;
    numbers += r.id == 0x0203;
    labels += r.id == 0x00FD;
    if (r.id == 0x0200) {
      // rows 0..2 and columns 0..2 used: first row 0, last + 1 = 3, first column 0, last + 1 = 3
      EXPECT_EQ(r.data, (Bytes{0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    }
    if (r.id == 0x00FC) {
      // 4 text cells, 3 different texts; "编号" as UTF-16: 2 characters, option byte 1
      EXPECT_EQ(Bytes(r.data.begin(), r.data.begin() + 15),
                (Bytes{4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 1, 0x16, 0x7F, 0xF7, 0x53}));
    }
  }
  EXPECT_EQ(fonts, 4);
  EXPECT_EQ(xfs, 16);
  EXPECT_EQ(numbers, 3);
  EXPECT_EQ(labels, 4);
  // NUMBER at row 2, column 0, format 15, value -5.0
  const auto it = std::find_if(recs.begin(), recs.end(), [](const Record& r) { return r.id == 0x0203 && r.data[0] == 2; });
  ASSERT_NE(it, recs.end());
  EXPECT_EQ(it->data, (Bytes{2, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0x14, 0xC0}));
}

TEST(Biff8, LongTextsStartNewContinueRecordsAndAreCutToOneRecord) {
  // 3000 characters fit the record begun; the next 3000 start a CONTINUE
  // record; 5000 are cut to the 4110 that fill one record, which starts another.
  Worksheet s;
  s.SetText(0, 0, std::string(3000, 'a'));
  s.SetText(1, 0, std::string(3000, 'b'));
  s.SetText(2, 0, std::string(5000, 'c'));
  const std::vector<Record> recs = Records(BuildBiff8Workbook(s));
  std::vector<std::size_t> sizes;
  std::vector<Bytes> starts;
  for (const Record& r : recs)
    if (r.id == 0x00FC || r.id == 0x003C) {
      sizes.push_back(r.data.size());
      starts.emplace_back(r.data.begin(), r.data.begin() + 3);
    }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{8 + 6003, 6003, 8223}));
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1], (Bytes{0xB8, 0x0B, 1}));  // 3000 characters, UTF-16
  EXPECT_EQ(starts[2], (Bytes{0x0E, 0x10, 1}));  // 4110 characters
}

TEST(XlsFile, ReadsBackWhatItWrote) {
  TempDir dir;
  Worksheet s = SmallSheet();
  s.SetText(3, 3, std::string(4000, 'x') + "尾");  // a record of its own
  SaveWorkbook(s, dir / "a.xls");
  const SheetTexts t = ReadWorkbook(dir / "a.xls");
  ASSERT_EQ(t.rowCount, 4u);
  ASSERT_EQ(t.colCount, 4u);
  EXPECT_EQ(t.At(0, 0), "编号");
  EXPECT_EQ(t.At(1, 1), "张飞");
  EXPECT_EQ(t.At(0, 1), "0");
  EXPECT_EQ(t.At(0, 2), "-5");
  EXPECT_EQ(t.At(2, 2), "2.5");
  EXPECT_EQ(t.At(2, 1), "");
  EXPECT_EQ(t.At(3, 3), std::string(4000, 'x') + "尾");
}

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

void Zip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& parts) {
  zipFile z = zipOpen64(file.string().c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, text] : parts) {
    ASSERT_EQ(zipOpenNewFileInZip64(z, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0),
              ZIP_OK);
    zipWriteInFileInZip(z, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
}

const char* kWorkbookXml =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId7"/></sheets></workbook>)";
const char* kRelsXml =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId7" Type="x" Target="worksheets/first.xml"/></Relationships>)";

TEST(XlsxFile, SharedInlineRichEscapedAndNumbers) {
  TempDir dir;
  const std::string sst =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>编号</t></si>)"
      R"(<si><r><t>张</t></r><r><rPr/><t>飞</t></r><rPh><t>ふ</t></rPh></si><si><t>a_x000D_b</t></si></sst>)";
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
  EXPECT_EQ(t.At(1, 2), "张飞");
  EXPECT_EQ(t.At(2, 2), "100");
  EXPECT_EQ(t.At(3, 2), "0.25");
  EXPECT_EQ(t.At(4, 2), "a\rb");
  EXPECT_EQ(t.At(5, 2), "TRUE");
}

TEST(WorkbookFile, GeneralNumberTexts) {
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
  SaveWorkbook(SmallSheet(), dir / "good.xls");
  Bytes xls = ReadFileBytes(dir / "good.xls", 1 << 20);
  Bytes half(xls.begin(), xls.begin() + static_cast<std::ptrdiff_t>(xls.size() / 2));
  SaveWorkbook(SmallSheet(), dir / "good.xlsx");
  Bytes xlsx = ReadFileBytes(dir / "good.xlsx", 1 << 20);
  Bytes xlsxHalf(xlsx.begin(), xlsx.begin() + static_cast<std::ptrdiff_t>(xlsx.size() / 2));
  const std::string text = "编号,姓名\n1,甲\n";
  TempDir& d = dir;
  Zip(d / "nosheet.xlsx", {{"xl/workbook.xml", kWorkbookXml}, {"xl/_rels/workbook.xml.rels", kRelsXml}});
  const std::vector<std::filesystem::path> bad{
      dir / "missing.xls",
      write("text.xls", Bytes(text.begin(), text.end())),
      write("empty.xls", {}),
      write("half.xls", half),
      write("half.xlsx", xlsxHalf),
      write("notzip.xlsx", Bytes{'P', 'K', 3, 4, 1, 2, 3}),
      dir / "nosheet.xlsx",
      dir.path(),
  };
  for (const auto& f : bad) {
    try {
      (void)ReadWorkbook(f);
      ADD_FAILURE() << "read " << f;
    } catch (const ExchangeError& e) {
      EXPECT_STRNE(e.what(), "") << f;
    }
  }
}

// A compound file of three sectors (header, FAT, directory) whose first
// directory entry says its name is longer than the 64 bytes its field holds:
// refused before the library reads past the entry.
TEST(XlsFile, ADirectoryEntryWithAnOverlongNameIsRefused) {
  TempDir dir;
  const auto put32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  for (const int nameSize : {66, 0xFC00}) {
    Bytes file(1536, 0);
    const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), file.begin());
    file[0x18] = 0x3E;  // minor version
    file[0x1A] = 3;     // major version
    file[0x1C] = 0xFE;  // byte order FFFE
    file[0x1D] = 0xFF;
    file[0x1E] = 9;                 // 512-byte sectors
    file[0x20] = 6;                 // 64-byte mini sectors
    put32(file, 0x2C, 1);           // one FAT sector
    put32(file, 0x30, 1);           // the directory in sector 1
    put32(file, 0x38, 4096);        // mini stream cutoff
    put32(file, 0x3C, 0xFFFFFFFE);  // no mini FAT
    put32(file, 0x44, 0xFFFFFFFE);  // no DIFAT
    std::fill(file.begin() + 0x4C, file.begin() + 1024, 0xFF);
    put32(file, 0x4C, 0);          // the FAT in sector 0 (file offset 512)
    put32(file, 512, 0xFFFFFFFD);  // sector 0: FAT
    put32(file, 516, 0xFFFFFFFE);  // sector 1: end of the directory
    const std::uint8_t root[] = {'R', 0, 'o', 0, 'o', 0, 't', 0};
    std::copy(std::begin(root), std::end(root), file.begin() + 1024);
    file[1024 + 64] = static_cast<std::uint8_t>(nameSize);
    file[1024 + 65] = static_cast<std::uint8_t>(nameSize >> 8);
    file[1024 + 66] = 5;  // root storage
    WriteFileSafely(dir / "long-name.xls", file);
    try {
      (void)ReadXlsFile(dir / "long-name.xls");
      ADD_FAILURE() << "read a file whose directory names " << nameSize << " bytes";
    } catch (const ExchangeError& e) {
      EXPECT_NE(std::string(e.what()).find("文件已损坏或不完整"), std::string::npos) << e.what();
    }
  }
}

// ---- workbooks built byte by byte: BIFF8 records in a compound file of
// three parts (header, one FAT sector, one directory sector) and the stream.

void Le(Bytes& b, std::uint64_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void Biff(Bytes& s, std::uint16_t id, const Bytes& data) {
  Le(s, id, 2);
  Le(s, data.size(), 2);
  s.insert(s.end(), data.begin(), data.end());
}

Bytes BofData(std::uint16_t kind) {
  Bytes d;
  Le(d, 0x0600, 2);  // BIFF8
  Le(d, kind, 2);    // 5 globals, 0x10 worksheet
  d.resize(16, 0);
  return d;
}

Bytes Dimensions(std::uint32_t rows, std::uint16_t cols) {
  Bytes d;
  Le(d, 0, 4);
  Le(d, rows, 4);
  Le(d, 0, 2);
  Le(d, cols, 2);
  Le(d, 0, 2);
  return d;
}

// The globals (BOF, one BOUNDSHEET for each sheet, `sameOffset` more for the
// first one, EOF) then each sheet: BOF, its DIMENSIONS records, the number 42
// in A1, EOF.
Bytes Workbook(const std::vector<std::vector<Bytes>>& sheets, int sameOffset = 0) {
  const std::size_t sheetRecords = sheets.size() + static_cast<std::size_t>(sameOffset);
  Bytes body;  // the sheets' substreams, and where each starts within them
  std::vector<std::uint32_t> starts;
  for (const std::vector<Bytes>& dimensions : sheets) {
    starts.push_back(static_cast<std::uint32_t>(body.size()));
    Biff(body, 0x0809, BofData(0x0010));
    for (const Bytes& d : dimensions) Biff(body, 0x0200, d);
    Bytes number;
    Le(number, 0, 2);  // row
    Le(number, 0, 2);  // column
    Le(number, 0, 2);  // XF
    const double v = 42;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    Le(number, bits, 8);
    Biff(body, 0x0203, number);
    Biff(body, 0x000A, {});
  }
  const std::uint32_t globals = 20 + 13 * static_cast<std::uint32_t>(sheetRecords) + 4;
  Bytes s;
  Biff(s, 0x0809, BofData(0x0005));
  for (std::size_t k = 0; k < sheetRecords; ++k) {
    Bytes sheet;
    Le(sheet, globals + starts[k < sheets.size() ? k : 0], 4);
    Le(sheet, 0, 2);  // visible worksheet
    sheet.insert(sheet.end(), {1, 0, static_cast<std::uint8_t>('S' + k)});
    Biff(s, 0x0085, sheet);
  }
  Biff(s, 0x000A, {});
  EXPECT_EQ(s.size(), globals);
  s.insert(s.end(), body.begin(), body.end());
  s.resize(4096, 0);  // kept out of the mini stream
  return s;
}

Bytes CompoundFileOf(const Bytes& stream) {
  const std::uint32_t sectors = static_cast<std::uint32_t>((stream.size() + 511) / 512);
  Bytes f;
  const std::uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  f.insert(f.end(), std::begin(signature), std::end(signature));
  f.resize(0x18, 0);
  Le(f, 0x3E, 2);    // minor version
  Le(f, 3, 2);       // major version
  Le(f, 0xFFFE, 2);  // byte order
  Le(f, 9, 2);       // 512-byte sectors
  Le(f, 6, 2);       // 64-byte mini sectors
  f.resize(0x2C, 0);
  Le(f, 1, 4);  // one FAT sector
  Le(f, 1, 4);  // the directory in sector 1
  Le(f, 0, 4);
  Le(f, 4096, 4);        // mini stream cutoff
  Le(f, 0xFFFFFFFE, 4);  // no mini FAT
  Le(f, 0, 4);
  Le(f, 0xFFFFFFFE, 4);  // no DIFAT
  Le(f, 0, 4);
  Le(f, 0, 4);  // the FAT in sector 0
  f.resize(512, 0xFF);
  // Sector 0, the FAT: itself, the directory, then the stream's chain.
  Le(f, 0xFFFFFFFD, 4);
  Le(f, 0xFFFFFFFE, 4);
  for (std::uint32_t k = 0; k < sectors; ++k) Le(f, k + 1 < sectors ? k + 3 : 0xFFFFFFFE, 4);
  f.resize(1024, 0xFF);
  // Sector 1, the directory: the root entry and the stream.
  const auto entry = [&f](const std::u16string& name, std::uint8_t type, std::uint32_t child, std::uint32_t start,
                          std::uint32_t size) {
    const std::size_t at = f.size();
    for (char16_t c : name) Le(f, c, 2);
    Le(f, 0, 2);
    f.resize(at + 64, 0);
    Le(f, 2 * (name.size() + 1), 2);
    f.push_back(type);
    f.push_back(1);  // black
    Le(f, 0xFFFFFFFF, 4);
    Le(f, 0xFFFFFFFF, 4);
    Le(f, child, 4);
    f.resize(at + 116, 0);
    Le(f, start, 4);
    Le(f, size, 4);
    Le(f, 0, 4);
  };
  entry(u"Root Entry", 5, 1, 0xFFFFFFFE, 0);
  entry(u"Workbook", 2, 0xFFFFFFFF, 2, static_cast<std::uint32_t>(stream.size()));
  for (int k = 0; k < 2; ++k) {
    const std::size_t at = f.size();
    f.resize(at + 128, 0);
    for (std::size_t i = at + 68; i < at + 80; ++i) f[i] = 0xFF;  // no siblings, no child
  }
  f.insert(f.end(), stream.begin(), stream.end());
  f.resize(1536 + 512 * static_cast<std::size_t>(sectors), 0);
  return f;
}

struct SheetCase {
  const char* name;
  Bytes stream;
};
class XlsSheetCase : public ::testing::TestWithParam<SheetCase> {};

// FreeXL sizes each sheet's cell array by the sheet's DIMENSIONS record; for
// a sheet without one it sizes the array of the sheet it read last instead.
// So a sheet without DIMENSIONS before another, a second DIMENSIONS too large
// to allocate, or two sheets at one offset would have it use an array of
// another size: they are refused as damaged.
TEST_P(XlsSheetCase, IsRefusedAsDamaged) {
  TempDir dir;
  WriteFileSafely(dir / "w.xls", CompoundFileOf(GetParam().stream));
  try {
    (void)ReadXlsFile(dir / "w.xls");
    ADD_FAILURE() << "read it";
  } catch (const ExchangeError& e) {
    EXPECT_NE(std::string(e.what()).find("文件已损坏或不完整"), std::string::npos) << e.what();
  }
}

const Bytes kOne = Dimensions(1, 1);

INSTANTIATE_TEST_SUITE_P(
    Workbooks, XlsSheetCase,
    ::testing::Values(SheetCase{"NoDimensionsBeforeAnotherSheet", Workbook({{}, {kOne}})},
                      SheetCase{"TwoSheetsWithoutDimensions", Workbook({{}, {}})},
                      SheetCase{"SecondDimensionsTooLarge", Workbook({{kOne, Dimensions(0x0A010000, 768)}})},
                      SheetCase{"TwoDimensions", Workbook({{kOne, kOne}})},
                      SheetCase{"TwoSheetsAtOneOffset", Workbook({{kOne}}, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

// What FreeXL reads right is read: one DIMENSIONS in every sheet, or none in
// the last sheet (it then takes the sheet's size from its cells).
TEST(XlsFile, SheetsWithOneDimensionsOrTheLastWithoutAreRead) {
  for (const auto& sheets : {std::vector<std::vector<Bytes>>{{kOne}}, {{}}, {{kOne}, {kOne}}, {{kOne}, {}}}) {
    SCOPED_TRACE(sheets.size());
    TempDir dir;
    WriteFileSafely(dir / "w.xls", CompoundFileOf(Workbook(sheets)));
    const SheetTexts t = ReadXlsFile(dir / "w.xls");
    ASSERT_EQ(t.rowCount, 1u);
    ASSERT_EQ(t.colCount, 1u);
    EXPECT_EQ(t.At(0, 0), "42");
  }
}

}  // namespace
}  // namespace corvane::test

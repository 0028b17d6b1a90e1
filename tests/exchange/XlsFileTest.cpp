// .xls files: the BIFF8 records we write, reading back what we wrote, the
// cell records as a spreadsheet program writes them, and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <tuple>

#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/Workbook.h"
#include "exchange/XlsFile.h"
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

TEST(Biff8, LongTextsStartNewContinueRecordsOrGoOnInThem) {
  // 3000 characters fit the record begun; the next 3000 start a CONTINUE
  // record; 5000 fit no record: 1109 fill the one begun, the other 3891 go on
  // in the next after an option byte of their own.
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
  EXPECT_EQ(sizes, (std::vector<std::size_t>{8 + 6003, 6003 + 3 + 2 * 1109, 1 + 2 * 3891}));
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_EQ(starts[1], (Bytes{0xB8, 0x0B, 1}));  // 3000 characters, UTF-16
  EXPECT_EQ(starts[2], (Bytes{1, 'c', 0}));      // UTF-16 again, then the characters
}

TEST(XlsFile, ReadsBackWhatItWrote) {
  TempDir dir;
  Worksheet s = SmallSheet();
  s.SetText(3, 3, std::string(1000, 'x') + "尾");    // a record of its own
  s.SetText(4, 3, std::string(20000, 'L'));          // over three CONTINUE records
  SaveWorkbook(s, dir / "a.xls");
  const SheetTexts t = ReadWorkbook(dir / "a.xls");
  ASSERT_EQ(t.rowCount, 4u);
  ASSERT_EQ(t.colCount, 5u);
  EXPECT_EQ(t.At(0, 0), "编号");
  EXPECT_EQ(t.At(1, 1), "张飞");
  EXPECT_EQ(t.At(0, 1), "0");
  EXPECT_EQ(t.At(0, 2), "-5");
  EXPECT_EQ(t.At(2, 2), "2.5");
  EXPECT_EQ(t.At(2, 1), "");
  EXPECT_EQ(t.At(3, 3), std::string(1000, 'x') + "尾");
  EXPECT_EQ(t.At(4, 3), std::string(1024, 'L') + "\u2026");  // cut to what a field can use, and marked
}

// A compound file cut anywhere is refused with our message naming the file,
// and nothing reaches standard error.
TEST(XlsFile, ACutFileIsRefusedQuietly) {
  TempDir dir;
  Worksheet s = SmallSheet();
  for (std::size_t r = 3; r < 400; ++r) s.SetText(1, r, "第" + std::to_string(r) + "行");
  SaveWorkbook(s, dir / "whole.xls");
  const Bytes whole = ReadFileBytes(dir / "whole.xls", 1 << 20);
  for (std::size_t n = 512; n < whole.size(); n += 1536) {
    WriteFileSafely(dir / "cut.xls", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    ::testing::internal::CaptureStderr();
    try {
      (void)ReadXlsFile(dir / "cut.xls");
      ADD_FAILURE() << "read a file cut to " << n << " bytes";
    } catch (const ExchangeError& e) {
      EXPECT_EQ(std::string(e.what()), "无法读取Excel文件：" + PathText(dir / "cut.xls") + "（文件已损坏或不完整）");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << n;
  }
}

// A compound file of three sectors (header, FAT, directory) whose first
// directory entry says its name is longer than the 64 bytes its field holds:
// refused without reading past the entry.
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

// A Workbook stream whose directory entry (the second, after the root; its
// size at 0x78) claims more bytes than its sectors hold: refused as damaged,
// quietly.
TEST(XlsFile, AStreamLongerThanItsSectorsIsRefusedQuietly) {
  TempDir dir;
  SaveWorkbook(SmallSheet(), dir / "good.xls");
  Bytes file = ReadFileBytes(dir / "good.xls", 1 << 20);
  const std::size_t entry = (std::size_t{file[0x30]} | std::size_t{file[0x31]} << 8) * 512 + 512 + 128;
  ASSERT_EQ(file[entry], 'W');
  file[entry + 0x7A] = 0x10;  // a million bytes more
  WriteFileSafely(dir / "long.xls", file);
  ::testing::internal::CaptureStderr();
  try {
    (void)ReadXlsFile(dir / "long.xls");
    ADD_FAILURE() << "read a stream longer than its sectors";
  } catch (const ExchangeError& e) {
    EXPECT_NE(std::string(e.what()).find("文件已损坏或不完整"), std::string::npos) << e.what();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The first entry of the compound file's directory is the root storage
// (type 5) with no sibling (0xFFFFFFFF at 0x44 and 0x48 of the entry): a
// file whose first entry is a stream, or whose root has a sibling, is
// refused as damaged. The directory starts in the sector whose number the
// header holds at 0x30; 512-byte sectors, after the 512-byte header.
TEST(XlsFile, ARootEntryThatIsNotTheRootStorageAloneIsRefused) {
  TempDir dir;
  SaveWorkbook(SmallSheet(), dir / "good.xls");
  const Bytes good = ReadFileBytes(dir / "good.xls", 1 << 20);
  ASSERT_EQ(good[0x1E], 9);
  const std::size_t root = (std::size_t{good[0x30]} | std::size_t{good[0x31]} << 8) * 512 + 512;
  ASSERT_EQ(good[root + 0x42], 5);
  const std::vector<std::pair<std::size_t, std::uint8_t>> damage{
      {0x42, 2},  // a stream
      {0x44, 1},  // a left sibling
      {0x48, 1},  // a right sibling
  };
  for (const auto& [at, value] : damage) {
    Bytes file = good;
    file[root + at] = value;
    if (at != 0x42) file[root + at + 1] = file[root + at + 2] = file[root + at + 3] = 0;
    WriteFileSafely(dir / "root.xls", file);
    try {
      (void)ReadXlsFile(dir / "root.xls");
      ADD_FAILURE() << "read a root entry changed at " << at;
    } catch (const ExchangeError& e) {
      EXPECT_NE(std::string(e.what()).find("文件已损坏或不完整"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadXlsFile(dir / "good.xls").At(1, 0), "姓名");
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

// The stream is padded to 4,096 bytes, the size from which it lies in regular
// sectors (zeros after the last EOF are never read).
Bytes CompoundFileOf(Bytes stream, const std::u16string& name = u"Workbook") {
  if (stream.size() < 4096) stream.resize(4096, 0);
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
  entry(name, 2, 0xFFFFFFFF, 2, static_cast<std::uint32_t>(stream.size()));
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

// The first worksheet is read from its BOF to its EOF; DIMENSIONS records
// (which may be missing, repeated or wrong) size nothing.
TEST_P(XlsSheetCase, TheFirstSheetIsReadWhateverItsDimensionsSay) {
  TempDir dir;
  WriteFileSafely(dir / "w.xls", CompoundFileOf(GetParam().stream));
  const SheetTexts t = ReadXlsFile(dir / "w.xls");
  ASSERT_EQ(t.rowCount, 1u);
  ASSERT_EQ(t.colCount, 1u);
  EXPECT_EQ(t.At(0, 0), "42");
}

const Bytes kOne = Dimensions(1, 1);

INSTANTIATE_TEST_SUITE_P(
    Workbooks, XlsSheetCase,
    ::testing::Values(SheetCase{"NoDimensionsBeforeAnotherSheet", Workbook({{}, {kOne}})},
                      SheetCase{"TwoSheetsWithoutDimensions", Workbook({{}, {}})},
                      SheetCase{"SecondDimensionsTooLarge", Workbook({{kOne, Dimensions(0x0A010000, 768)}})},
                      SheetCase{"DimensionsOf65536By256", Workbook({{Dimensions(65536, 256)}})},
                      SheetCase{"TwoDimensions", Workbook({{kOne, kOne}})},
                      SheetCase{"TwoSheetsAtOneOffset", Workbook({{kOne}}, 1)},
                      SheetCase{"OneDimensions", Workbook({{kOne}})},
                      SheetCase{"NoDimensions", Workbook({{}})},
                      SheetCase{"TwoSheets", Workbook({{kOne}, {kOne}})},
                      SheetCase{"LastWithoutDimensions", Workbook({{kOne}, {}})}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the BIFF8 reader on workbook streams written byte by byte ----

Bytes Cell(std::uint16_t row, std::uint16_t col, std::uint16_t xf, const Bytes& rest) {
  Bytes d;
  Le(d, row, 2);
  Le(d, col, 2);
  Le(d, xf, 2);
  d.insert(d.end(), rest.begin(), rest.end());
  return d;
}

Bytes F64(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, 8);
  Bytes d;
  Le(d, bits, 8);
  return d;
}

// FORMULA with an 8-byte cached result, no flags, no cache id and the formula
// "1" (tInt 1), as a spreadsheet writes one.
Bytes Formula(std::uint16_t row, std::uint16_t col, std::uint16_t xf, const Bytes& result) {
  Bytes rest = result;
  Le(rest, 0, 2);
  Le(rest, 0, 4);
  rest.insert(rest.end(), {3, 0, 0x1E, 1, 0});
  return Cell(row, col, xf, rest);
}

struct Rec {
  std::uint16_t id;
  Bytes data;
};

// BOF, BOUNDSHEET for the one worksheet, the globals' records, EOF; then the
// worksheet: BOF, its records, EOF (unless `sheetEof` is false).
Bytes Stream(const std::vector<Rec>& globals, const std::vector<Rec>& sheet, bool sheetEof = true) {
  Bytes s;
  Biff(s, 0x0809, BofData(0x0005));
  const std::size_t offsetAt = s.size() + 4;
  Biff(s, 0x0085, {0, 0, 0, 0, 0, 0, 1, 0, 'S'});
  for (const Rec& r : globals) Biff(s, r.id, r.data);
  Biff(s, 0x000A, {});
  const std::size_t at = s.size();
  for (int k = 0; k < 4; ++k) s[offsetAt + k] = static_cast<std::uint8_t>(at >> (8 * k));
  Biff(s, 0x0809, BofData(0x0010));
  for (const Rec& r : sheet) Biff(s, r.id, r.data);
  if (sheetEof) Biff(s, 0x000A, {});
  return s;
}

Bytes Xf(std::uint16_t format) {
  Bytes d;
  Le(d, 0, 2);  // font
  Le(d, format, 2);
  d.resize(20, 0);
  return d;
}

const std::vector<Rec> kNoGlobals;

struct ReadCase {
  const char* name;
  Bytes stream;
  std::vector<std::tuple<int, int, std::string>> cells;  ///< column, row, text
};
class Biff8ReadCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Biff8ReadCase, GivesTheCellsAsShown) {
  const SheetTexts t = ReadBiff8Workbook(GetParam().stream);
  std::size_t shown = 0;
  for (const auto& [col, row, text] : GetParam().cells) {
    EXPECT_EQ(t.At(col, row), text) << col << "," << row;
    shown += !text.empty();
  }
  EXPECT_EQ(t.cells.size(), shown);  // nothing else holds a text
}

// Shared strings: "ab" compressed, then "中文" as UTF-16 after a CONTINUE
// record's option byte; the other way round; a rich string with a phonetic
// block whose runs cross into a CONTINUE record, followed by a plain one.
const std::vector<Rec> kSwitchSst{
    {0x00FC, {1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0x00, 'a', 'b'}},
    {0x003C, {0x01, 0x2D, 0x4E, 0x87, 0x65}},
};
const std::vector<Rec> kSwitchBackSst{
    {0x00FC, {1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0x01, 0x2D, 0x4E}},
    {0x003C, {0x00, 'x', 'y'}},
};
const std::vector<Rec> kRichSst{
    {0x00FC, {2, 0, 0, 0, 2, 0, 0, 0,
              2, 0, 0x0D, 1, 0, 6, 0, 0, 0, 0x32, 0x75, 0x59, 0x4E,  // "甲乙": 1 run, 6 phonetic bytes
              0, 0, 1}},                                               // the run begins
    {0x003C, {0, 9, 9, 9, 9, 9, 9,                                     // the run ends; the phonetic block
              1, 0, 0, 'z'}},                                          // "z"
};
Bytes LabelSst(std::uint16_t row, std::uint16_t col, std::uint32_t i) {
  Bytes d;
  Le(d, i, 4);
  return Cell(row, col, 0, d);
}

INSTANTIATE_TEST_SUITE_P(
    Records, Biff8ReadCase,
    ::testing::Values(
        ReadCase{
            "CompressedThenUtf16AtAContinue", Stream(kSwitchSst, {{0x00FD, LabelSst(0, 0, 0)}}), {{0, 0, "ab中文"}}},
        ReadCase{
            "Utf16ThenCompressedAtAContinue", Stream(kSwitchBackSst, {{0x00FD, LabelSst(0, 0, 0)}}), {{0, 0, "中xy"}}},
        ReadCase{"RichRunsAndPhoneticsSkipped",
                 Stream(kRichSst, {{0x00FD, LabelSst(0, 0, 0)}, {0x00FD, LabelSst(1, 0, 1)}}),
                 {{0, 0, "甲乙"}, {0, 1, "z"}}},
        ReadCase{"RkIntegerHundredthsAndFloat",
                 Stream(kNoGlobals, {{0x027E, Cell(0, 0, 0, {0xAA, 0, 0, 0})},             // 42
                                     {0x027E, Cell(0, 1, 0, {0x4B, 0x13, 0, 0})},          // 1234 / 100
                                     {0x027E, Cell(0, 2, 0, {0, 0, 0xF8, 0x3F})},          // 1.5
                                     {0x027E, Cell(0, 3, 0, {0xFE, 0xFF, 0xFF, 0xFF})}}),  // -1
                 {{0, 0, "42"}, {1, 0, "12.34"}, {2, 0, "1.5"}, {3, 0, "-1"}}},
        ReadCase{"MulRk",
                 Stream(kNoGlobals, {{0x00BD, {2, 0, 1, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0, 2, 0}}}),
                 {{1, 2, "2"}, {2, 2, "3"}}},
        ReadCase{"FormulaResults",
                 Stream(kNoGlobals,
                        {{0x0006, Formula(0, 0, 0, F64(42))},
                         {0x0006, Formula(0, 1, 0, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF})},  // a text: in STRING
                         {0x04BC, {0, 0, 0, 0, 0, 0, 0, 0}},                          // a shared formula between
                         {0x0207, {1, 0, 1, 0x73, 0x59}},                             // "女"
                         {0x0006, Formula(0, 2, 0, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF})},  // TRUE
                         {0x0006, Formula(0, 3, 0, {1, 0, 0, 0, 0, 0, 0xFF, 0xFF})},  // FALSE
                         {0x0006, Formula(0, 4, 0, {2, 0, 7, 0, 0, 0, 0xFF, 0xFF})},  // #DIV/0!
                         {0x0006, Formula(0, 5, 0, {3, 0, 0, 0, 0, 0, 0xFF, 0xFF})},  // an empty text
                         {0x0006, Formula(0, 6, 0, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF})},  // a text whose STRING is missing
                         {0x0203, Cell(1, 0, 0, F64(7))}}),
                 {{0, 0, "42"},
                  {1, 0, "女"},
                  {2, 0, "TRUE"},
                  {3, 0, "FALSE"},
                  {4, 0, ""},
                  {5, 0, ""},
                  {6, 0, ""},
                  {0, 1, "7"}}},
        ReadCase{"BoolErrLabelAndBlanks",
                 Stream(kNoGlobals, {{0x0205, Cell(0, 0, 0, {1, 0})},
                                     {0x0205, Cell(0, 1, 0, {0, 0})},
                                     {0x0205, Cell(0, 2, 0, {0x2A, 1})},  // #N/A
                                     {0x0204, Cell(0, 3, 0, {2, 0, 0, 'h', 'i'})},
                                     {0x0201, Cell(0, 4, 0, {})},
                                     {0x00BE, {0, 0, 5, 0, 0, 0, 0, 0, 6, 0}}}),
                 {{0, 0, "TRUE"}, {1, 0, "FALSE"}, {2, 0, ""}, {3, 0, "hi"}, {4, 0, ""}, {5, 0, ""}}},
        ReadCase{"DatesByTheirFormat",
                 Stream({{0x041E, {0xA4, 0, 10, 0, 0, 'y', 'y', 'y', 'y', '-', 'm', 'm', '-', 'd', 'd'}},
                         {0x041E, {0xA5, 0, 4, 0, 0, '0', '.', '0', '0'}},
                         {0x041E, {0xA6, 0, 7, 0, 0, '"', 'd', '"', '0', '.', '0', '0'}},
                         {0x00E0, Xf(0)},
                         {0x00E0, Xf(14)},
                         {0x00E0, Xf(0xA4)},
                         {0x00E0, Xf(0xA5)},
                         {0x00E0, Xf(0xA6)},
                         {0x00E0, Xf(31)},
                         {0x00E0, Xf(21)}},
                        {{0x0203, Cell(0, 0, 0, F64(45293))},
                         {0x0203, Cell(0, 1, 1, F64(45293))},
                         {0x0203, Cell(0, 2, 2, F64(45293.5))},
                         {0x0203, Cell(0, 3, 3, F64(45293))},
                         {0x0203, Cell(0, 4, 4, F64(45293))},
                         {0x0203, Cell(0, 5, 5, F64(60))},
                         {0x0203, Cell(0, 6, 6, F64(0.75))},
                         {0x027E, Cell(0, 7, 1, {0x2A, 0x02, 0, 0})},  // RK 138 -> 1900-05-17
                         {0x0203, Cell(0, 8, 99, F64(5))}}),           // an XF past the table: General
                 {{0, 0, "45293"},
                  {1, 0, "2024-01-02"},
                  {2, 0, "2024-01-02 12:00:00"},
                  {3, 0, "45293"},
                  {4, 0, "45293"},
                  {5, 0, "1900-02-29"},
                  {6, 0, "18:00:00"},
                  {7, 0, "1900-05-17"},
                  {8, 0, "5"}}},
        ReadCase{"A1904Workbook",
                 Stream({{0x0022, {1, 0}}, {0x00E0, Xf(14)}}, {{0x0203, Cell(0, 0, 0, F64(1))}}),
                 {{0, 0, "1904-01-02"}}},
        // RSTRING: a text whose characters carry formatting, as gnumeric
        // writes it: the string, then the count of formatting runs and the
        // runs (4 bytes each); the runs are not part of the text.
        ReadCase{"RStringsAndLabels",
                 Stream(kNoGlobals,
                        {{0x00D6, Cell(0, 1, 0, {1, 0, 1, 0x97, 0x67, 1, 0, 0, 0, 1, 0})},            // 林, one run
                         {0x00D6, Cell(0, 2, 0, {2, 0, 0, 'a', 'b', 2, 0, 0, 0, 1, 0, 1, 0, 2, 0})},  // "ab", two runs
                         {0x00D6, Cell(0, 3, 0, {3, 0, 1, 0x60, 0x90, 0x71, 0x5C})},                  // 遠山 ...
                         {0x003C, {0x00, 'x', 1, 0, 0, 0, 1, 0}},                                     // ... x, one run
                         {0x0204, Cell(1, 0, 0, {2, 0, 1, 0x32, 0x75})},                              // LABEL 甲 ...
                         {0x003C, {0x01, 0x59, 0x4E}}}),                                              // ... 乙
                 {{1, 0, "林"}, {2, 0, "ab"}, {3, 0, "遠山x"}, {0, 1, "甲乙"}}},
        ReadCase{"AChartInsideTheSheet",
                 Stream(kNoGlobals, {{0x0809, BofData(0x0020)},
                                     {0x0203, Cell(0, 0, 0, F64(1))},
                                     {0x000A, {}},
                                     {0x0203, Cell(0, 1, 0, F64(2))}}),
                 {{1, 0, "2"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Damage: every length checked against its record, every index against its
// table.
class Biff8DamagedCase : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Biff8DamagedCase, IsRefusedAsDamaged) {
  try {
    (void)ReadBiff8Workbook(GetParam().stream);
    ADD_FAILURE() << "read it";
  } catch (const ExchangeError& e) {
    EXPECT_STREQ(e.what(), "文件已损坏或不完整");
  }
}

Bytes Cut(Bytes s, std::size_t n) {
  s.resize(s.size() - n);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Records, Biff8DamagedCase,
    ::testing::Values(
        ReadCase{"AnIndexPastTheSharedStrings", Stream(kSwitchSst, {{0x00FD, LabelSst(0, 0, 1)}}), {}},
        ReadCase{"ANumberShorterThanItsFields", Stream(kNoGlobals, {{0x0203, Cell(0, 0, 0, {0, 0, 0, 0})}}), {}},
        ReadCase{"AStringLongerThanItsRecord",
                 Stream({{0x00FC, {1, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 'a', 'b'}}}, {{0x00FD, LabelSst(0, 0, 0)}}),
                 {}},
        ReadCase{"PhoneticsPastTheTable",
                 Stream({{0x00FC, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0x04, 0xFF, 0xFF, 0, 0, 'a'}}}, {}),
                 {}},
        ReadCase{"ALabelLongerThanItsRecord", Stream(kNoGlobals, {{0x0204, Cell(0, 0, 0, {5, 0, 1, 'a', 0})}}), {}},
        ReadCase{"AnRStringLongerThanItsRecord", Stream(kNoGlobals, {{0x00D6, Cell(0, 0, 0, {3, 0, 0, 'a'})}}), {}},
        ReadCase{"AnRStringWithoutItsText", Stream(kNoGlobals, {{0x00D6, Cell(0, 0, 0, {})}}), {}},
        ReadCase{"AUtf16CharacterSplitBetweenRecords",
                 Stream({{0x00FC, {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 0x2D}}, {0x003C, {0x4E, 0, 0}}}, {}),
                 {}},
        ReadCase{"AMulRkOfAPartValue", Stream(kNoGlobals, {{0x00BD, {0, 0, 0, 0, 0, 0, 0xAA, 0, 0, 0}}}), {}},
        ReadCase{"ARecordPastTheStream", Cut(Stream(kNoGlobals, {{0x0203, Cell(0, 0, 0, F64(1))}}), 6), {}},
        ReadCase{"NoEofAfterTheSheet", Stream(kNoGlobals, {{0x0203, Cell(0, 0, 0, F64(1))}}, false), {}},
        ReadCase{"NoSheetBof",
                 Bytes{0x09, 0x08, 4, 0, 0, 6, 5, 0, 0x85, 0, 8, 0, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0x0A, 0, 0, 0},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- workbooks of other programs (tests/exchange/workbooks, made by
// make-workbooks.sh there) and the messages of refused files ----

struct ProgramBook {
  const char* file;
  std::vector<std::tuple<int, int, std::string>> cells;  ///< column, row, text; every other cell is empty
};
class OtherProgramsWorkbook : public ::testing::TestWithParam<ProgramBook> {};

TEST_P(OtherProgramsWorkbook, ReadsAsTheSheetShows) {
  const SheetTexts t = ReadWorkbook(std::filesystem::path(CORVANE_TEST_WORKBOOKS) / GetParam().file);
  for (const auto& [col, row, text] : GetParam().cells) EXPECT_EQ(t.At(col, row), text) << col << "," << row;
  std::size_t shown = 0;
  for (const auto& cell : GetParam().cells) shown += !std::get<2>(cell).empty();
  EXPECT_EQ(t.cells.size(), shown);
}

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, OtherProgramsWorkbook,
    ::testing::Values(
        // gnumeric: 林 and 遠山 carry formatting (RSTRING records); the
        // Workbook stream lies in the mini stream.
        ProgramBook{"gnumeric-rich.xls",
                    {{0, 0, "编号"},
                     {1, 0, "姓"},
                     {2, 0, "名"},
                     {3, 0, "字"},
                     {4, 0, "统率"},
                     {0, 1, "0"},
                     {1, 1, "林"},
                     {2, 1, "一"},
                     {3, 1, "遠山"},
                     {4, 1, "77"}}},
        // gnumeric: a text formula, a number formula, an error, dates, booleans,
        // texts of 5,000 and 9,000 characters (cut to what a field can use).
        ProgramBook{"gnumeric-edited.xls",
                    {{0, 0, "编号"},
                     {1, 0, "姓"},
                     {2, 0, "名"},
                     {3, 0, "字"},
                     {4, 0, "统率"},
                     {5, 0, "登场年"},
                     {6, 0, "忠诚"},
                     {7, 0, "武力"},
                     {8, 0, "备注"},
                     {0, 1, "0"},
                     {1, 1, "甲"},
                     {2, 1, "林"},
                     {3, 1, Times("中", 1024) + "\u2026"},
                     {4, 1, "42"},
                     {5, 1, "2024-01-02"},
                     {6, 1, "TRUE"},
                     {7, 1, ""},
                     {8, 1, std::string(1024, 'L') + "\u2026"},
                     {0, 2, "1"},
                     {1, 2, "乙"},
                     {4, 2, "-12.25"},
                     {5, 2, "1990-12-31 06:00:00"},
                     {6, 2, "FALSE"},
                     {7, 2, "7"}}},
        // xlwt: its formula has no cached result, its empty text is a blank cell.
        ProgramBook{
            "xlwt.xls",
            {{0, 0, "编号"},       {1, 0, "姓"},   {2, 0, "名"},   {3, 0, "字"}, {4, 0, "统率"},
             {5, 0, "登场年"},     {6, 0, "忠诚"}, {7, 0, "备注"}, {0, 1, "0"},  {1, 1, "林"},
             {2, 1, "一"},         {3, 1, "遠山"}, {4, 1, "77"},   {5, 1, "-5"}, {6, 1, "TRUE"},
             {7, 1, "note"},       {0, 2, "1"},    {1, 2, "甲"},   {2, 2, "乙"}, {4, 2, "12.5"},
             {5, 2, "2024-01-02"}, {6, 2, ""},     {7, 2, ""},     {0, 3, "2"},  {1, 3, std::string(300, 'x')}}}),
    [](const auto& info) {
      std::string n = info.param.file;
      n.resize(n.find('.'));
      n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
      return n;
    });

// Every refusal names the workbook: the container, the records inside it,
// and the sheet limits.
TEST(XlsFile, EveryRefusalNamesTheFile) {
  TempDir dir;
  Bytes biff5;  // Excel 5: a BOF of version 0x0500 in a "Book" stream
  Biff(biff5, 0x0809, {0x00, 0x05, 0x05, 0x00, 0, 0, 0, 0});
  Biff(biff5, 0x000A, {});
  biff5.resize(4096, 0);
  Bytes doc = Workbook({{kOne}});  // a sound stream under another name
  const std::vector<std::pair<Bytes, std::string>> files{
      {Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0}, "文件已损坏或不完整"},
      {CompoundFileOf(biff5, u"Book"), "只能读取Excel 97-2003（BIFF8）格式的.xls工作簿"},
      {CompoundFileOf(doc, u"WordDocument"), "不是Excel工作簿"},
      {CompoundFileOf(Stream(kNoGlobals, {{0x0203, Cell(0, 0, 0, {0, 0})}})), "文件已损坏或不完整"},
      {CompoundFileOf(Stream(kNoGlobals, {{0x0203, Cell(0, 256, 0, F64(1))}})), "工作表超过256列，无法读取"},
      {CompoundFileOf(Stream({{0x002F, {0, 0}}}, {})), "工作簿有密码保护"},
  };
  for (const auto& [bytes, why] : files) {
    const auto file = dir / "表格 1.xls";
    WriteFileSafely(file, bytes);
    try {
      (void)ReadWorkbook(file);
      ADD_FAILURE() << "read a workbook refused for " << why;
    } catch (const ExchangeError& e) {
      EXPECT_EQ(std::string(e.what()), "无法读取Excel文件：" + PathText(file) + "（" + why + "）");
    }
  }
}

}  // namespace
}  // namespace corvane::test

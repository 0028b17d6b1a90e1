#include "exchange/FileDiff.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "demo/DemoFiles.h"
#include "exchange/ExchangeError.h"
#include "tests/core/TestFiles.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane {
namespace {

using test::TempDir;
using test::WriteBytes;

// Bytes written at one offset of the byte image.
struct Patch {
  std::size_t at;
  Bytes bytes;
};

// A row as the test expects it; "?" in 名称 leaves the name unchecked (a
// name the demo file chose).
struct Expected {
  std::string table, index, name, field, oldValue, newValue;
};

// The demo file as an image (a compressed save inflated) and back.
Bytes ImageOf(const Bytes& file, bool compressed) {
  if (!compressed) return file;
  std::uint32_t zpSize = 0;
  std::memcpy(&zpSize, file.data() + 443, 4);  // TLq7Zp at 435: L1, FileSize, zpSize
  Bytes image(file.begin(), file.begin() + 435);
  Bytes body(2u << 20);
  uLongf size = static_cast<uLongf>(body.size());
  EXPECT_EQ(uncompress(body.data(), &size, file.data() + 447, zpSize), Z_OK);
  image.insert(image.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
  return image;
}

Bytes FileOf(const Bytes& image, const Bytes& original, bool compressed) {
  if (!compressed) return image;
  uLongf size = compressBound(static_cast<uLong>(image.size() - 435));
  Bytes block(size);
  EXPECT_EQ(compress2(block.data(), &size, image.data() + 435, static_cast<uLong>(image.size() - 435), 6), Z_OK);
  block.resize(size);
  Bytes file(image.begin(), image.begin() + 435);
  file.insert(file.end(), original.begin() + 435, original.begin() + 447);
  const auto zpSize = static_cast<std::uint32_t>(size);
  std::memcpy(file.data() + 443, &zpSize, 4);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

struct DiffCase {
  const char* name;
  std::function<Bytes()> make;
  bool oldCompressed, newCompressed;
  std::vector<Patch> both;                       // the same bytes in both files
  std::vector<std::pair<Patch, Patch>> changes;  // old file's bytes, new file's bytes
  std::vector<Expected> rows;
};

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

Bytes Apply(Bytes image, const std::vector<Patch>& patches) {
  for (const Patch& p : patches) std::copy(p.bytes.begin(), p.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(p.at));
  return image;
}

const Bytes kJia{0xA5, 0xD2, 0x00, 0x00};  // 甲 in BIG5
const Bytes kYi{0xA4, 0x41, 0x00, 0x00};   // 乙

const DiffCase kCases[] = {
    {"Scenario",
     [] { return demo::MakeScenarioFile(); },
     false,
     false,
     // General 3 (17760 + 3 * 152) is named 甲乙 in both.
     {{18216, kJia}, {18221, kYi}},
     {{{18224, {0x00}}, {18224, {0x33}}},             // a byte after the given name's NUL
      {{18316, {3}}, {18316, {0}}},                    // its status b1
      {{18320, {50}}, {18320, {77}}},                  // its loyalty
      {{147125, {10}}, {147125, {200}}},               // item 2's price (146960 + 2 * 57 + 51)
      {{20, {0, 0, 0, 0}}, {20, {1, 0, 0, 0}}},        // Head2
      {{16297, {0x64, 0x00}}, {16297, {0x2C, 0x01}}},  // building 5's X (16194 + 5 * 18 + 13)
      {{1000, {0x00}}, {1000, {0xAB}}},                // between the sections
      {{17764, {0x00}}, {17764, {0x01}}}},             // general 0's byte after its surname
     {{"文件头", "0", "", "Head2", "0", "1"},
      {"武将信息", "3", "甲乙", "名", "乙 [A4 41 00 00]", "乙 [A4 41 00 33]"},
      {"武将信息", "3", "甲乙", "身份", "一般 (3)", "君主 (0)"},
      {"武将信息", "3", "甲乙", "忠诚", "50", "77"},
      {"宝物", "2", "?", "价值", "10", "200"},
      {"建筑物", "5", "?", "X坐标", "100", "300"},
      {"偏移", "1000", "", "1 字节", "00", "AB"},
      {"偏移", "17764", "武将信息 0 +4", "1 字节", "00", "01"}}},
    {"CompressedSaves",
     [] { return demo::MakeSaveFile(true); },
     true,
     true,
     // General 5 (297559 + 5 * 203) is named 甲乙 in both.
     {{298574, kJia}, {298579, kYi},
      // Biography of general 851 (650227 + 583) is 甲, then zeros.
      {650810, {0xA5, 0xD2, 0x00}}, {650910, Bytes(8, 0)}},
     {{{297866, {50}}, {297866, {77}}},                    // general 1's loyalty
      {{298161, {0xFF, 0xFF}}, {298161, {0x05, 0x00}}},    // general 2's EndGen
      {{650227, {0xA5, 0xD2, 0x00}}, {650227, {0xA4, 0x41, 0x00}}},  // biography of general 850
      {{650910, {0x00}}, {650910, {0x7F}}},                          // byte 100 of 851's, after its NUL
      {{297708, {0x00}}, {297708, {0x05}}}},               // general 0's first byte after the common fields
     {{"武将信息", "1", "?", "忠诚", "50", "77"},
      {"武将信息", "2", "?", "EndGen", "(65535)", "甲乙 (5)"},
      {"武将列传", "850", "?", "列传", "甲", "乙"},
      {"武将列传", "851", "?", "列传", "甲 [+100: 00 00 00 00 00 00 00 00 …]", "甲 [+100: 7F 00 00 00 00 00 00 00 …]"},
      {"偏移", "297708", "武将信息 0 +149", "1 字节", "00", "05"}}},
    {"CompressedAgainstPlainSave",
     [] { return demo::MakeSaveFile(true); },
     true,
     false,
     {},
     {{{32, {1, 0, 0, 0}}, {32, {0, 0, 0, 0}}},  // zpTag: the plain form
      {{297866, {50}}, {297866, {77}}}},
     {{"文件头", "0", "", "zpTag", "1", "0"}, {"武将信息", "1", "?", "忠诚", "50", "77"}}},
    {"GlobalScenario",
     [] { return demo::MakeGlobalScenarioFile(); },
     false,
     false,
     // States 3 and 4 (90 + 2220 + k * 44) named 甲 and 乙 in both.
     {{2442, kJia}, {2486, kYi}},
     {{{208, {3}}, {208, {4}}},                                    // city 4's state (90 + 4 * 25 + 18)
      {{36353, {0xA5, 0xD2, 0x00}}, {36353, {0xA4, 0x41, 0x00}}}},  // surname 7 (90 + 36186 + 7 * 11)
     {{"城市", "4", "?", "州", "甲 (3)", "乙 (4)"}, {"姓氏", "7", "乙", "名称", "甲", "乙"}}},
    {"NewGeneralFile",
     [] { return demo::MakeNewGeneralFile(); },
     false,
     false,
     {},
     {{{194, {50}}, {194, {77}}},                                     // general 0's loyalty (90 + 104)
      {{114019, {0xA5, 0xD2, 0x00}}, {114019, {0xA4, 0x41, 0x00}}}},  // item 1's text (113640 + 322 + 57)
     {{"武将信息", "0", "?", "忠诚", "50", "77"}, {"宝物", "1", "?", "说明", "甲", "乙"}}},
};

class FileDiffOfKind : public ::testing::TestWithParam<DiffCase> {};

TEST_P(FileDiffOfKind, ReportsEachChangedFieldAndTheBytesOutsideThem) {
  const DiffCase& c = GetParam();
  const Bytes original = c.make();
  Bytes oldImage = Apply(ImageOf(original, c.oldCompressed), c.both);
  Bytes newImage = oldImage;
  for (const auto& [o, n] : c.changes) {
    oldImage = Apply(std::move(oldImage), {o});
    newImage = Apply(std::move(newImage), {n});
  }
  TempDir dir;
  WriteBytes(dir / "old.lq7", FileOf(oldImage, original, c.oldCompressed));
  WriteBytes(dir / "new.lq7", FileOf(newImage, original, c.newCompressed));

  const auto rows = DiffDataFiles(dir / "old.lq7", dir / "new.lq7", test::TestNames());
  ASSERT_EQ(rows.size(), c.rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const DiffRow& r = rows[k];
    const Expected& e = c.rows[k];
    EXPECT_EQ(r.table, e.table) << k;
    EXPECT_EQ(r.index, e.index) << k;
    if (e.name != "?") {
      EXPECT_EQ(r.name, e.name) << k;
    }
    EXPECT_EQ(r.field, e.field) << k;
    EXPECT_EQ(r.oldValue, e.oldValue) << k;
    EXPECT_EQ(r.newValue, e.newValue) << k;
  }
  // Reversed, the same rows with old and new swapped.
  const auto back = DiffDataFiles(dir / "new.lq7", dir / "old.lq7", test::TestNames());
  ASSERT_EQ(back.size(), rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(back[k].oldValue, rows[k].newValue) << k;
    EXPECT_EQ(back[k].newValue, rows[k].oldValue) << k;
  }
  // A file against itself: nothing.
  EXPECT_TRUE(DiffDataFiles(dir / "new.lq7", dir / "new.lq7", test::TestNames()).empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileDiffOfKind, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDiff, FilesOfDifferentKindsOrNoDataFileAreRefused) {
  TempDir dir;
  WriteBytes(dir / "scen.lq7", demo::MakeScenarioFile());
  WriteBytes(dir / "save.lq7", demo::MakeSaveFile(false));
  WriteBytes(dir / "text.txt", Bytes(100, 'x'));
  const struct {
    const char* a;
    const char* b;
    const char* says;
  } cases[] = {{"scen.lq7", "save.lq7", "两个文件的种类不同（剧本、存档），无法比较。"},
               {"scen.lq7", "text.txt", "不是岚川纪7数据文件"}};
  for (const auto& c : cases) {
    try {
      (void)DiffDataFiles(dir / c.a, dir / c.b, test::TestNames());
      ADD_FAILURE() << c.a << " " << c.b;
    } catch (const ExchangeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A file cut inside its sections is refused by the door, naming it.
  Bytes cut = demo::MakeScenarioFile();
  cut.resize(5000);
  WriteBytes(dir / "cut.lq7", cut);
  EXPECT_THROW((void)DiffDataFiles(dir / "scen.lq7", dir / "cut.lq7", test::TestNames()), DataFileError);
}

// Two images of different lengths: the longer one's tail is a run of its own,
// and the lengths are reported.
TEST(FileDiff, ALongerImageReportsItsTailAndBothLengths) {
  TempDir dir;
  const Bytes scen = demo::MakeScenarioFile();
  Bytes longer = scen;
  longer.insert(longer.end(), {0x01, 0x02, 0x03});
  WriteBytes(dir / "a.lq7", scen);
  WriteBytes(dir / "b.lq7", longer);
  const auto rows = DiffDataFiles(dir / "a.lq7", dir / "b.lq7", test::TestNames());
  ASSERT_EQ(rows.size(), 2u);
  const std::string end = std::to_string(scen.size());
  EXPECT_EQ(rows[0].table, "偏移");
  EXPECT_EQ(rows[0].index, end + "-" + std::to_string(scen.size() + 2));
  EXPECT_EQ(rows[0].field, "3 字节");
  EXPECT_EQ(rows[0].oldValue, "");
  EXPECT_EQ(rows[0].newValue, "01 02 03");
  EXPECT_EQ(rows[1].table, "文件");
  EXPECT_EQ(rows[1].field, "长度");
  EXPECT_EQ(rows[1].oldValue, end);
  EXPECT_EQ(rows[1].newValue, std::to_string(scen.size() + 3));
}

}  // namespace
}  // namespace corvane

#include <gtest/gtest.h>

#include <cstring>

#include "core/FileIo.h"
#include "exe/ExeDiff.h"
#include "exe/ExeTexts.h"
#include "exe/TextSheet.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using test::ExeFile;
using test::TempDir;

const CodePages kSimplified{950, 936};
const CodePages kTraditional{950, 950};

using test::Slot;

// Slot 0 at 0x3E8750 holds 後中 (BIG5 AB E1 A4 A4), slot 1 "a<TAB>b\" and
// slot 2 穀 (BD 5C: its second byte is a backslash).
ExeData ThreeSlots() {
  ExeData exe;
  exe.Lq7TextArr = {Slot({0xAB, 0xE1, 0xA4, 0xA4, 0, 0}), Slot({'a', '\t', 'b', '\\', 0, 0, 0}),
                    Slot({0xBD, 0x5C, 0, 0, 0})};
  exe.textEdited.assign(3, false);
  return exe;
}

TEST(TextSheet, OneLinePerSlotWithOffsetRoomAndEscapedText) {
  EXPECT_EQ(TextSheetOf(ThreeSlots(), kTraditional),
            "编号\t偏移\t容量\t文本\n"
            "0\t003E8750\t4\t後中\n"
            "1\t003E8756\t5\ta\\tb\\\\\n"
            "2\t003E875D\t3\t穀\n");
  EXPECT_NE(TextSheetOf(ThreeSlots(), kSimplified).find("\n0\t003E8750\t4\t后中\n"), std::string::npos);
}

TEST(TextSheet, EscapesComeBackAsTheyWent) {
  for (const char* text : {"a\tb\\c\nd\re", "\\", "\\\\n", "结尾\\"})
    EXPECT_EQ(UnescapeSheetText(EscapeSheetText(text)), text) << text;
  EXPECT_EQ(UnescapeSheetText("C:\\game"), "C:\\game");  // a backslash before anything else stays
}

// Read back unedited, under either code page, no slot changes a byte; the
// simplified sheet shows 後 as 后 and 穀 as 谷, which must not be written back.
TEST(TextSheet, AnUneditedSheetChangesNoByte) {
  for (const CodePages& cp : {kSimplified, kTraditional}) {
    ExeData exe = ThreeSlots();
    const std::vector<TextSheetRow> rows = ParseTextSheet(TextSheetOf(exe, cp));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(ApplyTextSheet(exe, rows, cp).empty());
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(exe.Lq7TextArr[k].Text, ThreeSlots().Lq7TextArr[k].Text) << k;
    EXPECT_EQ(exe.textEdited, (std::vector<std::uint8_t>{0, 0, 0}));
  }
}

// The characters a translator left in place keep their bytes: 後 stays AB E1
// under 936 when only 中 becomes 文 (A4 E5).
TEST(TextSheet, AnEditedLineKeepsTheBytesOfUntouchedCharacters) {
  ExeData exe = ThreeSlots();
  const auto changes = ApplyTextSheet(exe, ParseTextSheet("0\t3E8750\t4\t后文\r\n"), kSimplified);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{0xAB, 0xE1, 0xA4, 0xE5, 0, 0}));
  EXPECT_EQ(TextSheetChangeText(changes[0]), "编号 0：已写入");
  EXPECT_EQ(exe.textEdited, (std::vector<std::uint8_t>{1, 0, 0}));
}

TEST(TextSheet, ALongTextIsCutAsTheTextDialogCutsItAndReported) {
  ExeData exe = ThreeSlots();
  const auto changes = ApplyTextSheet(exe, ParseTextSheet("1\t003E8756\t5\tAB中文字\n"), kTraditional);
  // Room 5: "AB" and 中 fit (4 bytes), 文 would need two more.
  EXPECT_EQ(exe.Lq7TextArr[1].Text, (Bytes{'A', 'B', 0xA4, 0xA4, 0, 0, 0}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_TRUE(changes[0].cut);
  EXPECT_EQ(TextSheetChangeText(changes[0]), "编号 1：超出容量，需要 8 字节，容量 5 字节，截为“AB中”");
}

struct RefusedCase {
  const char* name;
  const char* sheet;
  const char* message;  ///< a part of the refusal
};
class RefusedSheetTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSheetTest, OneBadLineRefusesTheWholeSheetAndChangesNothing) {
  const RefusedCase& c = GetParam();
  ExeData exe = ThreeSlots();
  try {
    (void)ApplyTextSheet(exe, ParseTextSheet(c.sheet), kTraditional);
    FAIL() << "accepted";
  } catch (const TextSheetError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(exe.Lq7TextArr[k].Text, ThreeSlots().Lq7TextArr[k].Text) << k;
  EXPECT_EQ(exe.textEdited, (std::vector<std::uint8_t>{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, RefusedSheetTest,
    ::testing::Values(
        RefusedCase{"OffsetOfAnotherExecutable", "0\t3E8750\t4\tA\n1\t3E8757\t5\tB\n",
                    "第 2 行：编号 1 的偏移是 003E8757，程序中该文本的偏移是 003E8756"},
        RefusedCase{"NumberBeyondTheTable", "0\t3E8750\t4\tA\n3\t3E875F\t2\tB\n", "第 2 行：编号 3 超出文本表（共 3 条）"},
        RefusedCase{"SameNumberTwice", "0\t3E8750\t4\tA\n0\t3E8750\t4\tB\n", "第 2 行：编号 0 已在第 1 行出现"},
        RefusedCase{"EmptyText", "0\t3E8750\t4\tA\n2\t3E875D\t3\t\n",
                    "第 2 行：编号 2 的文本不能为空：每条文本至少要保留一个字符"},
        RefusedCase{"ThreeCells", "0\t3E8750\t4\n", "第 1 行：应有 4 列"},
        RefusedCase{"UnescapedTab", "0\t3E8750\t4\ta\tb\n", "第 1 行：应有 4 列"},
        RefusedCase{"NumberNotANumber", "x\t3E8750\t4\tA\n", "编号“x”"},
        RefusedCase{"OffsetNotHexadecimal", "0\t3E875G\t4\tA\n", "偏移“3E875G”"},
        RefusedCase{"NotUtf8", "0\t3E8750\t4\t\xAB\xE1\n", "第 1 行：不是 UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// Through the executable held whole, as set-texts writes its copy: only the
// bytes of the changed slot differ.
TEST(TextSheet, AChangedLineTouchesOnlyItsSlotsBytes) {
  TempDir dir;
  ExeFile f(dir / "tev07pk.exe", 6'000'000);
  f.PutText(0x3E8750, std::string("Hello\0\0World\0\0\0", 15)).Put(0x3E8750 + 15, {'X', 0, 0});
  const Bytes before = ReadFileBytes(f.path(), 7'000'000);
  Bytes image = before;
  std::optional<ExeData> exe = LoadExeImage(image, f.path());
  ASSERT_TRUE(exe);
  std::string sheet = TextSheetOf(*exe, kTraditional);
  sheet.replace(sheet.find("World"), 5, "Moon");
  ASSERT_EQ(ApplyTextSheet(*exe, ParseTextSheet(sheet), kTraditional).size(), 1u);
  WriteExeImage(*exe, image, kExeTextOffset);
  ASSERT_EQ(image.size(), before.size());
  EXPECT_EQ(Bytes(image.begin() + 0x3E8750 + 7, image.begin() + 0x3E8750 + 15), (Bytes{'M', 'o', 'o', 'n', 0, 0, 0, 0}));
  std::copy_n(before.begin() + 0x3E8750 + 7, 8, image.begin() + 0x3E8750 + 7);
  EXPECT_TRUE(image == before) << "a byte outside slot 1 changed";
}

// ---- two executables compared

NameSources BaseNames() {
  NameSources names;
  names.cp = kTraditional;
  for (int k = 0; k < 87; ++k) names.CityNames.push_back("城" + std::to_string(k));
  return names;
}

TEST(ExeDiff, EqualTablesGiveNoRow) {
  const ExeData a = ThreeSlots();
  EXPECT_TRUE(DiffExeData(a, a, BaseNames()).empty());
}

TEST(ExeDiff, EveryChangedCellIsOneRowByTheListsCaptions) {
  ExeData a = ThreeSlots(), b = ThreeSlots();
  a.patchBytes[0] = {0x83, 0xF8, 0x08};
  b.patchBytes[0] = {0x90, 0x90, 0x90};
  b.Lq7TextArr[1].Text = {'x', 'y', 0, 0, 0, 0, 0};
  a.Lq7CityAscription[3].CityID = 255;
  b.Lq7CityAscription[3].CityID = 12;
  b.Lq7CityDistance[1].lpArr[2] = 9;
  std::memcpy(b.Lq7Title.Title, "NEW", 3);
  const std::vector<DiffRow> rows = DiffExeData(a, b, BaseNames());
  std::vector<std::string> lines;
  for (const DiffRow& r : rows)
    lines.push_back(r.table + "|" + r.index + "|" + r.name + "|" + r.field + "|" + r.oldValue + "|" + r.newValue);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "EXE文本信息|1|003E8756|描述|a\tb\\|xy",
                       "据点距离（无难所）|1|城1|城2|0|9",
                       "据点归属|3|城3|归属||城12 (12)",
                       "EXE补丁|0|武将身份（武将分配可以不勾选该项）|状态|关|开",
                       "EXE补丁|0|武将身份（武将分配可以不勾选该项）|字节|83 F8 08|90 90 90",
                       "游戏标题|||标题名||NEW",
                   }));
}

TEST(ExeDiff, ANonExecutableIsRefused) {
  TempDir dir;
  ExeFile good(dir / "a.exe", 6'000'000);
  ExeFile bad(dir / "b.exe", 6'000'000, false);
  EXPECT_THROW((void)DiffExeFiles(good.path(), bad.path(), BaseNames()), DataFileError);
}

}  // namespace
}  // namespace corvane

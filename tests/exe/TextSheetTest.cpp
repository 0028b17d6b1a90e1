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
            "编号\t偏移\t容量\t文本（代码页 950）\n"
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
    const TextSheet sheet = ParseTextSheet(TextSheetOf(exe, cp));
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.codePage, cp.system);
    EXPECT_TRUE(ApplyTextSheet(exe, sheet, cp).empty());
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
    ::testing::Values(RefusedCase{"OffsetOfAnotherExecutable", "0\t3E8750\t4\tA\n1\t3E8757\t5\tB\n",
                                  "第 2 行：编号 1 的偏移是 003E8757，程序中该文本的偏移是 003E8756"},
                      RefusedCase{"NumberBeyondTheTable", "0\t3E8750\t4\tA\n3\t3E875F\t2\tB\n",
                                  "第 2 行：编号 3 超出文本表（共 3 条）"},
                      RefusedCase{"SameNumberTwice", "0\t3E8750\t4\tA\n0\t3E8750\t4\tB\n",
                                  "第 2 行：编号 0 已在第 1 行出现"},
                      RefusedCase{"EmptyText", "0\t3E8750\t4\tA\n2\t3E875D\t3\t\n",
                                  "第 2 行：编号 2 的文本不能为空：每条文本至少要保留一个字符"},
                      RefusedCase{"ThreeCells", "0\t3E8750\t4\n", "第 1 行：应有 4 列"},
                      RefusedCase{"UnescapedTab", "0\t3E8750\t4\ta\tb\n", "第 1 行：应有 4 列"},
                      RefusedCase{"NumberNotANumber", "x\t3E8750\t4\tA\n", "编号“x”"},
                      RefusedCase{"OffsetNotHexadecimal", "0\t3E875G\t4\tA\n", "偏移“3E875G”"},
                      RefusedCase{"NotUtf8", "0\t3E8750\t4\t\xAB\xE1\n", "第 1 行：不是 UTF-8"},
                      RefusedCase{"UnknownCodePage", "编号\t偏移\t容量\t文本（代码页 1234）\n0\t3E8750\t4\tA\n",
                                  "第 1 行：标题行的代码页“1234”无法识别"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the code page a sheet was written under ----

struct CodePageCase {
  const char* name;
  CodePages out;     ///< the setting the sheet was taken out under
  CodePages back;    ///< the setting it is read back under
  const char* edit;  ///< slot 0 (後中) edited as a translator under `out` sees it
};
class SheetCodePageTest : public ::testing::TestWithParam<CodePageCase> {};

// A sheet names its code page and is read back under it: unedited it changes
// no byte whatever the setting is now, and an edited line is converted as it
// was typed (后 on a simplified sheet is the game's 後, AB E1).
TEST_P(SheetCodePageTest, ASheetIsReadBackUnderTheCodePageItWasWrittenUnder) {
  const CodePageCase& c = GetParam();
  ExeData exe = ThreeSlots();
  std::string text = TextSheetOf(exe, c.out);
  EXPECT_EQ(ParseTextSheet(text).codePage, c.out.system);
  EXPECT_TRUE(ApplyTextSheet(exe, ParseTextSheet(text), c.back).empty());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(exe.Lq7TextArr[k].Text, ThreeSlots().Lq7TextArr[k].Text) << k;

  const std::size_t slot0 = text.find("\n0\t003E8750\t4\t") + 14;
  text.replace(slot0, text.find('\n', slot0) - slot0, c.edit);
  const auto changes = ApplyTextSheet(exe, ParseTextSheet(text), c.back);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{0xAB, 0xE1, 0xA4, 0xE5, 0, 0}));
  EXPECT_EQ(TextSheetChangeText(changes[0]), "编号 0：已写入");
}

INSTANTIATE_TEST_SUITE_P(BothDirections, SheetCodePageTest,
                         ::testing::Values(CodePageCase{"From936To950", kSimplified, kTraditional, "后文"},
                                           CodePageCase{"From950To936", kTraditional, kSimplified, "後文"},
                                           CodePageCase{"From936To936", kSimplified, kSimplified, "后文"},
                                           CodePageCase{"From950To950", kTraditional, kTraditional, "後文"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheet of an earlier version names no code page: read under the setting.
TEST(TextSheet, ASheetWithoutCodePageIsReadUnderTheSetting) {
  ExeData exe = ThreeSlots();
  const TextSheet sheet = ParseTextSheet("编号\t偏移\t容量\t文本\n0\t3E8750\t4\t后文\n");
  EXPECT_EQ(sheet.codePage, 0);
  ASSERT_EQ(ApplyTextSheet(exe, sheet, kSimplified).size(), 1u);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{0xAB, 0xE1, 0xA4, 0xE5, 0, 0}));
}

struct UnstorableCase {
  const char* name;
  CodePages cp;
  const char* text;
  const char* named;  ///< the character the refusal names
};
class UnstorableSheetTest : public ::testing::TestWithParam<UnstorableCase> {};

// A character the game cannot store refuses the sheet with the lines named;
// it is never stored as '?', and nothing changes.
TEST_P(UnstorableSheetTest, RefusesTheSheetNamingTheLines) {
  const UnstorableCase& c = GetParam();
  ExeData exe = ThreeSlots();
  const std::string sheet =
      TextSheetHeader(c.cp.system) + "\n0\t3E8750\t4\tA\n1\t3E8756\t5\tx" + c.text + "\n2\t3E875D\t3\t" + c.text + "\n";
  try {
    (void)ApplyTextSheet(exe, ParseTextSheet(sheet), c.cp);
    FAIL() << "accepted";
  } catch (const TextSheetError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("第 3、4 行"), std::string::npos) << what;
    EXPECT_NE(what.find(c.named), std::string::npos) << what;
  }
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(exe.Lq7TextArr[k].Text, ThreeSlots().Lq7TextArr[k].Text) << k;
}

INSTANTIATE_TEST_SUITE_P(
    BothCodePages, UnstorableSheetTest,
    ::testing::Values(UnstorableCase{"EmojiUnder936", kSimplified, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      UnstorableCase{"EmojiUnder950", kTraditional, "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      // 镕 has no code of its own in BIG5's page: 950 cannot store it.
                      UnstorableCase{"SimplifiedOnlyUnder950", kTraditional, "镕", "镕"}),
    [](const auto& info) { return std::string(info.param.name); });

// 行軍貳 typed on a simplified sheet is stored as the BIG5 of 行軍貳, which
// reads 行军贰 there: what is stored is what was typed, no warning.
TEST(TextSheet, TraditionalTextOnASimplifiedSheetIsNoReplacement) {
  ExeData exe;
  exe.Lq7TextArr = {test::Slot({'a', 0, 0, 0, 0, 0, 0, 0, 0, 0})};
  exe.textEdited.assign(1, false);
  const auto changes =
      ApplyTextSheet(exe, ParseTextSheet(TextSheetHeader(936) + "\n0\t3E8750\t8\t行軍貳\n"), kSimplified);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].replaced);
  EXPECT_EQ(TextSheetChangeText(changes[0]), "编号 0：已写入");
  EXPECT_EQ(DecodeGameText(ByteView(exe.Lq7TextArr[0].Text).first(6), kTraditional), "行軍貳");
}

struct LineEndCase {
  const char* name;
  const char* end;
};
class SheetLineEndTest : public ::testing::TestWithParam<LineEndCase> {};

// A sheet saved with CR, LF or CR LF line ends is read line by line alike: its
// caption line is not all the sheet.
TEST_P(SheetLineEndTest, EveryLineIsReadWhateverItsEnd) {
  const std::string end = GetParam().end;
  ExeData exe = ThreeSlots();
  const std::string sheet = TextSheetHeader(950) + end + "0\t3E8750\t4\tAB" + end + "2\t3E875D\t3\tC" + end;
  const TextSheet parsed = ParseTextSheet(sheet);
  ASSERT_EQ(parsed.rows.size(), 2u);
  EXPECT_EQ(parsed.rows[1].line, 3);
  EXPECT_EQ(ApplyTextSheet(exe, parsed, kTraditional).size(), 2u);
  EXPECT_EQ(exe.Lq7TextArr[2].Text, (Bytes{'C', 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Ends, SheetLineEndTest,
                         ::testing::Values(LineEndCase{"Cr", "\r"}, LineEndCase{"Lf", "\n"},
                                           LineEndCase{"CrLf", "\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad cell of megabytes is quoted in the message by its first characters.
TEST(TextSheet, ABadCellIsQuotedShort) {
  for (const std::string& line :
       {std::string(8'000'000, '7') + "x\t3E8750\t4\tA", "0\t" + std::string(100'000, 'G') + "\t4\tA"}) {
    try {
      (void)ParseTextSheet(line);
      FAIL() << "accepted";
    } catch (const TextSheetError& e) {
      EXPECT_LT(std::string(e.what()).size(), 200u) << std::string(e.what()).substr(0, 200);
      EXPECT_NE(std::string(e.what()).find("第 1 行"), std::string::npos);
    }
  }
}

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

// The face file: header and table read, refused when damaged, written back in
// place after one backup; the join with a file's generals; the face-editor
// configuration file.

#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "core/Errors.h"
#include "core/FileIo.h"
#include "demo/DemoFace.h"
#include "exchange/FacePic.h"
#include "tests/core/TestFiles.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// FACE@, H2 0x11223344, FaceSum 3, PicSum 7, three entries, then "PICTURES".
Bytes FaceBytes() {
  // The header takes 20 bytes, little-endian: the tag at 0, H2 at 8, FaceSum at 12, PicSum at 16.
  // Each entry then takes 4: a 16-bit Unknown, BJFace, smFace. BJFace of entry i is therefore at
  // 22 + 4 * i, the table ends at 32 and the whole file at 40. The tests below patch and cut the
  // bytes by these offsets, so a change here moves their numbers too.
  return {'F',  'A',  'C',  'E',  '@',  0,    0,    0,    0x44, 0x33, 0x22, 0x11, 3,   0,   0,   0,   7,  0,
          0,    0,    0x02, 0x01, 5,    9,    0x04, 0x03, 6,    10,   0x06, 0x05, 255, 11,  'P', 'I', 'C', 'T',
          'U',  'R',  'E',  'S'};
}

TEST(FacePicTest, ReadsHeaderAndTable) {
  TempDir dir;
  WriteBytes(dir / "Tev07Face.fce", FaceBytes());
  FaceFile face;
  ASSERT_TRUE(ReadFaceFile(dir / "Tev07Face.fce", face));
  EXPECT_EQ(face.head.H2, 0x11223344u);
  EXPECT_EQ(face.head.PicSum, 7u);
  ASSERT_EQ(face.faces.size(), 3u);
  // The bytes 02 01 read low byte first.
  EXPECT_EQ(face.faces[0].Unknown, 0x0102);
  EXPECT_EQ(face.faces[0].BJFace, 5);
  EXPECT_EQ(face.faces[1].smFace, 10);
  EXPECT_EQ(face.faces[2].BJFace, 255);
  // The path is kept because WriteFaceHeader gets nothing but the FaceFile and has to find the
  // file again.
  EXPECT_EQ(face.path, dir / "Tev07Face.fce");
}

// The tag fills the first 8 bytes of the file, padding included, so the fields from offset 8 on
// stay as FaceBytes made them.
struct TagCase {
  const char* name;
  std::array<std::uint8_t, 8> tag;
  bool accepted;
};

class FaceTagTest : public ::testing::TestWithParam<TagCase> {};

// A foreign tag is an answer, not an error: ReadFaceFile returns false and leaves the caller's
// FaceFile alone. A file with the right tag but a damaged table throws instead, see
// FaceDamagedTest.
TEST_P(FaceTagTest, TagIsComparedTrimmedAndUpperCased) {
  TempDir dir;
  Bytes b = FaceBytes();
  std::copy(GetParam().tag.begin(), GetParam().tag.end(), b.begin());
  WriteBytes(dir / "f.fce", b);
  FaceFile face;
  // A mark that is in no file: if it is still 99 after a refusal, the header was not overwritten.
  face.head.H2 = 99;
  EXPECT_EQ(ReadFaceFile(dir / "f.fce", face), GetParam().accepted);
  if (!GetParam().accepted) {
    EXPECT_EQ(face.head.H2, 99u);
    EXPECT_TRUE(face.faces.empty());
    EXPECT_TRUE(face.path.empty());
  }
}

// Blanks and zeros around the tag do not count, so " FACE@ " with a NUL passes. "FACE@X" keeps its
// extra letter after trimming and fails, and eight zeros leave nothing to compare.
INSTANTIATE_TEST_SUITE_P(
    Tags, FaceTagTest,
    ::testing::Values(TagCase{"Exact", {'F', 'A', 'C', 'E', '@', 0, 0, 0}, true},
                      TagCase{"LowerCase", {'f', 'a', 'c', 'e', '@', 0, 0, 0}, true},
                      TagCase{"Spaces", {' ', 'F', 'A', 'C', 'E', '@', ' ', 0}, true},
                      TagCase{"OtherSign", {'F', 'A', 'C', 'E', '!', 0, 0, 0}, false},
                      TagCase{"Longer", {'F', 'A', 'C', 'E', '@', 'X', 0, 0}, false},
                      TagCase{"Zeros", {0, 0, 0, 0, 0, 0, 0, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// faceSum replaces the declared count of entries, and length is the size the file is then cut to;
// together they decide which check refuses it.
struct DamagedCase {
  const char* name;
  std::uint32_t faceSum;
  std::size_t length;
  const char* says;  ///< part of the refusal
};

class FaceDamagedTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(FaceDamagedTest, ATableBeyondTheFileOrTheGamesFacesIsRefused) {
  TempDir dir;
  Bytes b = FaceBytes();
  // The count is patched before the cut: HeaderCut leaves 14 bytes, and a copy to 12..15 after
  // that would run past the buffer.
  std::memcpy(b.data() + 12, &GetParam().faceSum, 4);
  b.resize(GetParam().length);
  WriteBytes(dir / "f.fce", b);
  FaceFile face;
  // The text of the refusal matters as well as its type, so the exception is caught here instead
  // of using EXPECT_THROW.
  try {
    (void)ReadFaceFile(dir / "f.fce", face);
    FAIL() << "damaged face file accepted";
  } catch (const DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
  // A refused read leaves no half-filled table and no path behind.
  EXPECT_TRUE(face.faces.empty());
  EXPECT_TRUE(face.path.empty());
}

// Three entries need 20 + 3 * 4 = 32 bytes, so 30 cut the table; 14 is less than the 20-byte
// header; six entries need 44 of 40. A count of 65536 would also run past the 40 bytes, yet the
// message is about the game's limit, so that check has to come before the one against the file's
// length.
INSTANTIATE_TEST_SUITE_P(Files, FaceDamagedTest,
                         ::testing::Values(DamagedCase{"TableCut", 3, 30, "超出文件末尾"},
                                           DamagedCase{"HeaderCut", 3, 14, "文件头不完整"},
                                           DamagedCase{"HugeCount", 0xFFFFFFFF, 40, "超过游戏能用的 65535 项"},
                                           DamagedCase{"OneFaceBeyondTheGames", 65536, 40, "超过游戏能用的 65535 项"},
                                           DamagedCase{"OneEntryTooMany", 6, 40, "超出文件末尾"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A general's face number is 16 bits with 65535 for none: 65535 faces are the
// most the game can show, and they are read.
TEST(FacePicTest, TheMostFacesTheGameCanUseAreRead) {
  TempDir dir;
  Bytes b = FaceBytes();
  const std::uint32_t most = 65535;
  std::memcpy(b.data() + 12, &most, 4);
  // The file becomes exactly 20 + 262140 bytes long. Bytes from 40 on are filled with 0x5A, so the
  // last entry, 65534, lies wholly in the fill and shows that the table was read to its end.
  b.resize(20 + 4 * 65535, 0x5A);
  WriteBytes(dir / "f.fce", b);
  FaceFile face;
  ASSERT_TRUE(ReadFaceFile(dir / "f.fce", face));
  ASSERT_EQ(face.faces.size(), 65535u);
  EXPECT_EQ(face.faces[65534].BJFace, 0x5A);
}

// A sparse file of 2 GiB whose header declares a table that fills it: the
// count is refused from the header, before any table is made or read.
TEST(FacePicTest, AHugeDeclaredTableIsRefusedBeforeItIsRead) {
  TempDir dir;
  const fs::path file = dir / "Tev07Face.fce";
  Bytes b = FaceBytes();
  const std::uint32_t huge = 0x20000000;
  std::memcpy(b.data() + 12, &huge, 4);
  WriteBytes(file, b);
  // The file is exactly as long as the declared table needs, 20 + 4 * 536870912 bytes, so a check
  // against the file's length would let it pass. Only the limit on the count can refuse it.
  fs::resize_file(file, 20 + std::uint64_t{4} * huge);
  FaceFile face;
  try {
    (void)ReadFaceFile(file, face);
    FAIL() << "a table of 0x20000000 faces was accepted";
  } catch (const DataFileError& e) {
    EXPECT_NE(std::string(e.what()).find("536870912 项"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(PathText(file)), std::string::npos) << e.what();
  }
  EXPECT_TRUE(face.faces.empty());
}

#ifndef _WIN32
// Opening a FIFO would wait for a writer for ever.
TEST(FacePicTest, AFifoIsNotReadAsAFaceFile) {
  TempDir dir;
  const fs::path fifo = dir / "Tev07Face.fce";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FaceFile face;
  EXPECT_THROW((void)ReadFaceFile(fifo, face), DataFileError);
}
#endif

// The refusals of a write are one table over the face file and the
// executable: InPlacePatchTest.cpp.

TEST(FacePicTest, WritesOnlyHeaderAndTableAfterOneBackup) {
  TempDir dir;
  const fs::path file = dir / "Tev07Face.fce";
  WriteBytes(file, FaceBytes());
  FaceFile face;
  ASSERT_TRUE(ReadFaceFile(file, face));
  // An index past the table is skipped by SetBJFace without harm to the others, so a selection may
  // hold stale numbers.
  const std::vector<int> chosen{0, 2, 7};  // 7 is not in the table
  SetBJFace(face, chosen, 77);
  // The result tells whether this call made the backup, not whether the write succeeded.
  EXPECT_TRUE(WriteFaceHeader(face));

  Bytes expected = FaceBytes();
  // BJFace of entry 0 is at 20 + 0 * 4 + 2 = 22 and that of entry 2 at 20 + 2 * 4 + 2 = 30. The
  // comparison of the whole file also proves that the picture bytes after the table were left
  // alone.
  expected[22] = 77;
  expected[30] = 77;
  EXPECT_EQ(ReadBytes(file), expected);
  EXPECT_EQ(ReadBytes(dir / "Tev07Face.fce.bak"), FaceBytes());

  // A second write changes the file again but must not replace the backup, or the original bytes
  // would be lost to the version with 77.
  SetBJFace(face, chosen, 1);
  EXPECT_FALSE(WriteFaceHeader(face));  // the first backup stays
  EXPECT_EQ(ReadBytes(dir / "Tev07Face.fce.bak"), FaceBytes());
  EXPECT_EQ(ReadBytes(file)[22], 1);
}

struct ParseCase {
  const char* name;
  const char* text;
  int value;  // -1: nothing changes
};

class BJFaceParseTest : public ::testing::TestWithParam<ParseCase> {};

// ParseBJFace returns an empty optional for text that must change nothing, which the cases write
// as -1.
TEST_P(BJFaceParseTest, EditBoxRule) {
  const auto v = ParseBJFace(GetParam().text);
  if (GetParam().value < 0) EXPECT_FALSE(v.has_value());
  else EXPECT_EQ(v, std::optional<std::uint8_t>(static_cast<std::uint8_t>(GetParam().value)));
}

// An empty box means 255 and is not an error. "007" is taken as 7, while "0000001" is refused for
// its length although its value would fit.
INSTANTIATE_TEST_SUITE_P(Texts, BJFaceParseTest,
                         ::testing::Values(ParseCase{"Empty", "", 255}, ParseCase{"Zero", "0", 0},
                                           ParseCase{"Max", "255", 255}, ParseCase{"LeadingZeros", "007", 7},
                                           ParseCase{"TooLarge", "256", -1}, ParseCase{"Negative", "-1", -1},
                                           ParseCase{"Letters", "1a", -1}, ParseCase{"Long", "0000001", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// BJFace runs from 10 to 13, so the first sub-item of row k reads 10 + k and cannot be mistaken
// for the face number.
FaceFile FourFaces() {
  FaceFile face;
  face.faces.resize(4);
  for (std::size_t i = 0; i < 4; ++i) face.faces[i].BJFace = static_cast<std::uint8_t>(10 + i);
  return face;
}

// General 7 is followed through the whole join: CorpsID 2 leads to the corps, whose Leader 4 gives
// 甲4, and its PowID 1 leads to the force, whose Ruler 6 gives 甲6. Every number differs from the
// next, so a wrong step shows up as a wrong name.
TEST(FaceJoinTest, ScenarioGeneralsFillTheirFacesTheHigherIdLast) {
  auto m = BlankModel(0);
  // Generals 3 and 7 both claim face 1. Row 1 must end with general 7, the later one in id order.
  m->Lq7General[3].CG = 1;
  m->Lq7General[7].CG = 1;
  m->Lq7General[7].CorpsID = 2;
  m->Lq7Corps[2].Leader = 4;
  m->Lq7Corps[2].PowID = 1;
  m->Lq7Power[1].Ruler = 6;
  // The five values add up to 150, which is expected in sub-item 13.
  m->Lq7General[7].GovernV = 10;
  m->Lq7General[7].ForceV = 20;
  m->Lq7General[7].IntellectV = 30;
  m->Lq7General[7].PoliticV = 40;
  m->Lq7General[7].CharmV = 50;
  m->Lq7General[7].Sex = 1;
  m->Lq7General[7].b1 = 2;
  m->Lq7General[7].Suitable1 = 0;
  m->Lq7General[7].Personality = 9;
  m->Lq7General[5].CG = 65535;
  m->Lq7General[8].CG = 4;  // beyond the table
  m->Lq7General[9].CG = 3;
  m->Lq7General[9].CorpsID = 2;
  m->Lq7Corps[2].PowID = 1;
  // Everyone else gets 65535, the number for no face, so that faces 0 and 2 have no general and
  // their rows can be checked for blanks.
  for (auto& g : m->Lq7General)
    if (&g != &m->Lq7General[3] && &g != &m->Lq7General[7] && &g != &m->Lq7General[8] && &g != &m->Lq7General[9])
      g.CG = 65535;
  const NameSources names = TestNames();
  const ListTable t = FacePicToLst(FourFaces(), *m, names);
  ASSERT_EQ(t.columns.size(), 24u);
  ASSERT_EQ(t.rows.size(), 4u);
  const auto& r = t.rows[1].subItems;
  EXPECT_EQ(t.rows[1].caption, "1");
  EXPECT_EQ(r[0], "11");
  EXPECT_EQ(r[1], "7");
  EXPECT_EQ(r[2], "甲7");
  EXPECT_EQ(r[3], "甲6");  // 势力: the ruler of the corps' force
  EXPECT_EQ(r[4], "甲4");  // 军团: the corps leader
  EXPECT_EQ(r[7], "太守");
  EXPECT_EQ(r[13], "150");
  EXPECT_EQ(r[14], names.ArmLvNames[0]);
  EXPECT_EQ(r[20], "1");
  EXPECT_EQ(r[21], "女");
  EXPECT_EQ(r[22], "9");
  EXPECT_EQ(t.rows[0].subItems[2], "");
  EXPECT_EQ(t.rows[2].subItems[1], "");
  EXPECT_EQ(t.rows[3].subItems[2], "甲9");

  // FaceNameTable drops the faces without a general and numbers the remaining rows afresh: faces 1
  // and 3 become captions 0 and 1, with the face number moved to the first sub-item.
  const ListTable fac = FaceNameTable(t.rows);
  ASSERT_EQ(fac.rows.size(), 2u);
  EXPECT_EQ(fac.rows[0].caption, "0");
  EXPECT_EQ(fac.rows[0].subItems, (std::vector<std::string>{"1", "甲7"}));
  EXPECT_EQ(fac.rows[1].caption, "1");
  EXPECT_EQ(fac.rows[1].subItems, (std::vector<std::string>{"3", "甲9"}));
}

TEST(FaceJoinTest, SaveGeneralsUseTheSaveCorpsAndForces) {
  auto m = BlankModel(1);
  // All faces are cleared first, then the one general under test gets face 0; the other order
  // would wipe it out.
  for (auto& g : m->Lq7GeneralSave) g.CG = 65535;
  m->Lq7GeneralSave[999].CG = 0;
  m->Lq7GeneralSave[999].CorpsID = 46;
  // A leader number outside the generals must give an empty cell, while the ruler in the same row
  // is still found.
  m->Lq7CorpsSave[46].Corps.Leader = 1000;  // beyond the array: empty
  m->Lq7CorpsSave[46].Corps.PowID = 46;
  m->Lq7PowerSave[46].Power.Ruler = 998;
  const ListTable t = FacePicToLst(FourFaces(), *m, TestNames());
  EXPECT_EQ(t.rows[0].subItems[1], "999");
  EXPECT_EQ(t.rows[0].subItems[2], "甲999");
  EXPECT_EQ(t.rows[0].subItems[3], "甲998");
  EXPECT_EQ(t.rows[0].subItems[4], "");
}

TEST(FaceJoinTest, OtherModesShowOnlyTheNumbers) {
  for (int mode : {2, 3, 254, 255}) {
    auto m = BlankModel(mode);
    const ListTable t = FacePicToLst(FourFaces(), *m, TestNames());
    ASSERT_EQ(t.rows.size(), 4u);
    // Sub-item 0 is BJFace, which comes from the face file alone and is there in any mode; the
    // columns after it need generals and stay blank.
    for (const auto& r : t.rows)
      for (std::size_t c = 1; c < r.subItems.size(); ++c) EXPECT_EQ(r.subItems[c], "") << mode;
    EXPECT_TRUE(FaceNameTable(t.rows).rows.empty());
  }
}

TEST(FaceNamesTest, WritesSectionNameKeepingTheRest) {
  TempDir dir;
  const fs::path ini = dir / "VF07Lang_GB.lng";
  const std::string before = "[Other]\nA=1\n[Name]\n1=\xBE\xC9\n5=keep\n";
  WriteBytes(ini, ByteView(reinterpret_cast<const std::uint8_t*>(before.data()), before.size()));
  // Key 1 exists and gets a new value, key 12 is new, and key 5 is not in the list, so it must
  // survive.
  const std::vector<std::pair<int, std::string>> names{{1, "甲7"}, {12, "乙"}};
  WriteFaceNames(ini, names, 936);
  const Bytes after = ReadBytes(ini);
  const std::string text(after.begin(), after.end());
  EXPECT_NE(text.find("[Other]"), std::string::npos);
  EXPECT_NE(text.find("A=1"), std::string::npos);
  EXPECT_NE(text.find("5=keep"), std::string::npos);
  // The literal is split because a hex escape takes every hex digit that follows: "\xD77" would be
  // read as one escape, not as the byte D7 and a 7.
  EXPECT_NE(text.find("1=\xBC\xD7" "7"), std::string::npos) << text;
  EXPECT_NE(text.find("12=\xD2\xD2"), std::string::npos) << text;
  EXPECT_EQ(text.find("\xBE\xC9"), std::string::npos);
}

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }
void WriteText(const fs::path& file, const std::string& text) {
  WriteBytes(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The face editor's own file, in code page 936 with CR LF: only the keys of
// [Name] that change are touched; every other byte stays where it was.
TEST(FaceNamesTest, ForeignLinesDuplicatesCommentsAndLineBreaksStayByteForByte) {
  TempDir dir;
  const fs::path ini = dir / "VF07Lang_GB.lng";
  WriteText(ini,
            "; face editor\r\n"
            "[Lang]\r\n"
            "Title = \xE1\xB0\xB4\xA8 \r\n"  // "Title = 岚川 "
            "a line without an equals sign\r\n"
            "[Name]\r\n"
            "1=\xBE\xC9\r\n"  // 1=旧
            "1=dup\r\n"
            "3=\xD2\xD2\r\n"  // 3=乙, unchanged
            "  5 = keep ; not a comment\r\n"
            "\r\n"
            "; trailing comment\r\n"
            "[Other]\r\n"
            "A=1");
  // One name for each rule: key 1 occurs twice and only its first line changes; key 3 already has
  // this value, so its line stays; 12 and 14 are new and go after the last key of [Name], before
  // the blank line and the comment; 한 is not in code page 936 and becomes a question mark.
  const std::vector<std::pair<int, std::string>> names{{1, "甲7"}, {3, "乙"}, {12, "乙"}, {14, "A한"}};
  WriteFaceNames(ini, names, 936);
  // The whole file is compared, so the blank after the title, the spacing around key 5 and the
  // missing line break after "A=1" are checked too.
  EXPECT_EQ(Text(ReadBytes(ini)),
            "; face editor\r\n"
            "[Lang]\r\n"
            "Title = \xE1\xB0\xB4\xA8 \r\n"
            "a line without an equals sign\r\n"
            "[Name]\r\n"
            "1=\xBC\xD7"
            "7\r\n"  // 1=甲7 on the first line of the key
            "1=dup\r\n"
            "3=\xD2\xD2\r\n"
            "  5 = keep ; not a comment\r\n"
            "12=\xD2\xD2\r\n"
            "14=A?\r\n"  // a character the code page lacks, as the profile functions store it
            "\r\n"
            "; trailing comment\r\n"
            "[Other]\r\n"
            "A=1");
}

// UTF-8 only when the file says so with a byte-order mark; a missing section
// is added at the end.
TEST(FaceNamesTest, AFileWithAByteOrderMarkGetsUtf8AndAMissingSection) {
  TempDir dir;
  const fs::path ini = dir / "VF07Lang_GB.lng";
  WriteText(ini, "\xEF\xBB\xBF[Lang]\nTitle=x\n");
  const std::vector<std::pair<int, std::string>> names{{2, "甲"}};
  // Code page 936 is passed here as well, but the byte-order mark overrides it and 甲 is written as
  // UTF-8. The added lines end in LF like the rest of the file.
  WriteFaceNames(ini, names, 936);
  EXPECT_EQ(Text(ReadBytes(ini)), "\xEF\xBB\xBF[Lang]\nTitle=x\n[Name]\n2=甲\n");
}

TEST(FaceNamesTest, AMissingFileIsAnError) {
  TempDir dir;
  const std::vector<std::pair<int, std::string>> names{{1, "甲"}};
  // Only an existing file is edited. A wrong path has to throw and must not leave a new file
  // there.
  EXPECT_THROW(WriteFaceNames(dir / "none.lng", names, 936), DataFileError);
  EXPECT_FALSE(fs::exists(dir / "none.lng"));
}

}  // namespace
}  // namespace corvane::test

namespace corvane::test {
namespace {

TEST(FaceDemoTest, TheDemoFaceFileJoinsEverySaveGeneral) {
  TempDir dir;
  const auto paths = demo::WriteDemoFaceFiles(dir.path());
  FaceFile face;
  ASSERT_TRUE(ReadFaceFile(paths[0], face));
  ASSERT_EQ(face.faces.size(), 1200u);
  EXPECT_EQ(face.faces[6].BJFace, 255);
  EXPECT_EQ(face.faces[61].BJFace, 1);
  auto m = demo::MakeDemoModel(26);
  const ListTable t = FacePicToLst(face, *m, TestNames());
  // kFaceNameColumn counts within subItems, so the caption is not included. Row 999 has a general;
  // row 1100 is a face with none.
  EXPECT_FALSE(t.rows[999].subItems[kFaceNameColumn].empty());
  EXPECT_TRUE(t.rows[1100].subItems[kFaceNameColumn].empty());
}

}  // namespace
}  // namespace corvane::test

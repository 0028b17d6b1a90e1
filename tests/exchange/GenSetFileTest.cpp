// The assignment's configuration file (*.Lq7GenSet): 34 header bytes and the
// 200 memory records.

#include <gtest/gtest.h>

#include "core/Errors.h"
#include "exchange/GenSet.h"
#include "tests/core/TestFiles.h"

namespace corvane::test {
namespace {

// Checks reading and writing of a fixed-size binary file: a 34-byte header, then 200 records of
// 400 bytes, 80034 bytes in all. GoodFile builds a valid image in memory, and the tests read it,
// write it back or damage it, each in its own temporary folder. Content that does not fit gives
// false and leaves the caller's data and name alone, while a missing file throws.
constexpr std::uint8_t kMagic[] = {0x09, 'L', 'q', '7', 'G', 'e', 'n', 'S', 'e', 't'};

// Every marker byte sits at a known offset, so a shifted field shows up: the last byte, 80033, is
// byte 399 of record 199.
Bytes GoodFile() {
  Bytes b(80034, 0);
  std::copy(std::begin(kMagic), std::end(kMagic), b.begin());
  b[10] = 0x5A;
  b[11] = 2;
  b[12] = 0xBE;  // 剧 in code page 936
  b[13] = 0xE7;
  b[20] = 0x77;  // beyond the name's length
  // Header, then five whole records, then the field's offset: 34 + 2000 + 148 = 2182.
  b[34 + 400 * 5 + 148] = 42;  // record 5's PowID
  b[80033] = 0x33;
  return b;
}

TEST(GenSetFileTest, ReadsTheArrayAndTheName) {
  TempDir dir;
  WriteBytes(dir / "a.Lq7GenSet", GoodFile());
  GenSetData data;
  std::string name;
  ASSERT_TRUE(ReadGenSetFile(dir / "a.Lq7GenSet", data, name, 936));
  EXPECT_EQ(name, "剧");
  EXPECT_EQ(data.gens[5].PowID, 42u);
  EXPECT_EQ(data.gens[199].bArr4[194], 0x33);
}

TEST(GenSetFileTest, WritesMagicNameAndArrayKeepingTheHeaderBytesItRead) {
  TempDir dir;
  WriteBytes(dir / "a.Lq7GenSet", GoodFile());
  GenSetData data;
  std::string name;
  ASSERT_TRUE(ReadGenSetFile(dir / "a.Lq7GenSet", data, name, 936));
  data.gens[0].Loyal = 120;
  WriteGenSetFile(dir / "b.Lq7GenSet", data, "本A", 936);
  const Bytes b = ReadBytes(dir / "b.Lq7GenSet");
  ASSERT_EQ(b.size(), 80034u);
  EXPECT_TRUE(std::equal(std::begin(kMagic), std::end(kMagic), b.begin()));
  EXPECT_EQ(b[10], 0x5A);
  // The length counts encoded bytes, not characters: two for 本 and one for A.
  EXPECT_EQ(b[11], 3);
  EXPECT_EQ(b[12], 0xB1);
  EXPECT_EQ(b[13], 0xBE);
  EXPECT_EQ(b[14], 'A');
  // Lies past the new three-byte name, so it must survive from the header that was read.
  EXPECT_EQ(b[20], 0x77);
  for (int i = 28; i < 34; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[34 + 172], 120);
  EXPECT_EQ(b[34 + 400 * 5 + 148], 42);
}

// A takes one byte and seven 剧 take 14, which makes 15; an eighth would need byte 17, so it is
// dropped whole and byte 27 stays zero.
TEST(GenSetFileTest, TheNameIsCutToSixteenBytesInWholeCharacters) {
  TempDir dir;
  GenSetData data;
  WriteGenSetFile(dir / "a.Lq7GenSet", data, "A剧剧剧剧剧剧剧剧", 936);
  const Bytes b = ReadBytes(dir / "a.Lq7GenSet");
  EXPECT_EQ(b[11], 15);
  EXPECT_EQ(b[26], 0xE7);
  EXPECT_EQ(b[27], 0);
}

struct BadFile {
  const char* name;
  std::size_t at;  // byte changed, or the new length when `cut`
  bool cut;
};

class GenSetBadFileTest : public ::testing::TestWithParam<BadFile> {};

// The values set beforehand differ from those in GoodFile, so a partial read before the refusal
// would be noticed.
TEST_P(GenSetBadFileTest, IsRefusedAndNothingChanges) {
  TempDir dir;
  Bytes b = GoodFile();
  // The XOR below flips a letter's case, such as L to l, and turns the length byte 0x09 into 0x29.
  if (GetParam().cut) b.resize(GetParam().at);
  else b[GetParam().at] ^= 0x20;
  WriteBytes(dir / "a.Lq7GenSet", b);
  GenSetData data;
  data.gens[5].PowID = 7;
  data.head[10] = 1;
  std::string name = "old";
  EXPECT_FALSE(ReadGenSetFile(dir / "a.Lq7GenSet", data, name, 936));
  EXPECT_EQ(data.gens[5].PowID, 7u);
  EXPECT_EQ(data.head[10], 1);
  EXPECT_EQ(name, "old");
}

INSTANTIATE_TEST_SUITE_P(Files, GenSetBadFileTest,
                         ::testing::Values(BadFile{"LengthByteNot9", 0, false}, BadFile{"MagicInOtherCase", 1, false},
                                           BadFile{"LastMagicLetter", 9, false}, BadFile{"OneByteShort", 80033, true},
                                           BadFile{"HeaderOnly", 34, true}, BadFile{"Empty", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GenSetFileTest, BytesInMemoryReadAsTheFile) {
  GenSetData data;
  std::string name;
  ASSERT_TRUE(ReadGenSetBytes(GoodFile(), data, name, 936));
  EXPECT_EQ(name, "剧");
  EXPECT_EQ(data.head[10], 0x5A);
  EXPECT_EQ(data.gens[5].PowID, 42u);
  Bytes cut = GoodFile();
  cut.pop_back();
  // Overwrites the 42 from the successful read, so the failed one cannot pass by storing the same
  // value again.
  data.gens[5].PowID = 7;
  EXPECT_FALSE(ReadGenSetBytes(cut, data, name, 936));
  EXPECT_EQ(data.gens[5].PowID, 7u);
}

TEST(GenSetFileTest, AMissingFileIsAnError) {
  TempDir dir;
  GenSetData data;
  std::string name;
  EXPECT_THROW((void)ReadGenSetFile(dir / "none.Lq7GenSet", data, name, 936), DataFileError);
}

}  // namespace
}  // namespace corvane::test

/*
 * Checks how a game executable is accepted, how its text table is cut into slots, and how tables
 * at fixed offsets are read, changed and written back. A typical case lays bytes into a sparse
 * file in a temporary directory, turns it into an ExeData with LoadExe, edits fields, hands the
 * tables to WriteExeData and compares the raw bytes on disk with literal values. SmallExe and
 * ShippedLargeExe build the two layouts that several cases share. In the write cases the bytes to
 * compare against must be captured before the write.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/DataModel.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "exe/ExeData.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using test::ExeFile;
using test::ReadAt;
using test::TempDir;
namespace fs = std::filesystem;

// One candidate file: its length, its first four bytes and the code ReadExeTextLen must return, 0
// for accepted and -1 for refused. LoadExe has to agree by returning a value exactly when that
// code is 0.
struct SizeCase {
  const char* name;
  std::uint64_t size;
  std::vector<std::uint8_t> head;
  int result;
};
class ExeAcceptTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ExeAcceptTest, SizeAndFirstBytes) {
  TempDir dir;
  const SizeCase& c = GetParam();
  // Passing false keeps the constructor from writing its own header, so the four bytes of the case
  // are the ones that decide.
  ExeFile f(dir / "a.exe", c.size, false);
  f.Put(0, ByteView(c.head));
  TLq7TextLen lens;
  EXPECT_EQ(ReadExeTextLen(f.path(), lens, 0x3E8750), c.result);
  EXPECT_EQ(LoadExe(f.path()).has_value(), c.result == 0);
}

// The size limit is tried from both sides: 5,999,999 bytes is refused and 6,000,000 accepted. A
// header that differs in its fourth byte alone, 0x01 in place of 0x00, is refused as well.
INSTANTIATE_TEST_SUITE_P(Cases, ExeAcceptTest,
                         ::testing::Values(SizeCase{"OneByteShort", 5'999'999, {0x4D, 0x5A, 0x90, 0x00}, -1},
                                           SizeCase{"ExactMinimum", 6'000'000, {0x4D, 0x5A, 0x90, 0x00}, 0},
                                           SizeCase{"WrongFourthByte", 6'000'000, {0x4D, 0x5A, 0x90, 0x01}, -1},
                                           SizeCase{"NotAnExecutable", 6'000'000, {0x50, 0x4B, 0x03, 0x04}, -1},
                                           SizeCase{"EmptyHead", 6'000'000, {0, 0, 0, 0}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A folder or a missing path raises DataFileError, unlike an existing file of the wrong kind,
// which gives -1 or an empty optional. Callers have to handle both ways of failing.
TEST(ExeAccept, FolderAndMissingFileThrow) {
  TempDir dir;
  TLq7TextLen lens;
  EXPECT_THROW((void)ReadExeTextLen(dir.path(), lens, 0x3E8750), DataFileError);
  EXPECT_THROW((void)ReadExeTextLen(dir / "none.exe", lens, 0x3E8750), DataFileError);
  EXPECT_THROW((void)LoadExe(dir / "none.exe"), DataFileError);
}

TEST(TextSlots, EachSlotEndsBeforeTheNextText) {
  // A slot is a text plus the NUL bytes after it, up to the next non-NUL byte. AB with two NULs,
  // CDE with one and X with three make 4 bytes each, which accounts for the 12 bytes of the table.
  const Bytes table{'A', 'B', 0, 0, 'C', 'D', 'E', 0, 'X', 0, 0, 0};
  // Starts at a wrong value, so the check for 0 proves that the scan stored it.
  std::size_t first = 99;
  EXPECT_EQ(ScanTextSlots(table, &first), (TLq7TextLen{4, 4, 4}));
  EXPECT_EQ(first, 0u);
}

TEST(TextSlots, LeadingNulBytesMoveSlotZero) {
  // The two leading NUL bytes belong to no slot. Slot 0 starts at index 2 with length 3, then C
  // and its NUL make 2, so 2 + 3 + 2 covers the 7 bytes.
  const Bytes table{0, 0, 'A', 'B', 0, 'C', 0};
  std::size_t first = 0;
  EXPECT_EQ(ScanTextSlots(table, &first), (TLq7TextLen{3, 2}));
  EXPECT_EQ(first, 2u);
}

TEST(TextSlots, StopsAfter3484Texts) {
  Bytes table;
  // Six texts more than the limit; a scan that ran to the end of the table would report 3,490
  // slots.
  for (int i = 0; i < 3490; ++i) table.insert(table.end(), {'t', 0, 0});
  const TLq7TextLen lens = ScanTextSlots(table);
  EXPECT_EQ(lens.size(), 3484u);
  EXPECT_EQ(lens.front(), 3u);
}

TEST(TextSlots, ATextCutByTheEndIsOneSlot) {
  // B and C have no NUL after them, so the end of the table closes their slot at length 2.
  const Bytes table{'A', 0, 'B', 'C'};
  EXPECT_EQ(ScanTextSlots(table), (TLq7TextLen{2, 2}));
}

TEST(TextSlots, ANulRunLongerThanASlotEndsTheTable) {
  TempDir dir;
  ExeFile f(dir / "short.exe", 6'000'000);
  // The table starts at 4,097,872 and the next text comes about 1.9 million NUL bytes later. A
  // slot is held to 65,535 bytes, so slot 0 is cut there, the scan ends, and the text near the end
  // of the file gets no slot.
  f.PutText(0x3E8750, "first");
  f.PutText(6'000'000 - 3, "end");
  const auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  ASSERT_EQ(exe->Lq7TextLen, (TLq7TextLen{0xFFFF}));
  EXPECT_EQ(exe->Lq7TextArr[0].Text.size(), 0xFFFFu);
  EXPECT_EQ(exe->Lq7TextArr[0].Text[4], 't');
}

// NUL bytes before the first text are passed over however many there are:
// slot 0 starts at the first text, and a table of NUL bytes only has no slot.
TEST(TextSlots, SlotZeroIsFoundPastMegabytesOfNulBytes) {
  TempDir dir;
  ExeFile f(dir / "late.exe", 158'000'001);
  // The explicit length of 8 keeps the embedded NUL bytes, where a plain literal would stop at the
  // first. Late and two NULs fill the 6 bytes of slot 0, so X starts at +6.
  f.PutText(0x3E8750 + 3'000'000, std::string("Late\0\0X\0", 8));
  // The slot of X can reach from +6 to +65,541 at the furthest, which is short of this text at
  // +70,000. Slot 1 is therefore cut at 65,535 bytes and Y never becomes a slot.
  f.PutText(0x3E8750 + 3'000'000 + 70'000, "Y");
  const auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->textBase, 0x3E8750 + 3'000'000);
  ASSERT_EQ(exe->Lq7TextLen, (TLq7TextLen{6, 0xFFFF}));
  EXPECT_EQ(exe->Lq7TextArr[0].Text, (Bytes{'L', 'a', 't', 'e', 0, 0}));
  EXPECT_EQ(exe->Lq7TextArr[1].Text[0], 'X');
}

TEST(TextSlots, ATableOfNulBytesOnlyHasNoSlot) {
  TempDir dir;
  for (const std::uint64_t size : {6'000'000ull, 158'000'001ull}) {
    ExeFile f(dir / "empty.exe", size);
    const auto exe = LoadExe(f.path());
    ASSERT_TRUE(exe);
    EXPECT_TRUE(exe->Lq7TextLen.empty()) << size;
    EXPECT_TRUE(exe->Lq7TextArr.empty()) << size;
    // When no text is found, textBase is the length of the file, not 0 or -1.
    EXPECT_EQ(exe->textBase, static_cast<std::int64_t>(size));
  }
}

// A 6,000,000-byte executable with every always-read block at its offset.
ExeFile SmallExe(const fs::path& p) {
  ExeFile f(p, 6'000'000);
  f.PutText(0x3921FC, "TITLE-OF-GAME");
  f.PutText(0x392978, "Vahn");
  f.PutText(0x392980, "Vahn\\Tev07 Tc");
  f.Put(0x0898FD, {0x83, 0xF8, 0x08});
  f.Put(0x1463B0, {0x8B, 0x83, 0x48, 0x02, 0x00, 0x00});
  f.Put(0x396768, {5, 1, 2, 3, 0x2C, 0x01, 0x90, 0x01});  // base 0, entry 1: base 5, X 300, Y 400
  // A distance row is 87 bytes, one for each base, so row 1 column 2 is 87 + 2 = 89 bytes into the
  // table.
  f.Put(0x397BC0 + 87 + 2, {7});                          // distance 1 -> 2 without 难所
  f.Put(0x399958 + 87 * 86 + 86, {9});                    // distance 86 -> 86 with 难所
  f.Put(0x39B830 + 42 * 41, {4});                         // move 41 -> 0
  f.Put(0x39C2B0 + 86, {12});                             // base 86 belongs to 12
  // Five letters and two NULs, then five letters and three NULs, give slots of 7 and 8 bytes. They
  // fill 15 bytes exactly, which is why the next text goes in at +15.
  f.PutText(0x3E8750, std::string("Hello\0\0World\0\0\0", 15));
  f.Put(0x3E8750 + 15, {0xAA, 0x00, 0x00});  // a third text ends the second slot
  f.Put(0x3E8750 + 18, {0xEE});              // a fourth, whose NUL run is cut at 65535 bytes
  return f;
}

TEST(ExeRead, BlocksComeFromTheirOffsets) {
  TempDir dir;
  const ExeFile f = SmallExe(dir / "tev07pk.exe");
  const auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_EQ(exe->size, 6'000'000u);
  EXPECT_FALSE(exe->large());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(exe->Lq7Title.Title)), "TITLE-OF-GAME");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(exe->Lq7SavePath.Path)), "Vahn\\Tev07 Tc");
  EXPECT_EQ(exe->Lq7SaveDir[0], 'V');
  EXPECT_EQ(exe->patchBytes[0][2], 0x08);
  EXPECT_EQ(exe->patchBytes[7][0], 0x8B);
  // The eight bytes 05 01 02 03 2C 01 90 01 are four single-byte fields and two little-endian
  // words: 0x012C is 300 and 0x0190 is 400.
  const TLq7_CityNearItem& e = exe->Lq7CityNear[0].CityNear[0];
  EXPECT_EQ(e.base, 5);
  EXPECT_EQ(e.lp2, 1);
  EXPECT_EQ(e.lp4, 3);
  EXPECT_EQ(e.X, 300);
  EXPECT_EQ(e.Y, 400);
  EXPECT_EQ(exe->Lq7CityDistance[1].lpArr[2], 7);
  EXPECT_EQ(exe->Lq7CityTechDistance[86].lpArr[86], 9);
  EXPECT_EQ(exe->Lq7CityMove[41].lpArr[0], 4);
  // The unary plus makes a promoted copy, so the assertion binds to a temporary and not to the
  // field inside the record.
  EXPECT_EQ(+exe->Lq7CityAscription[86].CityID, 12);
  ASSERT_EQ(exe->Lq7TextLen, (TLq7TextLen{7, 8, 3, 0xFFFF}));
  EXPECT_EQ(exe->Lq7TextArr[1].Text, (Bytes{'W', 'o', 'r', 'l', 'd', 0, 0, 0}));
  EXPECT_EQ(exe->textBase, 0x3E8750);
}

TEST(ExeWrite, SmallFileGetsItsTablesAndTextsAndNothingElse) {
  TempDir dir;
  const ExeFile f = SmallExe(dir / "tev07pk.exe");
  auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  exe->Lq7CityAscription[3].CityID = 0x33;
  // The new text has the same 8 bytes as the slot it replaces, so no later text moves. Slot 1
  // starts at +7, behind the 7 bytes of slot 0.
  exe->Lq7TextArr[1].Text = {'E', 'a', 'r', 't', 'h', 0, 0, 0};
  // These three tables are written in large files only. They are filled here so that a write which
  // ignored the size would show up at the offsets checked below, which do lie inside a file of
  // 6,000,000 bytes.
  exe->Lq7ItemGen[0] = {0x11111111, 0x22222222};
  exe->Lq7MemuInfo[0].lp4 = 0x44444444;
  exe->Lq7PowerUI[0].GenID = 7;
  const Bytes before = test::ReadBytes(f.path());
  const ExeWriteResult r = WriteExeData(*exe, f.path(), 0x3E8750);
  EXPECT_TRUE(r.backupMade);
  Bytes after = test::ReadBytes(f.path());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0x39C2B0 + 3], 0x33);
  EXPECT_EQ(Bytes(after.begin() + 0x3E8750 + 7, after.begin() + 0x3E8750 + 15),
            (Bytes{'E', 'a', 'r', 't', 'h', 0, 0, 0}));
  // Rewards, UI lists and markers stay as they were in a file of this size.
  EXPECT_EQ(Bytes(after.begin() + 0x4B9A98, after.begin() + 0x4B9A98 + 8), Bytes(8, 0));
  EXPECT_EQ(Bytes(after.begin() + 0x4AB788, after.begin() + 0x4AB788 + 16), Bytes(16, 0));
  // The two expected changes are put back by hand. If the whole file then equals the earlier
  // bytes, the write touched nothing else. Five bytes are enough for the text because both
  // versions end in the same three NULs.
  after[0x39C2B0 + 3] = before[0x39C2B0 + 3];
  std::copy_n(before.begin() + 0x3E8750 + 7, 5, after.begin() + 0x3E8750 + 7);
  EXPECT_EQ(after, before);
  EXPECT_EQ(test::ReadBytes(ExeBackupPath(f.path())), before);
}

// The copy written by resave: the same tables into the bytes held in memory.
TEST(ExeImage, ReadsAndWritesTheSameTablesAsTheFile) {
  TempDir dir;
  const ExeFile f = SmallExe(dir / "tev07pk.exe");
  Bytes image = test::ReadBytes(f.path());
  auto fromFile = LoadExe(f.path());
  auto fromImage = LoadExeImage(image, f.path());
  ASSERT_TRUE(fromFile && fromImage);
  EXPECT_EQ(fromImage->size, 6'000'000u);
  EXPECT_EQ(fromImage->path, f.path());
  EXPECT_EQ(fromImage->Lq7TextLen, fromFile->Lq7TextLen);
  EXPECT_EQ(fromImage->textBase, fromFile->textBase);
  EXPECT_EQ(+fromImage->Lq7CityAscription[86].CityID, 12);
  // Both copies get the same edits, one to be written to memory and one to disk, so that the two
  // results can be compared over their full length.
  for (auto* exe : {&*fromFile, &*fromImage}) {
    exe->Lq7CityAscription[3].CityID = 0x33;
    exe->Lq7TextArr[1].Text = {'E', 'a', 'r', 't', 'h', 0, 0, 0};
  }
  WriteExeImage(*fromImage, image, 0x3E8750);
  (void)WriteExeData(*fromFile, f.path(), 0x3E8750, PatchOptions{.backup = false});
  EXPECT_EQ(image, test::ReadBytes(f.path()));
  EXPECT_EQ(image[0x39C2B0 + 3], 0x33);
  EXPECT_EQ(Bytes(image.begin() + 0x3E8750 + 7, image.begin() + 0x3E8750 + 15),
            (Bytes{'E', 'a', 'r', 't', 'h', 0, 0, 0}));

  // An image of another length is another file: refused, unchanged.
  Bytes other(image.begin(), image.end() - 1);
  // Kept so that the check after the exception can show that a refused write left the buffer as it
  // was, with no table half written.
  const Bytes otherBefore = other;
  EXPECT_THROW(WriteExeImage(*fromImage, other, 0x3E8750), DataFileError);
  EXPECT_EQ(other, otherBefore);
  // The image reader applies the same limits as the file reader: one byte below the minimum, or a
  // full-length image without the header bytes, gives an empty optional and no exception.
  EXPECT_FALSE(LoadExeImage(ByteView(image).first(5'999'999), f.path()));
  EXPECT_FALSE(LoadExeImage(Bytes(6'000'000, 0), f.path()));
}

TEST(ExeWrite, LargeFileOf100MillionBytesWritesNoRewardsUiListsOrMarkers) {
  TempDir dir;
  ExeFile f(dir / "mid.exe", 100'000'000);
  // One marker operand with a real address, so that the check after the write can tell an operand
  // left alone from one that was redirected.
  f.PutU32(0x14CDCA, 0x008B8C80);
  auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_FALSE(exe->large());
  for (auto& r : exe->Lq7ItemGen) r = {1, 2};
  for (auto& m : exe->Lq7MemuInfo) m = {3, 4, 5, 6};
  for (auto& p : exe->Lq7PowerUI) p = {7, 8, 9, 10, 11};
  (void)WriteExeData(*exe, f.path(), 0x3E8750);
  EXPECT_EQ(ReadAt(f.path(), 0x4B9A98, 384), Bytes(384, 0));
  for (std::int64_t at : {0x4AB788, 0x4AB798, 0x4A6D80, 0x4AB058, 0x4AB228})
    EXPECT_EQ(ReadAt(f.path(), at, 16), Bytes(16, 0)) << at;
  // In a large file the markers are moved here, 14 groups of 324 bytes. The area has to stay empty
  // at this size, and the operand has to keep its address.
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000, 14 * 324), Bytes(14 * 324, 0));
  EXPECT_EQ(ReadAt(f.path(), 0x14CDCA, 4), (Bytes{0x80, 0x8C, 0x8B, 0x00}));
  // The backup holds the file as it was before the write, so no differing piece means that the
  // content did not change anywhere.
  EXPECT_TRUE(test::DifferingPieces(f.path(), ExeBackupPath(f.path())).empty());
}

// 158,000,001 bytes with the markers in the game's own layout: group i at
// 0x8B8C80 plus 20 bytes for every entry of the groups before it.
ExeFile ShippedLargeExe(const fs::path& p) {
  ExeFile f(p, 158'000'001);
  // Entries in each of the 14 groups, 55 in all. The groups differ in length, so a reader that
  // assumed a fixed stride would pick up entries of the wrong group.
  const int counts[14] = {2, 3, 4, 3, 4, 4, 4, 8, 6, 6, 3, 1, 4, 3};
  std::uint32_t address = 0x008B8C80;
  for (int g = 0; g < 14; ++g) {
    // An opcode byte stands every 7 bytes with its four-byte operand right behind it, so operand g
    // is at 0x14CDCA + 7 * g.
    f.Put(0x14CDC9 + 7 * g, {0xBE});
    f.PutU32(0x14CDCA + 7 * g, address);
    for (int k = 0; k < counts[g]; ++k) {
      // The operand holds an address in memory. Subtracting 0x400000 gives the file offset, so
      // 0x8B8C80 is found at 0x4B8C80, and entry k follows 20 * k bytes later.
      const std::int64_t at = address - 0x400000 + 20 * k;
      // The value names its own place: 707 can only be entry 7 of group 7.
      f.PutU32(at, static_cast<std::uint32_t>(100 * g + k));  // GenID
      f.PutU32(at + 4, 3);                                    // PowerColor
      f.PutU32(at + 8, static_cast<std::uint32_t>(k));        // X
      f.PutU32(at + 12, static_cast<std::uint32_t>(g));       // Y
      f.PutU32(at + 16, 0x16);                                // lp16
    }
    // The next group begins directly behind the last entry: group 0 has two entries, so group 1
    // starts at 0x8B8C80 + 40.
    address += static_cast<std::uint32_t>(20 * counts[g]);
  }
  f.Put(0x4B9A98, {0x0A, 0, 0, 0, 0x0B, 0, 0, 0});
  f.Put(0x4A6D80, {0xC0, 0xFF, 0xEE, 0x00, 90, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
  return f;
}

TEST(ExeMarkers, ShippedLayoutIsReadFromTheGamesAddresses) {
  TempDir dir;
  const ExeFile f = ShippedLargeExe(dir / "big.exe");
  const auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_TRUE(exe->large());
  EXPECT_TRUE(exe->markersShipped);
  EXPECT_EQ(+exe->Lq7PowerUI[0].GenID, 0u);
  EXPECT_EQ(+exe->Lq7PowerUI[1].GenID, 1u);
  EXPECT_EQ(+exe->Lq7PowerUI[2].GenID, 0xFFFFFFFFu);  // group 0 has two entries
  // In memory a group has 16 places whatever its length in the file, so entry 7 of group 7 is at
  // index 16 * 7 + 7 = 119.
  EXPECT_EQ(+exe->Lq7PowerUI[16 * 7 + 7].GenID, 707u);
  EXPECT_EQ(+exe->Lq7PowerUI[16 * 13 + 2].Y, 13u);
  // Group 13 has three entries, so its fourth place reads as empty, marked by a GenID of
  // 0xFFFFFFFF.
  EXPECT_EQ(+exe->Lq7PowerUI[16 * 13 + 3].GenID, 0xFFFFFFFFu);
  EXPECT_EQ(+exe->Lq7ItemGen[0].GenID, 10u);
  EXPECT_EQ(+exe->Lq7ItemGen[0].ItemID, 11u);
  EXPECT_EQ(+exe->Lq7MemuInfo[2].OffSet, 0x00EEFFC0u);
  EXPECT_EQ(+exe->Lq7MemuInfo[2].lp4, 90u);
}

TEST(ExeMarkers, ShippedThenRelocatedThenRelocatedGivesTheSameBytes) {
  TempDir dir;
  const ExeFile f = ShippedLargeExe(dir / "big.exe");
  auto first = LoadExe(f.path());
  ASSERT_TRUE(first);
  (void)WriteExeData(*first, f.path(), 0x3E8750);
  // Operand i now points to 0x9F0000 + 324 i; each group is 16 entries and FF FF FF FF.
  EXPECT_EQ(ReadAt(f.path(), 0x14CDCA, 4), (Bytes{0x00, 0x00, 0x9F, 0x00}));
  EXPECT_EQ(ReadAt(f.path(), 0x14CDCA + 7 * 13, 4), (Bytes{0x74, 0x10, 0x9F, 0x00}));  // 0x9F0000 + 4212
  EXPECT_EQ(ReadAt(f.path(), 0x14CDC9, 1), (Bytes{0xBE}));
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000, 4), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000 + 20, 4), (Bytes{1, 0, 0, 0}));
  // Group 0 uses two places of 20 bytes, so the third, at +40, is written as empty. Behind the 16
  // places, at +320, comes the end mark, which makes 16 * 20 + 4 = 324 bytes for a group.
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000 + 40, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000 + 320, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadAt(f.path(), 0x5F0000 + 324 * 7 + 20 * 7, 4), (Bytes{0xC3, 0x02, 0, 0}));  // 707

  auto second = LoadExe(f.path());
  ASSERT_TRUE(second);
  // The second load follows the redirected operands and must recognise the moved layout, yet
  // arrive at the same records as the first load.
  EXPECT_FALSE(second->markersShipped);
  EXPECT_TRUE(std::equal(RecordBytes(second->Lq7PowerUI).begin(), RecordBytes(second->Lq7PowerUI).end(),
                         RecordBytes(first->Lq7PowerUI).begin()));
  // A separate copy is needed here because the backup dates from before the first write and is not
  // renewed by the second.
  fs::copy_file(f.path(), dir / "after-first.exe");
  (void)WriteExeData(*second, f.path(), 0x3E8750);
  EXPECT_TRUE(test::DifferingPieces(f.path(), dir / "after-first.exe").empty());
}

TEST(ExeMarkers, MarkerPointersPastTheEndAreReadAsFarAsTheFileGoes) {
  TempDir dir;
  ExeFile f(dir / "big.exe", 158'000'001);
  f.PutU32(0x14CDCA, 0x008B8C80);
  // Less 0x400000 this is still above 4.2 billion, far past the 158,000,001 bytes of the file.
  // Loading must succeed, and the first place of group 1, index 16, reads as empty.
  f.PutU32(0x14CDCA + 7, 0xFFFFFFF0);  // far beyond the end
  const auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_EQ(+exe->Lq7PowerUI[16].GenID, 0xFFFFFFFFu);
}

TEST(ExeBackup, MadeOnceAndNeverOverwritten) {
  TempDir dir;
  const ExeFile f = SmallExe(dir / "tev07pk.exe");
  // Stands in for a backup from an earlier write. Its three bytes could not come from the
  // executable, so any overwriting would be noticed.
  test::WriteBytes(dir / "tev07pk.exe.bak", Bytes{1, 2, 3});
  auto exe = LoadExe(f.path());
  ASSERT_TRUE(exe);
  EXPECT_FALSE(WriteExeData(*exe, f.path(), 0x3E8750).backupMade);
  EXPECT_EQ(test::ReadBytes(dir / "tev07pk.exe.bak"), (Bytes{1, 2, 3}));
  // No temporary file may be left beside the backup either.
  EXPECT_FALSE(fs::exists(dir / "tev07pk.exe.bak.tmp"));
}

// The refusals of a write (read-only, changed on disk, replaced, gone, a
// folder or FIFO in its place, a link to nothing at the backup's name) are one
// table over the executable and the face file: tests/exchange/InPlacePatchTest.cpp.

}  // namespace
}  // namespace corvane

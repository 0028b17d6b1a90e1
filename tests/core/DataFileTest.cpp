/*
 * Tests reading and writing of the data files: the writable kinds, damaged and cut files,
 * reloading from the image and the name-only readers. Files are built in memory by the demo
 * makers, altered where a case needs it, written to a TempDir and read back. The parameterised
 * suites hold their makers as plain function pointers, so the lambdas in the tables cannot capture
 * anything. The refusal suites first open a good scenario and make an unsaved edit, so that a
 * reader which touches the model before refusing a file shows up as a difference.
 */
#include "core/DataFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "core/Errors.h"
#include "core/SaveBody.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Compares every array and the header of two models, byte for byte.
bool SameModel(const DataModel& a, const DataModel& b) {
  // Works on a heap copy, so that the path and the stream can be emptied without changing the
  // model under test. The streams are compared from the originals below; the path is not compared
  // at all.
  const auto skip = [](const DataModel& m) {
    auto copy = std::make_unique<DataModel>();
    *copy = m;
    copy->CurFileName.clear();
    copy->SecStream.clear();
    return copy;
  };
  // The memcmp runs from Lq7FileHead to the end of the object, so it relies on the path and the
  // stream being declared before that member. A member holding a pointer placed after it would
  // have its address compared instead of its contents.
  auto x = skip(a), y = skip(b);
  // Every member but the path and the vector is plain bytes.
  return x->SecMode == y->SecMode && a.SecStream == b.SecStream &&
         std::memcmp(&x->Lq7FileHead, &y->Lq7FileHead,
                     sizeof(DataModel) - offsetof(DataModel, Lq7FileHead)) == 0;
}

// One file kind: its maker and the SecMode that reading it must set. The name becomes the suffix
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct RoundTripCase {
  const char* name;
  Bytes (*make)();
  std::int32_t mode;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Whole files are compared and not fields, so bytes that no field covers have to survive the way
// through the model as well.
TEST_P(RoundTrip, LoadAndSaveUnchangedIsByteIdentical) {
  TempDir dir;
  const Bytes original = GetParam().make();
  WriteBytes(dir / "in.lq7", original);
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "in.lq7"));
  EXPECT_EQ(m->SecMode, GetParam().mode);
  ASSERT_TRUE(WriteLq7Data(*m, dir / "out.lq7"));
  EXPECT_EQ(ReadBytes(dir / "out.lq7"), original);
  // Saving in place also leaves the file as it was, and no temporary file behind.
  ASSERT_TRUE(WriteLq7Data(*m, dir / "in.lq7"));
  EXPECT_EQ(ReadBytes(dir / "in.lq7"), original);
  // The two entries are in.lq7 and out.lq7; a third would be a leftover of the write.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

// The compressed save is not listed because it is written back in plain form, and the old scenario
// kind because it is not written at all. Each has its own test below.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RoundTrip,
    ::testing::Values(RoundTripCase{"Scenario", [] { return demo::MakeScenarioFile(kKindScenario); }, kModeScenario},
                      RoundTripCase{"PlainSave", [] { return demo::MakeSaveFile(false); }, kModeSave},
                      RoundTripCase{"GlobalScenario", demo::MakeGlobalScenarioFile, kModeGlobalScenario},
                      RoundTripCase{"NewGeneral", demo::MakeNewGeneralFile, kModeNewGeneral}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, CompressedSaveIsSavedInPlainForm) {
  TempDir dir;
  const Bytes compressed = demo::MakeSaveFile(true);
  const Bytes plain = demo::MakeSaveFile(false);
  WriteBytes(dir / "Save001.lq7", compressed);
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "Save001.lq7"));
  EXPECT_EQ(m->SecMode, kModeSave);
  // After reading, the header in the model already says plain, while byte 32 of the image still
  // holds the 1 of the compressed file.
  EXPECT_EQ(m->Lq7FileHead.zpTag, 0u);
  EXPECT_EQ(m->SecStream[32], 1) << "the image keeps the file's own header until saved";
  EXPECT_GT(m->Lq7Zp.zpSize, 0u);

  ASSERT_TRUE(WriteLq7Data(*m, dir / "out.lq7"));
  const Bytes saved = ReadBytes(dir / "out.lq7");
  // The same prefix but zpTag 0, then the inflated body directly at 435.
  ASSERT_EQ(saved.size(), plain.size());
  EXPECT_EQ(saved, plain);
  // Starts at 36 because the four bytes of zpTag at 32 differ between the two files; the rest of
  // the prefix must come through from the compressed one.
  EXPECT_TRUE(std::equal(saved.begin() + 36, saved.begin() + kSavePrefixBytes, compressed.begin() + 36));

  auto again = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*again, dir / "out.lq7"));
  EXPECT_EQ(RecordBytes(again->Lq7GeneralSave)[0], RecordBytes(m->Lq7GeneralSave)[0]);
  // The plain file brings no descriptor like that of the compressed one, so it is copied over
  // before comparing. SameModel also compares the streams, so writing must have brought m's image
  // to the form that went to disk.
  again->Lq7Zp = m->Lq7Zp;
  EXPECT_TRUE(SameModel(*again, *m));
}

// The tag 1 marks a compressed body. With 5 the body is taken as it stands, and the 5 is kept in
// both the header and the image.
TEST(DataFile, SaveWithAnyOtherZpTagIsPlain) {
  TempDir dir;
  Bytes plain = demo::MakeSaveFile(false);
  plain[32] = 5;
  WriteBytes(dir / "s.lq7", plain);
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "s.lq7"));
  EXPECT_EQ(m->SecStream, plain);
  EXPECT_EQ(m->Lq7FileHead.zpTag, 5u);
}

// Writing and reloading this kind return false and do not throw. The edit to Loyal gives a write
// something to put down, so an unchanged source file shows that none took place.
TEST(DataFile, OldScenarioKindLoadsButIsNotWritten) {
  TempDir dir;
  const Bytes old = demo::MakeScenarioFile(kKindScenarioOld);
  WriteBytes(dir / "Scen002.lq7", old);
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "Scen002.lq7"));
  EXPECT_EQ(m->SecMode, kModeScenario);
  m->Lq7General[0].Loyal = 1;
  EXPECT_FALSE(WriteLq7Data(*m, dir / "Scen002.lq7"));
  EXPECT_FALSE(WriteLq7Data(*m, dir / "other.lq7"));
  EXPECT_EQ(ReadBytes(dir / "Scen002.lq7"), old);
  EXPECT_FALSE(std::filesystem::exists(dir / "other.lq7"));
  EXPECT_FALSE(ReloadLq7Data(*m));
}

// PowerColor[42] and the low byte of Lq7SecSel[0].x share byte 517 of the file, so they agree
// after reading. Set apart to 0x11 and 0x0A22, they must be saved as 0x22, the low byte of the
// selection.
TEST(DataFile, SharedColourAndSelectionByteTakesTheSelectionOnSave) {
  TempDir dir;
  WriteBytes(dir / "s.lq7", demo::MakeScenarioFile());
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "s.lq7"));
  EXPECT_EQ(m->Lq7CityPowerColor.PowerColor[42], m->Lq7SecSel[0].x & 0xFF);
  m->Lq7CityPowerColor.PowerColor[42] = 0x11;
  m->Lq7SecSel[0].x = 0x0A22;
  ASSERT_TRUE(WriteLq7Data(*m, dir / "s.lq7"));
  EXPECT_EQ(ReadBytes(dir / "s.lq7")[517], 0x22);
}

TEST(DataFile, MagicTextIsComparedWithoutCase) {
  TempDir dir;
  Bytes file = demo::MakeNewGeneralFile();
  // Ten characters are written without an ending NUL, so the one already in the file stays in
  // place. MagicNotEndedByNul below covers a magic text that lacks it.
  std::memcpy(file.data() + 8, "vahn%tev07", 10);
  WriteBytes(dir / "m.lq7", file);
  auto m = std::make_unique<DataModel>();
  EXPECT_TRUE(ReadLq7Data(*m, dir / "m.lq7"));
}

// A file that ends inside any section its kind holds is refused whole: half a
// table would load as zeros and the next save would write them back.
struct CutCase {
  // Also steers the test: a name starting with "Compressed" means that make() has already cut the
  // body.
  const char* name;
  Bytes (*make)();
  std::size_t cut;     ///< bytes kept (of the image, for a compressed save)
  std::size_t needed;  ///< what the message must name
};

// A compressed save whose inflated body ends early.
Bytes CompressedSaveCutTo(std::size_t imageBytes) {
  // The first 435 bytes stay uncompressed, and what follows them goes into the block: with
  // imageBytes 530000 that is 529565 bytes. imageBytes must be at least 435, or the subspan and
  // the copy of the prefix would run past the end.
  Bytes plain = demo::MakeSaveFile(false);
  plain.resize(imageBytes);
  const Bytes block = DeflateSaveBody(ByteView(plain).subspan(435));
  Bytes file(plain.begin(), plain.begin() + 435);
  // The descriptor takes 12 bytes at 435, with the block's size in its third word, and the block
  // follows at 447. The tag at 32 is set to 1 below so that the reader inflates it.
  std::uint32_t head[3] = {0, 0, static_cast<std::uint32_t>(block.size())};
  file.resize(447);
  std::memcpy(file.data() + 435, head, 12);
  std::uint32_t one = 1;
  std::memcpy(file.data() + 32, &one, 4);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

class CutFile : public ::testing::TestWithParam<CutCase> {};

// The error must name the file, the size found and the size needed. The open model, with its
// unsaved edit, must stay as it was, and the name reader must throw on the same file.
TEST_P(CutFile, IsRefusedWithItsSizeAndTheSizeItsKindNeeds) {
  const CutCase& c = GetParam();
  TempDir dir;
  WriteBytes(dir / "open.lq7", demo::MakeScenarioFile());
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "open.lq7"));
  m->Lq7General[3].Loyal = 7;  // an unsaved edit
  auto before = std::make_unique<DataModel>(*m);

  Bytes cut = c.make();
  // For a compressed save c.cut counts bytes of the inflated image. Resizing the file to it would
  // change the block and not shorten the body.
  if (std::string(c.name).rfind("Compressed", 0) != 0) cut.resize(c.cut);
  WriteBytes(dir / "cut.lq7", cut);
  try {
    (void)ReadLq7Data(*m, dir / "cut.lq7");
    // FAIL returns from the test, so the checks below are not reached when the file is accepted.
    FAIL() << "accepted";
  } catch (const DataFileError& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find("cut.lq7"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.cut) + " 字节"), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(c.needed) + " 字节"), std::string::npos) << text;
  }
  EXPECT_TRUE(SameModel(*m, *before));
  // The lists start with one entry, so a size of 1 afterwards shows that the refused read left
  // gens alone.
  std::vector<std::string> gens{"x"}, items{"y"};
  EXPECT_THROW((void)ReadLq7Names(dir / "cut.lq7", gens, items, CodePages{}), DataFileError);
  EXPECT_EQ(gens.size(), 1u);
  EXPECT_EQ(ReadBytes(dir / "cut.lq7"), cut);
}

// The cut falls in the section the name gives, while needed is the length of the whole kind.
// ScenarioInGenerals keeps 17760 + 10 * 152 + 5 = 19285 bytes, ten whole records and 5 bytes of
// the next. Cuts such as 170009 of 170010 catch a length check that is off by one.
INSTANTIATE_TEST_SUITE_P(
    Sections, CutFile,
    ::testing::Values(
        CutCase{"ScenarioInGlobal", [] { return demo::MakeScenarioFile(); }, 100, 170010},
        CutCase{"ScenarioInColours", [] { return demo::MakeScenarioFile(); }, 476, 170010},
        CutCase{"ScenarioInMaxYear", [] { return demo::MakeScenarioFile(); }, 16185, 170010},
        CutCase{"ScenarioInBuildings", [] { return demo::MakeScenarioFile(); }, 16195, 170010},
        CutCase{"ScenarioInGenerals", [] { return demo::MakeScenarioFile(); }, 17760 + 10 * 152 + 5, 170010},
        CutCase{"ScenarioInItems", [] { return demo::MakeScenarioFile(); }, 146961, 170010},
        CutCase{"ScenarioInForces", [] { return demo::MakeScenarioFile(); }, 152661, 170010},
        CutCase{"ScenarioInCorps", [] { return demo::MakeScenarioFile(); }, 156045, 170010},
        CutCase{"ScenarioInCities", [] { return demo::MakeScenarioFile(); }, 156421, 170010},
        CutCase{"ScenarioInPasses", [] { return demo::MakeScenarioFile(); }, 159823, 170010},
        CutCase{"ScenarioInPorts", [] { return demo::MakeScenarioFile(); }, 160463, 170010},
        CutCase{"ScenarioLastByteOfCountryNames", [] { return demo::MakeScenarioFile(); }, 170009, 170010},
        CutCase{"OldScenarioInGenerals", [] { return demo::MakeScenarioFile(2); }, 5000, 170010},
        CutCase{"SaveInGenerals", [] { return demo::MakeSaveFile(false); }, 297560, 750662},
        CutCase{"SaveInCities", [] { return demo::MakeSaveFile(false); }, 530000, 750662},
        CutCase{"SaveInBiographies", [] { return demo::MakeSaveFile(false); }, 650228, 750662},
        CutCase{"SaveLastByteOfDescriptions", [] { return demo::MakeSaveFile(false); }, 750661, 750662},
        CutCase{"CompressedSaveBodyInForces", [] { return CompressedSaveCutTo(530000); }, 530000, 750662},
        CutCase{"NewGeneralInGenerals", [] { return demo::MakeNewGeneralFile(); }, 91, 129418},
        CutCase{"NewGeneralInItems", [] { return demo::MakeNewGeneralFile(); }, 113641, 129418},
        CutCase{"GlobalScenarioInLastTable", [] { return demo::MakeGlobalScenarioFile(); }, 47927, 47928},
        CutCase{"GlobalScenarioInFirstTable", [] { return demo::MakeGlobalScenarioFile(); }, 30000, 47928}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataFile, KindsNeedTheEndOfTheirLastSection) {
  // The lengths each kind needs, from the game's own section tables.
  EXPECT_EQ(FindDataFileKind(22)->neededBytes, 170010u);
  EXPECT_EQ(FindDataFileKind(2)->neededBytes, 170010u);
  EXPECT_EQ(FindDataFileKind(26)->neededBytes, 750662u);
  EXPECT_EQ(FindDataFileKind(8)->neededBytes, 129418u);
  EXPECT_EQ(FindDataFileKind(24)->neededBytes, 47928u);
  // Kind 2 has an entry with a needed length, as it can be read, but is marked as not saved. A
  // number without an entry, such as 7, gives a null pointer.
  EXPECT_FALSE(FindDataFileKind(2)->saved);
  EXPECT_EQ(FindDataFileKind(7), nullptr);
}

// ---- bad input: a clear false or error, the open model and the files unchanged ----

Bytes WithHead(Bytes file, void (*edit)(TLq7FileHead&)) {
  // The header is copied out, edited and copied back, since a cast of the byte buffer would break
  // the alignment and aliasing rules. The file must hold at least a whole header.
  TLq7FileHead h{};
  std::memcpy(&h, file.data(), sizeof h);
  edit(h);
  std::memcpy(file.data(), &h, sizeof h);
  return file;
}

// A compressed save whose descriptor and block are replaced.
Bytes SaveWithBlock(const Bytes& block, std::uint32_t zpSize) {
  // Keeps the file up to the block, sets the size word 8 bytes into the descriptor and appends the
  // new block. The size is passed separately so that a case can claim a length its block does not
  // have, as SaveBlockSizeHuge does with 16 bytes.
  Bytes file = demo::MakeSaveFile(true);
  file.resize(kSaveBlockPos);
  std::memcpy(file.data() + kSavePrefixBytes + 8, &zpSize, 4);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

// compressBound gives the upper limit for the buffer, and compress then stores the length used in
// n. Empty data still makes a valid stream that is not empty itself, which the cases without
// output rely on.
Bytes ZlibOf(const Bytes& data) {
  uLongf n = compressBound(static_cast<uLong>(data.size()));
  Bytes out(n);
  compress(out.data(), &n, data.data(), static_cast<uLong>(data.size()));
  out.resize(n);
  return out;
}

// The two ways of refusing: a file whose header is not recognised gives false, while a recognised
// save whose body cannot be unpacked throws DataFileError.
struct BadCase {
  const char* name;
  Bytes (*make)();
  bool throws;  // false: rejected with false
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, LeavesModelAndFilesUnchanged) {
  TempDir dir;
  WriteBytes(dir / "open.lq7", demo::MakeScenarioFile());
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "open.lq7"));
  m->CurFileName = dir / "open.lq7";
  m->Lq7General[3].Loyal = 7;  // an unsaved edit
  auto before = std::make_unique<DataModel>(*m);

  const Bytes bad = GetParam().make();
  WriteBytes(dir / "bad.lq7", bad);
  if (GetParam().throws) {
    EXPECT_THROW((void)ReadLq7Data(*m, dir / "bad.lq7"), DataFileError);
  } else {
    EXPECT_FALSE(ReadLq7Data(*m, dir / "bad.lq7"));
  }
  EXPECT_TRUE(SameModel(*m, *before));
  EXPECT_EQ(ReadBytes(dir / "bad.lq7"), bad);

  // Where the full reader returns false, both name-only readers must do so too.
  std::vector<std::string> gens{"x"}, items{"y"};
  if (!GetParam().throws) {
    EXPECT_FALSE(ReadLq7Names(dir / "bad.lq7", gens, items, CodePages{}));
  }
  EXPECT_EQ(gens.size(), 1u);
  ScenarioNameBuffers names;
  if (!GetParam().throws) {
    EXPECT_FALSE(ReadScenarioNames(dir / "bad.lq7", names));
  }
}

// SavePrefixPastEnd stops at 440, inside the descriptor that lies between 435 and 447.
// SaveBlockPastEnd lacks the block's last byte, and SaveBlockInflatesToNothing is valid zlib data
// of the stated size that yields no bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(
        BadCase{"Empty", [] { return Bytes{}; }, false},
        BadCase{"ShorterThanHeader", [] { Bytes f = demo::MakeNewGeneralFile(); f.resize(35); return f; }, false},
        BadCase{"WrongMarker", [] { return WithHead(demo::MakeScenarioFile(), [](TLq7FileHead& h) { h.Head1 = 0xFFFE0001; }); }, false},
        BadCase{"WrongMagic", [] { return WithHead(demo::MakeScenarioFile(), [](TLq7FileHead& h) { h.FileV[4] = '&'; }); }, false},
        BadCase{"MagicNotEndedByNul", [] { return WithHead(demo::MakeScenarioFile(), [](TLq7FileHead& h) { h.FileV[10] = 'X'; }); }, false},
        BadCase{"UnknownKind", [] { return WithHead(demo::MakeScenarioFile(), [](TLq7FileHead& h) { h.HeadFile = 7; }); }, false},
        BadCase{"SavePrefixPastEnd", [] { Bytes f = demo::MakeSaveFile(true); f.resize(440); return f; }, true},
        BadCase{"SaveBlockPastEnd", [] { Bytes f = demo::MakeSaveFile(true); f.resize(f.size() - 1); return f; }, true},
        BadCase{"SaveBlockCorrupt", [] { Bytes f = demo::MakeSaveFile(true); f[kSaveBlockPos + 2] ^= 0xFF; f[kSaveBlockPos + 3] ^= 0x55; return f; }, true},
        BadCase{"SaveBlockNotZlib", [] { return SaveWithBlock(Bytes(64, 0x41), 64); }, true},
        BadCase{"SaveBlockInflatesToNothing", [] { const Bytes z = ZlibOf({}); return SaveWithBlock(z, static_cast<std::uint32_t>(z.size())); }, true},
        BadCase{"SaveBlockSizeHuge", [] { return SaveWithBlock(Bytes(16, 0), 0xFFFFFFF0u); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not there throws, unlike one with a foreign header, which gives false. The fresh
// model must stay in kModeNone.
TEST(DataFile, MissingFileIsAnError) {
  TempDir dir;
  auto m = std::make_unique<DataModel>();
  EXPECT_THROW((void)ReadLq7Data(*m, dir / "none.lq7"), DataFileError);
  EXPECT_EQ(m->SecMode, kModeNone);
}

TEST(DataFile, FailedWriteLeavesNoFileAndThrows) {
  TempDir dir;
  WriteBytes(dir / "s.lq7", demo::MakeNewGeneralFile());
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "s.lq7"));
  // The folder does not exist, so the write has to fail. The one entry counted below is the source
  // file, so nothing else was left beside it.
  EXPECT_THROW((void)WriteLq7Data(*m, dir / "missing-folder" / "s.lq7"), DataFileError);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Output is appended to what out already holds. 100000 zeros against a cap of 50000 throw and
// leave the three bytes alone; a cap of exactly 100000 passes and gives 3 + 100000 = 100003, so
// the cap is inclusive and counts the inflated bytes alone.
TEST(SaveBody, InflatingPastTheCapIsAnError) {
  const Bytes z = ZlibOf(Bytes(100000, 0));
  Bytes out{1, 2, 3};
  EXPECT_THROW(InflateSaveBody(z, out, 50000), DataFileError);
  EXPECT_EQ(out, (Bytes{1, 2, 3}));
  InflateSaveBody(z, out, 100000);
  EXPECT_EQ(out.size(), 100003u);
}

// zlib's "buffer error", in the program's wording.
TEST(SaveBody, EmptyBlockReportsBufferError) {
  Bytes out;
  try {
    InflateSaveBody(ZlibOf({}), out);
    FAIL() << "no error";
  } catch (const DataFileError& e) {
    EXPECT_STREQ(e.what(), "存档压缩数据损坏：没有解压出任何数据");
  }
}

// ---- reload and name-only reads ----

TEST(DataFile, ReloadReadsTheImportedSectionsFromTheImage) {
  TempDir dir;
  WriteBytes(dir / "s.lq7", demo::MakeSaveFile(false));
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "s.lq7"));
  // The start of the generals, plus five whole records, plus 104 for Loyal within the record. The
  // 3 is written to the image and not to the disk, so finding it in general 5 shows that the
  // reload reads SecStream.
  const std::int64_t loyal = SaveSectionOffsets[kSecGenerals] + 5 * sizeof(TLq7GeneralSave) + 104;
  m->SecStream[loyal] = 3;
  const std::int64_t pass = SaveSectionOffsets[kSecPasses];
  m->SecStream[pass] = 44;  // passes are not re-read
  ASSERT_TRUE(ReloadLq7Data(*m));
  EXPECT_EQ(m->Lq7GeneralSave[5].Loyal, 3);
  EXPECT_NE(m->Lq7PassSave[0].Pass.CorpsID, 44);
}

// The lists have a fixed length, and slots that a scenario does not fill hold their own index as
// text, as "850" and "50" do here.
TEST(DataFile, ReadLq7NamesOfScenarioPadsToThousandAndHundred) {
  TempDir dir;
  WriteBytes(dir / "Scen001.lq7", demo::MakeScenarioFile());
  std::vector<std::string> gens, items;
  ASSERT_TRUE(ReadLq7Names(dir / "Scen001.lq7", gens, items, CodePages{950, 936}));
  ASSERT_EQ(gens.size(), 1000u);
  ASSERT_EQ(items.size(), 100u);
  EXPECT_EQ(gens[0], "东岚青远");
  EXPECT_EQ(gens[849].empty(), false);
  EXPECT_EQ(gens[850], "850");
  EXPECT_EQ(gens[999], "999");
  EXPECT_EQ(items[0], "岚川霁月青锋");
  EXPECT_EQ(items[50], "50");
  EXPECT_EQ(items[99], "99");
}

// A save's names are led by their index and a full-width colon. With 950 as the second code page
// the text stays in traditional characters, where the scenario test above gets simplified ones
// with 936.
TEST(DataFile, ReadLq7NamesOfCompressedSaveNumbersEveryGeneral) {
  TempDir dir;
  WriteBytes(dir / "Save001.lq7", demo::MakeSaveFile(true));
  std::vector<std::string> gens, items;
  ASSERT_TRUE(ReadLq7Names(dir / "Save001.lq7", gens, items, CodePages{950, 950}));
  ASSERT_EQ(gens.size(), 1000u);
  EXPECT_EQ(gens[0], "0：東嵐青遠");
  EXPECT_EQ(gens[999].rfind("999：", 0), 0u);
  ASSERT_EQ(items.size(), 100u);
}

// The buffers keep the raw bytes of the name fields, so a name has to go through DecodeGameField
// before it can be compared as text. An empty name begins with a zero byte.
TEST(DataFile, ReadScenarioNamesOnlyFromGlobalScenario) {
  TempDir dir;
  WriteBytes(dir / "Scenario.lq7", demo::MakeGlobalScenarioFile());
  WriteBytes(dir / "Scen001.lq7", demo::MakeScenarioFile());
  ScenarioNameBuffers names;
  EXPECT_FALSE(ReadScenarioNames(dir / "Scen001.lq7", names));
  ASSERT_TRUE(ReadScenarioNames(dir / "Scenario.lq7", names));
  EXPECT_EQ(DecodeGameField(names.passes[0].Name, 15, CodePages{950, 936}), "壶关");
  EXPECT_EQ(names.passes[2].Name[0], 0);
}

}  // namespace
}  // namespace corvane

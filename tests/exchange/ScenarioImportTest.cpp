// 导入剧本数据 between files: whole files compared before and after, at the
// game's offsets written out here as numbers (scenario generals at 17760, 152
// bytes each; scenario items at 146960; save generals at 297559, 203 bytes
// each, in the plain image; save items at 520859; items 57 bytes).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "demo/DemoFiles.h"
#include "exchange/ScenarioImport.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using S = ScenarioImportStatus;

// A general takes 152 bytes in a scenario and 203 in a save, but bytes 0 to 148 have the same
// positions in both, so one field offset serves either form. General 10 starts at 19280 in a
// scenario and at 297559 + 2030 = 299589 in a plain save.
constexpr std::size_t kScenGen = 17760, kScenGenSize = 152, kScenItem = 146960;
constexpr std::size_t kSaveGen = 297559, kSaveGenSize = 203, kSaveItem = 520859;

// Lists differing offsets, counting the excess of a longer file as different. Comparing the result
// with an exact set therefore checks both the changes and the file size.
std::set<std::size_t> Differences(const Bytes& a, const Bytes& b) {
  std::set<std::size_t> out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.insert(i);
  return out;
}

// A scenario whose generals 0..849 and items 0..49 are filled with bytes that
// differ from the demo's everywhere.
Bytes PatternScenario() {
  Bytes b = demo::MakeScenarioFile();
  // The complement differs from any byte value, so each copied byte shows up as a difference. The
  // cast is needed because ~ works on an int: ~0x0F is negative there and becomes 0xF0 as a byte.
  for (std::size_t i = 0; i < 850 * kScenGenSize; ++i) b[kScenGen + i] = static_cast<std::uint8_t>(~b[kScenGen + i]);
  for (std::size_t i = 0; i < 50 * 57; ++i) b[kScenItem + i] = static_cast<std::uint8_t>(~b[kScenItem + i]);
  return b;
}

// Builds one flag per list entry, with the given entries on. An index must be below n, since the
// access is not checked: Ticked(108, {0, 1}) chooses the first two fields of a general.
std::vector<bool> Ticked(std::size_t n, std::initializer_list<std::size_t> which) {
  std::vector<bool> out(n, false);
  for (std::size_t k : which) out[k] = true;
  return out;
}

std::size_t GenIndex(const char* caption) {
  const auto list = GeneralImportList();
  for (std::size_t k = 0; k < list.size(); ++k)
    if (std::string(list[k].caption) == caption) return k;
  // Records the failure but does not leave the function, so a value must still be returned; the
  // test goes on with entry 0 and is already marked as failed.
  ADD_FAILURE() << caption;
  return 0;
}

TEST(ImportLists, GeneralListFollowsTheRecordAndAddsTheDebateSkill) {
  const auto list = GeneralImportList();
  // ASSERT, because the checks below index up to entry 107.
  ASSERT_EQ(list.size(), 108u);
  struct Want {
    std::size_t index;
    const char* caption;
    int offset, width;
  };
  // Samples where the order changes: entry 75 is the debate skill at byte 148, after which entry
  // 76 goes back to byte 15. The order of the list is therefore not the order of the bytes
  // throughout.
  for (const Want& w : {Want{0, "姓", 0, 4}, Want{1, "名", 5, 4}, Want{2, "字", 10, 4}, Want{3, "头像", 53, 2},
                        Want{51, "特技", 124, 1}, Want{52, "舌战话题", 125, 1}, Want{60, "强势ID/战略倾向", 133, 1},
                        Want{74, "头像变更年龄", 147, 1}, Want{75, "舌战特技", 148, 1}, Want{76, "功阶1", 15, 2},
                        Want{82, "lp1C", 27, 1}, Want{105, "lp33", 50, 1}, Want{106, "lp34", 51, 1},
                        Want{107, "lp35", 52, 1}}) {
    EXPECT_STREQ(list[w.index].caption, w.caption) << w.index;
    EXPECT_EQ(list[w.index].offset, w.offset) << w.caption;
    EXPECT_EQ(list[w.index].width, w.width) << w.caption;
  }
  // Every byte of 0..148 but the three name terminators is covered once.
  std::vector<int> cover(152, 0);
  // Adds one for each byte a field spans. A gap leaves 0 and an overlap gives 2, so both are
  // found. The fields must add up to 149 - 3 = 146 bytes.
  for (const auto& f : list)
    for (int i = 0; i < f.width; ++i) ++cover[f.offset + i];
  for (int i = 0; i < 152; ++i) EXPECT_EQ(cover[i], (i == 4 || i == 9 || i == 14 || i > 148) ? 0 : 1) << i;
}

TEST(ImportLists, ItemListCoversTheItemButItsTerminator) {
  const auto list = ItemImportList();
  ASSERT_EQ(list.size(), 42u);
  EXPECT_STREQ(list[0].caption, "宝物名称");
  EXPECT_EQ(list[0].width, 12);
  EXPECT_STREQ(list[4].caption, "拥有武将");
  EXPECT_EQ(list[4].offset, 53);
  EXPECT_STREQ(list[9].caption, "技能书特技/属性增量");
  EXPECT_EQ(list[9].offset, 15);
  EXPECT_EQ(list[9].width, 2);
  EXPECT_STREQ(list[35].caption, "特技");
  EXPECT_EQ(list[35].offset, 42);
  EXPECT_STREQ(list[41].caption, "lp32");
  std::vector<int> cover(57, 0);
  // The same count for items: 57 bytes less the terminator at 12 leaves 56, each belonging to
  // exactly one of the 42 fields.
  for (const auto& f : list)
    for (int i = 0; i < f.width; ++i) ++cover[f.offset + i];
  for (int i = 0; i < 57; ++i) EXPECT_EQ(cover[i], i == 12 ? 0 : 1) << i;
}

// The member named open stands for the file loaded in the editor. It stays empty unless a test
// reads into it, which lets the tests between two files check that the import did not use it.
class ImportFiles : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<DataModel> open = std::make_unique<DataModel>();
  // Writes a file into the temporary folder and returns its path, ready to be used as source or
  // destination.
  fs::path Put(const std::string& name, const Bytes& bytes) {
    WriteBytes(dir / name, bytes);
    return dir / name;
  }
};

TEST_F(ImportFiles, SurnameAndNameOfGenerals10To12ChangeOnlyTheirBytes) {
  const Bytes source = PatternScenario(), before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", source);
  o.dest = Put("Scen001.lq7", before);
  o.generals = true;
  o.genFrom = 10;
  o.genTo = 12;
  // Entry 0 covers bytes 0 to 3 and entry 1 bytes 5 to 8. Byte 4 between them is a terminator and
  // belongs to neither.
  o.genFields = Ticked(108, {0, 1});

  const auto r = RunScenarioImport(*open, o);

  EXPECT_EQ(r.status, S::kDone);
  EXPECT_EQ(r.generals, 3);
  EXPECT_TRUE(r.wroteFile);
  const Bytes after = ReadBytes(o.dest);
  std::set<std::size_t> expected;
  for (std::size_t g : {19280u, 19432u, 19584u})  // 17760 + 152 * 10, 11, 12
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 8u}) expected.insert(g + i);
  // Exact equality proves that all 3 * 8 = 24 bytes changed and no others did. This needs the
  // complemented source, whose bytes cannot equal the old ones.
  EXPECT_EQ(Differences(before, after), expected);
  for (std::size_t at : expected) EXPECT_EQ(after[at], source[at]) << at;
  EXPECT_EQ(open->SecMode, kModeNone);  // the open model was not touched
}

struct ByteCase {
  const char* caption;
  std::size_t offset;
};
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.offset; }
class LastBytes : public ImportFiles, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(LastBytes, EachOfLp33To35CopiesItsOwnByte) {
  const Bytes source = PatternScenario(), before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", source);
  o.dest = Put("Scen001.lq7", before);
  o.generals = true;
  o.genFrom = o.genTo = 7;
  // The flag is looked up by caption, because these three entries stand at the end of the list and
  // not at their byte position.
  o.genFields = Ticked(108, {GenIndex(GetParam().caption)});
  ASSERT_EQ(RunScenarioImport(*open, o).status, S::kDone);
  const std::size_t at = 17760 + 152 * 7 + GetParam().offset;
  // One offset and no more: for lp33 it is 17760 + 152 * 7 + 50 = 18874. A field that copied its
  // neighbour's byte or two bytes would fail.
  EXPECT_EQ(Differences(before, ReadBytes(o.dest)), std::set<std::size_t>{at});
}

INSTANTIATE_TEST_SUITE_P(Entries, LastBytes,
                         ::testing::Values(ByteCase{"lp33", 50}, ByteCase{"lp34", 51}, ByteCase{"lp35", 52}),
                         [](const auto& info) { return std::string(info.param.caption); });

TEST_F(ImportFiles, ScenarioIntoCompressedSaveStopsAt849AndWritesThePlainForm) {
  const Bytes source = PatternScenario();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", source);
  o.dest = Put("Save001.lq7", demo::MakeSaveFile(true));
  // The ranges are left at their defaults, which must reach all the records both files share; the
  // counts of 850 and 50 below depend on it.
  o.generals = o.items = true;
  o.genFields = Ticked(108, {});
  o.genFields.assign(108, true);
  o.itemFields.assign(42, true);

  // Reading the compressed save gives its plain image in SecStream. The expected file is built
  // from that, byte by byte, before the import overwrites the destination.
  auto plain = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*plain, o.dest));
  Bytes expected = plain->SecStream;
  // The result is stored uncompressed, so its tag must be 0 although the destination had been
  // compressed.
  expected[32] = 0;  // zpTag
  // Both sides use the same byte number i but different record sizes. The remaining bytes, 149 to
  // 202, exist only in the save and keep its values, as do the name terminators.
  for (std::size_t g = 0; g < 850; ++g)
    for (std::size_t i = 0; i < 149; ++i)
      if (i != 4 && i != 9 && i != 14) expected[297559 + 203 * g + i] = source[17760 + 152 * g + i];
  for (std::size_t k = 0; k < 50; ++k)
    for (std::size_t i = 0; i < 57; ++i)
      if (i != 12) expected[520859 + 57 * k + i] = source[146960 + 57 * k + i];

  const auto r = RunScenarioImport(*open, o);

  EXPECT_EQ(r.status, S::kDone);
  EXPECT_EQ(r.generals, 850);
  EXPECT_EQ(r.items, 50);
  const Bytes after = ReadBytes(o.dest);
  // Compares the complete file, so save data outside generals and items must have survived being
  // unpacked and written back.
  EXPECT_EQ(Differences(expected, after), std::set<std::size_t>{});
  auto reloaded = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reloaded, o.dest));
  EXPECT_EQ(reloaded->Lq7FileHead.zpTag, 0u);
  // The last general starts at 297559 + 203 * 849 = 469906. Its 203 bytes in the reloaded model
  // must match the file, which ties the offsets used here to the model's own layout.
  EXPECT_EQ(std::memcmp(&reloaded->Lq7GeneralSave[849], after.data() + 297559 + 203 * 849, 203), 0);
}

TEST_F(ImportFiles, SaveIntoScenarioCopiesGeneralsOnly) {
  const Bytes save = demo::MakeSaveFile(false), before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Save002.lq7", save);
  o.dest = Put("Scen001.lq7", before);
  o.generals = o.items = true;
  // Only the surname, bytes 0 to 3, so the differences below have a narrow range to fall in.
  o.genFields = Ticked(108, {0});
  o.itemFields.assign(42, true);

  const auto r = RunScenarioImport(*open, o);

  EXPECT_EQ(r.generals, 850);
  // No items are copied in this direction, even with all their fields ticked.
  EXPECT_EQ(r.items, 0);
  const Bytes after = ReadBytes(o.dest);
  // Turns each changed offset back into a general and a byte within its record. An offset below
  // 17760 would wrap around in the unsigned subtraction, which is why the assertion tests for it
  // first.
  for (std::size_t at : Differences(before, after)) {
    const std::size_t g = (at - 17760) / 152, i = (at - 17760) % 152;
    ASSERT_TRUE(at >= 17760 && g < 850 && i < 4) << at;
    EXPECT_EQ(after[at], save[297559 + 203 * g + i]);
  }
  EXPECT_TRUE(std::equal(before.begin() + 146960, before.begin() + 146960 + 50 * 57, after.begin() + 146960));
}

TEST_F(ImportFiles, IntoTheOpenFileKeepsItsUnsavedEditsAndLeavesTheDiskAlone) {
  const Bytes source = PatternScenario(), before = demo::MakeScenarioFile();
  const fs::path dest = Put("Scen001.lq7", before);
  ASSERT_TRUE(ReadLq7Data(*open, dest));
  // The destination path equals the model's current file, and this is what sends the import into
  // memory.
  open->CurFileName = dest;
  open->Lq7City[3].bArr[0] = 0x5A;             // unsaved edits of other sections
  open->Lq7General[11].GovernV = 99;           // and of a field not imported
  // This edit lies in an imported field and must be replaced, while the two above it must survive.
  open->Lq7General[11].SurName[0] = 0x00;      // and of one that is
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", source);
  o.dest = dest;
  o.generals = true;
  o.genFrom = 10;
  o.genTo = 12;
  o.genFields = Ticked(108, {0, 1});

  const auto r = RunScenarioImport(*open, o);

  EXPECT_EQ(r.status, S::kDone);
  EXPECT_TRUE(r.intoModel);
  EXPECT_FALSE(r.wroteFile);
  // The disk keeps its old content; the imported values exist only in the model until it is saved.
  EXPECT_EQ(ReadBytes(dest), before);
  EXPECT_EQ(open->Lq7City[3].bArr[0], 0x5A);
  EXPECT_EQ(open->Lq7General[11].GovernV, 99);
  EXPECT_EQ(std::memcmp(open->Lq7General[11].SurName, source.data() + 17760 + 152 * 11, 4), 0);
  EXPECT_EQ(std::memcmp(open->Lq7General[12].Name, source.data() + 17760 + 152 * 12 + 5, 4), 0);
  // General 13 is the first past the range and keeps its name, while general 12 above was changed:
  // the upper end is inclusive.
  EXPECT_EQ(std::memcmp(open->Lq7General[13].Name, before.data() + 17760 + 152 * 13 + 5, 4), 0);
}

TEST_F(ImportFiles, RangesBeyondTheTablesCopyNothingAndBackwardsRangesAreRefused) {
  const Bytes before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", PatternScenario());
  o.dest = Put("Scen001.lq7", before);
  o.generals = o.items = true;
  o.genFields.assign(108, true);
  o.itemFields.assign(42, true);
  // 850 is the first index after the last general of a scenario. The far upper end of 100000 must
  // be cut to the table and not used as an index.
  o.genFrom = 850;
  o.genTo = 100000;
  // Items 50 to 98 are the new items, which a scenario does not hold.
  o.itemFrom = 50;
  o.itemTo = 98;
  const auto beyond = RunScenarioImport(*open, o);
  EXPECT_EQ(beyond.generals, 0);
  EXPECT_EQ(beyond.items, 0);
  EXPECT_EQ(ReadBytes(o.dest), before);

  // A start after the end is an error with its own status; the two are not swapped.
  o.genFrom = 12;
  o.genTo = 10;
  EXPECT_EQ(RunScenarioImport(*open, o).status, S::kRangeBackwards);
  EXPECT_EQ(ReadBytes(o.dest), before);
}

// Bad sources and destinations: the import stops with its message and
// neither file changes.
struct BadCase {
  const char* name;
  S status;
  // Receives both paths after two good files have been written, and damages or removes one of
  // them.
  std::function<void(const fs::path& src, const fs::path& dst)> spoil;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
class BadInput : public ImportFiles, public ::testing::WithParamInterface<BadCase> {};

Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

TEST_P(BadInput, StopsWithItsMessageAndWritesNothing) {
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", PatternScenario());
  o.dest = Put("Scen001.lq7", demo::MakeScenarioFile());
  o.generals = true;
  o.genFields.assign(108, true);
  // The snapshots below must show the spoiled files, since the test asks whether the import
  // changed them and not whether they are still good.
  GetParam().spoil(o.source, o.dest);
  Bytes srcBefore, dstBefore;
  if (fs::is_regular_file(o.source)) srcBefore = ReadBytes(o.source);
  if (fs::is_regular_file(o.dest)) dstBefore = ReadBytes(o.dest);

  const auto r = RunScenarioImport(*open, o);

  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_FALSE(r.wroteFile);
  // A failed import must give the user a text, whatever its status.
  EXPECT_FALSE(ScenarioImportMessage(r).empty());
  if (fs::is_regular_file(o.source)) {
    EXPECT_EQ(ReadBytes(o.source), srcBefore);
  }
  if (fs::is_regular_file(o.dest)) {
    EXPECT_EQ(ReadBytes(o.dest), dstBefore);
  }
  // The model was empty and must still be so: a rejected file may not leave its partly read
  // content in it.
  EXPECT_EQ(open->SecMode, kModeNone);
}

void Replace(const fs::path& p, const Bytes& b) { WriteBytes(p, b); }

// The cases pair source and destination, as the same fault has a different status on each side.
// SameFileByLink replaces the source with a link to the destination: the two paths differ as text
// but lead to one file, so comparing the names would not be enough.
const BadCase kBadCases[] = {
    {"DestMissing", S::kDestMissing, [](auto&, auto& d) { fs::remove(d); }},
    {"SourceMissing", S::kSourceMissing, [](auto& s, auto&) { fs::remove(s); }},
    {"SourceIsAFolder", S::kSourceUnreadable, [](auto& s, auto&) { fs::remove(s), fs::create_directory(s); }},
    {"DestIsAFolder", S::kDestUnreadable, [](auto&, auto& d) { fs::remove(d), fs::create_directory(d); }},
    {"SourceBadMarker", S::kSourceUnreadable,
     [](auto& s, auto&) {
       Bytes b = demo::MakeScenarioFile();
       b[0] = 1;
       Replace(s, b);
     }},
    {"DestBadMagic", S::kDestUnreadable,
     [](auto&, auto& d) {
       Bytes b = demo::MakeScenarioFile();
       b[8] = 'X';
       Replace(d, b);
     }},
    {"SourceTruncated", S::kSourceUnreadable, [](auto& s, auto&) { Replace(s, Cut(demo::MakeScenarioFile(), 149000)); }},
    {"DestTruncated", S::kDestUnreadable, [](auto&, auto& d) { Replace(d, Cut(demo::MakeScenarioFile(), 20000)); }},
    {"DestShorterThanAHeader", S::kDestUnreadable, [](auto&, auto& d) { Replace(d, Bytes(20, 0)); }},
    {"SourceCompressedBodyDamaged", S::kSourceUnreadable,
     [](auto& s, auto&) {
       Bytes b = demo::MakeSaveFile(true);
       // Inverts some bits of up to 100 bytes and leaves the length as it was, so the damage can
       // be noticed only from the compressed content. The second bound keeps the loop inside a
       // shorter file.
       for (std::size_t i = 460; i < 560 && i < b.size(); ++i) b[i] ^= 0x5A;
       Replace(s, b);
     }},
    {"DestCompressedBodyCut", S::kDestUnreadable,
     [](auto&, auto& d) { Replace(d, Cut(demo::MakeSaveFile(true), 1000)); }},
    {"SourceNewGeneralFile", S::kSourceUnreadable, [](auto& s, auto&) { Replace(s, demo::MakeNewGeneralFile()); }},
    {"SourceGlobalScenario", S::kSourceGlobal, [](auto& s, auto&) { Replace(s, demo::MakeGlobalScenarioFile()); }},
    {"DestGlobalScenario", S::kDestGlobal, [](auto&, auto& d) { Replace(d, demo::MakeGlobalScenarioFile()); }},
#ifndef _WIN32  // symbolic links need a privilege on Windows
    {"SameFileByLink", S::kSameFile, [](auto& s, auto& d) { fs::remove(s), fs::create_symlink(d, s); }},
#endif
};

INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportFiles, ReadOnlyDestinationIsRefusedAndKept) {
  const Bytes before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", PatternScenario());
  o.dest = Put("Scen001.lq7", before);
  o.generals = true;
  o.genFields.assign(108, true);
  // Set only after Put has written the file, which would otherwise fail itself.
  test::MakeReadOnly(o.dest);
  // A destination that cannot be written is reported by an exception, unlike the bad files above,
  // which return a status.
  EXPECT_THROW((void)RunScenarioImport(*open, o), std::runtime_error);
  EXPECT_EQ(ReadBytes(o.dest), before);
}

TEST_F(ImportFiles, NothingTickedWritesNothing) {
  const Bytes before = demo::MakeScenarioFile();
  ScenarioImportOptions o;
  o.source = Put("Scen010.lq7", PatternScenario());
  o.dest = Put("Scen001.lq7", before);
  // The time is compared in place of the content, because rewriting identical bytes would not show
  // in a comparison of the files.
  const fs::file_time_type stamp = fs::last_write_time(o.dest);
  EXPECT_EQ(RunScenarioImport(*open, o).status, S::kNothingChosen);
  EXPECT_EQ(fs::last_write_time(o.dest), stamp);
}

// The global scenario's tables: at 90 in the file; 特技 is 100 entries of 93
// bytes at 21046 inside the record.
TEST_F(ImportFiles, OnlyTheTickedGlobalTableChanges) {
  Bytes source = demo::MakeGlobalScenarioFile();
  // Complements the whole 47838-byte record behind the 90 header bytes, so a table copied without
  // being ticked differs from the model wherever the model still has the demo's values.
  for (std::size_t i = 90; i < 90 + 47838; ++i) source[i] = static_cast<std::uint8_t>(~source[i]);
  const fs::path file = Put("Scenario2.lq7", source);
  auto model = demo::MakeDemoModel(kKindGlobalScenario);
  const TLq7_ScenarioInfo before = model->Lq7_ScenarioInfo;
  std::array<bool, 15> tables{};
  // Flag 9 belongs to 特技, as the name list confirms at the end of this test.
  tables[9] = true;

  const auto r = ImportScenarioTables(model->Lq7_ScenarioInfo, file, tables);

  EXPECT_EQ(r.status, TableImportStatus::kDone);
  EXPECT_EQ(r.tables, 1);
  const auto* now = reinterpret_cast<const std::uint8_t*>(&model->Lq7_ScenarioInfo);
  const auto* was = reinterpret_cast<const std::uint8_t*>(&before);
  for (std::size_t i = 0; i < 47838; ++i) {
    // The table covers 21046 to 30345 in the record, which is 90 further on, from 21136, in the
    // file.
    const bool inTable = i >= 21046 && i < 21046 + 9300;
    EXPECT_EQ(now[i], inTable ? source[90 + i] : was[i]) << i;
    // Leaves the loop after the first mismatch, so one wrong table size does not print thousands
    // of failures.
    if (now[i] != (inTable ? source[90 + i] : was[i])) break;
  }
  EXPECT_STREQ(ScenarioTableNames()[9], "特技");
}

TEST_F(ImportFiles, GlobalTablesFromAMissingShortOrWrongFileChangeNothing) {
  auto model = demo::MakeDemoModel(kKindGlobalScenario);
  const TLq7_ScenarioInfo before = model->Lq7_ScenarioInfo;
  std::array<bool, 15> all{};
  // With all tables ticked, a copy begun before the file was fully checked would change the model
  // and be caught by the comparison below.
  all.fill(true);
  EXPECT_EQ(ImportScenarioTables(model->Lq7_ScenarioInfo, dir / "none.lq7", all).status, TableImportStatus::kMissing);
  EXPECT_EQ(ImportScenarioTables(model->Lq7_ScenarioInfo, Put("a.lq7", demo::MakeScenarioFile()), all).status,
            TableImportStatus::kUnreadable);
  // A complete file needs at least 90 + 47838 = 47928 bytes. At 40000 the kind in the header is
  // still right and some tables are whole, yet none may be taken.
  EXPECT_EQ(ImportScenarioTables(model->Lq7_ScenarioInfo, Put("b.lq7", Cut(demo::MakeGlobalScenarioFile(), 40000)),
                                 all)
                .status,
            TableImportStatus::kUnreadable);
  // Checked once after the three attempts, since none of them may have changed the record.
  EXPECT_EQ(std::memcmp(&model->Lq7_ScenarioInfo, &before, sizeof before), 0);
  EXPECT_EQ(TableImportMessage({TableImportStatus::kMissing, {}, 0}), "文件不存在，无法导入！");
}

}  // namespace
}  // namespace corvane

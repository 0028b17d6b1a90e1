/*
 * Tests patches of game data files end to end: patch text is parsed, previewed against a loaded
 * model, applied under a conflict policy, and the resulting bytes are compared with the expected
 * ones. Models come from demo files loaded through the normal reader, with chosen bytes
 * overwritten first so that old values match or clash on purpose. Checks look at the image a model
 * would be saved as, taken before and after the apply, so stray writes show up too. The first half
 * works from hand-written patch lines and faulty ones, the second half diffs two files and applies
 * the diff to the old one.
 */
#include "exchange/DataPatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ChangeRecord.h"
#include "core/DataFile.h"
#include "core/ModelParts.h"
#include "demo/DemoFiles.h"
#include "exchange/ExchangeError.h"
#include "tests/core/TestFiles.h"
#include "tests/exchange/ExchangeFixtures.h"

namespace corvane {
namespace {

using test::TempDir;

// Bytes written at one offset of a file.
struct Poke {
  // Offset from the start of the whole file, header included. The write must lie inside the file,
  // because Poked overwrites and does not grow it.
  std::size_t at;
  Bytes bytes;
};

// Takes the file by value, so the caller's bytes stay as they were. Pokes are written in order;
// where two overlap, the later one wins.
Bytes Poked(Bytes file, const std::vector<Poke>& pokes) {
  for (const Poke& p : pokes)
    std::copy(p.bytes.begin(), p.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(p.at));
  return file;
}

// The demo scenario with the given bytes, loaded as the program loads it.
std::unique_ptr<DataModel> Scenario(const std::vector<Poke>& pokes) {
  auto m = std::make_unique<DataModel>();
  // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in void
  // functions. A failed load is reported, but the model is still returned.
  EXPECT_TRUE(ReadLq7Bytes(*m, Poked(demo::MakeScenarioFile(), pokes)));
  return m;
}

// The bytes a model would be saved as.
Bytes Saved(const DataModel& m) {
  // WriteLq7Image takes a model it can change and leaves the image in SecStream. Working on a copy
  // keeps the tested model untouched, so Saved can be called between the steps of a test.
  auto copy = std::make_unique<DataModel>(m);
  EXPECT_TRUE(WriteLq7Image(*copy));
  return copy->SecStream;
}

// The first code page stays at 950 throughout; only the second, the setting of the run, varies
// between tests.
NameSources NamesOn(int system) { return DefaultNameSources(CodePages{950, system}); }

// General 3 of the demo scenario is at 17760 + 3 * 152 = 18216: its given
// name at +5 (4 bytes), status b1 at +100, loyalty at +104.
constexpr std::size_t kName3 = 18221, kStatus3 = 18316, kLoyal3 = 18320;

// One row of the apply table: the bytes to start from, the patch lines, and what preview and apply
// must give.
struct ApplyCase {
  const char* name;
  std::vector<Poke> file;
  const char* lines;  // after the header
  int patchCodePage;  // 0: the header names none
  int setting;        // the code page setting of the run
  ConflictPolicy policy;
  // Expected preview counts, not counts of written lines. A refused patch can still have apply 1
  // with nothing written, and a forced one writes its conflicting line while conflicts stays 1.
  int apply, already, conflicts;
  // Must list each byte that may change, since bytes not covered here are required to equal those
  // before the apply. Rows also list bytes that stay the same, to pin their value.
  std::vector<Poke> expect;  // the bytes after the apply
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of
// ApplyCase. Failures then show the row's name instead of a dump of the struct.
void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

// The three Conflict rows share one file and one patch and differ only in policy. Loyalty is 60
// where the patch expects 50, so that line conflicts, while status 3 to 0 matches. Refuse leaves
// 60 and 3, so the good line is held back too; skip gives 60 and 0; force gives 77 and 0.
const ApplyCase kApplyCases[] = {
    {"CleanApply",
     {{kLoyal3, {50}}, {kStatus3, {3}}},
     "武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t身份\t一般 (3)\t君主 (0)\n",
     0,
     936,
     ConflictPolicy::kRefuse,
     2,
     0,
     0,
     {{kLoyal3, {77}}, {kStatus3, {0}}}},
    // TheCity at +96: 襄平 is base 0.
    {"ValuesByNameOnly",
     {{kStatus3, {3}}, {18312, {0xFF, 0xFF}}},
     "武将信息\t3\t身份\t一般\t太守\n武将信息\t3\t所属\t(65535)\t襄平\n",
     0,
     936,
     ConflictPolicy::kRefuse,
     2,
     0,
     0,
     {{kStatus3, {2}}, {18312, {0x00, 0x00}}}},
    {"AlreadyApplied",
     {{kLoyal3, {77}}},
     "武将信息\t3\t忠诚\t50\t77\n",
     0,
     936,
     ConflictPolicy::kRefuse,
     0,
     1,
     0,
     {{kLoyal3, {77}}}},
    {"ConflictRefused",
     {{kLoyal3, {60}}, {kStatus3, {3}}},
     "武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t身份\t一般 (3)\t君主 (0)\n",
     0,
     936,
     ConflictPolicy::kRefuse,
     1,
     0,
     1,
     {{kLoyal3, {60}}, {kStatus3, {3}}}},
    {"ConflictSkipped",
     {{kLoyal3, {60}}, {kStatus3, {3}}},
     "武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t身份\t一般 (3)\t君主 (0)\n",
     0,
     936,
     ConflictPolicy::kSkip,
     1,
     0,
     1,
     {{kLoyal3, {60}}, {kStatus3, {0}}}},
    {"ConflictForced",
     {{kLoyal3, {60}}, {kStatus3, {3}}},
     "武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t身份\t一般 (3)\t君主 (0)\n",
     0,
     936,
     ConflictPolicy::kForce,
     1,
     0,
     1,
     {{kLoyal3, {77}}, {kStatus3, {0}}}},
    // Names: 甲 A5 D2, 穀 BD 5C, 鬱 C6 7B, 後 AB E1, 於 A9 F3, 前 AB 65.
    {"NameUnder950",
     {{kName3, {0xA5, 0xD2, 0, 0}}},
     "武将信息\t3\t名\t甲\t穀鬱\n",
     950,
     950,
     ConflictPolicy::kRefuse,
     1,
     0,
     0,
     {{kName3, {0xBD, 0x5C, 0xC6, 0x7B}}}},
    // Under 936 後於 shows as 后于: the character left in place keeps its bytes.
    {"NameUnder936KeepsTheCharactersLeftAlone",
     {{kName3, {0xAB, 0xE1, 0xA9, 0xF3}}},
     "武将信息\t3\t名\t后于\t前于\n",
     936,
     936,
     ConflictPolicy::kRefuse,
     1,
     0,
     0,
     {{kName3, {0xAB, 0x65, 0xA9, 0xF3}}}},
    {"NameUnder936WithItsBytes",
     {{kName3, {0xA5, 0xD2, 0, 0}}},
     "武将信息\t3\t名\t甲\t谷郁 [BD 5C C6 7B]\n",
     936,
     936,
     ConflictPolicy::kRefuse,
     1,
     0,
     0,
     {{kName3, {0xBD, 0x5C, 0xC6, 0x7B}}}},
    // A patch written under 950 reads its texts under 950 whatever the setting.
    {"PatchOf950UnderThe936Setting",
     {{kName3, {0xAB, 0xE1, 0xA9, 0xF3}}},
     "武将信息\t3\t名\t後於\t穀於\n",
     950,
     936,
     ConflictPolicy::kRefuse,
     1,
     0,
     0,
     {{kName3, {0xBD, 0x5C, 0xA9, 0xF3}}}},
    {"NameAlreadyThere936",
     {{kName3, {0xBD, 0x5C, 0xC6, 0x7B}}},
     "武将信息\t3\t名\t甲\t谷郁\n",
     936,
     936,
     ConflictPolicy::kRefuse,
     0,
     1,
     0,
     {{kName3, {0xBD, 0x5C, 0xC6, 0x7B}}}},
    {"BytesOutsideTheFields",
     {{1000, {0x00, 0x11}}},
     "偏移\t1000-1001\t2 字节\t00 11\tAB CD\n",
     0,
     936,
     ConflictPolicy::kRefuse,
     1,
     0,
     0,
     {{1000, {0xAB, 0xCD}}}},
};

class PatchApplyTable : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(PatchApplyTable, WritesWhatTheLinesSay) {
  const ApplyCase& c = GetParam();
  auto m = Scenario(c.file);
  const Bytes before = Saved(*m);
  // The code page is an optional fourth column: with 0 the header ends after the kind, with 950 a
  // tab and "950" follow.
  const std::string header =
      std::string("corvane-patch\t1\t剧本") + (c.patchCodePage ? "\t" + std::to_string(c.patchCodePage) : "") + "\n";
  const Patch patch = ParsePatch(header + c.lines);
  const NameSources names = NamesOn(c.setting);

  // The preview has to come before the apply, since it classifies lines by the values now in the
  // model; afterwards the written lines would count as already applied.
  const PatchPreview preview = PreviewDataPatch(*m, patch, names);
  EXPECT_EQ(preview.apply, c.apply);
  EXPECT_EQ(preview.alreadyApplied, c.already);
  EXPECT_EQ(preview.conflicts, c.conflicts);
  // Each patch line gets its own preview entry, conflicting and already applied ones included.
  ASSERT_EQ(preview.lines.size(), patch.lines.size());

  const PatchApplyResult r = ApplyDataPatch(*m, patch, names, c.policy);
  // Refusal needs both the refusing policy and at least one conflict. Lines that are already
  // applied do not cause it.
  EXPECT_EQ(r.refused, c.policy == ConflictPolicy::kRefuse && c.conflicts > 0);
  const Bytes after = Saved(*m);
  for (const Poke& p : c.expect)
    for (std::size_t k = 0; k < p.bytes.size(); ++k) EXPECT_EQ(after[p.at + k], p.bytes[k]) << p.at + k;
  // Nothing but the expected bytes changed.
  std::vector<bool> expected(after.size(), false);
  for (const Poke& p : c.expect)
    for (std::size_t k = 0; k < p.bytes.size(); ++k) expected[p.at + k] = true;
  for (std::size_t k = 0; k < after.size(); ++k)
    if (!expected[k]) {
      // ASSERT stops at the first stray byte, so a shifted image gives one message with its offset
      // instead of thousands.
      ASSERT_EQ(after[k], before[k]) << k;
    }
}

// The row name becomes part of the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, PatchApplyTable, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataPatch, AConflictIsListedWithTheFilesValue) {
  auto m = Scenario({{kLoyal3, {60}}, {kStatus3, {2}}});
  const Patch p2 =
      ParsePatch("corvane-patch\t1\t剧本\n武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t身份\t一般 (3)\t君主 (0)\n");
  const PatchPreview preview = PreviewDataPatch(*m, p2, NamesOn(936));
  ASSERT_EQ(preview.lines.size(), 2u);
  EXPECT_EQ(preview.lines[0].line, 2);
  EXPECT_EQ(preview.lines[0].state, PatchLineState::kConflict);
  EXPECT_EQ(preview.lines[0].current, "60");
  EXPECT_EQ(preview.lines[1].line, 3);
  // A value with a name is shown as name and number, in the form the patch itself uses; loyalty
  // above is a bare number.
  EXPECT_EQ(preview.lines[1].current, "太守 (2)");
  EXPECT_EQ(PatchConflictText(p2.lines[1], preview.lines[1]),
            "第 3 行：武将信息 3 身份：补丁的旧值为“一般 (3)”，文件中为“太守 (2)”");
}

// Each text parses, but applying it must throw. ParsePatch is called outside the try block, so an
// error thrown there would fail the test: these faults are found only when the patch meets a
// model.
TEST(DataPatch, AWrongLineRefusesTheWholePatchWithItsLineNumber) {
  const struct {
    const char* name;
    const char* text;
    // The line the error must report. Blank lines count, so the "value not a number" row expects
    // 3. The patch of another kind expects 0, as its fault belongs to no data line.
    int line;
    // A piece of the message that names the cause. For example, four characters of two bytes each
    // need 8 bytes in a 4-byte name, and the range 1000-1001 includes both ends, so its values
    // must have 2 bytes.
    const char* says;
  } cases[] = {
      {"unknown field", "corvane-patch\t1\t剧本\n武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t兵力\t1\t2\n", 3, "兵力"},
      {"unknown table", "corvane-patch\t1\t剧本\n地图\t3\t忠诚\t50\t77\n", 2, "地图"},
      {"record past the table", "corvane-patch\t1\t剧本\n武将信息\t850\t忠诚\t50\t77\n", 2, "0～849"},
      {"record not a number", "corvane-patch\t1\t剧本\n武将信息\t三\t忠诚\t50\t77\n", 2, "编号"},
      {"value not a number", "corvane-patch\t1\t剧本\n\n武将信息\t3\t忠诚\t50\tabc\n", 3, "abc"},
      {"value out of range", "corvane-patch\t1\t剧本\n武将信息\t3\t忠诚\t50\t300\n", 2, "0～255"},
      {"year out of range", "corvane-patch\t1\t剧本\n武将信息\t3\t登场年\t200\t-40000\n", 2, "-32768～32767"},
      {"name too long", "corvane-patch\t1\t剧本\n武将信息\t3\t名\t后于\t前后左右\n", 2, "需要 8 字节"},
      {"name the game cannot store", "corvane-patch\t1\t剧本\n武将信息\t3\t名\t后于\t€\n", 2, "无法保存"},
      {"bytes that are not the text", "corvane-patch\t1\t剧本\n武将信息\t3\t名\t后于\t甲 [A4 41]\n", 2, "不一致"},
      {"line given twice", "corvane-patch\t1\t剧本\n武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t忠诚\t77\t78\n", 3,
       "第 2 行"},
      {"header flag", "corvane-patch\t1\t剧本\n文件头\t0\tzpTag\t0\t1\n", 2, "zpTag"},
      {"header kind", "corvane-patch\t1\t剧本\n文件头\t0\tHeadFile\t22\t26\n", 2, "HeadFile"},
      {"bytes in the header", "corvane-patch\t1\t剧本\n偏移\t10\t1 字节\t00\t01\n", 2, "文件头"},
      {"run of the wrong length", "corvane-patch\t1\t剧本\n偏移\t1000-1001\t1 字节\t00\t01\n", 2, "2 字节"},
      {"run not hexadecimal", "corvane-patch\t1\t剧本\n偏移\t1000\t1 字节\t00\tXY\n", 2, "十六进制"},
      {"length below the kind's", "corvane-patch\t1\t剧本\n文件\t\t长度\t162745\t100\n", 2, "超出范围"},
      {"patch of another kind", "corvane-patch\t1\t存档\n武将信息\t3\t忠诚\t50\t77\n", 0, "存档的补丁"},
  };
  for (const auto& c : cases) {
    // A fresh model for each row. Loyalty 50 matches the old value in the loyalty rows, so the
    // exception comes from the faulty line and not from a conflict.
    auto m = Scenario({{kLoyal3, {50}}, {kName3, {0xA6, 0x5A, 0xA4, 0x5F}}});
    const Bytes before = Saved(*m);
    const Patch patch = ParsePatch(c.text);
    // Forcing overrides conflicts only; a line that is wrong in itself must throw under this
    // policy as well.
    for (const ConflictPolicy policy : {ConflictPolicy::kRefuse, ConflictPolicy::kForce}) {
      try {
        (void)ApplyDataPatch(*m, patch, NamesOn(936), policy);
        ADD_FAILURE() << c.name;
      } catch (const PatchError& e) {
        EXPECT_EQ(e.line(), c.line) << c.name;
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
      }
      EXPECT_EQ(Saved(*m), before) << c.name;
    }
  }
}

// Both refusals concern the model and not a patch line: one holds the old scenario kind, the other
// has no file loaded. The patch itself is valid.
TEST(DataPatch, TheOldScenarioKindAndNoFileAreRefused) {
  auto old = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Bytes(*old, demo::MakeScenarioFile(kKindScenarioOld)));
  const Patch patch = ParsePatch("corvane-patch\t1\t剧本\n武将信息\t3\t忠诚\t50\t77\n");
  EXPECT_THROW((void)ApplyDataPatch(*old, patch, NamesOn(936), ConflictPolicy::kRefuse), ExchangeError);
  const auto none = std::make_unique<DataModel>();
  EXPECT_THROW((void)PreviewDataPatch(*none, patch, NamesOn(936)), ExchangeError);
}

// The window wraps an apply in one undo step: the snapshot of the model's
// parts taken before it gives back the original bytes.
TEST(DataPatch, UndoOfAnApplyGivesTheOriginalBytes) {
  auto m = Scenario({{kLoyal3, {50}}, {1000, {0x00}}});
  // Two references are kept: the image a save would give, and the model's own SecStream as it
  // stands.
  const Bytes original = Saved(*m);
  const Bytes image = m->SecStream;
  // The old name is not poked but decoded from the model. It is decoded under 950 because the
  // header names 950, so it matches although the run's setting is 936.
  const Patch patch = ParsePatch("corvane-patch\t1\t剧本\t950\n武将信息\t3\t忠诚\t50\t77\n武将信息\t3\t名\t" +
                                 DecodeGameField(m->Lq7General[3].Name, 3, CodePages{950, 950}) +
                                 "\t穀鬱\n偏移\t1000\t1 字节\t00\t7F\n");
  auto parts = ModelParts(*m);
  // Must be taken before the apply, or the change record would find no difference to undo.
  const MemorySnapshot before(parts);
  const PatchApplyResult r = ApplyDataPatch(*m, patch, NamesOn(936), ConflictPolicy::kRefuse);
  ASSERT_EQ(r.written, 3);
  // Collected again so that the record compares the snapshot with the model after the apply; undo
  // and redo then work on this set.
  parts = ModelParts(*m);
  const ChangeRecord change = ChangeRecord::Between(before, parts);
  // Proves the apply changed something; otherwise the undo check below would pass without testing
  // anything.
  EXPECT_NE(Saved(*m), original);
  change.Undo(parts);
  EXPECT_EQ(Saved(*m), original);
  // Saved writes the image of a copy, so it cannot show whether the model's own SecStream was
  // restored. That is compared here directly.
  EXPECT_EQ(m->SecStream, image);
  change.Redo(parts);
  EXPECT_EQ(m->Lq7General[3].Loyal, 77);
  EXPECT_EQ(m->SecStream[1000], 0x7F);
}

// ---- diff, patch, apply: the new file byte for byte ----

struct RoundTrip {
  const char* name;
  // A function and not the bytes, so each file is built when its test runs and not while the
  // static table is set up.
  std::function<Bytes()> make;  // the old file
  bool compressed;              // the old file's body is compressed
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

// Loads a file and returns the image it would be saved as. The round trip edits this image instead
// of the file's own bytes, which lets plain and compressed saves use the same offsets.
Bytes PlainImage(const Bytes& file) {
  auto m = std::make_unique<DataModel>();
  EXPECT_TRUE(ReadLq7Bytes(*m, file));
  return Saved(*m);
}

// Every 97th byte of the image past the header changed, so that numbers,
// names (into bytes no text shows), special skills, entry texts and bytes
// outside every field all differ; one name per kind gets characters that do
// not survive the simplified round trip.
Bytes Changed(Bytes image, std::size_t namedAt) {
  // XOR with a nonzero value changes each byte it touches whatever it held, for example 00 becomes
  // 5A. The offsets run 40, 137, 234 and so on.
  for (std::size_t k = 40; k < image.size(); k += 97) image[k] ^= 0x5A;
  const Bytes name{0xBD, 0x5C, 0xAB, 0xE1};  // 穀後
  // Written after the XOR pass, which could otherwise alter one of the four name bytes.
  std::copy(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(namedAt));
  return image;
}

const RoundTrip kRoundTrips[] = {
    {"Scenario", [] { return demo::MakeScenarioFile(); }, false},
    {"PlainSave", [] { return demo::MakeSaveFile(false); }, false},
    {"CompressedSave", [] { return demo::MakeSaveFile(true); }, true},
    {"GlobalScenario", [] { return demo::MakeGlobalScenarioFile(); }, false},
    {"NewGeneralFile", [] { return demo::MakeNewGeneralFile(); }, false},
};

class PatchRoundTrip : public ::testing::TestWithParam<std::tuple<RoundTrip, int>> {};

// Runs the whole path through real files: the old and the edited file are read, their diff is
// written as text and parsed back, and the apply to the old model must reproduce the edited file.
TEST_P(PatchRoundTrip, DiffThenPatchThenApplyGivesTheNewFileByteForByte) {
  const auto& [c, system] = GetParam();
  const Bytes oldFile = c.make();
  const Bytes plain = PlainImage(oldFile);
  // A name at the start of the second general (scenario 17912, save 297762,
  // new-general file 847) or of the second city (global scenario 115).
  const std::string kind(c.name);
  // The first test compares the whole name, so GlobalScenario does not fall into it. Both save
  // kinds match on "Save". For the scenario, 17912 is 17760 + 152, one record after the first
  // general, and + 5 reaches the name at 17917.
  const std::size_t namedAt = kind == "Scenario"                       ? 17912 + 5
                              : kind.find("Save") != std::string::npos ? 297762 + 5
                              : kind == "GlobalScenario"               ? 115
                                                                       : 847 + 5;
  const Bytes newFile = Changed(plain, namedAt);

  TempDir dir;
  test::WriteBytes(dir / "old.lq7", oldFile);
  test::WriteBytes(dir / "new.lq7", newFile);
  auto a = std::make_unique<DataModel>(), b = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*a, dir / "old.lq7"));
  ASSERT_TRUE(ReadLq7Data(*b, dir / "new.lq7"));
  const NameSources names = NamesOn(system);

  // The old model comes first and the new one second; swapped, the patch would lead from new to
  // old and the lines would conflict with the old model.
  const std::string text = WritePatch(MakeDataPatch(*a, *b, names));
  const Patch patch = ParsePatch(text);
  // Guards against a diff that misses most of the changes; with few or no lines the checks that
  // follow would say little.
  ASSERT_GT(patch.lines.size(), 100u);
  EXPECT_EQ(patch.codePage, system);

  // Applied to the very model the patch was made from, so each old value must match even under the
  // strictest policy.
  const PatchApplyResult r = ApplyDataPatch(*a, patch, names, ConflictPolicy::kRefuse);
  EXPECT_FALSE(r.refused);
  EXPECT_EQ(r.preview.conflicts, 0);
  EXPECT_EQ(r.preview.apply, static_cast<int>(patch.lines.size()));
  ASSERT_TRUE(WriteLq7Data(*a, dir / "out.lq7"));
  const Bytes out = test::ReadBytes(dir / "out.lq7");
  // The sizes must agree before the loop, which uses one index for both files.
  ASSERT_EQ(out.size(), newFile.size());
  for (std::size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], newFile[k]) << "offset " << k;

  // The same patch again: every line is already applied, nothing changes.
  const PatchApplyResult again = ApplyDataPatch(*a, patch, names, ConflictPolicy::kRefuse);
  // The values no longer match the old column but do match the new one. That counts as already
  // applied and not as a conflict, so the refusing policy lets the patch through.
  EXPECT_EQ(again.preview.alreadyApplied, static_cast<int>(patch.lines.size()));
  EXPECT_FALSE(again.changed());
}

INSTANTIATE_TEST_SUITE_P(Kinds, PatchRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kRoundTrips), ::testing::Values(936, 950)),
                         [](const auto& info) {
                           // Adds the code page, as in "Scenario_936", because each kind runs
                           // under both pages and would otherwise give the same test name twice.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

// Both files share the base of n bytes; the old one adds 5 and the new one 2. The patch has to
// carry the new length, the tail bytes that differ and those cut off.
TEST(DataPatch, AChangedLengthTravelsWithItsTail) {
  const Bytes base = demo::MakeScenarioFile();
  Bytes longer = base, other = base;
  longer.insert(longer.end(), {1, 2, 3, 4, 5});
  other.insert(other.end(), {9, 8});
  auto a = std::make_unique<DataModel>(), b = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Bytes(*a, longer));
  ASSERT_TRUE(ReadLq7Bytes(*b, other));
  const NameSources names = NamesOn(936);
  const Patch patch = ParsePatch(WritePatch(MakeDataPatch(*a, *b, names)));
  const std::size_t n = base.size();
  // One line for the length, n + 5 to n + 2, one for the two tail bytes both files have, and one
  // for the three only the old file has.
  ASSERT_EQ(patch.lines.size(), 3u);
  EXPECT_EQ(patch.lines[0].table, "文件");
  EXPECT_EQ(patch.lines[0].oldValue, std::to_string(n + 5));
  EXPECT_EQ(patch.lines[0].newValue, std::to_string(n + 2));
  EXPECT_EQ(patch.lines[1].index, std::to_string(n) + "-" + std::to_string(n + 1));
  EXPECT_EQ(patch.lines[1].oldValue, "01 02");
  EXPECT_EQ(patch.lines[1].newValue, "09 08");
  // The range past the new end is a line of its own, with both ends included: n + 2 to n + 4 is
  // three bytes.
  EXPECT_EQ(patch.lines[2].index, std::to_string(n + 2) + "-" + std::to_string(n + 4));
  EXPECT_EQ(patch.lines[2].oldValue, "03 04 05");
  // An empty new value stands for bytes that no longer exist, while the old ones stay listed so
  // that they can be checked before they are cut.
  EXPECT_EQ(patch.lines[2].newValue, "");
  const PatchApplyResult r = ApplyDataPatch(*a, patch, names, ConflictPolicy::kRefuse);
  EXPECT_EQ(r.preview.conflicts, 0);
  EXPECT_EQ(Saved(*a), Saved(*b));
  // The line for the cut bytes must also be recognised as done, although its range now lies past
  // the end of the file.
  EXPECT_EQ(ApplyDataPatch(*a, patch, names, ConflictPolicy::kRefuse).preview.alreadyApplied, 3);
}

}  // namespace
}  // namespace corvane

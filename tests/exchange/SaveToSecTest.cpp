// 存档数据导出到剧本中: the target files compared whole before and after, at
// the game's offsets written out here as numbers. Scenario: generals at 17760
// (152 bytes), items 146960 (57), forces 152660 (72), corps 156044 (8),
// cities 156420 (81), colour table 475 (42 city bytes). New-general file:
// generals at 90 (757 bytes), items at 113640 (322 bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "demo/DemoFiles.h"
#include "exchange/ExchangeError.h"
#include "exchange/SaveToSec.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using S = SaveToSecStatus;

// Returns the offsets at which two images differ. Offsets past the end of the shorter image count
// as different, so a change of length shows too: {1, 2, 3} against {1, 9} gives {1, 2}.
std::set<std::size_t> Differences(const Bytes& a, const Bytes& b) {
  std::set<std::size_t> out;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.insert(i);
  return out;
}

// The end is exclusive. An empty set passes, so a test that needs a change must also check that
// something differs.
bool AllWithin(const std::set<std::size_t>& d, std::size_t first, std::size_t end) {
  return std::all_of(d.begin(), d.end(), [&](std::size_t i) { return i >= first && i < end; });
}

// Puts a scenario and a new-general file on disk and keeps their original bytes in scen and edit
// for comparison. The options start with no test-specific ticks; each test sets the target flags
// (sec, edit) and the section flags it needs.
class SaveToSecFiles : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<DataModel> save = demo::MakeDemoModel(kKindSave);
  Bytes scen = demo::MakeScenarioFile();
  Bytes edit = demo::MakeNewGeneralFile();
  SaveToSecOptions o;
  // Both targets are written even when a test exports to one, so that the other can be checked for
  // staying unchanged.
  void SetUp() override {
    o.secFile = dir / "Scen001.lq7";
    o.editFile = dir / "MakeData.lq7";
    WriteBytes(o.secFile, scen);
    WriteBytes(o.editFile, edit);
  }
};

// City i's colour: its corps byte -> the corps' force byte -> the force's colour.
std::uint8_t ExpectedColour(const Bytes& f, std::size_t city) {
  const std::uint8_t corps = f[156420 + 81 * city];
  // The table holds 47 corps: 156044 + 8 * 47 = 156420, where the cities begin. A larger index
  // would read city bytes as a corps, so it means no colour, 255.
  if (corps >= 47) return 255;
  const std::uint8_t force = f[156044 + 8 * corps];
  // The forces have the same limit, as 152660 + 72 * 47 = 156044 is the start of the corps.
  if (force >= 47) return 255;
  return f[152660 + 72 * force + 53];
}

TEST_F(SaveToSecFiles, NoOptionTickedRecomputesOnlyTheColourTable) {
  // The filler makes the recalculation visible; a table that was already right would leave no
  // difference to find.
  for (std::size_t i = 475; i < 475 + 42; ++i) scen[i] = 0x77;  // stale colours
  WriteBytes(o.secFile, scen);
  // This flag only selects the scenario file as a target. No section flag is set, so no record is
  // copied from the save.
  o.sec = true;

  const auto r = ExportSaveToSec(*save, o);

  EXPECT_EQ(r.status, S::kDone);
  EXPECT_TRUE(r.secWritten);
  EXPECT_FALSE(r.editWritten);
  const Bytes after = ReadBytes(o.secFile);
  const auto diff = Differences(scen, after);
  EXPECT_FALSE(diff.empty());
  EXPECT_TRUE(AllWithin(diff, 475, 517));
  // The colours are derived from the written file, not from the save, because they must agree with
  // the cities, corps and forces stored beside them.
  for (std::size_t c = 0; c < 42; ++c) EXPECT_EQ(after[475 + c], ExpectedColour(after, c)) << c;
  EXPECT_EQ(ReadBytes(o.editFile), edit);
}

TEST_F(SaveToSecFiles, CitiesTakeSaveBytes2To82) {
  // Gives each byte of the 107-byte save record a value that depends on its city and position, c +
  // 3i modulo 256, so a copy shifted by a byte or a city shows. Byte 2 of city 1 becomes 7.
  for (int c = 0; c < 42; ++c)
    for (int i = 0; i < 107; ++i) reinterpret_cast<std::uint8_t*>(&save->Lq7CitySave[c])[i] = std::uint8_t(c + i * 3);
  o.sec = o.city = true;

  ASSERT_EQ(ExportSaveToSec(*save, o).status, S::kDone);

  const Bytes after = ReadBytes(o.secFile);
  const auto diff = Differences(scen, after);
  // The colour table may change as well, since the copied city bytes include the corps byte from
  // which the colours are worked out.
  for (std::size_t at : diff) EXPECT_TRUE((at >= 156420 && at < 156420 + 42 * 81) || (at >= 475 && at < 517)) << at;
  // Scenario byte i comes from save byte i + 2, so the first byte of city 0 must be 0 + 2 * 3 = 6.
  for (std::size_t c = 0; c < 42; ++c)
    for (std::size_t i = 0; i < 81; ++i) ASSERT_EQ(after[156420 + 81 * c + i], std::uint8_t(c + (i + 2) * 3)) << c;
}

TEST_F(SaveToSecFiles, GeneralsKeepTheTargetsTerminatorsLp33Lp35AndTail) {
  // One value over the whole save record, so each scenario byte that still has its old value can
  // be told from a copied one, wherever the demo value is not 0xC3 itself.
  for (int g = 0; g < 850; ++g) std::memset(&save->Lq7GeneralSave[g], 0xC3, sizeof(TLq7GeneralSave));
  o.sec = o.gen = true;

  ASSERT_EQ(ExportSaveToSec(*save, o).status, S::kDone);

  const Bytes after = ReadBytes(o.secFile);
  // The first, a middle and the last general; a wrong record size would show most clearly at 849.
  for (std::size_t g : {0u, 500u, 849u})
    for (std::size_t i = 0; i < 152; ++i) {
      // Bytes 4, 9 and 14 end the three names, 50 and 52 are lp33 and lp35, and 149 to 151 are the
      // tail. Byte 51 between them is copied, so 50 to 52 cannot be skipped as a block.
      const bool kept = i == 4 || i == 9 || i == 14 || i == 50 || i == 52 || i >= 149;
      const std::size_t at = 17760 + 152 * g + i;
      EXPECT_EQ(after[at], kept ? scen[at] : 0xC3) << g << ":" << i;
    }
  // The upper bound is 17760 + 129200 = 146960, the start of the items. The lower bound is 475
  // because the colour table is recomputed along with the generals.
  EXPECT_TRUE(AllWithin(Differences(scen, after), 475, 17760 + 152 * 850));
}

TEST_F(SaveToSecFiles, EveryOptionTouchesOnlyItsSections) {
  // All section flags for the scenario are on. The scenario takes 50 items, which end at 146960 +
  // 50 * 57 = 149810; the bytes from there to the forces at 152660 must stay, so writing one more
  // item would fail the check below.
  o.sec = o.gen = o.items = o.power = o.corps = o.city = o.pass = o.port = o.building = o.country = true;
  ASSERT_EQ(ExportSaveToSec(*save, o).status, S::kDone);
  const Bytes after = ReadBytes(o.secFile);
  // Must hold before the loops below, which index the new file by offsets of the old one.
  ASSERT_EQ(after.size(), scen.size());
  // Header, global record, selection table and the gaps between sections stay.
  for (auto [first, end] : {std::pair<std::size_t, std::size_t>{0, 475}, {517, 16194},
                            {146960 + 50 * 57, 152660}})
    for (std::size_t i = first; i < end; ++i)
      ASSERT_EQ(after[i], scen[i]) << i;
  // A save item's byte 12 never reaches the scenario.
  for (std::size_t k = 0; k < 50; ++k) EXPECT_EQ(after[146960 + 57 * k + 12], scen[146960 + 57 * k + 12]);
}

TEST_F(SaveToSecFiles, NewGeneralsTakeBiographyBrotherAndAffinityPartner) {
  // New generals follow the 850 ordinary ones in the save, so index 853 goes to entry 3 of the
  // new-general file.
  TLq7GeneralSave& g = save->Lq7GeneralSave[850 + 3];
  // The fill has to come first, as it would overwrite the brother and the affinity set next.
  std::memset(&g, 0x21, sizeof g);
  g.Brother = 777;
  g.Personality = 30;
  // Moves the ordinary generals away from both values that could match an affinity of 30, namely
  // 30 and 35, so only the two set below can be partners.
  for (int j = 0; j < 850; ++j) save->Lq7GeneralSave[j].Personality = 200;
  save->Lq7GeneralSave[12].Personality = 35;
  save->Lq7GeneralSave[40].Personality = 35;
  std::memset(save->Lq7GenInfoSave[3].Text, 0x41, 582);
  o.edit = o.eGen = true;

  const auto r = ExportSaveToSec(*save, o);

  EXPECT_EQ(r.status, S::kDone);
  EXPECT_TRUE(r.editWritten);
  const Bytes after = ReadBytes(o.editFile);
  // 90 + 757 * 3 = 2361. The record begins with the 152 general bytes, followed by 582 bytes of
  // biography at 152 to 733.
  const std::size_t at = 90 + 757 * 3;
  for (std::size_t i : {0u, 3u, 15u, 49u, 51u, 53u, 148u}) EXPECT_EQ(after[at + i], 0x21) << i;
  // These keep the target's own values: the name terminators, lp33 and lp35, the tail, the byte
  // after the biography, and the two sampled bytes after the partner number.
  for (std::size_t i : {4u, 9u, 14u, 50u, 52u, 149u, 150u, 151u, 734u, 741u, 756u})
    EXPECT_EQ(after[at + i], edit[at + i]) << i;
  EXPECT_EQ(after[at + 152], 0x41);
  EXPECT_EQ(after[at + 733], 0x41);
  // The number is stored low byte first: 777 is 0x0309, so the bytes are 09 and 03.
  EXPECT_EQ(after[at + 735] | after[at + 736] << 8, 777);    // Brother1
  EXPECT_EQ(after[at + 737] | after[at + 738] << 8, 65535);  // Brother2
  // Generals 12 and 40 both have 30 + 5; the later one wins.
  EXPECT_EQ(after[at + 739] | after[at + 740] << 8, 40);     // PersonalityGen
  // The last of 150 entries ends at 90 + 757 * 150 = 113640, exactly where the items begin.
  EXPECT_TRUE(AllWithin(Differences(edit, after), 90, 90 + 757 * 150));
  EXPECT_EQ(ReadBytes(o.secFile), scen);
}

// One lookup: a is the affinity searched for, the listed pairs replace the common value 100, and
// want is the general expected, or 65535 for none.
struct PartnerCase {
  const char* name;
  int a;
  std::vector<std::pair<int, int>> personalities;  // general, affinity
  int want;
};
void PrintTo(const PartnerCase& c, std::ostream* os) { *os << c.name; }
class Partner : public ::testing::TestWithParam<PartnerCase> {};

TEST_P(Partner, FollowsTheAffinityRule) {
  auto m = std::make_unique<DataModel>();
  // The loop covers the new generals too, so none of them holds a matching value unless a case
  // sets it.
  for (auto& g : m->Lq7GeneralSave) g.Personality = 100;
  for (auto [g, p] : GetParam().personalities) m->Lq7GeneralSave[g].Personality = static_cast<std::uint8_t>(p);
  EXPECT_EQ(PersonalityPartner(*m, static_cast<std::uint8_t>(GetParam().a)), GetParam().want);
}

// The scan runs over generals 0 to 849. An equal affinity ends it at once, while a + 5 is only
// remembered and replaced by later finds: with 35 at general 3 and 30 at general 7, the answer is
// 7. For 252 the sum is 257, which would be 1 in a byte; general 5 has 1 and must not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, Partner,
    ::testing::Values(PartnerCase{"LastOfAPlus5", 30, {{12, 35}, {40, 35}}, 40},
                      PartnerCase{"FirstEqualEndsTheScan", 30, {{3, 35}, {7, 30}, {9, 30}, {20, 35}}, 7},
                      PartnerCase{"NoneGives65535", 30, {}, 65535},
                      PartnerCase{"NewGeneralsAreNotScanned", 30, {{850, 30}, {900, 35}}, 65535},
                      PartnerCase{"APlus5PastAByteIsNotTested", 252, {{5, 1}}, 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveToSecFiles, NewItemsTakeTheirDescriptions) {
  // Index 98 is new item 48, the last of the 49, so a loop that ends one too early fails.
  std::memset(&save->Lq7ItemsSave[50 + 48], 0x3C, 57);
  std::memset(save->Lq7ItemInfoSave[48].Text, 0x42, 264);
  o.edit = o.eItems = true;
  ASSERT_EQ(ExportSaveToSec(*save, o).status, S::kDone);
  const Bytes after = ReadBytes(o.editFile);
  const std::size_t at = 113640 + 322 * 48;
  // Byte 12 ends the item name and stays as the target has it.
  for (std::size_t i = 0; i < 57; ++i) EXPECT_EQ(after[at + i], i == 12 ? edit[at + i] : 0x3C) << i;
  EXPECT_EQ(after[at + 57], 0x42);
  EXPECT_EQ(after[at + 320], 0x42);
  // The 264 description bytes fill 57 to 320; the byte after them is not part of the copy.
  EXPECT_EQ(after[at + 321], edit[at + 321]);
  EXPECT_TRUE(AllWithin(Differences(edit, after), 113640, 113640 + 322 * 49));
}

Bytes Cut(Bytes b, std::size_t n) {
  b.resize(n);
  return b;
}

// Both targets ticked: one bad target, neither written.
struct BadTarget {
  const char* name;
  S status;
  // Damages one of the files that SetUp has just written in good condition.
  std::function<void(const fs::path& sec, const fs::path& edit)> spoil;
};
void PrintTo(const BadTarget& c, std::ostream* os) { *os << c.name; }
class BadTargets : public SaveToSecFiles, public ::testing::WithParamInterface<BadTarget> {};

TEST_P(BadTargets, WriteNeitherFile) {
  // Runs before the files are read below, so the comparison is with the damaged state.
  GetParam().spoil(o.secFile, o.editFile);
  o.sec = o.edit = o.gen = o.eGen = o.city = true;
  // These stay empty when a target is missing or is a folder, which ReadBytes is not asked to
  // open; the same test guards the comparisons after the export.
  Bytes secBefore, editBefore;
  if (fs::is_regular_file(o.secFile)) secBefore = ReadBytes(o.secFile);
  if (fs::is_regular_file(o.editFile)) editBefore = ReadBytes(o.editFile);

  const auto r = ExportSaveToSec(*save, o);

  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_FALSE(r.secWritten || r.editWritten);
  EXPECT_FALSE(SaveToSecMessage(r).empty());
  if (fs::is_regular_file(o.secFile)) {
    EXPECT_EQ(ReadBytes(o.secFile), secBefore);
  }
  if (fs::is_regular_file(o.editFile)) {
    EXPECT_EQ(ReadBytes(o.editFile), editBefore);
  }
}

// Each case leaves the other target valid. An export that wrote its targets as it checked them
// would change that valid file and fail.
const BadTarget kBadTargets[] = {
    {"ScenarioMissing", S::kSecMissing, [](auto& s, auto&) { fs::remove(s); }},
    {"NewGeneralFileMissing", S::kEditMissing, [](auto&, auto& e) { fs::remove(e); }},
    {"ScenarioOfKind2", S::kSecUnreadable, [](auto& s, auto&) { WriteBytes(s, demo::MakeScenarioFile(kKindScenarioOld)); }},
    {"ScenarioIsASave", S::kSecUnreadable, [](auto& s, auto&) { WriteBytes(s, demo::MakeSaveFile(false)); }},
    {"ScenarioTruncated", S::kSecUnreadable, [](auto& s, auto&) { WriteBytes(s, Cut(demo::MakeScenarioFile(), 165000)); }},
    {"ScenarioIsAFolder", S::kSecUnreadable, [](auto& s, auto&) { fs::remove(s), fs::create_directory(s); }},
    {"NewGeneralFileIsAScenario", S::kEditUnreadable,
     [](auto&, auto& e) { WriteBytes(e, demo::MakeScenarioFile()); }},
    {"NewGeneralFileTruncated", S::kEditUnreadable,
     [](auto&, auto& e) { WriteBytes(e, Cut(demo::MakeNewGeneralFile(), 120000)); }},
    {"NewGeneralFileBadMarker", S::kEditUnreadable,
     [](auto&, auto& e) {
       Bytes b = demo::MakeNewGeneralFile();
       b[3] = 0;
       WriteBytes(e, b);
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, BadTargets, ::testing::ValuesIn(kBadTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// Every target is checked before the first is written: a read-only second
// target leaves the first as it was too.
TEST_F(SaveToSecFiles, ASecondTargetThatCannotBeWrittenLeavesBothAndIsNamed) {
  // This file would be written second, so checking only when its turn came would leave the
  // scenario already changed.
  test::MakeReadOnly(o.editFile);
  o.sec = o.edit = o.gen = o.eGen = true;
  try {
    (void)ExportSaveToSec(*save, o);
    FAIL() << "no error";
  } catch (const ExchangeError& e) {
    const std::string m = e.what();
    // The message must name both files as unwritten, not just the one that failed.
    EXPECT_NE(m.find("剧本文件未写入"), std::string::npos) << m;
    EXPECT_NE(m.find("新武将档未写入"), std::string::npos) << m;
  }
  EXPECT_EQ(ReadBytes(o.secFile), scen);
  EXPECT_EQ(ReadBytes(o.editFile), edit);
}

TEST_F(SaveToSecFiles, AFirstTargetThatCannotBeWrittenLeavesBoth) {
  test::MakeReadOnly(o.secFile);
  o.sec = o.edit = o.gen = o.eGen = true;
  EXPECT_THROW((void)ExportSaveToSec(*save, o), ExchangeError);
  EXPECT_EQ(ReadBytes(o.secFile), scen);
  EXPECT_EQ(ReadBytes(o.editFile), edit);
}

TEST_F(SaveToSecFiles, OnlyASaveIsExportedAndNothingTickedDoesNothing) {
  // With neither target flag set the result is kNothing, even for a proper save.
  EXPECT_EQ(ExportSaveToSec(*save, o).status, S::kNothing);
  auto scenario = demo::MakeDemoModel(kKindScenario);
  o.sec = true;
  EXPECT_EQ(ExportSaveToSec(*scenario, o).status, S::kNotSave);
  EXPECT_EQ(ReadBytes(o.secFile), scen);
}

TEST(SaveToSecImages, WritersRefuseOtherKindsAndShortImages) {
  auto d = std::make_unique<TSecData>();
  // Long enough for a scenario, so the first refusal comes from the kind and not from the length.
  Bytes image(200000, 0);
  d->Lq7FileHead.HeadFile = 26;
  EXPECT_FALSE(WriteSecFile(image, *d));
  d->Lq7FileHead.HeadFile = 22;
  Bytes shortImage(1000, 0);
  EXPECT_FALSE(WriteSecFile(shortImage, *d));
  // The same header and the long image are accepted, which shows that the refusal just before came
  // from the length alone.
  EXPECT_TRUE(WriteSecFile(image, *d));
  // The new-general writer looks at its own header, and 22, accepted by the scenario writer, is
  // refused there.
  d->Lq7E_FileHead.HeadFile = 22;
  EXPECT_FALSE(WriteEditFile(image, *d));
}

}  // namespace
}  // namespace corvane

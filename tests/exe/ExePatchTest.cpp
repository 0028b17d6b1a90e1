/*
 * Checks patches in text form against the tables of an executable. ParsePatch turns tab-separated
 * lines into a Patch, and ApplyExePatch looks up the cells they name, compares the old values and
 * writes the new ones into an ExeData under a conflict policy. The short cases work on the
 * in-memory tables made by Tables. The round trip writes two demo executables, makes a patch from
 * their differences and requires the old file to become the new one.
 */
#include "exe/ExePatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/ChangeRecord.h"
#include "demo/DemoExe.h"
#include "exe/ExeParts.h"
#include "exe/ExeTexts.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using test::Slot;
using test::TempDir;

const CodePages kSimplified{950, 936};
const CodePages kTraditional{950, 950};

NameSources Names(const CodePages& cp) {
  NameSources names;
  names.cp = cp;
  // One name for each of the 87 bases. The number is part of the name, so a patch line may say 城12
  // or 12 and mean the same base.
  for (int k = 0; k < 87; ++k) names.CityNames.push_back("城" + std::to_string(k));
  return names;
}

// A small executable's tables in memory: slot 0 holds 後中 (AB E1 A4 A4),
// slot 1 "ab", slot 2 穀 (BD 5C).
ExeData Tables() {
  ExeData exe;
  // A small size, so lines for tables that exist only in large executables have to be refused.
  exe.size = 6'000'000;
  // Two bytes at the end of a slot are kept for NULs, so these slots of 6, 7 and 5 bytes have room
  // for 4, 5 and 3 bytes of text.
  exe.Lq7TextArr = {Slot({0xAB, 0xE1, 0xA4, 0xA4, 0, 0}), Slot({'a', 'b', 0, 0, 0, 0, 0}), Slot({0xBD, 0x5C, 0, 0, 0})};
  exe.textEdited.assign(3, 0);
  exe.patchBytes[0] = {0x83, 0xF8, 0x08};
  return exe;
}

Patch PatchOf(const std::string& lines, int codePage = 0) {
  return ParsePatch(std::string("corvane-patch\t1\t游戏程序") + (codePage ? "\t" + std::to_string(codePage) : "") +
                    "\n" + lines);
}

TEST(ExePatch, LinesWriteTheCellsTheyName) {
  ExeData exe = Tables();
  // Matches the old value (255) in the patch line; with any other value that line would be a
  // conflict and kRefuse would write nothing.
  exe.Lq7CityAscription[3].CityID = 255;
  const Patch patch = PatchOf(
      "EXE文本信息\t0\t描述\t后中\t后前\n"      // under 936: 後 keeps its bytes, 前 is AB 65
      "EXE文本信息\t2\t描述\t谷\t谷 [BD 5C]\n"  // already: the bytes given (穀 shows as 谷)
      "据点归属\t3\t归属\t(255)\t城12\n"        // a base by its name
      "据点距离（无难所）\t1\t2\t0\t9\n"        // a column by the base's number
      "据点相邻\t4\tlp1_X\t0\t1234\n"
      "EXE补丁\t0\t状态\t关\t开\n"
      "游戏标题\t\t标题名\t\tAB\n"
      "偏移\t657298-657299\t2 字节\t00 00\t90 90\n",  // restored block 2 at 0x0A0792
      936);
  const PatchApplyResult r = ApplyExePatch(exe, patch, Names(kTraditional), ConflictPolicy::kRefuse);
  // Eight lines go in. The one for slot 2 finds its text already there, so seven are applied and
  // that slot is not marked as edited.
  EXPECT_EQ(r.preview.apply, 7);
  EXPECT_EQ(r.preview.alreadyApplied, 1);
  EXPECT_EQ(r.written, 7);
  // The first character keeps its bytes AB E1 although the patch spells it 后, because old and new
  // text agree there. The changed second character becomes AB 65.
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{0xAB, 0xE1, 0xAB, 0x65, 0, 0}));
  EXPECT_EQ(exe.textEdited, (std::vector<std::uint8_t>{1, 0, 0}));
  EXPECT_EQ(exe.Lq7CityAscription[3].CityID, 12);
  EXPECT_EQ(exe.Lq7CityDistance[1].lpArr[2], 9);
  const std::uint16_t x = exe.Lq7CityNear[4].CityNear[0].X;  // a packed field: read into a variable first
  EXPECT_EQ(x, 1234);
  EXPECT_EQ(Bytes(exe.patchBytes[0].begin(), exe.patchBytes[0].begin() + 3), (Bytes{0x90, 0x90, 0x90}));
  // Offset 657298 is 0x0A0792, the start of block 2. The line covers two bytes, so the third stays
  // 00.
  EXPECT_EQ(Bytes(exe.patchBytes[2].begin(), exe.patchBytes[2].begin() + 3), (Bytes{0x90, 0x90, 0x00}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(exe.Lq7Title.Title)), "AB");
}

TEST(ExePatch, ConflictsAreRefusedSkippedOrForced) {
  // The first line expects 5 where the table holds 0 and is a conflict; the second expects 0 and
  // fits. Refusing therefore writes neither, skipping writes just the 8, and forcing writes both 9
  // and 8.
  const Patch patch = PatchOf("据点距离（无难所）\t1\t城2\t5\t9\n据点距离（无难所）\t1\t城3\t0\t8\n");
  for (const auto& [policy, cell2, cell3] :
       {std::tuple{ConflictPolicy::kRefuse, 0, 0}, std::tuple{ConflictPolicy::kSkip, 0, 8},
        std::tuple{ConflictPolicy::kForce, 9, 8}}) {
    ExeData exe = Tables();
    const PatchApplyResult r = ApplyExePatch(exe, patch, Names(kTraditional), policy);
    EXPECT_EQ(r.preview.conflicts, 1);
    EXPECT_EQ(r.preview.lines[0].current, "0");
    EXPECT_EQ(r.refused, policy == ConflictPolicy::kRefuse);
    EXPECT_EQ(exe.Lq7CityDistance[1].lpArr[2], cell2);
    EXPECT_EQ(exe.Lq7CityDistance[1].lpArr[3], cell3);
  }
}

TEST(ExePatch, AWrongLineRefusesTheWholePatch) {
  const struct {
    const char* name;
    const char* lines;
    int line;
    const char* says;
  } cases[] = {
      {"large tables only", "据点距离（无难所）\t1\t2\t0\t9\nAI宝物赏赐\t0\t武将编号\t0\t1\n", 3, "158000000"},
      {"unknown column", "据点相邻\t4\tlp9_X\t0\t1\n", 2, "lp9_X"},
      {"unknown row", "据点归属\t87\t归属\t(255)\t1\n", 2, "编号“87”"},
      {"value too large", "据点归属\t3\t归属\t0\t256\n", 2, "0～255"},
      {"text too long", "EXE文本信息\t2\t描述\t穀\t穀穀\n", 2, "需要 4 字节"},
      {"text emptying its slot", "EXE文本信息\t1\t描述\tab\t\n", 2, "不能为空"},
      {"bytes outside the tables", "偏移\t100\t1 字节\t00\t01\n", 2, "不在程序自己的表中"},
      {"switch state", "EXE补丁\t0\t状态\t关\t半开\n", 2, "开"},
      {"hex block of the wrong size", "EXE补丁\t0\t字节\t83 F8 08\t90\n", 2, "3 个字节"},
      {"the same cell twice", "据点距离（无难所）\t1\t2\t0\t9\n据点距离（无难所）\t1\t城2\t0\t9\n", 3, "第 2 行"},
  };
  for (const auto& c : cases) {
    ExeData exe = Tables();
    // Fits the old value 0 in the case with 256, so the range is the one thing wrong with that
    // line.
    exe.Lq7CityAscription[3].CityID = 0;
    // Forcing overrides conflicts, yet a line that is wrong in itself must still raise PatchError.
    try {
      (void)ApplyExePatch(exe, PatchOf(c.lines), Names(kTraditional), ConflictPolicy::kForce);
      ADD_FAILURE() << c.name;
    } catch (const PatchError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(exe.Lq7CityDistance[1].lpArr[2], 0) << c.name;
  }
  ExeData exe = Tables();
  // A patch whose header names another kind of data is refused even though it has no lines.
  EXPECT_THROW((void)PreviewExePatch(exe, ParsePatch("corvane-patch\t1\t剧本\n"), Names(kTraditional)), PatchError);
}

TEST(ExePatch, UndoOfAnApplyGivesTheOriginalTables) {
  ExeData exe = Tables();
  const ExeData original = exe;
  auto parts = ExeParts(exe);
  // The snapshot has to come before the apply, since the change record is made from the difference
  // between it and the tables afterwards. Undo must bring back the edited flags as well as the
  // texts and numbers.
  const MemorySnapshot before(parts);
  const PatchApplyResult r = ApplyExePatch(exe, PatchOf("EXE文本信息\t1\t描述\tab\tcd\n据点距离（无难所）\t1\t2\t0\t9\n"),
                                      Names(kTraditional), ConflictPolicy::kRefuse);
  ASSERT_EQ(r.written, 2);
  parts = ExeParts(exe);
  const ChangeRecord change = ChangeRecord::Between(before, parts);
  change.Undo(parts);
  EXPECT_EQ(exe.Lq7TextArr[1].Text, original.Lq7TextArr[1].Text);
  EXPECT_EQ(exe.textEdited, original.textEdited);
  EXPECT_EQ(exe.Lq7CityDistance[1].lpArr[2], 0);
}

// ---- two demo executables: diff, patch, apply gives the new one byte for byte ----

bool SameFiles(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  // The files are compared in pieces of 1 MiB, so a large executable is never held in memory
  // whole. Counts are compared first, which keeps memcmp within the bytes that were really read.
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(fa.gcount())) != 0)
      return false;
  }
  // Both streams must have reached their end. A file that could not be opened has failed without
  // reaching it, so the answer is false.
  return fa.eof() && fb.eof();
}

// Texts with characters that do not survive the simplified round trip, a
// title stored in GB2312, base tables, switches, a restored block and, in
// the large executable, rewards, UI lists (with the offset no list shows) and
// markers.
void Change(ExeData& exe, const CodePages& cp) {
  // Changes the first three slots of at least 12 bytes. The longest text used is 8 bytes, which
  // leaves four or more NULs, and Len stays as it was because a patch needs the same slot layout
  // on both sides.
  for (std::size_t k = 0, changed = 0; k < exe.Lq7TextArr.size() && changed < 3; ++k) {
    TLq7Text& slot = exe.Lq7TextArr[k];
    if (slot.Len < 12) continue;
    const Bytes text = changed == 0 ? Bytes{0xBD, 0x5C, 0xC6, 0x7B, 0xAB, 0xE1, 0xA9, 0xF3}
                                    : Bytes{'M', 'o', 'd', static_cast<std::uint8_t>('0' + changed)};
    // The old text is cleared first; otherwise its tail would remain behind a shorter new one.
    std::fill(slot.Text.begin(), slot.Text.end(), std::uint8_t{0});
    std::copy(text.begin(), text.end(), slot.Text.begin());
    ++changed;
  }
  exe.Lq7CityNear[3].CityNear[1].base = 7;
  exe.Lq7CityNear[3].CityNear[1].lp2 = 9;
  exe.Lq7CityNear[3].CityNear[1].X = 1234;
  // An exclusive or with a non-zero value changes the cell whatever the demo file holds there, so
  // a patch line is sure to be needed.
  exe.Lq7CityDistance[1].lpArr[2] ^= 0x11;
  exe.Lq7CityTechDistance[4].lpArr[80] ^= 0x22;
  exe.Lq7CityMove[5].lpArr[6] ^= 0x33;
  exe.Lq7CityAscription[10].CityID = 255;
  StoreTitle(exe.Lq7Title, "新标题", true);
  StoreSavePath(exe, "Vahn\\Mod", "Mod", cp);
  exe.patchBytes[0] = {0x90, 0x90, 0x90};
  exe.patchBytes[2] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90};
  // In a smaller executable these tables are not written, so changing them there could never show
  // up in the file.
  if (exe.large()) {
    exe.Lq7ItemGen[3] = {805, 60};
    exe.Lq7MemuInfo[1].lp4 = 300;
    exe.Lq7MemuInfo[2].OffSet = 0x12345678;
    // The entry gets the GenID of an empty place but also a new X. The files must match byte for
    // byte, so the patch has to carry the other fields of such an entry too.
    exe.Lq7PowerUI[17].GenID = 0xFFFFFFFF;
    exe.Lq7PowerUI[17].X = 500;
  }
}

class ExePatchRoundTrip : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(ExePatchRoundTrip, DiffThenPatchThenApplyGivesTheNewExecutableByteForByte) {
  const auto [large, system] = GetParam();
  const CodePages cp{950, system};
  TempDir dir;
  // Both files come from the same call, so the differences between them are the ones Change makes.
  demo::WriteDemoExe(dir / "old.exe", large);
  demo::WriteDemoExe(dir / "new.exe", large);
  std::optional<ExeData> a = LoadExe(dir / "old.exe"), b = LoadExe(dir / "new.exe");
  ASSERT_TRUE(a && b);
  Change(*b, cp);
  (void)WriteExeData(*b, dir / "new.exe", kExeTextOffset, PatchOptions{.backup = false});

  NameSources names = Names(cp);
  // The patch goes through its text form and back, so anything lost in writing or parsing would
  // show in the files below.
  const Patch patch = ParsePatch(WritePatch(MakeExePatch(*a, *b, names)));
  const auto has = [&](const std::string& table, const std::string& index, const std::string& field) {
    for (const PatchLine& l : patch.lines)
      if (l.table == table && l.index == index && l.field == field) return true;
    return false;
  };
  EXPECT_TRUE(has("EXE补丁", "0", "字节"));
  EXPECT_TRUE(has("偏移", "657298-657303", "6 字节"));  // block 2 at 0x0A0792, shown by no list
  EXPECT_TRUE(has("游戏标题", "", "标题名"));
  if (large) {
    EXPECT_TRUE(has("偏移", "4877696-4877699", "4 字节"));  // UI list 2's offset at 0x4A6D80
  }

  const PatchApplyResult r = ApplyExePatch(*a, patch, names, ConflictPolicy::kRefuse);
  EXPECT_FALSE(r.refused);
  // Every line must count as one to apply: a conflict or a line already in place would mean that
  // the patch misstates the old file.
  EXPECT_EQ(r.preview.apply, static_cast<int>(patch.lines.size()));
  (void)WriteExeData(*a, dir / "old.exe", kExeTextOffset, PatchOptions{.backup = false});
  EXPECT_TRUE(SameFiles(dir / "old.exe", dir / "new.exe"));
  // Applying the same patch again finds the new value in every cell, so repeating it does no harm.
  EXPECT_EQ(ApplyExePatch(*a, patch, names, ConflictPolicy::kRefuse).preview.alreadyApplied,
            static_cast<int>(patch.lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ExePatchRoundTrip, ::testing::Combine(::testing::Bool(), ::testing::Values(936, 950)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Large" : "Small") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(ExePatch, ExecutablesOfAnotherSizeOrTextLayoutMakeNoPatch) {
  // Texts are addressed by slot number and other bytes by offset, so both sides need the same size
  // and the same slot lengths. One extra byte in the file, or 8 bytes in place of 7 in slot 1, is
  // enough for a refusal.
  ExeData a = Tables(), b = Tables();
  b.size = 6'000'001;
  EXPECT_THROW((void)MakeExePatch(a, b, Names(kTraditional)), PatchError);
  b = Tables();
  b.Lq7TextArr[1] = Slot({'a', 'b', 'c', 0, 0, 0, 0, 0});
  EXPECT_THROW((void)MakeExePatch(a, b, Names(kTraditional)), PatchError);
}

}  // namespace
}  // namespace corvane

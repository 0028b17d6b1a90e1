/*
 * Checks edits to the texts, title, save path and code switches of tables held in memory, without
 * touching a file. The slot rule behind much of it is that a slot never changes length, its text
 * is cut at a whole character, and its last two bytes stay NUL. ApplyTextEdit and CopyExeTexts use
 * that rule on several slots at once and differ over a text that would leave a slot empty: an edit
 * is refused as a whole, while a copy passes over that slot.
 */
#include <gtest/gtest.h>

#include "exe/ExeTexts.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

const CodePages kCp{950, 936};

using test::Slot;

TEST(TextSlot, NineBytesInASlotOfTenKeepEightAndTwoNuls) {
  TLq7Text slot = Slot(Bytes(10, 'x'));
  StoreSlotText(slot, "ABCDEFGHI", kCp);
  EXPECT_EQ(slot.Text, (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 0}));
  EXPECT_EQ(slot.Len, 10);
}

TEST(TextSlot, ADoubleByteCharacterIsNeverCutInHalf) {
  TLq7Text slot = Slot(Bytes(7, 0));
  StoreSlotText(slot, "AB中文", kCp);  // 2 + 2 + 2 bytes; room for 5
  // AB and the first character take 4 of the 5 free bytes. The fifth could hold just half of the
  // next character, so it stays NUL.
  EXPECT_EQ(slot.Text[4], 0);
  EXPECT_EQ(slot.Text[2] >= 0x81, true);
  EXPECT_EQ(SlotText(slot, kCp), "AB中");
}

TEST(TextSlot, ThreeSelectedSlotsOfDifferentSizesEachGetTheTextCutToTheirOwnRoom) {
  ExeData exe;
  exe.Lq7TextArr = {Slot(Bytes(6, 'a')), Slot(Bytes(9, 'b')), Slot(Bytes(4, 'c'))};
  exe.textEdited.assign(3, false);
  // A result of -1 means the text was stored; otherwise it would be the number of the slot that
  // stopped the edit. Slots of 6, 9 and 4 bytes have room for 4, 7 and 2.
  EXPECT_EQ(ApplyTextEdit(exe, {0, 1, 2}, "0123456789", "aaaa", false, kCp), -1);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{'0', '1', '2', '3', 0, 0}));
  EXPECT_EQ(exe.Lq7TextArr[1].Text, (Bytes{'0', '1', '2', '3', '4', '5', '6', 0, 0}));
  EXPECT_EQ(exe.Lq7TextArr[2].Text, (Bytes{'0', '1', 0, 0}));
  EXPECT_EQ(exe.textEdited, (std::vector<std::uint8_t>{1, 1, 1}));
}

TEST(TextSlot, UnchangedTextKeepsEachSlotsOwnContent) {
  ExeData exe;
  exe.Lq7TextArr = {Slot({'a', 'b', 0, 0}), Slot({'c', 'd', 'e', 0, 0})};
  // The typed text equals the text that was shown, so nothing is stored. Without this rule slot 1
  // would lose its cde to the ab of the first slot.
  EXPECT_EQ(ApplyTextEdit(exe, {0, 1}, "ab", "ab", false, kCp), -1);
  EXPECT_EQ(exe.Lq7TextArr[1].Text, (Bytes{'c', 'd', 'e', 0, 0}));
}

// A slot is found by its first non-NUL byte: an emptied slot would be taken
// into the one before it and every later text would move down one number.
TEST(TextSlot, WhereASlotStaysFoundAtItsPlace) {
  EXPECT_TRUE(SlotKeepsItsPlace(Bytes{'a', 0, 0}));
  EXPECT_TRUE(SlotKeepsItsPlace(Bytes{' ', 0, 0}));
  EXPECT_TRUE(SlotKeepsItsPlace(Bytes{'a', 'b', 'c'}));
  EXPECT_FALSE(SlotKeepsItsPlace(Bytes{0, 0, 0}));
  // A leading NUL would be counted as part of the slot before, and the text would start one byte
  // late.
  EXPECT_FALSE(SlotKeepsItsPlace(Bytes{0, 'a', 0}));
  // A second text after a NUL would be found as a slot of its own and push every later number up
  // by one.
  EXPECT_FALSE(SlotKeepsItsPlace(Bytes{'a', 0, 'b', 0}));
  EXPECT_FALSE(SlotKeepsItsPlace(Bytes{}));
}

struct EmptyTextCase {
  const char* name;
  std::vector<Bytes> slots;
  std::vector<int> selected;
  const char* text;
  int refused;  ///< the slot named in the refusal, -1 when the text is stored
};
class EmptyTextTest : public ::testing::TestWithParam<EmptyTextCase> {};

TEST_P(EmptyTextTest, ATextThatWouldLeaveASlotEmptyIsRefusedWhole) {
  const EmptyTextCase& c = GetParam();
  ExeData exe;
  for (const Bytes& b : c.slots) exe.Lq7TextArr.push_back(Slot(b));
  exe.textEdited.assign(c.slots.size(), false);
  const std::vector<TLq7Text> before = exe.Lq7TextArr;
  // The question and the edit itself must name the same slot, so a caller can ask first and then
  // rely on the answer.
  EXPECT_EQ(SlotLeftEmpty(exe, c.selected, c.text, kCp), c.refused);
  EXPECT_EQ(ApplyTextEdit(exe, c.selected, c.text, "shown", true, kCp), c.refused);
  if (c.refused >= 0) {
    // After a refusal the slots that could have taken the text are unchanged too, and none is
    // marked as edited.
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(exe.Lq7TextArr[k].Text, before[k].Text) << k;
    EXPECT_EQ(exe.textEdited, std::vector<std::uint8_t>(c.slots.size(), 0));
  }
  for (const TLq7Text& t : exe.Lq7TextArr) EXPECT_TRUE(SlotKeepsItsPlace(t.Text));
}

// In FirstCharacterDoesNotFit slot 0 has room for the two bytes but slot 1 has not, so slot 1 is
// named and both keep their text. With the selection {1, 0} the refusal names 1: slots are tried
// in the order selected, not by number.
INSTANTIATE_TEST_SUITE_P(
    Texts, EmptyTextTest,
    ::testing::Values(EmptyTextCase{"Empty", {{'a', 'b', 0, 0}}, {0}, "", 0},
                      // 中 is two bytes; a slot of 3 bytes has room for one.
                      EmptyTextCase{"FirstCharacterDoesNotFit", {{'a', 'b', 'c', 0, 0}, {'x', 0, 0}}, {0, 1}, "中", 1},
                      EmptyTextCase{"EmptyOverSeveralSlots", {{'a', 0, 0}, {'b', 'c', 0, 0}}, {1, 0}, "", 1},
                      EmptyTextCase{"OneSpaceIsAText", {{'a', 'b', 0, 0}}, {0}, " ", -1},
                      EmptyTextCase{"FitsEverySlot", {{'a', 'b', 'c', 0, 0}, {'x', 0, 0}}, {0, 1}, "A", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmptyText, TheRefusalNamesTheSlot) {
  // The number appears exactly as passed in, without adding one.
  EXPECT_EQ(EmptyTextRefusal(12), "编号 12 的文本不能为空：每条文本至少要保留一个字符，否则其后的所有文本都会错位。");
}

TEST(Title, TwentyLettersKeepNineteenAndOneNul) {
  TLq7Title t{};
  // The title field has 20 bytes and keeps a single NUL at the end, unlike a text slot, which
  // keeps two.
  StoreTitle(t, "ABCDEFGHIJKLMNOPQRST", false);
  EXPECT_EQ(Bytes(t.Title, t.Title + 20),
            (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 0}));
}

TEST(Title, TraditionalIsStoredInBig5AndSimplifiedInGb2312) {
  TLq7Title t{};
  StoreTitle(t, "中文", false);
  EXPECT_EQ(Bytes(t.Title, t.Title + 5), (Bytes{0xA4, 0xA4, 0xA4, 0xE5, 0}));
  // Read back with the opposite flag the title is still right, so the flag alone does not decide
  // how the bytes are decoded.
  EXPECT_EQ(TitleText(t, true), "中文");
  StoreTitle(t, "中文", true);
  EXPECT_EQ(Bytes(t.Title, t.Title + 5), (Bytes{0xD6, 0xD0, 0xCE, 0xC4, 0}));
  EXPECT_EQ(TitleText(t, false), "中文");
}

TEST(SavePath, FifteenBytesKeepFourteen) {
  ExeData exe;
  // The spaces at both ends are removed before the length is applied. The remaining 15 bytes are
  // cut to 14 in a field of 16, and the folder's 8 bytes to 6 in a field of 8, which leaves two
  // NULs in each.
  StoreSavePath(exe, " Vahn\\Tev07 Tc12 ", "Vahn\\Tev", kCp);
  EXPECT_EQ(Bytes(exe.Lq7SavePath.Path, exe.Lq7SavePath.Path + 16),
            (Bytes{'V', 'a', 'h', 'n', '\\', 'T', 'e', 'v', '0', '7', ' ', 'T', 'c', '1', 0, 0}));
  EXPECT_EQ(Bytes(exe.Lq7SaveDir.begin(), exe.Lq7SaveDir.end()), (Bytes{'V', 'a', 'h', 'n', '\\', 'T', 0, 0}));
  // Counts the bytes before any cut, so a caller can see that 15 is one more than the path can
  // keep.
  EXPECT_EQ(AnsiByteCount("Vahn\\Tev07 Tc12", kCp), 15);
}

TEST(Patches, NopFilledBlocksGetTheirCodeBack) {
  ExeData exe;
  exe.patchBytes[1] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x90};  // 0x0A078C
  exe.patchBytes[2] = {0x90, 0x90, 0x90, 0x90, 0x90, 0x91};  // not all NOPs: left alone
  // The result is the number of blocks restored. A block counts as removed code only if its whole
  // length is 0x90.
  EXPECT_EQ(RestorePatchBlocks(exe), 1);
  EXPECT_EQ(exe.patchBytes[1], (std::array<std::uint8_t, 6>{0x89, 0x86, 0x98, 0x00, 0x00, 0x00}));
  EXPECT_EQ(exe.patchBytes[2][5], 0x91);
}

TEST(Patches, SwitchesByTheirOwnLength) {
  ExeData exe;
  exe.patchBytes[0] = {0x83, 0xF8, 0x08, 0x77, 0x77, 0x77};  // 3-byte block, the rest is not compared
  exe.patchBytes[6] = {0x3D, 0x5F, 0x01, 0x00, 0x01};        // 游戏结束年: neither
  EXPECT_EQ(GetPatchState(exe, 0), PatchState::Off);
  SetPatch(exe, 0, true);
  // The switch writes the three bytes that belong to it; the 0x77 bytes behind them are not its
  // own and stay.
  EXPECT_EQ(exe.patchBytes[0], (std::array<std::uint8_t, 6>{0x90, 0x90, 0x90, 0x77, 0x77, 0x77}));
  EXPECT_EQ(GetPatchState(exe, 0), PatchState::On);
  EXPECT_EQ(GetPatchState(exe, 3), PatchState::Unknown);
  // A block that matches neither state is left as found, even when it is asked to be on, so
  // unknown code is not overwritten.
  SetPatch(exe, 3, true);
  EXPECT_EQ(exe.patchBytes[6], (std::array<std::uint8_t, 6>{0x3D, 0x5F, 0x01, 0x00, 0x01, 0x00}));
}

struct CopyCase {
  const char* name;
  Bytes source;
  Bytes target;
  Bytes expected;
};
class CopyTextsTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextsTest, NeverReadsBeyondTheSourceAndEndsInNul) {
  const CopyCase& c = GetParam();
  ExeData exe;
  exe.Lq7TextArr = {Slot(c.target)};
  ExeTextSource src;
  src.texts = {Slot(c.source)};
  // Number 5 exists in neither table and is passed over, so the result counts the one slot that
  // was really copied.
  EXPECT_EQ(CopyExeTexts(exe, src, {0, 5}, false, false), 1);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, c.expected);
  // The target keeps its own length whatever the source has, because a changed length would move
  // every text after it.
  EXPECT_EQ(exe.Lq7TextArr[0].Len, c.target.size());
}

// The room is the target's length less two. A source of 8 bytes gives abc to a target of 5, and a
// source of 2 bytes is filled up with NULs. In the last case two bytes are free, but a is followed
// by a double-byte character, so a stands alone.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CopyTextsTest,
    ::testing::Values(
        CopyCase{"SameSize", {'n', 'e', 'w', 0, 0}, {'o', 'l', 'd', 0, 0}, {'n', 'e', 'w', 0, 0}},
        CopyCase{"LongerSource", {'a', 'b', 'c', 'd', 'e', 'f', 0, 0}, {'o', 'l', 'd', 0, 0}, {'a', 'b', 'c', 0, 0}},
        CopyCase{"ShorterSource", {'a', 'b'}, {'o', 'l', 'd', 'e', 'r', 0, 0}, {'a', 'b', 0, 0, 0, 0, 0}},
        CopyCase{"SourceWithoutNul", {'a', 'b', 'c', 'd', 'e'}, {'o', 'l', 'd', 'x', 0}, {'a', 'b', 'c', 0, 0}},
        CopyCase{"HalfCharacterAtTheCut", {'a', 0xA4, 0xA4, 0, 0, 0}, {'o', 'l', 'd', 0}, {'a', 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyTexts, ASlotTheCopyWouldLeaveEmptyKeepsItsText) {
  ExeData exe;
  exe.Lq7TextArr = {Slot({'o', 0, 0})};
  ExeTextSource src;
  src.texts = {Slot({0xA4, 0xA4, 0, 0, 0})};  // one double-byte character; the target has room for one byte
  // Nothing fits, so the slot is skipped and not counted; storing an empty text here would shift
  // the numbers of the texts behind it.
  EXPECT_EQ(CopyExeTexts(exe, src, {0}, false, false), 0);
  EXPECT_EQ(exe.Lq7TextArr[0].Text, (Bytes{'o', 0, 0}));
}

TEST(CopyTexts, TitleAndSavePathOnlyWhenTicked) {
  ExeData exe;
  ExeTextSource src;
  src.title.Title[0] = 'T';
  src.savePath.Path[0] = 'P';
  // A value the source does not have, so that copying the save path can be shown to leave the
  // folder alone.
  exe.Lq7SaveDir[0] = 'D';
  (void)CopyExeTexts(exe, src, {}, true, false);
  EXPECT_EQ(exe.Lq7Title.Title[0], 'T');
  EXPECT_EQ(exe.Lq7SavePath.Path[0], 0);
  (void)CopyExeTexts(exe, src, {}, false, true);
  EXPECT_EQ(exe.Lq7SavePath.Path[0], 'P');
  EXPECT_EQ(exe.Lq7SaveDir[0], 'D');  // the folder is not copied
}

}  // namespace
}  // namespace corvane

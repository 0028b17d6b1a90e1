/*
 * Checks how edits made in a dialog reach game records. Typed text is turned into a number or an
 * encoded name, the new value is compared with the one the dialog showed, and a mark can force it
 * through. The tests on several records join these steps: ApplyOrder gives the indices, field
 * accessors read and write the members, and ApplyFields is told which record is the shown one. The
 * opened copy is the base of the comparison, so it has to be taken apart from the edited buffer.
 */
#include "core/RecordEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "core/GeneralFunctions.h"
#include "core/GeneralRecords.h"
#include "core/GlobalRecords.h"
#include "core/ScenarioRecords.h"

namespace corvane {
namespace {

constexpr CodePages kCp{950, 936};

// The new value wins if it is marked or differs from base, the value shown; otherwise current, the
// record's own value, stays. With new 3, base 3 and current 5 the result is 5, and a mark turns it
// into 3.
TEST(ApplyRule, FieldFollowsMarkThenComparisonWithTheShownValue) {
  struct Case {
    std::int64_t newValue, base, current;
    bool mark;
    std::int64_t expected;
  } cases[] = {
      {7, 3, 5, false, 7},  // changed: reaches every record
      {3, 3, 5, false, 5},  // not changed: each keeps its own
      {3, 3, 5, true, 3},   // marked, even when equal to the shown value
      {7, 3, 5, true, 7},  {-1, 3, 5, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyField(c.newValue, c.base, c.current, c.mark), c.expected)
        << c.newValue << " " << c.base << " " << c.current << " " << c.mark;
}

TEST(ApplyRule, TextComparesExactly) {
  EXPECT_EQ(ApplyText("岚", "川", "云", false), "岚");
  EXPECT_EQ(ApplyText("川", "川", "云", false), "云");
  EXPECT_EQ(ApplyText("川", "川", "云", true), "川");
  EXPECT_EQ(ApplyText("a", "A", "b", false), "a") << "case matters";
}

TEST(EditToValue, EmptyNumberRangeAndGarbage) {
  struct Case {
    const char* text;
    std::int64_t minimum, maximum;
    std::int64_t value;
    bool valid;
  } cases[] = {
      {"", 0, 255, -1, true},  // stored as 255 / 65535 by the field's width
      {"0", 0, 255, 0, true},
      {"255", 0, 255, 255, true},
      {"256", 0, 255, 42, false},
      {"-1", 0, 255, 42, false},
      {"70000", 0, 60000, 42, false},
      {"60000", 0, 60000, 60000, true},
      {"-32768", -32768, 32767, -32768, true},
      {"+12", 0, 255, 12, true},
      {"12a", 0, 255, 42, false},
      {"a", 0, 255, 42, false},
      {" 12", 0, 255, 42, false},
      {"1.5", 0, 255, 42, false},
      {"-", 0, 255, 42, false},
      {"+-3", -10, 10, 42, false},
      {"99999999999999999999", 0, -1, 42, false},  // not a 64-bit integer
      {"9999999999", 0, -1, 9999999999, true},     // a maximum below 0 bounds nothing
  };
  for (const Case& c : cases) {
    // 42 is the fallback: each invalid row expects it back beside valid = false. Empty text is
    // valid and gives -1 although the minimum is 0, so the range applies to typed numbers only.
    const EditValue v = EditToValue(c.text, 42, c.minimum, c.maximum);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.valid, c.valid) << c.text;
  }
}

TEST(EditToValue, UnsignedBoundsAlwaysHold) {
  struct Case {
    const char* text;
    std::uint32_t minimum, maximum;
    std::uint32_t value;
    bool valid;
  } cases[] = {
      {"", 0, 10, 4294967295u, true},
      {"4294967295", 0, 4294967295u, 4294967295u, true},
      {"4294967296", 0, 4294967295u, 7, false},
      {"-1", 0, 4294967295u, 7, false},
      {"5", 6, 10, 7, false},
      {"10", 6, 10, 10, true},
      {"x", 0, 10, 7, false},
  };
  for (const Case& c : cases) {
    // Here 7 is the fallback. Empty text gives 4294967295, the unsigned form of -1, even with a
    // maximum of 10, while a typed -1 is refused. 4294967296 is one past 32 bits and must be
    // refused as well, not wrapped to 0.
    const EditValueU v = EditToValueU(c.text, 7, c.minimum, c.maximum);
    EXPECT_EQ(v.value, c.value) << c.text;
    EXPECT_EQ(v.valid, c.valid) << c.text;
  }
}

TEST(FieldAccess, WritesTruncateToTheFieldsWidth) {
  // The same -1 goes into three members: it fills one byte as 255 and two bytes as 65535, while
  // Die is signed and gives -1 back.
  TLq7General g{};
  MemberField<&TLq7General::Loyal>().set(g, -1);
  MemberField<&TLq7General::Merit>().set(g, -1);
  MemberField<&TLq7General::Die>().set(g, -1);
  EXPECT_EQ(g.Loyal, 255);
  // The unary plus makes a plain integer value, so the macro gets a copy and not a reference to
  // the member.
  EXPECT_EQ(+g.Merit, 65535);
  EXPECT_EQ(+g.Die, -1);
  EXPECT_EQ(MemberField<&TLq7General::Die>().get(g), -1) << "years read back signed";
}

TEST(NameField, EncodedNameIsCutAtTheFieldWithoutSplittingACharacter) {
  struct Case {
    const char* text;
    std::size_t bytes;
  } cases[] = {
      {"岚川", 4},
      {"岚川演示关隘名称很长", 16},  // ten characters, twenty bytes: the first eight
      {"A岚川演示关隘名称", 15},     // 17 bytes: the eighth character does not fit whole
      {"ABCDEFGHIJKLMNOPQR", 16},
      {"", 0},
  };
  for (const Case& c : cases) {
    const Bytes name = EncodeNameField(c.text, 16, kCp);
    EXPECT_EQ(name.size(), c.bytes) << c.text;
    const Bytes whole = EncodeGameText(c.text, kCp);
    // The cut name must be a prefix of the full encoding, so shortening may drop characters at the
    // end but change nothing before them.
    EXPECT_TRUE(std::equal(name.begin(), name.end(), whole.begin())) << c.text;
  }
}

TEST(NameField, StoringClearsTheFieldAndNothingBeyond) {
  TLq7S_PassInfo pass{};
  // A fill that is neither zero nor part of the name shows which bytes the store touched.
  std::memset(&pass, 0xAB, sizeof pass);
  StoreNameField(pass.Name, EncodeNameField("岚川", 16, kCp));
  EXPECT_EQ(DecodeGameField(pass.Name, 15, kCp), "岚川");
  // 岚川 takes bytes 0 to 3; the rest of the field has to be zeroed, or old bytes would follow the
  // shorter name.
  for (std::size_t i = 4; i < 16; ++i) EXPECT_EQ(pass.Name[i], 0) << i;
  for (std::uint8_t b : pass.bArr) EXPECT_EQ(b, 0xAB);
}

TEST(ApplyRule, RecordsAreWrittenFromTheLastSelectedToTheFirst) {
  const std::array<int, 5> selected{4, 9, -1, 2, 60};
  // -1 and 60 fall outside 0..49 and are dropped; 4, 9, 2 are then reversed. The order is that of
  // the selection turned round, not a sort by index.
  EXPECT_EQ(ApplyOrder(selected, 50), (std::vector<int>{2, 9, 4}));
}

// Three items: the shown one (0) and two others. The buffer changes 武力 and
// 特技; only 武力 carries a mark.
TEST(ApplyRule, ShownRecordTakesTheBufferOthersOnlyWhatChanged) {
  // Each record gets values of its own, so a field copied by mistake from another record shows up
  // in the last loop.
  std::array<TLq7Items, 3> items{};
  for (int i = 0; i < 3; ++i) {
    items[i].lp2E = static_cast<std::uint8_t>(10 + i);
    items[i].lp2F = static_cast<std::uint8_t>(20 + i);
    items[i].lp2B = static_cast<std::uint16_t>(100 + i);
    items[i].CG = static_cast<std::uint8_t>(30 + i);
  }
  const TLq7Items opened = items[0];
  TLq7Items buffer = items[0];
  buffer.lp2E = 10;  // the shown value typed again: the mark carries it
  buffer.lp2B = 7;   // changed without a mark: carried by the comparison
  const std::array<MarkedField<TLq7Items>, 4> fields{{{MemberField<&TLq7Items::lp2E>(), true},
                                                      {MemberField<&TLq7Items::lp2B>(), false},
                                                      {MemberField<&TLq7Items::lp2F>(), false},
                                                      {MemberField<&TLq7Items::CG>(), false}}};
  // The indices come as 2, 1, 0, so the shown record is written last. Buffer and opened are
  // copies, so writing a record does not change what the next one is compared with.
  for (int i : ApplyOrder(std::array<int, 3>{0, 1, 2}, 3))
    ApplyFields<TLq7Items>(items[i], buffer, opened, fields, i == 0);
  for (int i = 0; i < 3; ++i) {
    // Records 1 and 2 held 11 and 12 here. The mark brings them to 10, although 10 equals the
    // shown value and the comparison alone would have left them.
    EXPECT_EQ(items[i].lp2E, 10) << i;
    EXPECT_EQ(+items[i].lp2B, 7) << i;
    EXPECT_EQ(items[i].lp2F, 20 + i) << i;
    EXPECT_EQ(items[i].CG, 30 + i) << i;
  }
}

// A value the dialog shows as 无 although it is not the 无 code (an item's
// special skill 1023 in a box whose 无 means 65535): the shown record takes
// the 无 code, the others keep their own values.
TEST(ApplyRule, ComparisonIsWithTheShownRecordAsTheDialogRenderedIt) {
  std::array<TLq7Items, 2> items{};
  items[0].lp2B = 1023;
  items[1].lp2B = 12;
  TLq7Items opened = items[0];
  // The opened copy is set to what the dialog displays, not to what the record holds. Compared
  // with the raw 1023, the untouched 65535 would count as an edit and overwrite the 12 of the
  // other record.
  opened.lp2B = 65535;
  const TLq7Items buffer = opened;
  const std::array<MarkedField<TLq7Items>, 1> fields{{{MemberField<&TLq7Items::lp2B>(), false}}};
  for (int i : ApplyOrder(std::array<int, 2>{0, 1}, 2))
    ApplyFields<TLq7Items>(items[i], buffer, opened, fields, i == 0);
  EXPECT_EQ(items[0].lp2B, 65535);
  EXPECT_EQ(+items[1].lp2B, 12);
}

TEST(ApplyRule, PackedSpecialSkillKeepsEachRecordsOtherBits) {
  // The skill number is spread over SEffect and two bits of b2, so no single member can stand for
  // it; a pair of functions does the reading and writing.
  const FieldAccess<TLq7General> skill{
      [](const TLq7General& g) -> std::int64_t { return SpecialSkillOf(g); },
      [](TLq7General& g, std::int64_t v) { SetSpecialSkill(g, static_cast<unsigned>(v)); }};
  std::array<TLq7General, 2> gens{};
  gens[0].b2 = 0x01;
  gens[1].b2 = 0xF2;
  SetSpecialSkill(gens[0], 10);
  SetSpecialSkill(gens[1], 20);
  const TLq7General opened = gens[0];
  TLq7General buffer = gens[0];
  // 300 = 1 * 256 + 44, so SEffect has to become 44 and bits 2 and 3 of b2 have to hold 1.
  SetSpecialSkill(buffer, 300);
  const std::array<MarkedField<TLq7General>, 1> fields{{{skill, false}}};
  for (int i : ApplyOrder(std::array<int, 2>{0, 1}, 2))
    ApplyFields<TLq7General>(gens[i], buffer, opened, fields, i == 0);
  for (const TLq7General& g : gens) {
    EXPECT_EQ(g.SEffect, 44);
    EXPECT_EQ((g.b2 >> 2) & 3, 1);
  }
  // 0x0C covers bits 2 and 3, the skill's share of b2. The bits outside it differ between the two
  // records and must not be carried from one to the other.
  EXPECT_EQ(gens[0].b2 & ~0x0C, 0x01);
  EXPECT_EQ(gens[1].b2 & ~0x0C, 0xF2);
}

TEST(ApplyRule, KeptNameKeepsItsBytes) {
  std::array<std::uint8_t, 16> shown{}, other{};
  shown.fill(0);
  other = {0xB4, 0x40, 0, 0x77, 0x77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // bytes after the NUL survive
  // The typed bytes stay the same in each case while the text passed beside them varies. The
  // marked row with 旧名 therefore expects 岚川: the text only decides whether to write, and the bytes
  // come from here.
  const Bytes typed = EncodeNameField("岚川", 16, kCp);
  struct Case {
    const char* newText;
    bool mark;
    bool otherRenamed;
  } cases[] = {{"旧名", false, false}, {"岚川", false, true}, {"旧名", true, true}};
  for (const Case& c : cases) {
    // A fresh copy for each case keeps an earlier rename from hiding a missing one.
    auto target = other;
    ApplyNameField(target, typed, c.newText, "旧名", c.mark, false);
    if (c.otherRenamed)
      EXPECT_EQ(DecodeGameField(target, 15, kCp), "岚川") << c.newText << c.mark;
    else
      EXPECT_EQ(target, other) << c.newText << c.mark;
  }
  // The shown record takes a changed name, but an unchanged text is never
  // written, even with its mark set (typed and typed back).
  auto kept = other;
  ApplyNameField(kept, typed, "旧名", "旧名", true, true);
  EXPECT_EQ(kept, other) << "unchanged text of the shown record";
  ApplyNameField(shown, typed, "岚川", "旧名", false, true);
  EXPECT_EQ(DecodeGameField(shown, 15, kCp), "岚川") << "changed text of the shown record";
}

}  // namespace
}  // namespace corvane

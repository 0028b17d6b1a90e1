/*
 * Checks functions that unpack, follow or copy parts of game records: a skill number split over
 * two bytes, two choices packed into one, full names, the colour a city gets through its corps and
 * force, and copies from save records to scenario records. The bit cases use plain values, the
 * colour test fills an empty model by hand, and names and copies start from demo models. Bytes a
 * function must leave alone are set beforehand and compared afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>

#include "core/GeneralFunctions.h"
#include "core/RecordFunctions.h"
#include "demo/DemoFiles.h"

namespace corvane {
namespace {

TEST(SpecialSkillId, WritesAndReadsBackThroughTheHighBitsOfB2) {
  struct Case {
    unsigned id;
    std::uint8_t sEffect, high;
    unsigned readBack;
  };
  // An id is high * 256 + sEffect, so 300 is 1 and 44. 5000 needs more than ten bits and is held
  // at 1023; cutting off the upper bits would give 904 instead.
  for (const Case c : {Case{0, 0, 0, 0}, Case{255, 255, 0, 255}, Case{300, 44, 1, 300}, Case{1022, 254, 3, 1022},
                       Case{1023, 255, 3, 1023}, Case{5000, 255, 3, 1023}}) {
    std::uint8_t sEffect = 7;
    std::uint8_t b2 = 0xF2;  // debate topic 2 and other bits set
    WriteSpecialSkillId(c.id, sEffect, b2);
    EXPECT_EQ(sEffect, c.sEffect) << c.id;
    EXPECT_EQ((b2 >> 2) & 3, c.high) << c.id;
    EXPECT_EQ(b2 & 0xF3, 0xF2) << "bits 0, 1 and 4..7 kept for " << c.id;
    EXPECT_EQ(ReadSpecialSkillId(sEffect, b2), c.readBack);
  }
}

TEST(StrategyByte, UnpacksAndPacksTheTwoChoices) {
  // The numbers fit a strategy in the low two bits with the strength above it: 13 = 3 * 4 + 1, 15
  // = 3 * 4 + 3 and 47 = 11 * 4 + 3.
  EXPECT_EQ(UnpackB5(13).strategy, 1);
  EXPECT_STREQ(kStrategyNames[UnpackB5(13).strategy], "地方统一");
  EXPECT_STREQ(kAiStrengthNames[UnpackB5(13).aiStrength], "极弱(-3)");
  const StrategyByte s = UnpackB5(15);
  EXPECT_STREQ(kStrategyNames[s.strategy], "维持现状");
  EXPECT_EQ(s.aiStrength, 3);
  EXPECT_EQ(PackB5(s.strategy, s.aiStrength), 15);
  EXPECT_EQ(UnpackB5(47).aiStrength, 11);
}

TEST(GeneralName, FourByteNamesWithoutNulAndIndexBeyondTheArray) {
  auto m = demo::MakeDemoModel(kKindScenario);
  const CodePages cp{950, 950};
  const std::span<const TLq7General> gens(m->Lq7General);
  EXPECT_EQ(GeneralFullName(gens, 849, 0, cp), "東嵐青遠");
  EXPECT_EQ(GeneralFullName(gens, 849, 1, cp), "川伷");
  EXPECT_EQ(GeneralFullName(gens, 849, 850, cp), "");
  // The second argument limits the index. Record 11 lies past the limit of 10 and gives an empty
  // name, although the model does have such a record.
  EXPECT_EQ(GeneralFullName(gens, 10, 11, cp), "");
}

TEST(CityColour, FollowsCityCorpsForceAndStopsAtMissingLinks) {
  auto m = std::make_unique<DataModel>();
  // 0 would be a valid corps number, so cities without a link need 255 here.
  for (auto& c : m->Lq7City) c.CorpsID = 255;
  m->Lq7City[0].CorpsID = 2;   // corps 2 -> force 3 -> colour 9
  m->Lq7City[1].CorpsID = 47;  // no such corps
  m->Lq7City[2].CorpsID = 4;   // corps 4 has no force
  m->Lq7City[3].CorpsID = 5;   // corps 5's force number is out of range
  m->Lq7Corps[2].PowID = 3;
  m->Lq7Corps[4].PowID = 255;
  m->Lq7Corps[5].PowID = 47;
  m->Lq7Power[3].Color = 9;
  m->Lq7CityPowerColor.PowerColor[42] = 0x5A;
  // Four of the 42 cities have a link that can be followed or fails on the way; a broken link at
  // any step has to end in 255, not in a read past a table.
  ComputeCityPowerColor(*m, kModeScenario);
  const auto& colours = m->Lq7CityPowerColor.PowerColor;
  EXPECT_EQ(colours[0], 9);
  EXPECT_EQ(colours[1], 255);
  EXPECT_EQ(colours[2], 255);
  EXPECT_EQ(colours[3], 255);
  EXPECT_EQ(colours[41], 255);
  EXPECT_EQ(colours[42], 0x5A) << "byte 42 belongs to the selection table";

  // The save tables form a second chain in the same model: city 0, corps 1, force 6, colour 4. The
  // result goes to a colour table of its own.
  m->Lq7CitySave[0].City.CorpsID = 1;
  m->Lq7CorpsSave[1].Corps.PowID = 6;
  m->Lq7PowerSave[6].Power.Color = 4;
  ComputeCityPowerColor(*m, kModeSave);
  EXPECT_EQ(m->Lq7CityPowerColorSave.PowerColor[0], 4);
}

TEST(SaveToScenario, CopiesTheSharedBytesAndKeepsTheTargetsOwn) {
  auto save = demo::MakeDemoModel(kKindSave);
  auto scen = demo::MakeDemoModel(kKindScenario);
  const TLq7GeneralSave& from = save->Lq7GeneralSave[20];
  TLq7General to = scen->Lq7General[20];
  // The target is copied before the call, since the bytes it keeps can be checked only against its
  // old state.
  const TLq7General before = to;
  SaveGeneralToScenario(from, to);
  const auto src = RecordBytes(from);
  const auto dst = RecordBytes(std::as_const(to));
  const auto old = RecordBytes(before);
  for (int i = 0; i < 152; ++i) {
    // These positions belong to the scenario record alone and keep the target's bytes; the others
    // come from the save record at the same offset.
    const bool kept = i == 4 || i == 9 || i == 14 || i == 50 || i == 52 || i >= 149;
    EXPECT_EQ(dst[i], kept ? old[i] : src[i]) << "byte " << i;
  }

  TLq7City city{};
  SaveCityToScenario(save->Lq7CitySave[3], city);
  // In a save record the city data starts two bytes in, so the comparison skips them.
  EXPECT_EQ(0, std::memcmp(&city, RecordBytes(save->Lq7CitySave[3]).data() + 2, sizeof city));

  TLq7Items item{};
  // A value set beforehand shows that the copy leaves this byte as it was.
  item.bNull1 = 0x33;
  SaveItemToScenario(save->Lq7ItemsSave[4], item);
  EXPECT_EQ(item.bNull1, 0x33);
  EXPECT_EQ(+item.HoldGeneral, +save->Lq7ItemsSave[4].HoldGeneral);

  TLq7Power force{};
  SavePowerToScenario(save->Lq7PowerSave[2], force);
  EXPECT_EQ(0, std::memcmp(&force, &save->Lq7PowerSave[2], sizeof force));
}

}  // namespace
}  // namespace corvane

// Whole files before and after each operation: the image the save command
// writes must differ from the one before exactly where the operation is meant
// to change bytes. The expected image is computed here from the game's file
// layout, written out as numbers, not from the program's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ops/GeneralSwap.h"
#include "ops/ItemPatch.h"
#include "ops/PowerMerge.h"
#include "tests/ops/OpsFixtures.h"

namespace corvane {
namespace {

using test::At16;
using test::kCp;

// Positions, sizes and counts are in bytes and records, so an expected image can be computed
// without the program's structs. Records of one table follow each other without gaps: field o of
// record i stands at start + i * size + o. Passes and ports share one record size and carry their
// corps in the first byte.
struct Layout {
  const char* name;
  Bytes (*make)();
  int mode;
  std::size_t generals, genAt, genSize;
  std::size_t items, itemsAt;  // 57-byte items
  std::size_t forcesAt, forceSize;
  std::size_t corpsAt, corpsSize;
  std::size_t citiesAt, citySize, cityCorps;  // cityCorps: offset of the corps byte
  std::size_t passesAt, portsAt, passSize;
  std::size_t colourAt;
  std::vector<std::size_t> genRefs;  // offsets of general references in a general record
  bool governors;                    // save cities start with their governor
};

// Layout::make takes no argument while MakeSaveFile needs one, hence these wrappers of one
// signature.
Bytes Scenario() { return demo::MakeScenarioFile(); }
Bytes PlainSave() { return demo::MakeSaveFile(false); }

// Must stay above kLayouts, which copies both vectors while it is initialised; variables of one
// source file are initialised in the order they are written. A position in the list also decides
// which of the two IDs the swap test plants in that field.
const std::vector<std::size_t> kScenarioGenRefs{75, 77, 79, 81, 83, 85, 87, 89, 91, 93, 63, 65, 67, 70, 72, 102};
// Offset 196 exists in the save alone: a scenario record ends after 152 bytes.
const std::vector<std::size_t> kSaveGenRefs{75, 77, 79, 81, 83, 85, 87, 89, 91, 93, 63, 65, 67, 70, 72, 102, 196};

// The numbers can be checked against each other. In the scenario 850 generals of 152 bytes from
// 17760 end at 146960, where the items start, and 47 forces of 72 bytes from 152660 end at 156044,
// where the corps start. Tables need not touch, though: the save's 1000 generals end at 500559,
// its items start at 520859.
const Layout kLayouts[] = {
    {"Scenario", Scenario, 0, 850, 17760, 152, 50, 146960, 152660, 72, 156044, 8, 156420, 81, 0, 159822, 160462, 64,
     475, kScenarioGenRefs, false},
    {"Save", PlainSave, 1, 1000, 297559, 203, 100, 520859, 526559, 213, 536570, 15, 537275, 107, 2, 541769, 542469, 70,
     225, kSaveGenRefs, true},
};

// Low byte first, as At16 reads it back: 300 (0x012C) is written as 2C 01.
void Put16(Bytes& image, std::size_t pos, std::uint16_t v) {
  image[pos] = static_cast<std::uint8_t>(v);
  image[pos + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Reads the value once and takes one branch at most, so an ID just turned from S into D is not
// turned back. With 41 and 46, a field of 41 becomes 46 and one of 46 becomes 41, while the empty
// 0xFFFF stays.
void SwapRef(Bytes& image, std::size_t pos, int s, int d) {
  const int v = At16(image, pos);
  if (v == s) Put16(image, pos, static_cast<std::uint16_t>(d));
  else if (v == d) Put16(image, pos, static_cast<std::uint16_t>(s));
}

// What a swap of S and D must make of `before`.
Bytes ExpectedSwap(const Layout& l, Bytes image, int s, int d) {
  std::swap_ranges(image.begin() + static_cast<std::ptrdiff_t>(l.genAt + s * l.genSize),
                   image.begin() + static_cast<std::ptrdiff_t>(l.genAt + (s + 1) * l.genSize),
                   image.begin() + static_cast<std::ptrdiff_t>(l.genAt + d * l.genSize));
  // Covers the two exchanged records as well, since they can name each other or themselves.
  for (std::size_t i = 0; i < l.generals; ++i)
    for (std::size_t off : l.genRefs) SwapRef(image, l.genAt + i * l.genSize + off, s, d);
  // Forces and corps both have 47 records, so one loop serves them. A force holds its ruler at 0
  // and its adviser at 2, a corps its leader at 2.
  for (std::size_t f = 0; f < 47; ++f) {
    SwapRef(image, l.forcesAt + f * l.forceSize, s, d);
    SwapRef(image, l.forcesAt + f * l.forceSize + 2, s, d);
    SwapRef(image, l.corpsAt + f * l.corpsSize + 2, s, d);
  }
  for (std::size_t k = 0; k < l.items; ++k) SwapRef(image, l.itemsAt + k * 57 + 53, s, d);
  if (l.governors)
    for (std::size_t c = 0; c < 42; ++c) SwapRef(image, l.citiesAt + c * l.citySize, s, d);
  return image;
}

// Recomputes all 42 entries by following city to corps to force to the colour byte at 53. It reads
// the image it is given, so corps and force changes must be in that image before the call.
void ExpectedColours(const Layout& l, Bytes& image) {
  for (std::size_t c = 0; c < 42; ++c) {
    const std::uint8_t corps = image[l.citiesAt + c * l.citySize + l.cityCorps];
    std::uint8_t colour = 0xFF;
    // The empty 0xFF is no index. Without the bound, here and for the force, the lookup would read
    // bytes of a later table; the entry stays 0xFF instead.
    if (corps < 47) {
      const std::uint8_t force = image[l.corpsAt + corps * l.corpsSize];
      if (force < 47) colour = image[l.forcesAt + force * l.forceSize + 53];
    }
    image[l.colourAt + c] = colour;
  }
}

std::size_t CountDifferences(const Bytes& a, const Bytes& b) { return test::Differences(a, b).size(); }

class WholeFile : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    // The tests pick the scenario's or the save's arrays by the layout's mode, so the loaded model
    // has to agree with it.
    m_ = test::LoadDemo(GetParam().make());
    ASSERT_EQ(m_->SecMode, GetParam().mode);
  }
  std::unique_ptr<DataModel> m_;
};

TEST_P(WholeFile, SwapChangesOnlyTheTwoRecordsAndTheReferencesAndTwiceRestoresTheFile) {
  const Layout& l = GetParam();
  constexpr int s = 41, d = 46;
  // References to both IDs in every kind of record, beside those of the demo file.
  auto gens = [&](int i) -> std::uint8_t* {
    return l.mode == 1 ? reinterpret_cast<std::uint8_t*>(&m_->Lq7GeneralSave[i])
                       : reinterpret_cast<std::uint8_t*>(&m_->Lq7General[i]);
  };
  // Field n gets a record of its own, 300 + n, with 46 for even n and 41 for odd n. A reference
  // the swap forgets then shows up as a difference at its own place.
  for (std::size_t n = 0; n < l.genRefs.size(); ++n) {
    const std::uint16_t v = n % 2 ? s : d;
    std::memcpy(gens(static_cast<int>(300 + n)) + l.genRefs[n], &v, 2);
  }
  std::uint16_t v = d;
  // After the swap this record stands at 46 and must name 41, which fails if the exchanged records
  // are left out of the repair.
  std::memcpy(gens(s) + 72, &v, 2);  // the person at S names D as sworn brother
  if (l.mode == 1) {
    m_->Lq7PowerSave[7].Power.Strategist = s;
    m_->Lq7CorpsSave[8].Corps.Leader = d;
    m_->Lq7ItemsSave[77].HoldGeneral = s;
    m_->Lq7CitySave[9].Governor = d;
  } else {
    m_->Lq7Power[7].Strategist = s;
    m_->Lq7Corps[8].Leader = d;
    m_->Lq7Items[47].HoldGeneral = s;
  }
  const Bytes before = test::SavedImage(*m_);

  std::vector<std::string> log;
  ASSERT_TRUE(SwapGenerals(*m_, log, s, d, kCp));
  const Bytes after = test::SavedImage(*m_);
  const Bytes expected = ExpectedSwap(l, before, s, d);
  // Asks for more than one record's worth of changed bytes (152 or 203), so that two nearly equal
  // records cannot let the test pass without showing much.
  EXPECT_GT(CountDifferences(before, expected), 2 * l.genSize / 2);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(CountDifferences(after, expected), 0u);

  // The swap is its own inverse: the same call again must give back the first image byte for byte.
  ASSERT_TRUE(SwapGenerals(*m_, log, s, d, kCp));
  EXPECT_EQ(test::SavedImage(*m_), before);
}

TEST_P(WholeFile, CitySwapChangesOnlyCitiesOfGeneralsTheTwoCitiesAndTheirColours) {
  const Layout& l = GetParam();
  for (const bool records : {false, true}) {
    SetUp();
    const Bytes before = test::SavedImage(*m_);
    constexpr int s = 3, d = 7;
    ASSERT_TRUE(SwapCityGenerals(*m_, s, d, records));
    Bytes expected = before;
    for (std::size_t i = 0; i < l.generals; ++i) {
      const std::size_t at = l.genAt + i * l.genSize + 96;
      const int city = At16(expected, at);
      // The home city alone selects a general, and both city and location are then set to the
      // other city, wherever the location pointed before.
      if (city == s || city == d) {
        Put16(expected, at, static_cast<std::uint16_t>(city == s ? d : s));
        Put16(expected, at + 2, static_cast<std::uint16_t>(city == s ? d : s));
      }
    }
    if (records) {
      std::swap_ranges(expected.begin() + static_cast<std::ptrdiff_t>(l.citiesAt + s * l.citySize),
                       expected.begin() + static_cast<std::ptrdiff_t>(l.citiesAt + (s + 1) * l.citySize),
                       expected.begin() + static_cast<std::ptrdiff_t>(l.citiesAt + d * l.citySize));
      // Exchanging the records moves their corps bytes, and the colours depend on those. Without
      // the records the colour table must stay as it was.
      ExpectedColours(l, expected);
    }
    EXPECT_GT(CountDifferences(before, expected), 0u);
    EXPECT_EQ(test::SavedImage(*m_), expected) << (records ? "with" : "without") << " the city records";
    ASSERT_TRUE(SwapCityGenerals(*m_, s, d, records));
    EXPECT_EQ(test::SavedImage(*m_), before);
  }
}

TEST_P(WholeFile, MergeChangesOnlyForcesCorpsMembersAndColours) {
  const Layout& l = GetParam();
  for (const bool oneCorps : {false, true}) {
    // A merge is not undone at the end of a round, so the second round needs the file loaded
    // afresh.
    SetUp();
    const Bytes before = test::SavedImage(*m_);
    constexpr int s = 2, d = 9;
    MergeForces(*m_, l.mode, d, std::vector<int>{s}, oneCorps);
    Bytes expected = before;
    // The source force loses its ruler and adviser; the other bytes of its record stay.
    Put16(expected, l.forcesAt + s * l.forceSize, 0xFFFF);
    Put16(expected, l.forcesAt + s * l.forceSize + 2, 0xFFFF);
    // Ownership is looked up in the image before the merge, so the answer does not depend on which
    // corps have already been rewritten in the expected one.
    const auto ofS = [&](std::uint8_t corps) {
      return corps < 47 && before[l.corpsAt + corps * l.corpsSize] == s;
    };
    if (oneCorps) {
      const int ruler = At16(before, l.forcesAt + d * l.forceSize);
      // The corps in which the target's ruler serves takes in the members: generals by byte 95,
      // cities, passes and ports by their corps byte.
      const std::uint8_t c = before[l.genAt + ruler * l.genSize + 95];
      std::vector<std::size_t> members;
      for (std::size_t i = 0; i < l.generals; ++i) members.push_back(l.genAt + i * l.genSize + 95);
      for (std::size_t k = 0; k < 42; ++k) members.push_back(l.citiesAt + k * l.citySize + l.cityCorps);
      for (std::size_t k = 0; k < 10; ++k) members.push_back(l.passesAt + k * l.passSize);
      for (std::size_t k = 0; k < 35; ++k) members.push_back(l.portsAt + k * l.passSize);
      for (std::size_t at : members)
        if (ofS(expected[at])) expected[at] = c;
      for (std::size_t k = 0; k < 47; ++k) {
        if (before[l.corpsAt + k * l.corpsSize] != s) continue;
        expected[l.corpsAt + k * l.corpsSize] = 0xFF;
        Put16(expected, l.corpsAt + k * l.corpsSize + 2, 0xFFFF);
      }
    } else {
      // Here the corps change owner from 2 to 9 and keep their leaders, so no member's corps byte
      // changes.
      for (std::size_t k = 0; k < 47; ++k)
        if (before[l.corpsAt + k * l.corpsSize] == s) expected[l.corpsAt + k * l.corpsSize] = d;
    }
    ExpectedColours(l, expected);
    // Clearing ruler and adviser accounts for 4 bytes at most; a fifth proves that corps, members
    // or colours changed too.
    EXPECT_GT(CountDifferences(before, expected), 4u);
    EXPECT_EQ(test::SavedImage(*m_), expected) << (oneCorps ? "one corps" : "moved corps");
  }
}

TEST_P(WholeFile, ReservedItemsChangeOnlyTheTypeBytesOfClosedSlots) {
  const Layout& l = GetParam();
  const std::span<TLq7Items> items = l.mode == 1 ? std::span<TLq7Items>(m_->Lq7ItemsSave) : std::span<TLq7Items>(m_->Lq7Items);
  for (int k : {42, 43, 47}) items[static_cast<std::size_t>(k)].aType = 0xFF;
  // Slot 1 is closed as well but must stay so, which is why the count below is 3 and not 4.
  items[1].aType = 0xFF;
  const Bytes before = test::SavedImage(*m_);
  EXPECT_EQ(OpenReservedItems(*m_), 3);
  Bytes expected = before;
  for (std::size_t k : {42u, 43u, 47u}) expected[l.itemsAt + k * 57 + 50] = 0;
  EXPECT_EQ(test::SavedImage(*m_), expected);
  EXPECT_EQ(CountDifferences(before, expected), 3u);
}

INSTANTIATE_TEST_SUITE_P(DemoFiles, WholeFile, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane

// Files assembled byte by byte from the game's published layout: the header,
// every section at its literal file position and a few fields at their
// literal offsets inside a record. Nothing here comes from the program's own
// position tables or demo writer, so a wrong position fails these tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/NameSources.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr CodePages kTraditional{950, 950};

void Put(Bytes& file, std::size_t at, std::initializer_list<int> bytes) {
  for (const int b : bytes) file.at(at++) = static_cast<std::uint8_t>(b);
}
void Put16(Bytes& file, std::size_t at, int value) { Put(file, at, {value & 0xFF, (value >> 8) & 0xFF}); }

Bytes Header(int kind) {
  Bytes h(36, 0);
  Put(h, 0, {0x00, 0x00, 0xFE, 0xFF});
  Put(h, 4, {kind, 0, 0, 0});
  const char* magic = "VAHN%TEV07";
  std::memcpy(h.data() + 8, magic, std::strlen(magic));
  return h;
}

// Every byte of a section carries a mark of the section (its number in the
// high nibble), so a section read from the wrong place shows.
void MarkSection(Bytes& file, std::size_t at, std::size_t length, int section) {
  for (std::size_t i = 0; i < length; ++i) file.at(at + i) = static_cast<std::uint8_t>(section << 4 | (i % 13));
}

template <class T>
std::uint8_t FirstByte(const T& record) {
  std::uint8_t b = 0;
  std::memcpy(&b, &record, 1);
  return b;
}

struct Section {
  const char* what;
  std::size_t position;
  std::size_t length;
};

// Scenario (kind 22) sections, positions in the file.
const std::vector<Section> kScenarioSections = {
    {"buildings", 16194, 1566}, {"generals", 17760, 129200}, {"items", 146960, 2850},
    {"forces", 152660, 3384},   {"corps", 156044, 376},       {"cities", 156420, 3402},
    {"passes", 159822, 640},    {"ports", 160462, 2240},      {"countries", 162702, 7308},
};

class HandBuiltScenario : public ::testing::Test {
 protected:
  HandBuiltScenario() : file(170010 + 5, 0xEE) {
    const Bytes h = Header(22);
    std::copy(h.begin(), h.end(), file.begin());
    for (std::size_t s = 0; s < kScenarioSections.size(); ++s)
      MarkSection(file, kScenarioSections[s].position, kScenarioSections[s].length, static_cast<int>(s) + 1);
    Put(file, 90, {7});           // SecID
    Put16(file, 91, 210);         // BenYear
    Put(file, 93, {3, 15});       // BenMonth, BenDay
    Put(file, 95, {0xB4, 0xFA, 0xB8, 0xD5, 0});  // SecName 測試
    Put16(file, 16184, 250);      // MaxYear
    Put(file, 475, {0x21});       // colour of city 0
    Put(file, 516, {0x22});       // colour of city 41
    Put16(file, 521, 0x0102);     // selection position 1: x
    Put16(file, 523, 0x0304);     //                       y
  }

  std::unique_ptr<DataModel> Load() {
    WriteBytes(dir / "Scen.lq7", file);
    auto m = std::make_unique<DataModel>();
    EXPECT_TRUE(ReadLq7Data(*m, dir / "Scen.lq7"));
    return m;
  }

  // General g's record starts at 17760 + 152 g; forces at 152660 + 72 f; corps at 156044 + 8 c.
  static std::size_t General(int g) { return 17760 + 152 * static_cast<std::size_t>(g); }
  static std::size_t Force(int f) { return 152660 + 72 * static_cast<std::size_t>(f); }
  static std::size_t Corps(int c) { return 156044 + 8 * static_cast<std::size_t>(c); }

  TempDir dir;
  Bytes file;
};

TEST_F(HandBuiltScenario, EverySectionAndGlobalFieldIsReadFromItsPosition) {
  Put(file, General(3) + 104, {77});       // Loyal
  Put16(file, General(3) + 105, 12345);    // Merit
  Put16(file, General(3) + 96, 40);        // TheCity
  Put(file, General(3) + 124, {0x2C});     // SEffect
  auto m = Load();
  EXPECT_EQ(m->SecMode, 0);
  EXPECT_EQ(m->Lq7Global.SecID, 7);
  EXPECT_EQ(+m->Lq7Global.BenYear, 210);
  EXPECT_EQ(m->Lq7Global.BenMonth, 3);
  EXPECT_EQ(m->Lq7Global.BenDay, 15);
  EXPECT_EQ(m->Lq7Global.MaxYear, 250);
  EXPECT_EQ(DecodeGameField(m->Lq7Global.SecName, 16, kTraditional), "測試");
  EXPECT_EQ(m->Lq7CityPowerColor.PowerColor[0], 0x21);
  EXPECT_EQ(m->Lq7CityPowerColor.PowerColor[41], 0x22);
  EXPECT_EQ(m->Lq7SecSel[1].x, 0x0102);
  EXPECT_EQ(m->Lq7SecSel[1].y, 0x0304);

  const TLq7General g = m->Lq7General[3];
  EXPECT_EQ(+g.Loyal, 77);
  EXPECT_EQ(+g.Merit, 12345);
  EXPECT_EQ(+g.TheCity, 40);
  EXPECT_EQ(+g.SEffect, 0x2C);

  // The first byte of record 0 and the last byte of the last record of each section.
  EXPECT_EQ(FirstByte(m->Lq7Building[0]), 0x10);
  EXPECT_EQ(FirstByte(m->Lq7General[0]), 0x20);
  EXPECT_EQ(FirstByte(m->Lq7Items[0]), 0x30);
  EXPECT_EQ(FirstByte(m->Lq7Power[0]), 0x40);
  EXPECT_EQ(FirstByte(m->Lq7Corps[0]), 0x50);
  EXPECT_EQ(FirstByte(m->Lq7City[0]), 0x60);
  EXPECT_EQ(FirstByte(m->Lq7Pass[0]), 0x70);
  EXPECT_EQ(FirstByte(m->Lq7Port[0]), 0x80);
  EXPECT_EQ(FirstByte(m->Lq7Country[0]), 0x90);
  std::uint8_t lastCountryByte = 0;
  std::memcpy(&lastCountryByte, reinterpret_cast<const std::uint8_t*>(&m->Lq7Country[83]) + 86, 1);
  EXPECT_EQ(lastCountryByte, 0x90 | (7307 % 13));
}

TEST_F(HandBuiltScenario, SavingChangesOnlyTheEditedBytes) {
  auto m = Load();
  TLq7General g = m->Lq7General[3];
  g.Loyal = 99;
  m->Lq7General[3] = g;
  ASSERT_TRUE(WriteLq7Data(*m, dir / "Out.lq7"));
  Bytes expected = file;
  Put(expected, General(3) + 104, {99});
  EXPECT_EQ(ReadBytes(dir / "Out.lq7"), expected);
}

// 势力 goes general -> corps -> force -> ruler; 军团 shows the corps leader.
// Three different ids keep a wrong hop from passing by chance.
TEST_F(HandBuiltScenario, ForceColumnFollowsCorpsForceAndRuler) {
  auto putName = [this](int g, std::initializer_list<int> surname, std::initializer_list<int> name) {
    Bytes zero(15, 0);
    std::copy(zero.begin(), zero.end(), file.begin() + static_cast<std::ptrdiff_t>(General(g)));
    Put(file, General(g), surname);
    Put(file, General(g) + 5, name);
  };
  putName(3, {0xA5, 0xD2}, {0xA4, 0x41});  // 甲乙 (the general)
  putName(4, {0xA4, 0xFD}, {0xA5, 0x7C});  // 王四 (corps leader)
  putName(6, {0xA7, 0xF5}, {0xA4, 0xBB});  // 李六 (ruler)
  Put(file, General(3) + 95, {2});        // CorpsID 2
  Put(file, General(7) + 95, {255});      // no corps
  Put(file, General(8) + 95, {9});        // corps 9, whose force is 47
  Put(file, Corps(2), {5});               // corps 2 belongs to force 5
  Put16(file, Corps(2) + 2, 4);           // led by general 4
  Put(file, Corps(9), {47});
  Put16(file, Corps(9) + 2, 4);
  Put16(file, Force(5), 6);               // force 5's ruler is general 6
  auto m = Load();
  NameSources names = DefaultNameSources(kTraditional);
  const ListTable t = GenToLst(*m, names);
  ASSERT_EQ(t.columns.at(3).caption, "势力");
  ASSERT_EQ(t.columns.at(4).caption, "军团");
  EXPECT_EQ(t.rows.at(3).subItems.at(0), "甲乙");
  EXPECT_EQ(t.rows.at(3).subItems.at(2), "李六");
  EXPECT_EQ(t.rows.at(3).subItems.at(3), "王四");
  EXPECT_EQ(t.rows.at(7).subItems.at(2), "");
  EXPECT_EQ(t.rows.at(7).subItems.at(3), "");
  EXPECT_EQ(t.rows.at(8).subItems.at(2), "") << "a force number of 47 shows no force";
  EXPECT_EQ(t.rows.at(8).subItems.at(3), "王四");
}

// A plain save (kind 26, zpTag 0): the body follows the prefix directly.
TEST(HandBuiltSave, PlainSaveSectionsAreReadFromTheirPositions) {
  const std::vector<Section> sections = {
      {"buildings", 2647, 1566},     {"generals", 297559, 203000}, {"items", 520859, 5700},
      {"forces", 526559, 10011},     {"corps", 536570, 705},       {"cities", 537275, 4494},
      {"passes", 541769, 700},       {"ports", 542469, 2450},      {"countries", 544919, 7308},
      {"biographies", 650227, 87450}, {"descriptions", 737677, 12985},
  };
  Bytes file(737677 + 12985, 0xEE);
  const Bytes h = Header(26);
  std::copy(h.begin(), h.end(), file.begin());
  for (std::size_t s = 0; s < sections.size(); ++s)
    MarkSection(file, sections[s].position, sections[s].length, static_cast<int>(s) + 1);
  Put16(file, 103, 230);                        // BenYear
  Put16(file, 436, 280);                        // MaxYear
  Put(file, 225, {0x31});                       // colour of city 0
  Put16(file, 271, 0x0506);                     // selection position 1: x
  Put(file, 297559 + 203 * 999 + 104, {55});   // general 999: Loyal
  TempDir dir;
  WriteBytes(dir / "Save.lq7", file);
  auto m = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*m, dir / "Save.lq7"));
  EXPECT_EQ(m->SecMode, 1);
  EXPECT_EQ(+m->Lq7Global.BenYear, 230);
  EXPECT_EQ(m->Lq7Global.MaxYear, 280);
  EXPECT_EQ(m->Lq7CityPowerColorSave.PowerColor[0], 0x31);
  EXPECT_EQ(m->Lq7SecSel[1].x, 0x0506);
  EXPECT_EQ(m->Lq7GeneralSave[999].Loyal, 55);
  EXPECT_EQ(FirstByte(m->Lq7BuildingSave[0]), 0x10);
  EXPECT_EQ(FirstByte(m->Lq7GeneralSave[0]), 0x20);
  EXPECT_EQ(FirstByte(m->Lq7ItemsSave[0]), 0x30);
  EXPECT_EQ(FirstByte(m->Lq7PowerSave[0]), 0x40);
  EXPECT_EQ(FirstByte(m->Lq7CorpsSave[0]), 0x50);
  EXPECT_EQ(FirstByte(m->Lq7CitySave[0]), 0x60);
  EXPECT_EQ(FirstByte(m->Lq7PassSave[0]), 0x70);
  EXPECT_EQ(FirstByte(m->Lq7PortSave[0]), 0x80);
  EXPECT_EQ(FirstByte(m->Lq7CountrySave[0]), 0x90);
  EXPECT_EQ(FirstByte(m->Lq7GenInfoSave[0]), 0xA0);
  EXPECT_EQ(FirstByte(m->Lq7ItemInfoSave[0]), 0xB0);
  ASSERT_TRUE(WriteLq7Data(*m, dir / "Out.lq7"));
  EXPECT_EQ(ReadBytes(dir / "Out.lq7"), file);
}

}  // namespace
}  // namespace corvane

/*
 * Checks how chosen base tables are written as an XML package, put back to their defaults, and
 * where those defaults are found. In a package the executable's present bytes become the
 * EnableCode and the defaults the DisableCode. Reading a package for defaults therefore takes the
 * DisableCode. A BaseChoice is five flags in table order, the fourth for the city move table and
 * the fifth for the ascription table. Both writing and restoring need defaults for each chosen
 * table and throw without them.
 */
#include <gtest/gtest.h>

#include "core/DataModel.h"
#include "exe/BasePackage.h"
#include "tests/exe/ExeFixtures.h"

namespace corvane {
namespace {

using test::TempDir;

// Gives every table its full size in one repeated byte, so a test can tell by the value alone that
// a byte came from the defaults.
BaseDefaults AllDefaults(std::uint8_t fill) {
  BaseDefaults d;
  d.source = "test";
  for (int t = 0; t < kBaseTableCount; ++t)
    d.tables[static_cast<std::size_t>(t)] = Bytes(kBaseTables[static_cast<std::size_t>(t)].size, fill);
  return d;
}

// Joins with single spaces and none at the ends, as the package writes its bytes: Pairs(3, "0C")
// is "0C 0C 0C".
std::string Pairs(int count, const char* pair) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::string(i ? " " : "") + pair;
  return s;
}

TEST(BasePackage, OnlyAscriptionGivesExactlyOneCodeBlock) {
  ExeData exe;
  for (auto& a : exe.Lq7CityAscription) a.CityID = 0x0C;
  const BaseChoice only{false, false, false, false, true};
  const std::string text = BasePackageText(exe, AllDefaults(0xFF), only);
  // The whole text is compared, so line ends, tabs (even the one after the closing Code tag) and
  // the length remark are part of the format. A change to any of them must be made here too.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n"
      "<CustomModifyPackage>\r\n"
      "\t<PackageName>据点相邻关系</PackageName>\r\n"
      "\t<PackageAuthor>据点相邻关系</PackageAuthor>\r\n"
      "\t<PackageDiscription>据点相邻关系</PackageDiscription>\r\n"
      "\t<CustomModifyItems>\r\n"
      "\t\t<CustomModifyItem>\r\n"
      "\t\t\t<Caption>据点相邻</Caption>\r\n"
      "\t\t\t<Enabled>true</Enabled>\r\n"
      "\t\t\t<Codes>\r\n"
      "\t\t\t\t<Code>\r\n"
      "\t\t\t\t\t<Description>据点归属</Description>\r\n"
      "\t\t\t\t\t<Address>0079C2B0</Address><!--长度:87-->\r\n"
      "\t\t\t\t\t<EnableCode>" +
      Pairs(87, "0C") +
      "</EnableCode>\r\n"
      "\t\t\t\t\t<DisableCode>" +
      Pairs(87, "FF") +
      "</DisableCode>\r\n"
      "\t\t\t\t</Code>\t\r\n"
      "\t\t\t</Codes>\r\n"
      "\t\t</CustomModifyItem>\r\n"
      "\t</CustomModifyItems>\r\n"
      "</CustomModifyPackage>\r\n";
  EXPECT_EQ(text, expected);
}

// The two code pages differ on purpose: the text must come out in the second, 936, since the same
// characters would have other bytes in 950.
TEST(BasePackage, FileIsInTheSystemCodePage) {
  ExeData exe;
  const Bytes file = MakeBasePackage(exe, AllDefaults(0), {false, false, false, true, false}, CodePages{950, 936});
  const std::string s(file.begin(), file.end());
  EXPECT_NE(s.find("<Address>0079B830</Address>"), std::string::npos);
  // 城市移动回合 in GB2312.
  EXPECT_NE(s.find("\xB3\xC7\xCA\xD0\xD2\xC6\xB6\xAF\xBB\xD8\xBA\xCF"), std::string::npos);
}

TEST(BasePackage, RefusedWithoutDefaultsForAChosenTable) {
  ExeData exe;
  EXPECT_THROW((void)BasePackageText(exe, BaseDefaults{}, {true, false, false, false, false}), std::runtime_error);
}

// Three tables are marked with 9 and just the move table is chosen, so the other two must keep
// their 9.
TEST(BaseRestore, OnlyTheChosenTableChanges) {
  ExeData exe;
  exe.Lq7CityMove[0].lpArr[0] = 9;
  exe.Lq7CityAscription[0].CityID = 9;
  exe.Lq7CityNear[0].CityNear[0].base = 9;
  RestoreBaseTables(exe, AllDefaults(0x11), {false, false, false, true, false});
  EXPECT_EQ(exe.Lq7CityMove[0].lpArr[0], 0x11);
  // The last entry of 42 by 42 shows that all 1764 bytes were restored, not just the start.
  EXPECT_EQ(exe.Lq7CityMove[41].lpArr[41], 0x11);
  EXPECT_EQ(exe.Lq7CityAscription[0].CityID, 9);
  EXPECT_EQ(exe.Lq7CityNear[0].CityNear[0].base, 9);
  // A package right after the restore undoes nothing for that table.
  const std::string text = BasePackageText(exe, AllDefaults(0x11), {false, false, false, true, false});
  EXPECT_NE(text.find("<EnableCode>" + Pairs(1764, "11") + "</EnableCode>"), std::string::npos);
  EXPECT_NE(text.find("<DisableCode>" + Pairs(1764, "11") + "</DisableCode>"), std::string::npos);
}

// The move table has defaults and comes before the ascription table, which has none. Its 9 must
// survive, so the check for missing defaults has to be complete before the first byte is written.
TEST(BaseRestore, RefusedWhenAChosenTableHasNoDefaultsAndNothingChanges) {
  ExeData exe;
  exe.Lq7CityMove[0].lpArr[0] = 9;
  BaseDefaults d = AllDefaults(0x11);
  d.tables[kBaseAscription].reset();
  EXPECT_THROW(RestoreBaseTables(exe, d, {false, false, false, true, true}), std::runtime_error);
  EXPECT_EQ(exe.Lq7CityMove[0].lpArr[0], 9);
}

// Each source gets its own byte, so the value found tells where it came from: 0x21 the store, 0x22
// the backup, 0x24 the package. They are added from the weakest to the strongest, and each new one
// must win.
TEST(BaseDefaultsSource, PackageThenBackupThenFirstReadStore) {
  TempDir dir;
  const auto exeFile = dir / "tev07pk.exe";
  test::ExeFile f(exeFile, 6'000'000);
  // File offset 0x39C2B0 is the ascription table, which packages give as address 0079C2B0, that is
  // 0x400000 higher.
  f.Put(0x39C2B0, {0x21});
  auto exe = LoadExe(exeFile);
  ASSERT_TRUE(exe);
  EXPECT_FALSE(FindBaseDefaults(exeFile, dir / "store", std::nullopt).any());

  EXPECT_TRUE(StoreFirstReadTables(dir / "store", *exe));
  // If the second call stored again, 0x55 would replace the 0x21 expected below.
  exe->Lq7CityAscription[0].CityID = 0x55;
  EXPECT_FALSE(StoreFirstReadTables(dir / "store", *exe));  // the first read stays
  BaseDefaults d = FindBaseDefaults(exeFile, dir / "store", std::nullopt);
  ASSERT_TRUE(d.has(kBaseAscription));
  EXPECT_EQ((*d.tables[kBaseAscription])[0], 0x21);

  // The backup is found by name: the executable's full file name with .bak added, in the same
  // folder.
  test::ExeFile bak(dir / "tev07pk.exe.bak", 6'000'000);
  bak.Put(0x39C2B0, {0x22});
  d = FindBaseDefaults(exeFile, dir / "store", std::nullopt);
  EXPECT_EQ((*d.tables[kBaseAscription])[0], 0x22);

  exe->Lq7CityAscription[0].CityID = 0x23;
  // The package holds 0x23 as EnableCode and 0x24 as DisableCode; getting 0x24 back proves which
  // of the two counts as the default.
  const Bytes package = MakeBasePackage(*exe, AllDefaults(0x24), {false, false, false, false, true}, CodePages{});
  test::WriteBytes(dir / "p.morvcm", package);
  d = FindBaseDefaults(exeFile, dir / "store", dir / "p.morvcm");
  // A named package stands alone: a table it lacks is not filled in from the backup or the store.
  EXPECT_FALSE(d.has(kBaseNear));
  EXPECT_EQ(*d.tables[kBaseAscription], Bytes(87, 0x24));
}

// A DisableCode without an EnableCode is enough for reading defaults. The name passed with the
// bytes serves for messages, so an error must contain it.
TEST(BaseDefaultsSource, APackageInMemoryIsReadAsItsFile) {
  std::string text = "<CustomModifyPackage><Code><Address>0079C2B0</Address><DisableCode>";
  for (int i = 0; i < 87; ++i) text += i ? " 2A" : "2A";
  text += "</DisableCode></Code></CustomModifyPackage>";
  const BaseDefaults d =
      ReadPackageDefaults(ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "mem.morvcm");
  EXPECT_EQ(*d.tables[kBaseAscription], Bytes(87, 0x2A));
  EXPECT_FALSE(d.has(kBaseNear));
  const std::string bad = "<Other/>";
  try {
    (void)ReadPackageDefaults(ByteView(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()), "mem.morvcm");
    ADD_FAILURE() << "a document of another kind was read";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("mem.morvcm"), std::string::npos) << e.what();
  }
}

TEST(BaseDefaultsSource, MalformedPackagesAreRefused) {
  TempDir dir;
  // One case each for text that is not XML, a foreign root element, a digit that is not
  // hexadecimal and a Code without an Address.
  const std::pair<const char*, std::string> cases[] = {
      {"notxml.morvcm", "this is not xml <"},
      {"otherroot.morvcm", "<?xml version=\"1.0\"?><Other/>"},
      {"badhex.morvcm",
       "<CustomModifyPackage><Code><Address>0079C2B0</Address><DisableCode>0G</DisableCode></Code></"
       "CustomModifyPackage>"},
      {"noaddress.morvcm", "<CustomModifyPackage><Code><DisableCode>00</DisableCode></Code></CustomModifyPackage>"},
  };
  for (const auto& [name, text] : cases) {
    test::WriteBytes(dir / name, Bytes(text.begin(), text.end()));
    EXPECT_THROW((void)ReadPackageDefaults(dir / name), std::runtime_error) << name;
  }
}

}  // namespace
}  // namespace corvane

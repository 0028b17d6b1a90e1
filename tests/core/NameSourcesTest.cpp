/*
 * Checks where the shown names come from: fixed tables, built-in defaults, a global scenario file
 * and a MORV configuration. The file tests start from DefaultNameSources, write a file into a
 * temporary folder, load it and compare the lists. LoadCity reports through its return value and
 * may still fill up the city list, while LoadMorv throws DataFileError and keeps whatever it had
 * stored by then. City names share one list indexed by base number, with cities first, then
 * passes, ports and numeric fillers.
 */
#include "core/NameSources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/NameTables.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

using test::TempDir;
using test::WriteBytes;

constexpr CodePages kSimplified{950, 936};

// ---------------------------------------------------------------- name tables

struct TableCase {
  unsigned value;
  std::span<const char* const> table;
  const char* shown;
};

// An index inside the table gives its entry. Outside it, 255 and 65535 count as empty values and
// show nothing, and other numbers show as digits. The neighbours 254, 256 and 65534 make sure that
// only the two exact values are blank.
TEST(NameTables, TableNameShowsEntryEmptyValueOrNumber) {
  const TableCase cases[] = {
      {0, kSexNames, "男"},
      {1, kSexNames, "女"},
      {2, kSexNames, "2"},  // just beyond the table
      {254, kSexNames, "254"},
      {255, kSexNames, ""},
      {256, kSexNames, "256"},
      {65535, kSexNames, ""},
      {65534, kSexNames, "65534"},
      {8, kGrowthTypeNames, "类型8"},
      {9, kGrowthTypeNames, "9"},
      {6, kVoiceNames, "声音6"},
      {7, kVoiceNames, "声音7"},
      {5, kToneNames, "口调5"},
      {7, kToneNames, "口调7"},
      {15, kToneNames, "普通2"},
      {80, kOfficeNames, "无"},
      {81, kOfficeNames, "81"},
      {7, kItemTypeNames, "铜雀"},
      {2, kItemStateNames, "破坏"},
      {11, kStateNames, "南中"},
      {5, kHorseNames, "大宛马"},
      {5, kRightWeaponNames, "扇"},
  };
  for (const TableCase& c : cases) EXPECT_EQ(TableName(c.value, c.table), c.shown) << "value " << c.value;
}

// A table declared longer than its initializer list ends in null entries.
TEST(NameTables, EveryEntryIsAText) {
  const std::span<const char* const> tables[] = {
      kSexNames,         kDeathCauseNames,  kStatusNames,         kGrowthTypeNames,  kStateNames,
      kDebateTopicNames, kRighteousnessNames, kAmbitionNames,     kAppointmentNames, kCharacterNames,
      kVoiceNames,       kToneNames,        kHanAttitudeNames,    kLocalAttachmentNames, kRightWeaponNames,
      kHorseNames,       kOfficeNames,      kItemTypeNames,       kItemStateNames};
  // The pointer is tested before it is dereferenced, so a null entry fails the expectation instead
  // of crashing the run.
  for (std::size_t t = 0; t < std::size(tables); ++t)
    for (std::size_t i = 0; i < tables[t].size(); ++i)
      EXPECT_TRUE(tables[t][i] && *tables[t][i]) << "table " << t << " entry " << i;
}

// ------------------------------------------------------------------ defaults

TEST(DefaultNames, CityNameListHasBasesThenFillers) {
  const std::vector<std::string> names = DefaultCityNames();
  ASSERT_EQ(names.size(), kCityNameCount);
  // The ids sit on the borders of the groups: cities 0 to 41, passes 42 to 51, ports 52 to 86,
  // then fillers that show their own number up to 92. A group that is one entry too long or too
  // short shifts the names after it and fails here.
  const std::map<std::size_t, std::string> expected{
      {0, "襄平"},   {41, "云南"},   {42, "壶关"}, {51, "绵竹关"},
      {52, "安平港"}, {86, "巫县港"}, {87, "87"},   {92, "92"}};
  for (const auto& [id, name] : expected) EXPECT_EQ(names[id], name) << "base " << id;
}

TEST(DefaultNames, SpecialSkillTable) {
  const std::vector<TSEffectData> skills = DefaultSpecialSkills();
  ASSERT_EQ(skills.size(), kSpecialSkillCount);
  // ASSERT stops at the first bad entry, since the later checks use the id as an index and rely on
  // position and ID being equal.
  for (std::size_t id = 0; id < skills.size(); ++id) {
    ASSERT_EQ(skills[id].ID, id);
    ASSERT_EQ(skills[id].Level, 0);
  }
  struct Case {
    std::size_t id;
    const char* name;
    const char* text;
    const char* effect;
  };
  // For the named skills checked here the effect text is the id, a hyphen and the name, as in
  // 97-风水. From 150 on the name is 特技 followed by the id, and the effect is empty.
  const Case cases[] = {
      {0, "飞将", "", "0-飞将"},
      {1, "遁走", "於陆上时不考虑ＺＯＣ", "1-遁走"},
      {2, "强行", "", "2-强行"},
      {97, "风水", "所属都市不容易出现蝗灾、瘟疫", "97-风水"},
      {99, "内助", "", "99-内助"},
      {100, "保留", "保留", "100-保留"},
      {114, "保留", "保留", "114-保留"},
      {115, "清野", "", "115-清野"},
      {148, "军魂", "统率光环带来的各种加成效果翻倍", "148-军魂"},
      {149, "武干", "", "149-武干"},
      {150, "特技150", "", ""},
      {1022, "特技1022", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(skills[c.id].Name, c.name);
    EXPECT_EQ(skills[c.id].Text, c.text);
    EXPECT_EQ(skills[c.id].SEffectZH, c.effect);
  }
  for (std::size_t id = 100; id <= 114; ++id) EXPECT_EQ(skills[id].Name, "保留") << id;
}

TEST(DefaultNames, AptitudeGrades) {
  // Index 3 is the plain Ｓ, and the percentage grades fill 4 to 13 in ten steps, so index 13 is
  // +100%. The two special grades come after them.
  const auto names = DefaultArmLvNames();
  EXPECT_EQ(names[0], "Ｃ");
  EXPECT_EQ(names[3], "Ｓ");
  EXPECT_EQ(names[4], "Ｓ+10%");
  EXPECT_EQ(names[13], "Ｓ+100%");
  EXPECT_EQ(names[14], "神");
  EXPECT_EQ(names[15], "圣");
}

TEST(DefaultNames, NameSourcesCarryDefaultsAndCodePages) {
  const NameSources names = DefaultNameSources(CodePages{950, 950});
  EXPECT_EQ(names.cp.system, 950);
  EXPECT_EQ(names.CityNames, DefaultCityNames());
  EXPECT_EQ(names.SEffects.size(), kSpecialSkillCount);
  EXPECT_EQ(names.ArmLvNames, DefaultArmLvNames());
  EXPECT_TRUE(names.GenNameList.empty());
}

TEST(CityChooser, CitiesWithFullWidthColonThenNone) {
  NameSources names = DefaultNameSources(kSimplified);
  // A changed name shows that the entries are built from the list passed in, not from the
  // defaults.
  names.CityNames[5] = "新名";
  const std::vector<std::string> entries = CityChooserEntries(names);
  // 42 cities plus the closing none entry. Passes and ports are in CityNames too but are not
  // offered here.
  ASSERT_EQ(entries.size(), 43u);
  EXPECT_EQ(entries[0], "0：襄平");
  EXPECT_EQ(entries[5], "5：新名");
  EXPECT_EQ(entries[41], "41：云南");
  EXPECT_EQ(entries[42], "无");
}

// ------------------------------------------------------------------ LoadCity

constexpr std::size_t kCityTablePos = 90;
// The city table holds 42 records of 25 bytes, 1050 in all, so the passes start right behind it.
constexpr std::size_t kPassTablePos = 90 + 1050;
// Ten pass records of 26 bytes add 260 to the 1050, which gives 1310.
constexpr std::size_t kPortTablePos = 90 + 1310;

TEST(LoadCity, BuildsListFromGlobalScenario) {
  TempDir dir;
  WriteBytes(dir / "Scenario.lq7", demo::MakeGlobalScenarioFile());
  NameSources names = DefaultNameSources(kSimplified);
  names.CityNames = {"旧", "列表"};  // replaced, not extended

  // Zero means the names were taken from the file; the tests below get -1 when they were not.
  ASSERT_EQ(LoadCity(names, dir / "Scenario.lq7"), 0);
  ASSERT_EQ(names.CityNames.size(), kCityNameCount);
  // A nameless base shows its index within its own table, not its base number: the third pass is
  // base 42 + 2 = 44 but shows 2. The fillers from 87 on are not in the file and must still be
  // there after the load.
  const std::map<std::size_t, std::string> expected{
      {0, "岚川演示城市十六"},  // sixteen bytes without a NUL: read whole
      {1, "北平"},
      {41, "云南"},
      {42, "壶关"},
      {44, "2"},  // the third pass has no name: its index among the passes
      {51, "绵竹关"},
      {52, "演示港00"},
      {86, "演示港34"},
      {87, "87"},
      {92, "92"}};
  for (const auto& [id, name] : expected) EXPECT_EQ(names.CityNames[id], name) << "base " << id;
}

TEST(LoadCity, BlankNamesShowTheirIndexWithinTheirOwnTable) {
  struct Case {
    std::size_t fieldPos;
    const char* bytes;  // stored name, padded with NUL
    std::size_t base;
    const char* shown;
  };
  // Spaces and tabs alone count as blank, just like an empty field. Pass 9 is base 42 + 9 = 51 and
  // port 34 is base 52 + 34 = 86, so a base number shown by mistake differs from the expected
  // text.
  const Case cases[] = {
      {kCityTablePos + 7 * 25, "   ", 7, "7"},
      {kCityTablePos + 8 * 25, " \t ", 8, "8"},
      {kPassTablePos + 9 * 26, "", 51, "9"},
      {kPortTablePos + 0 * 26, "  ", 52, "0"},
      {kPortTablePos + 34 * 26, "", 86, "34"},
      {kPortTablePos + 3 * 26, " ab", 55, " ab"},  // not blank: kept as stored
  };
  Bytes file = demo::MakeGlobalScenarioFile();
  for (const Case& c : cases) {
    // The whole 16-byte name is cleared first, because the bytes copied next are shorter and would
    // leave the tail of the demo name behind them.
    std::memset(&file[c.fieldPos], 0, 16);
    std::memcpy(&file[c.fieldPos], c.bytes, std::strlen(c.bytes));
  }
  TempDir dir;
  WriteBytes(dir / "Scenario.lq7", file);
  NameSources names = DefaultNameSources(kSimplified);
  ASSERT_EQ(LoadCity(names, dir / "Scenario.lq7"), 0);
  for (const Case& c : cases) EXPECT_EQ(names.CityNames[c.base], c.shown) << "base " << c.base;
}

// A scenario that is not the global one returns -1, yet the list is still completed: entries
// already present stay, missing ones up to 93 come from the defaults, and a longer list is left as
// it is.
TEST(LoadCity, WrongKindKeepsTheListAndNeverAddsPastTheBases) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const std::vector<std::string> defaults = DefaultCityNames();
  std::vector<std::string> custom = defaults;
  custom[0] = "自定义";
  custom[92] = "九十二";
  std::vector<std::string> shortList{"甲", "乙"};
  std::vector<std::string> shortFilled = defaults;
  shortFilled[0] = "甲";
  shortFilled[1] = "乙";
  std::vector<std::string> longList(100, "长");
  const Case cases[] = {
      {"defaults", defaults, defaults},
      {"names of a global scenario", custom, custom},
      {"empty, as at start-up", {}, defaults},
      {"shorter than the bases", shortList, shortFilled},
      {"longer than the bases", longList, longList},
  };
  TempDir dir;
  WriteBytes(dir / "Scen001.lq7", demo::MakeScenarioFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameSources names = DefaultNameSources(kSimplified);
    names.CityNames = c.before;
    EXPECT_EQ(LoadCity(names, dir / "Scen001.lq7"), -1);
    EXPECT_EQ(names.CityNames, c.after);
  }
  // Chosen twice, the list is still the 93 names.
  NameSources names = DefaultNameSources(kSimplified);
  EXPECT_EQ(LoadCity(names, dir / "Scen001.lq7"), -1);
  EXPECT_EQ(LoadCity(names, dir / "Scen001.lq7"), -1);
  ASSERT_EQ(names.CityNames.size(), 93u);
  EXPECT_EQ(names.CityNames[0], "襄平");
  EXPECT_EQ(names.CityNames[92], "92");
}

// Unlike a file of the wrong kind, a path that cannot be read as a file does not even fill up the
// list, so the two entries stay two.
TEST(LoadCity, MissingFileOrFolderChangesNothing) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.lq7");
  for (const char* name : {"missing.lq7", "folder.lq7"}) {
    NameSources names = DefaultNameSources(kSimplified);
    names.CityNames = {"甲", "乙"};
    EXPECT_EQ(LoadCity(names, dir / name), -1) << name;
    EXPECT_EQ(names.CityNames, (std::vector<std::string>{"甲", "乙"})) << name;
  }
}

// ------------------------------------------------------------------ LoadMorv

// A MORV configuration with LevelName and Skill0..Skill249; `skills` gives the
// attributes of some elements (others are bare), `omit` leaves elements out.
struct MorvText {
  std::string levelAttributes;
  std::map<int, std::string> skills;
  bool withLevelName = true;
  bool withUseNewSkill = true;
  // -1 matches no index in Build, so all 250 elements are written.
  int missingSkill = -1;

  [[nodiscard]] std::string Build() const {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MorvConfig>\n";
    if (withLevelName) xml += "  <LevelName " + levelAttributes + "/>\n";
    // An unrelated element between the two that matter, so the reader has to find them by name and
    // not by position.
    xml += "  <Other a=\"1\"/>\n";
    if (withUseNewSkill) {
      xml += "  <UseNewSkill>\n";
      for (int i = 0; i < 250; ++i) {
        if (i == missingSkill) continue;
        const auto it = skills.find(i);
        xml += "    <Skill" + std::to_string(i) + (it == skills.end() ? "" : " " + it->second) + "/>\n";
      }
      xml += "  </UseNewSkill>\n";
    }
    return xml + "</MorvConfig>\n";
  }
};

void WriteText(const std::filesystem::path& file, const std::string& text) {
  // The size is passed along, so content with NUL bytes is written in full.
  WriteBytes(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(LoadMorv, ReadsGradeNamesAndSkills) {
  MorvText morv;
  morv.levelAttributes = R"(lv0name="丙等" lv15name="至圣" lv16name="多余" lv3name="")";
  // The effect joins prop4, prop5 and prop6 with a plus sign. The values of prop2 and prop3 must
  // not appear in it.
  morv.skills[7] = R"(prop0="新技" prop1="说明" prop4="攻+5" prop5="防+5" prop6="速+1" prop2="x" prop3="y")";
  morv.skills[8] = R"(prop1="无名" prop4="z")";  // no prop0: entry 8 stays
  // A named skill without prop1 keeps its old text, but its effect is still replaced, here by an
  // empty one.
  morv.skills[9] = R"(prop0="单名")";
  // prop11 is written before prop4 on purpose: the effect follows the property numbers, not the
  // order in the file, and gives 始+末.
  morv.skills[10] = R"(prop0="首尾" prop11="末" prop4="始")";
  morv.skills[249] = R"(prop0="最后")";
  TempDir dir;
  WriteText(dir / "a.morv", morv.Build());
  NameSources names = DefaultNameSources(kSimplified);
  // Copied before loading, as the expected values of entries that the file must leave alone.
  const NameSources before = names;

  LoadMorv(names, dir / "a.morv");

  EXPECT_EQ(names.ArmLvNames[0], "丙等");
  EXPECT_EQ(names.ArmLvNames[15], "至圣");
  EXPECT_EQ(names.ArmLvNames[1], "Ｂ");  // no attribute
  EXPECT_EQ(names.ArmLvNames[3], "Ｓ");  // an empty value is no value

  struct Case {
    std::size_t id;
    std::string name, text, effect;
  };
  const Case cases[] = {
      {7, "新技", "说明", "攻+5+防+5+速+1"},
      {8, before.SEffects[8].Name, before.SEffects[8].Text, before.SEffects[8].SEffectZH},
      {9, "单名", before.SEffects[9].Text, ""},
      {10, "首尾", before.SEffects[10].Text, "始+末"},
      {249, "最后", "", ""},
      {0, "飞将", "", "0-飞将"},  // bare element
      {250, "特技250", "", ""},   // beyond the configuration
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(names.SEffects[c.id].Name, c.name);
    EXPECT_EQ(names.SEffects[c.id].Text, c.text);
    EXPECT_EQ(names.SEffects[c.id].SEffectZH, c.effect);
    EXPECT_EQ(names.SEffects[c.id].ID, c.id);
  }
  EXPECT_EQ(names.CityNames, before.CityNames);
}

TEST(LoadMorv, FileInChineseCodePageIsReadAsDeclared) {
  // These are raw code page 936 bytes placed in the XML as they are, so the reader must convert
  // them by the declared encoding to match the UTF-8 text expected below. MorvText cannot be used
  // because it declares UTF-8.
  const Bytes name = Utf8ToCodePage(936, "岚技");
  const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<M><LevelName lv2name=\"") +
                          std::string(name.begin(), name.end()) + "\"/><UseNewSkill>";
  std::string skills;
  // All 250 elements are written even though only one matters, since a missing one makes the load
  // throw.
  for (int i = 0; i < 250; ++i)
    skills += "<Skill" + std::to_string(i) + (i == 4 ? " prop0=\"" + std::string(name.begin(), name.end()) + "\"" : "") + "/>";
  TempDir dir;
  WriteText(dir / "gb.morv", xml + skills + "</UseNewSkill></M>");
  NameSources names = DefaultNameSources(kSimplified);
  LoadMorv(names, dir / "gb.morv");
  EXPECT_EQ(names.ArmLvNames[2], "岚技");
  EXPECT_EQ(names.SEffects[4].Name, "岚技");
}

// Values are stored while reading and are not rolled back. Grades come first, then the skills in
// number order, so the missing element decides how far the load got: without Skill0 the grades are
// new but skill 5 is not, without Skill100 skill 5 is new and skill 150 is not.
TEST(LoadMorv, MissingElementThrowsAndKeepsWhatWasRead) {
  struct Case {
    const char* what;
    bool withLevelName, withUseNewSkill;
    int missingSkill;
    bool levelsRead, skill5Read;
  };
  const Case cases[] = {
      {"no LevelName", false, true, -1, false, false},
      {"no UseNewSkill", true, false, -1, true, false},
      {"no Skill100", true, true, 100, true, true},
      {"no Skill249", true, true, 249, true, true},
      {"no Skill0", true, true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MorvText morv;
    morv.levelAttributes = R"(lv1name="乙等")";
    morv.skills[5] = R"(prop0="五号")";
    morv.skills[150] = R"(prop0="一五零")";
    morv.withLevelName = c.withLevelName;
    morv.withUseNewSkill = c.withUseNewSkill;
    morv.missingSkill = c.missingSkill;
    TempDir dir;
    WriteText(dir / "m.morv", morv.Build());
    NameSources names = DefaultNameSources(kSimplified);

    EXPECT_THROW(LoadMorv(names, dir / "m.morv"), DataFileError);
    EXPECT_EQ(names.ArmLvNames[1], c.levelsRead ? "乙等" : "Ｂ");
    // 操舵 is the built-in name of skill 5, still there when reading stopped before it.
    EXPECT_EQ(names.SEffects[5].Name, c.skill5Read ? "五号" : "操舵");
    // Elements after the missing one are not read.
    if (c.missingSkill >= 0 && c.missingSkill < 150) {
      EXPECT_EQ(names.SEffects[150].Name, "特技150");
    }
  }
}

TEST(LoadMorv, UnusableFileThrowsWithItsName) {
  struct Case {
    const char* file;
    std::string content;
  };
  // The binary content is given its length of 5 because it begins with a NUL, where a plain C
  // string would end.
  const Case cases[] = {
      {"broken.morv", "<MorvConfig><LevelName lv0name=\"x\"></MorvConfig>"},
      {"empty.morv", ""},
      {"binary.morv", std::string("\0\x01\x02PK", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    WriteText(dir / c.file, c.content);
    NameSources names = DefaultNameSources(kSimplified);
    // Caught by hand instead of with EXPECT_THROW because the message has to be examined for the
    // file name.
    try {
      LoadMorv(names, dir / c.file);
      ADD_FAILURE() << "no error";
    } catch (const DataFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
    // broken.morv contains a grade name ahead of its mismatched closing tag, so this also shows
    // that nothing is taken from a file that does not parse.
    EXPECT_EQ(names.ArmLvNames, DefaultArmLvNames());
  }
  NameSources names = DefaultNameSources(kSimplified);
  TempDir dir;
  EXPECT_THROW(LoadMorv(names, dir / "missing.morv"), DataFileError);
}

}  // namespace
}  // namespace corvane

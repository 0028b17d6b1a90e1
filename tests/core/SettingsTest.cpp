#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/CodePage.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using namespace std::string_literals;

void WriteText(const std::filesystem::path& file, const std::string& text) {
  WriteBytes(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ReadText(const std::filesystem::path& file) {
  const Bytes bytes = ReadBytes(file);
  return {bytes.begin(), bytes.end()};
}

// Sets (or with nullopt removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const std::optional<std::string>& value) {
#ifdef _WIN32
    _putenv_s(name_.c_str(), value ? value->c_str() : "");
#else
    if (value)
      setenv(name_.c_str(), value->c_str(), 1);
    else
      unsetenv(name_.c_str());
#endif
  }
  std::string name_;
  std::optional<std::string> old_;
};

// ------------------------------------------------------------- ReadSettings

TEST(ReadSettings, MissingFileIsCreatedWithShowRepGen) {
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  const SettingsRead read = ReadSettings(file);

  EXPECT_EQ(read.warning, "");
  EXPECT_TRUE(read.ini.bShowRepGen);
  EXPECT_EQ(read.ini.Height, 700);
  EXPECT_EQ(read.ini.Width, 820);
  EXPECT_EQ(read.ini.MorvFile, "");
  EXPECT_EQ(read.ini.ScenarioFile, "");
  EXPECT_EQ(read.ini.SecFile, "");
  EXPECT_FALSE(read.ini.CodePage);

  const std::string text = ReadText(file);
  for (const char* line : {"[Config]", "MorvFile=\n", "ScenarioFile=\n", "SecFile=\n", "ShowRepGen=1\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  for (const char* key : {"Height", "Width", "CodePage"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
  // Read again, the created file gives the same settings.
  EXPECT_TRUE(ReadSettings(file).ini.bShowRepGen);
  EXPECT_EQ(ReadText(file), text);
}

TEST(ReadSettings, ReadsKeysWithDefaultsForMissingOnes) {
  struct Case {
    const char* text;
    bool showRepGen;
    int height, width;
    std::optional<int> codePage;
    const char* morv;
  };
  const Case cases[] = {
      {"[Config]\nMorvFile=D:\\游戏\\a.morv\nShowRepGen=0\nHeight=900\nWidth=1200\nCodePage=950\n", false, 900, 1200,
       950, "D:\\游戏\\a.morv"},
      {"[Config]\nShowRepGen=2\n", true, 700, 820, std::nullopt, ""},
      {"[Other]\nHeight=1\n", false, 700, 820, std::nullopt, ""},
      {"\xEF\xBB\xBF; comment\n[config]\nheight = 640\nmorvfile = x.morv\n", false, 640, 820, std::nullopt, "x.morv"},
      {"", false, 700, 820, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    WriteText(dir / "Corvane.ini", c.text);
    const SettingsRead read = ReadSettings(dir / "Corvane.ini");
    EXPECT_EQ(read.warning, "");
    EXPECT_EQ(read.ini.bShowRepGen, c.showRepGen);
    EXPECT_EQ(read.ini.Height, c.height);
    EXPECT_EQ(read.ini.Width, c.width);
    EXPECT_EQ(read.ini.CodePage, c.codePage);
    EXPECT_EQ(read.ini.MorvFile, c.morv);
    EXPECT_EQ(ReadText(dir / "Corvane.ini"), c.text);  // reading never writes an existing file
  }
}

TEST(ReadSettings, DamagedFileGivesDefaultsAndWarning) {
  struct Case {
    const char* what;
    std::string content;  // empty with folder = true: a folder stands at the path
    bool folder;
  };
  const Case cases[] = {
      {"binary", "\x00\x01[Config]\nHeight=900\n\xFF"s, false},
      {"not UTF-8", "[Config]\nHeight=900\nMorvFile=\xD3\xCE\xCF\xB7.morv\n", false},
      {"folder", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto file = dir / "Corvane.ini";
    if (c.folder)
      std::filesystem::create_directory(file);
    else
      WriteText(file, c.content);
    const SettingsRead read = ReadSettings(file);
    EXPECT_NE(read.warning, "");
    EXPECT_EQ(read.ini.Height, 700);
    EXPECT_FALSE(read.ini.bShowRepGen);
    EXPECT_EQ(read.ini.MorvFile, "");
    if (!c.folder) {
      EXPECT_EQ(ReadText(file), c.content);  // left for the user to repair
    }
  }
}

TEST(ReadSettings, UnreadableNumberTakesItsDefaultWithWarning) {
  TempDir dir;
  WriteText(dir / "Corvane.ini", "[Config]\nHeight=abc\nWidth=1000\nShowRepGen=1\nCodePage=9x\nSecFile=s.lq7\n");
  const SettingsRead read = ReadSettings(dir / "Corvane.ini");
  EXPECT_EQ(read.ini.Height, 700);
  EXPECT_EQ(read.ini.Width, 1000);
  EXPECT_TRUE(read.ini.bShowRepGen);
  EXPECT_FALSE(read.ini.CodePage);
  EXPECT_EQ(read.ini.SecFile, "s.lq7");
  EXPECT_NE(read.warning.find("Height"), std::string::npos) << read.warning;
  EXPECT_NE(read.warning.find("CodePage"), std::string::npos) << read.warning;
}

TEST(ReadSettings, FileThatCannotBeCreatedGivesCreationDefaultsAndWarning) {
  TempDir dir;
  const SettingsRead read = ReadSettings(dir / "no-such-folder" / "Corvane.ini");
  EXPECT_NE(read.warning, "");
  EXPECT_TRUE(read.ini.bShowRepGen);
  EXPECT_EQ(read.ini.Width, 820);
}

// ------------------------------------------------------------ WriteSettings

TEST(WriteSettings, WritesOnlyTheThreeFileKeysAndKeepsTheRest) {
  const std::string original =
      "; settings of the editor\n"
      "[Face]\n"
      "; the face editor's language file\n"
      "Lang=VF07Lang_GB.lng\n"
      "[Config]\n"
      "; window size\n"
      "Height=900\n"
      "MorvFile=old.morv\n"
      "Extra=保持不变\n"
      "ShowRepGen=0\n"
      "[Later]\n"
      "Key=1\n"
      "# closing note\n";
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  WriteText(file, original);
  TSecIni ini;
  ini.MorvFile = "D:/岚川/新.morv";
  ini.ScenarioFile = "D:/岚川/Scenario.lq7";
  ini.SecFile = "";
  ini.bShowRepGen = true;  // none of these is written
  ini.Height = 1;
  ini.Width = 2;
  ini.CodePage = 950;
  WriteSettings(file, ini);

  const std::string text = ReadText(file);
  for (const char* kept : {"; settings of the editor", "; the face editor's language file", "Lang=VF07Lang_GB.lng",
                           "; window size", "Height=900", "Extra=保持不变", "ShowRepGen=0", "Key=1", "# closing note"})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
  EXPECT_LT(text.find("[Face]"), text.find("[Config]"));
  EXPECT_LT(text.find("[Config]"), text.find("[Later]"));
  for (const char* absent : {"CodePage", "Width", "old.morv"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent << " in\n" << text;

  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.warning, "");
  EXPECT_EQ(read.ini.MorvFile, ini.MorvFile);
  EXPECT_EQ(read.ini.ScenarioFile, ini.ScenarioFile);
  EXPECT_EQ(read.ini.SecFile, "");
  EXPECT_EQ(read.ini.Height, 900);
  EXPECT_FALSE(read.ini.bShowRepGen);
  EXPECT_FALSE(read.ini.CodePage);
}

TEST(WriteSettings, KeepsCodePageAndCreatesMissingFile) {
  TempDir dir;
  WriteText(dir / "a.ini", "[Config]\nCodePage=950\n");
  TSecIni ini;
  ini.SecFile = "Scen001.lq7";
  WriteSettings(dir / "a.ini", ini);
  EXPECT_EQ(ReadSettings(dir / "a.ini").ini.CodePage, 950);

  WriteSettings(dir / "new.ini", ini);
  const std::string text = ReadText(dir / "new.ini");
  EXPECT_NE(text.find("SecFile=Scen001.lq7"), std::string::npos) << text;
  for (const char* absent : {"ShowRepGen", "Height", "CodePage"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

TEST(WriteSettings, FailureLeavesNoFileAndThrows) {
  TempDir dir;
  EXPECT_THROW(WriteSettings(dir / "no-such-folder" / "Corvane.ini", TSecIni{}), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// ------------------------------------------------------------- SettingsPath

TEST(SettingsPath, EnvironmentOverridesEverything) {
  TempDir dir;
  const ScopedEnv env("CORVANE_INI", PathText(dir / "其他.ini"));
  EXPECT_EQ(SettingsPath(dir.path()), dir / "其他.ini");
}

TEST(SettingsPath, ProgramFolderWhenWritableElseUserFolder) {
  TempDir dir;
  const ScopedEnv noOverride("CORVANE_INI", std::nullopt);
  {
    EXPECT_EQ(SettingsPath(dir.path()), dir / "Corvane.ini");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0) << "probe file left behind";
  }
#ifndef _WIN32
  // A folder that cannot take a file (here: one that does not exist).
  const auto programDir = dir / "missing" / "bin";
  struct Case {
    std::optional<std::string> xdg;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {PathText(dir / "xdg"), dir / "xdg" / "Corvane" / "Corvane.ini"},
      {std::nullopt, dir / "home" / ".config" / "Corvane" / "Corvane.ini"},
      {"relative/xdg", dir / "home" / ".config" / "Corvane" / "Corvane.ini"},  // not a base folder
  };
  const ScopedEnv home("HOME", PathText(dir / "home"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    const auto path = SettingsPath(programDir);
    EXPECT_EQ(path, c.expected);
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
  }
#endif
}

// -------------------------------------------------------------- GetLoadInfo

std::string Line(const char* key, const std::filesystem::path& value) {
  return std::string(key) + "=" + PathText(value) + "\n";
}

std::string MorvWithLevel0(const std::string& name, int skills) {
  std::string xml = "<MorvConfig><LevelName lv0name=\"" + name + "\"/><UseNewSkill>";
  for (int i = 0; i < skills; ++i) xml += "<Skill" + std::to_string(i) + (i == 3 ? " prop0=\"三号\"" : "") + "/>";
  return xml + "</UseNewSkill></MorvConfig>";
}

TEST(GetLoadInfo, NoSettingsFileGivesDefaults) {
  TempDir dir;
  NameSources names;
  names.CityNames = {"旧"};
  names.ArmLvNames[0] = "旧";
  names.SEffects.assign(3, TSEffectData{});

  const LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);

  EXPECT_TRUE(info.warnings.empty());
  EXPECT_TRUE(info.ini.bShowRepGen);
  EXPECT_TRUE(std::filesystem::exists(dir / "Corvane.ini"));
  EXPECT_EQ(names.CityNames, DefaultCityNames());
  EXPECT_EQ(names.ArmLvNames, DefaultArmLvNames());
  ASSERT_EQ(names.SEffects.size(), kSpecialSkillCount);
  EXPECT_EQ(names.SEffects[0].SEffectZH, "0-飞将");
  EXPECT_EQ(names.cp.game, 950);
  EXPECT_EQ(names.cp.system, DefaultSystemCodePage());
  ASSERT_EQ(info.cityChoices.size(), 43u);
  EXPECT_EQ(info.cityChoices[0], "0：襄平");
  EXPECT_EQ(info.cityChoices.back(), "无");
}

TEST(GetLoadInfo, LoadsTheFilesTheSettingsName) {
  TempDir dir;
  WriteBytes(dir / "Scenario.lq7", demo::MakeGlobalScenarioFile());
  WriteText(dir / "a.morv", MorvWithLevel0("甲", 250));
  WriteText(dir / "Corvane.ini", "[Config]\nCodePage=950\n" + Line("ScenarioFile", dir / "Scenario.lq7") +
                                     Line("MorvFile", dir / "a.morv"));
  NameSources names;
  const LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);

  EXPECT_TRUE(info.warnings.empty());
  EXPECT_EQ(names.cp.system, 950);
  ASSERT_EQ(names.CityNames.size(), kCityNameCount);
  EXPECT_EQ(names.CityNames[44], "2");
  EXPECT_EQ(names.CityNames[42], "壺關");  // code page 950 shows the game's traditional characters
  EXPECT_EQ(info.cityChoices[1], "1：北平");
  EXPECT_EQ(names.ArmLvNames[0], "甲");
  EXPECT_EQ(names.SEffects[3].Name, "三号");
}

TEST(GetLoadInfo, UnusableFilesGiveWarningsAndDefaults) {
  TempDir dir;
  WriteBytes(dir / "Scen001.lq7", demo::MakeScenarioFile());  // not a global scenario
  WriteText(dir / "short.morv", MorvWithLevel0("甲", 100));   // stops at Skill100
  WriteText(dir / "Corvane.ini", "[Config]\nCodePage=12345\n" + Line("ScenarioFile", dir / "Scen001.lq7") +
                                     Line("MorvFile", dir / "short.morv"));
  NameSources names;
  const LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);

  EXPECT_EQ(info.warnings.size(), 3u);  // code page, MORV, global scenario
  EXPECT_EQ(names.cp.system, DefaultSystemCodePage());
  EXPECT_EQ(names.CityNames, DefaultCityNames());  // the 93 built-in names, once
  EXPECT_EQ(names.ArmLvNames[0], "甲");             // read before the error
  EXPECT_EQ(names.SEffects[3].Name, "三号");
}

TEST(GetLoadInfo, MissingReferenceFilesAreIgnoredAndDamagedSettingsWarn) {
  TempDir dir;
  WriteText(dir / "Corvane.ini",
            "[Config]\n" + Line("ScenarioFile", dir / "gone.lq7") + Line("MorvFile", dir / "gone.morv"));
  NameSources names;
  LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);
  EXPECT_TRUE(info.warnings.empty());
  EXPECT_EQ(names.CityNames, DefaultCityNames());

  WriteText(dir / "Corvane.ini", "\0\0\0"s);
  info = GetLoadInfo(dir / "Corvane.ini", names);
  ASSERT_EQ(info.warnings.size(), 1u);
  EXPECT_EQ(names.CityNames, DefaultCityNames());
}

}  // namespace
}  // namespace corvane

/*
 * Runs the settings code on real files in temporary folders. An INI text is read into a TSecIni
 * with a warning, selected keys are written back while the other bytes stay, a path is chosen for
 * the file, and GetLoadInfo follows the settings to the names they point to. Tests compare the
 * returned values and often the bytes left on disk too. Reading and writing are linked by the
 * TSecIni: a read that fails sets FileUnread, and a later write with that object has to refuse.
 */
#include "core/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/LoadInfo.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

namespace corvane {
namespace {

using test::ReadBytes;
using test::ScopedEnv;
using test::TempDir;
using test::WriteBytes;
using namespace std::string_literals;

// Line break of a file that has none yet.
#ifdef _WIN32
const std::string kLineBreak = "\r\n";
#else
const std::string kLineBreak = "\n";
#endif

void WriteText(const std::filesystem::path& file, const std::string& text) {
  // The length comes from the string, so contents with embedded NUL bytes reach the file whole.
  WriteBytes(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::string ReadText(const std::filesystem::path& file) {
  const Bytes bytes = ReadBytes(file);
  // Built from the byte range, the result keeps NULs and bytes that are not UTF-8, which lets
  // tests compare files exactly.
  return {bytes.begin(), bytes.end()};
}

// ------------------------------------------------------------- ReadSettings

TEST(ReadSettings, MissingFileIsCreatedWithShowRepGen) {
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  // The path does not exist yet; the read itself creates the file.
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
  // A new file has the line breaks of the system.
#ifdef _WIN32
  const std::string eol = "\r\n";
#else
  const std::string eol = "\n";
#endif
  // The line break is part of the search, so the three file keys must be present with an empty
  // value.
  for (const char* key : {"MorvFile=", "ScenarioFile=", "SecFile=", "ShowRepGen=1"})
    EXPECT_NE(text.find(key + eol), std::string::npos) << key << " in\n" << text;
  EXPECT_EQ(text.rfind("[Config]", 0), 0u) << text;
  // The size defaults 700 and 820 exist only in memory; the new file does not mention them.
  for (const char* key : {"Height", "Width", "CodePage"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
  // Read again, the created file gives the same settings.
  EXPECT_TRUE(ReadSettings(file).ini.bShowRepGen);
  // The second read finds a file and must leave it as the first one made it.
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
  // ShowRepGen is off when an existing file lacks the key, even an empty file, whereas a file that
  // had to be created turns it on. A value of 2 also counts as on, and Height in another section
  // is ignored.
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

TEST(ReadSettings, UnusableFileGivesDefaultsAndWarningAndIsNotWritten) {
  struct Case {
    const char* what;
    std::string content;  // empty with folder = true: a folder stands at the path
    bool folder;
  };
  // The s suffix keeps the NULs of the UTF-16 text; a plain literal would end at the first. The
  // large file holds a readable Height=900 ahead of 1 MiB of semicolons, so getting 700 shows that
  // no part of it was used.
  const Case cases[] = {
      {"UTF-16", "\xFF\xFE[\0C\0o\0n\0f\0i\0g\0]\0\n\0"s, false},
      {"too large", "[Config]\nHeight=900\n" + std::string(1u << 20, ';'), false},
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
    // Not const, because the same object is changed and handed to the writer below.
    SettingsRead read = ReadSettings(file);
    EXPECT_NE(read.warning, "");
    EXPECT_TRUE(read.ini.FileUnread);
    EXPECT_EQ(read.ini.Height, 700);
    // Off here, unlike for a missing file: an unusable file does not count as a first start.
    EXPECT_FALSE(read.ini.bShowRepGen);
    EXPECT_EQ(read.ini.MorvFile, "");

    // The defaults in memory never replace what the file holds.
    read.ini.ScenarioFile = "Scenario.lq7";
    try {
      WriteSettings(file, read.ini);
      ADD_FAILURE() << "write not refused";
    } catch (const DataFileError& e) {
      // The message has to name the file, so the user knows which one to repair.
      EXPECT_NE(std::string(e.what()).find(PathText(file)), std::string::npos) << e.what();
    }
    // A folder has no text to compare, so only the refusal is checked for it.
    if (!c.folder) {
      EXPECT_EQ(ReadText(file), c.content);  // left for the user to repair
    }
  }
}

// GBK and BIG5 bytes of the texts below, as the Windows profile functions
// write them on a simplified or traditional Chinese system.
const std::string kGbkGame = "\xD3\xCE\xCF\xB7";      // 游戏
const std::string kGbkLanchuan = "\xE1\xB0\xB4\xA8";  // 岚川
const std::string kBig5Script = "\xBC\x40\xA5\xBB";   // 劇本
// Followed by a separator this gives the bytes B3 5C 5C. Only a reading that pairs B3 with the
// first 5C keeps the character and still finds the separator.
const std::string kBig5Xu = "\xB3\x5C";               // 許, whose second byte is a backslash

TEST(ReadSettings, FileThatIsNotUtf8IsReadInTheSystemCodePage) {
  struct Case {
    const char* what;
    std::string content;
    std::optional<int> chosen;  // the run's code page
    const char* morv;
    int height;
  };
  // In the BIG5 row CodePage stands below MorvFile, so the page has to be found before values are
  // decoded. In the row with a chosen page the key says 936 but the bytes are BIG5, and only 950
  // gives the right name.
  const Case cases[] = {
      {"GBK, CodePage 936", "[Config]\r\nCodePage=936\r\nMorvFile=D:\\" + kGbkGame + "\\a.morv\r\nHeight=900\r\n",
       std::nullopt, "D:\\游戏\\a.morv", 900},
      {"BIG5, CodePage 950", "[Config]\nMorvFile=" + kBig5Xu + "\\" + kBig5Script + ".morv\nCodePage=950\nHeight=800\n",
       std::nullopt, "許\\劇本.morv", 800},
      {"chosen page over the key", "[Config]\nCodePage=936\nMorvFile=" + kBig5Script + "\n", 950, "劇本", 700},
#ifndef _WIN32
      {"no key: 936", "[Config]\nMorvFile=" + kGbkLanchuan + "\n", std::nullopt, "岚川", 700},
      {"unknown CodePage: 936", "[Config]\nCodePage=12345\nMorvFile=" + kGbkLanchuan + "\n", std::nullopt, "岚川", 700},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteText(dir / "Corvane.ini", c.content);
    const SettingsRead read = ReadSettings(dir / "Corvane.ini", c.chosen);
    EXPECT_EQ(read.ini.MorvFile, c.morv);
    EXPECT_EQ(read.ini.Height, c.height);
    // Falling back to a code page is a normal read, so later writes stay allowed.
    EXPECT_FALSE(read.ini.FileUnread);
    EXPECT_EQ(ReadText(dir / "Corvane.ini"), c.content);
  }
}

TEST(ReadSettings, ValuesLoseBlanksAndOnePairOfMatchingQuotes) {
  struct Case {
    const char* line;
    const char* value;
  };
  // Outer blanks go first, then one pair of equal quotes; blanks inside the pair stay. A doubled
  // pair therefore keeps its inner quotes, a mixed pair is left alone, and a single quote is no
  // pair.
  const Case cases[] = {
      {"MorvFile=\"D:\\岚川 纪\\a.morv\"", "D:\\岚川 纪\\a.morv"},
      {"MorvFile = 'a.morv' ", "a.morv"},
      {"MorvFile=\" a.morv \"", " a.morv "},
      {"MorvFile=\"\"a.morv\"\"", "\"a.morv\""},
      {"MorvFile=\"a.morv'", "\"a.morv'"},
      {"MorvFile=\"", "\""},
      {"MorvFile=\"\"", ""},
      {"\tMorvFile\t=\ta b\t", "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    WriteText(dir / "Corvane.ini", "[Config]\n"s + c.line + "\n");
    EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.MorvFile, c.value);
  }
}

TEST(ReadSettings, FirstConfigSectionAndFirstKeyCount) {
  TempDir dir;
  WriteText(dir / "Corvane.ini",
            "MorvFile=before.morv\n"
            "[Other]\nMorvFile=other.morv\n"
            "[CONFIG]\nmorvfile=first.morv\nMorvFile=second.morv\nstray line\n[Open\nHeight=640\n"
            "[Config]\nSecFile=second-section.lq7\nWidth=1000\n");
  const SettingsRead read = ReadSettings(dir / "Corvane.ini");
  EXPECT_EQ(read.warning, "");
  // Four other places offer a MorvFile or a later section: the entry above any header, the one in
  // [Other], the second key and the second [Config] must all lose.
  EXPECT_EQ(read.ini.MorvFile, "first.morv");
  EXPECT_EQ(read.ini.Height, 640);  // "[Open" is no header: the entry below stays in [CONFIG]
  EXPECT_EQ(read.ini.SecFile, "");  // only in a later [Config]
  // Width stands only in the second [Config], so the default applies; sections of the same name
  // are not merged.
  EXPECT_EQ(read.ini.Width, 820);
}

TEST(ReadSettings, TextEndsAtANulByte) {
  TempDir dir;
  const std::string content = "[Config]\nMorvFile=a.morv\0\nShowRepGen=1\n"s;
  WriteText(dir / "Corvane.ini", content);
  const SettingsRead read = ReadSettings(dir / "Corvane.ini");
  EXPECT_EQ(read.ini.MorvFile, "a.morv");
  // The key stands after the NUL and is not seen, so the default for an existing file applies.
  EXPECT_FALSE(read.ini.bShowRepGen);
  EXPECT_NE(read.warning.find("NUL"), std::string::npos) << read.warning;
  // A cut text still counts as read: the user is warned, but writing is not blocked.
  EXPECT_FALSE(read.ini.FileUnread);
  EXPECT_EQ(ReadText(dir / "Corvane.ini"), content);
}

// ------------------------------------------------------------ WriteSettings

TSecIni FileKeys(const std::string& morv, const std::string& scenario, const std::string& sec) {
  // The members beyond the three paths also get values, so a writer that put them out would break
  // the exact comparisons in the tests using this helper.
  TSecIni ini;
  ini.MorvFile = morv;
  ini.ScenarioFile = scenario;
  ini.SecFile = sec;
  ini.bShowRepGen = true;  // none of these is written
  ini.Height = 1;
  ini.Width = 2;
  ini.CodePage = 65001;
  return ini;
}

TEST(WriteSettings, ChangesOnlyItsOwnValuesAndKeepsEveryOtherByte) {
  // The text is full of traps for a rewriting function: repeated keys, a section given twice, a
  // line that is no entry, odd spacing, and bytes after a NUL that are not valid text.
  const std::string before =
      "; settings of the editor\r\n"
      "[Face]\r\n"
      "mod=a\r\n"
      "mod=b\r\n"
      "[config]\r\n"
      "; window size\r\n"
      "Height=900\r\n"
      "  morvfile = \"old.morv\"  \r\n"
      "MorvFile=duplicate.morv\r\n"
      "this line is no entry ; nor a comment\r\n"
      "SecFile=Scen001.lq7\r\n"
      "\r\n"
      "; about the next section\r\n"
      "[Config]\r\n"
      "ScenarioFile=second.lq7\r\n"
      "[Later]\r\n"
      "Key=1\r\n"
      "# closing note\r\n"
      "\0after=NUL\r\n\xFF"s;
  // Two lines differ. The first morvfile entry keeps its indent and spelling, but everything after
  // its equals sign is replaced, quotes and end blanks included. ScenarioFile is missing from the
  // first section and goes in after its last filled line, above the blank one, although a later
  // [Config] has such a key.
  const std::string after =
      "; settings of the editor\r\n"
      "[Face]\r\n"
      "mod=a\r\n"
      "mod=b\r\n"
      "[config]\r\n"
      "; window size\r\n"
      "Height=900\r\n"
      "  morvfile =D:/岚川/新.morv\r\n"
      "MorvFile=duplicate.morv\r\n"
      "this line is no entry ; nor a comment\r\n"
      "SecFile=Scen001.lq7\r\n"
      "ScenarioFile=D:/岚川/Scenario.lq7\r\n"
      "\r\n"
      "; about the next section\r\n"
      "[Config]\r\n"
      "ScenarioFile=second.lq7\r\n"
      "[Later]\r\n"
      "Key=1\r\n"
      "# closing note\r\n"
      "\0after=NUL\r\n\xFF"s;
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  WriteText(file, before);
  // SecFile gets the value it already has, so its line must stay as it is.
  WriteSettings(file, FileKeys("D:/岚川/新.morv", "D:/岚川/Scenario.lq7", "Scen001.lq7"));
  EXPECT_EQ(ReadText(file), after);

  // Reading back confirms that the writer changed the same lines the reader looks at: the first
  // section and the first key.
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.ini.MorvFile, "D:/岚川/新.morv");
  EXPECT_EQ(read.ini.ScenarioFile, "D:/岚川/Scenario.lq7");
  EXPECT_EQ(read.ini.SecFile, "Scen001.lq7");
  EXPECT_EQ(read.ini.Height, 900);
}

TEST(WriteSettings, GbkFileStaysGbkAndChangesOnlyTheChangedKey) {
  // Head and tail are shared by the text before and after, so the expected results can differ only
  // in the ScenarioFile value.
  const std::string head = "; " + std::string("\xC9\xE8\xD6\xC3") + "\r\n[Config]\r\nCodePage=936\r\nMorvFile=D:\\" +
                           kGbkGame + "\\a.morv\r\nScenarioFile=";
  const std::string tail = "\r\nSecFile=\r\nHeight=900\r\n";
  const std::string before = head + "D:\\" + kGbkGame + "\\Scenario.lq7" + tail;
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  WriteText(file, before);

  SettingsRead read = ReadSettings(file);
  ASSERT_EQ(read.warning, "");
  EXPECT_EQ(read.ini.MorvFile, "D:\\游戏\\a.morv");
  EXPECT_EQ(read.ini.ScenarioFile, "D:\\游戏\\Scenario.lq7");
  WriteSettings(file, read.ini);
  EXPECT_EQ(ReadText(file), before) << "unchanged settings rewrite nothing";

  read.ini.ScenarioFile = "D:\\岚川\\Scenario.lq7";
  WriteSettings(file, read.ini);
  // The new path is expected in GBK like the rest. UTF-8 bytes here would leave a file of two
  // encodings that no single code page reads correctly.
  EXPECT_EQ(ReadText(file), head + "D:\\" + kGbkLanchuan + "\\Scenario.lq7" + tail);
  EXPECT_EQ(ReadSettings(file).ini.ScenarioFile, "D:\\岚川\\Scenario.lq7");
}

TEST(WriteSettings, MissingKeysAndSectionAreAddedWithTheFilesLineBreaks) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  };
  // Missing keys are added in this order, and an empty value still gets its line.
  const std::string keys = "MorvFile=m\nScenarioFile=\nSecFile=s\n";
  // New keys follow the last entry of the section, ahead of a closing comment or the next header.
  // A text without a final break gets one first, or the new header would join the line before it.
  // With a NUL in the file the new lines go in front of it, since the reader would not see them
  // behind it.
  const Case cases[] = {
      {"no section", "[Face]\nLang=GB\n", "[Face]\nLang=GB\n[Config]\n" + keys},
      {"no final break", "[Face]\nLang=GB", "[Face]\nLang=GB\n[Config]\n" + keys},
      {"only a header", "[Config]",
       "[Config]" + kLineBreak + "MorvFile=m" + kLineBreak + "ScenarioFile=" + kLineBreak + "SecFile=s" + kLineBreak},
      {"CRLF", "[Config]\r\nHeight=1\r\n[B]\r\n",
       "[Config]\r\nHeight=1\r\nMorvFile=m\r\nScenarioFile=\r\nSecFile=s\r\n[B]\r\n"},
      {"some present", "[Config]\nSecFile=s\nMorvFile=old\n; end\n",
       "[Config]\nSecFile=s\nMorvFile=m\nScenarioFile=\n; end\n"},
      {"before a NUL", "[A]\nx=1\0tail"s, "[A]\nx=1\n[Config]\n" + keys + "\0tail"s},
      {"empty file", "",
       "[Config]" + kLineBreak + "MorvFile=m" + kLineBreak + "ScenarioFile=" + kLineBreak + "SecFile=s" + kLineBreak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteText(dir / "Corvane.ini", c.before);
    WriteSettings(dir / "Corvane.ini", FileKeys("m", "", "s"));
    EXPECT_EQ(ReadText(dir / "Corvane.ini"), c.after);
  }
}

TEST(WriteSettings, ValuesThatWouldChangeOnReadingAreQuoted) {
  // The values come back through the reader, which strips blanks and one pair of quotes. "quoted"
  // therefore needs a second pair around it, and a leading blank or trailing tab needs one pair;
  // without them the value read would differ.
  for (const std::string value : {" lead.morv", "trail.morv\t", "\"quoted\"", "'single'", "a\"b", "plain"}) {
    SCOPED_TRACE(value);
    TempDir dir;
    WriteText(dir / "Corvane.ini", "[Config]\n");
    WriteSettings(dir / "Corvane.ini", FileKeys(value, "", ""));
    EXPECT_EQ(ReadSettings(dir / "Corvane.ini").ini.MorvFile, value);
  }
}

TEST(WriteSettings, ValueTheFileCannotHoldIsRefusedAndTheFileKept) {
  struct Case {
    const char* what;
    std::string content;
    std::string value;
  };
  // Each value would damage the file in its own way: a character that GBK lacks, a line break that
  // would turn the rest into a SecFile entry, a NUL that would hide all that follows, and bytes
  // that are no valid UTF-8.
  const Case cases[] = {
      {"not in GBK", "[Config]\nCodePage=936\nMorvFile=" + kGbkGame + "\n", "D:/\xF0\x9F\x98\x80/a.morv"},
      {"line break", "[Config]\nMorvFile=a\n", "a\nSecFile=b"},
      {"NUL", "[Config]\nMorvFile=a\n", "a\0b"s},
      {"not UTF-8 text", "[Config]\nMorvFile=a\n", "\xD3\xCE.morv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteText(dir / "Corvane.ini", c.content);
    EXPECT_THROW(WriteSettings(dir / "Corvane.ini", FileKeys(c.value, "", "")), DataFileError);
    // The refusal has to come before any byte is written, as the old value must still be there.
    EXPECT_EQ(ReadText(dir / "Corvane.ini"), c.content);
  }
}

TEST(WriteSettings, KeepsCodePageAndCreatesMissingFile) {
  TempDir dir;
  WriteText(dir / "a.ini", "[Config]\nCodePage=950\n");
  TSecIni ini;
  ini.SecFile = "Scen001.lq7";
  // The object carries no code page, yet the CodePage line in the file has to survive; the writer
  // does not treat an unset member as a wish to delete.
  WriteSettings(dir / "a.ini", ini);
  EXPECT_EQ(ReadSettings(dir / "a.ini").ini.CodePage, 950);

  // Writing also creates a missing file, but without the ShowRepGen=1 that a first read puts in.
  WriteSettings(dir / "new.ini", ini);
  const std::string text = ReadText(dir / "new.ini");
  EXPECT_NE(text.find("SecFile=Scen001.lq7"), std::string::npos) << text;
  for (const char* absent : {"ShowRepGen", "Height", "CodePage"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// The map's route executable is a key of its own: read with the others,
// written only by its own command, which leaves every other line alone.
TEST(WriteSettings, ExeFileIsReadAndWrittenAlone) {
  TempDir dir;
  const auto file = dir / "Corvane.ini";
  WriteText(file, "[Config]\nSecFile=Scen001.lq7\nexefile = \"D:/岚川/tev07pk.exe\"\n");
  TSecIni ini = ReadSettings(file).ini;
  EXPECT_EQ(ini.ExeFile, "D:/岚川/tev07pk.exe");

  // Both members change, but the next call may write only ExeFile; SecFile has to wait for
  // WriteSettings.
  ini.SecFile = "other.lq7";
  ini.ExeFile = "E:/游戏/tev07pk.exe";
  WriteExeFileSetting(file, ini);
  // The key keeps its spelling and the blank before the equals sign, while the old quotes go with
  // the old value.
  EXPECT_EQ(ReadText(file), "[Config]\nSecFile=Scen001.lq7\nexefile =E:/游戏/tev07pk.exe\n");

  WriteSettings(file, ini);
  // The general writer updates SecFile and adds its two missing keys, but leaves the exefile line
  // as it stands.
  EXPECT_EQ(ReadText(file), "[Config]\nSecFile=other.lq7\nexefile =E:/游戏/tev07pk.exe\nMorvFile=\nScenarioFile=\n");

  ini.ExeFile.clear();
  WriteExeFileSetting(file, ini);
  EXPECT_EQ(ReadSettings(file).ini.ExeFile, "");

  TSecIni unread;
  // The file itself is readable at this point; the flag alone must stop the write, because it
  // marks an object that holds defaults instead of the file's content.
  unread.FileUnread = true;
  unread.ExeFile = "x.exe";
  const std::string kept = ReadText(file);
  EXPECT_THROW(WriteExeFileSetting(file, unread), DataFileError);
  EXPECT_EQ(ReadText(file), kept);
}

TEST(WriteSettings, FailureLeavesNoFileAndThrows) {
  TempDir dir;
  EXPECT_THROW(WriteSettings(dir / "no-such-folder" / "Corvane.ini", TSecIni{}), std::runtime_error);
  // The writer must not create the missing folder, not even as a leftover of the failed attempt.
  EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
}

// ------------------------------------------------------------- SettingsPath

// The same writer for any section of any profile file: the first section of
// that name, the first line of each key, names matched without regard to
// case; a key given twice takes its last value, as two profile writes would.
TEST(WriteProfileKeys, SetsKeysOfTheFirstSectionOfThatNameOnly) {
  TempDir dir;
  const auto file = dir / "tool.lng";
  WriteText(file, "[name]\nKey=a\nkey=b\n[Other]\nKey=c\n[Name]\nKey=d\n");
  ProfileFormat format;
  format.codePage = 936;
  // KEY matches Key in the first [name] section, and New is given twice but yields one line with
  // 2. The line goes above [Other], and the second section of that name stays untouched.
  WriteProfileKeys(file, "Name", {{"KEY", "x"}, {"New", "1"}, {"New", "2"}}, format);
  EXPECT_EQ(ReadText(file), "[name]\nKey=x\nkey=b\nNew=2\n[Other]\nKey=c\n[Name]\nKey=d\n");
  const Bytes before = ReadBytes(file);
  WriteProfileKeys(file, "Name", {{"key", "x"}}, format);  // unchanged: the file is not written
  EXPECT_EQ(ReadBytes(file), before);
  // Unlike WriteSettings, this function does not create a missing file; it throws.
  EXPECT_THROW(WriteProfileKeys(dir / "none.lng", "Name", {{"1", "x"}}, format), DataFileError);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.lng"));
}

TEST(SettingsPath, EnvironmentOverridesEverything) {
  TempDir dir;
  // The name has characters outside ASCII, so the variable must be read as a path in full. The
  // file is not created here, as the override counts even for a path that does not exist yet.
  const ScopedEnv env("CORVANE_INI", PathText(dir / "其他.ini"));
  EXPECT_EQ(SettingsPath(dir.path()), dir / "其他.ini");
}

TEST(SettingsPath, ProgramFolderWhenWritableElseUserFolder) {
  TempDir dir;
  // An override set outside the test would win over both folders checked below, so it is removed
  // first.
  const ScopedEnv noOverride("CORVANE_INI", std::nullopt);
  {
    EXPECT_EQ(SettingsPath(dir.path()), dir / "Corvane.ini");
    // Finding out whether the folder can be written may need a trial file; counting the entries
    // shows that nothing stays behind.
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
  // HOME points into the temporary folder, so the folders created below do not land in the real
  // user's home.
  const ScopedEnv home("HOME", PathText(dir / "home"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    const auto path = SettingsPath(programDir);
    EXPECT_EQ(path, c.expected);
    // The folder must exist on return, since WriteSettings fails when the parent is missing.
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
  // Entries are numbered from 0 and only number 3 gets a name, so a test can tell from that name
  // that the list was read. A small count makes a file that ends too early.
  for (int i = 0; i < skills; ++i) xml += "<Skill" + std::to_string(i) + (i == 3 ? " prop0=\"三号\"" : "") + "/>";
  return xml + "</UseNewSkill></MorvConfig>";
}

TEST(GetLoadInfo, NoSettingsFileGivesDefaults) {
  TempDir dir;
  NameSources names;
  // Old entries are put in first to show that loading replaces them; the list of three must also
  // grow to its full size.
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
  // 43 entries are 42 cities and the closing 无. The numbers shown start at 0, so 襄平 is city 0.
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
  // The demo scenario's own entry at this place shows that the names came from the file and not
  // from the built-in list.
  EXPECT_EQ(names.CityNames[44], "2");
  EXPECT_EQ(names.CityNames[42], "壺關");  // code page 950 shows the game's traditional characters
  EXPECT_EQ(info.cityChoices[1], "1：北平");
  EXPECT_EQ(names.ArmLvNames[0], "甲");
  // The MORV text names only Skill3, so this entry proves that the second file was used as well.
  EXPECT_EQ(names.SEffects[3].Name, "三号");
}

TEST(GetLoadInfo, ChosenCodePageReadsTheSettingsAndTheBaseNames) {
  TempDir dir;
  // The folder is made from the Unicode name, while the settings below spell it in BIG5 bytes. The
  // file can be found only if those bytes are decoded with page 950.
  const auto folder = dir.path() / PathFromUtf8("劇本");
  std::filesystem::create_directory(folder);
  WriteBytes(folder / "Scenario.lq7", demo::MakeGlobalScenarioFile());
  // Written on a traditional Chinese system: BIG5, no CodePage key.
  WriteText(dir / "Corvane.ini",
            "[Config]\nScenarioFile=" + PathText(dir.path()) + "/" + kBig5Script + "/Scenario.lq7\n");
  NameSources names;
  // With no CodePage key in the file, the third argument is the only hint at 950. It has to reach
  // both the reading of the settings and names.cp.
  const LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names, 950);

  EXPECT_TRUE(info.warnings.empty());
  EXPECT_EQ(names.cp.system, 950);
  EXPECT_EQ(PathFromUtf8(info.ini.ScenarioFile), folder / "Scenario.lq7");
  ASSERT_EQ(names.CityNames.size(), kCityNameCount);
  EXPECT_EQ(names.CityNames[42], "壺關");
  EXPECT_EQ(names.CityNames[44], "2");
}

TEST(GetLoadInfo, UnusableFilesGiveWarningsAndDefaults) {
  TempDir dir;
  WriteBytes(dir / "Scen001.lq7", demo::MakeScenarioFile());  // not a global scenario
  WriteText(dir / "short.morv", MorvWithLevel0("甲", 100));   // stops at Skill100
  WriteText(dir / "Corvane.ini", "[Config]\nCodePage=12345\n" + Line("ScenarioFile", dir / "Scen001.lq7") +
                                     Line("MorvFile", dir / "short.morv"));
  NameSources names;
  const LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);

  // Three separate problems give three warnings, so one failure must not end the loading of the
  // rest.
  EXPECT_EQ(info.warnings.size(), 3u);  // code page, MORV, global scenario
  EXPECT_EQ(names.cp.system, DefaultSystemCodePage());
  EXPECT_EQ(names.CityNames, DefaultCityNames());  // the 93 built-in names, once
  // A MORV file that breaks off is not undone: what was read up to the error stays, unlike the
  // city names, which fall back as a whole.
  EXPECT_EQ(names.ArmLvNames[0], "甲");             // read before the error
  EXPECT_EQ(names.SEffects[3].Name, "三号");
}

TEST(GetLoadInfo, MissingReferenceFilesAreIgnoredAndDamagedSettingsWarn) {
  TempDir dir;
  WriteText(dir / "Corvane.ini",
            "[Config]\n" + Line("ScenarioFile", dir / "gone.lq7") + Line("MorvFile", dir / "gone.morv"));
  NameSources names;
  LoadInfo info = GetLoadInfo(dir / "Corvane.ini", names);
  // A reference file that is gone is passed over in silence; a warning is kept for files that
  // exist but cannot be used.
  EXPECT_TRUE(info.warnings.empty());
  EXPECT_EQ(names.CityNames, DefaultCityNames());

  // The first byte is a NUL, so the settings text ends before any key. That leaves defaults and a
  // single warning.
  WriteText(dir / "Corvane.ini", "\0\0\0"s);
  // The same names object is used again, so this call must set its own values and not rely on an
  // empty one.
  info = GetLoadInfo(dir / "Corvane.ini", names);
  ASSERT_EQ(info.warnings.size(), 1u);
  EXPECT_EQ(names.CityNames, DefaultCityNames());
}

}  // namespace
}  // namespace corvane

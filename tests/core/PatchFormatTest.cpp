/*
 * Takes the tab-separated patch text both ways: text is parsed into a Patch, a Patch is written
 * and parsed again, and broken input has to throw a PatchError that carries its line. The later
 * tests cover the cell helpers, which split a value into a number or raw bytes and the text beside
 * it, and then the counts and messages of an apply. No state passes from one test to another, but
 * within the last one each check builds on the same result object.
 */
#include "core/PatchFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

TEST(PatchFormat, ReadsTheHeaderTheLinesAndSkipsWhatIsNoLine) {
  // The sample mixes a byte order mark, CRLF and LF endings, a row of column titles, a blank line
  // and a comment, so each has to be accepted without becoming a change.
  const std::string text =
      "\xEF\xBB\xBF"
      "corvane-patch\t1\t存档\t950\r\n"
      "表\t编号\t字段\t旧值\t新值\r\n"
      "\r\n"
      "# a comment\n"
      "武将信息\t12\t忠诚\t80\t100\n"
      "武将列传\t851\t列传\t甲\\n乙\\t\\\\\\x\t丙\n";
  const Patch p = ParsePatch(text);
  EXPECT_EQ(p.kind, "存档");
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(p.codePage, 950);
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].line, 5);
  EXPECT_EQ(p.lines[0].table, "武将信息");
  EXPECT_EQ(p.lines[0].index, "12");
  EXPECT_EQ(p.lines[0].field, "忠诚");
  EXPECT_EQ(p.lines[0].oldValue, "80");
  EXPECT_EQ(p.lines[0].newValue, "100");
  EXPECT_EQ(p.lines[1].line, 6);
  EXPECT_EQ(p.lines[1].oldValue, "甲\n乙\t\\\\x");
}

TEST(PatchFormat, WritesWhatItReads) {
  Patch p;
  p.kind = "剧本";
  p.codePage = 936;
  // The leading 0 is the line number, which has no place in the written text; parsing assigns it
  // anew.
  p.lines = {{0, "武将信息", "3", "名", "甲\tA", "乙\\B\n"}, {0, "文件", "", "长度", "10", "12"}};
  const std::string text = WritePatch(p);
  // The empty index of the second change still gets its tab, so the row keeps its five cells and
  // can be parsed again.
  EXPECT_EQ(text,
            "corvane-patch\t1\t剧本\t936\n表\t编号\t字段\t旧值\t新值\n武将信息\t3\t名\t甲\\tA\t乙\\\\B\\n\n"
            "文件\t\t长度\t10\t12\n");
  const Patch back = ParsePatch(text);
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(back.lines[0].oldValue, "甲\tA");
  EXPECT_EQ(back.lines[0].newValue, "乙\\B\n");
  EXPECT_EQ(back.lines[1].index, "");
}

TEST(PatchFormat, RefusesWhatIsNoPatchNamingTheLine) {
  const struct {
    const char* name;
    std::string text;
    // 0 stands for an error that belongs to no line, as with empty text; its message is then not
    // held to the line prefix checked below.
    int line;
    const char* says;
  } cases[] = {
      {"empty", "", 0, "corvane-patch"},
      {"no header", "武将信息\t1\t忠诚\t1\t2\n", 1, "不是补丁文件"},
      {"newer version", "corvane-patch\t2\t剧本\n", 1, "版本为 2"},
      {"version not a number", "corvane-patch\tx\t剧本\n", 1, "格式版本"},
      {"unknown kind", "corvane-patch\t1\t地图\n", 1, "地图"},
      {"code page", "corvane-patch\t1\t剧本\t1252\n", 1, "936 或 950"},
      {"header cells", "corvane-patch\t1\n", 1, "首行"},
      {"four cells", "corvane-patch\t1\t剧本\n\n武将信息\t1\t忠诚\t1\n", 3, "实为 4 个"},
      {"six cells", "corvane-patch\t1\t剧本\n武将信息\t1\t忠诚\t1\t2\t3\n", 2, "实为 6 个"},
      {"not UTF-8", "corvane-patch\t1\t剧本\n武将信息\t1\t名\t\xA5\xD2\t2\n", 2, "UTF-8"},
  };
  for (const auto& c : cases) {
    try {
      (void)ParsePatch(c.text);
      ADD_FAILURE() << c.name;
    } catch (const PatchError& e) {
      EXPECT_EQ(e.line(), c.line) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
      if (c.line > 0) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(std::string(e.what()).rfind("第 " + std::to_string(c.line) + " 行：", 0), 0u) << c.name;
      }
    }
  }
}

TEST(PatchFormat, ReadsNumbersAsTheListsShowThem) {
  const struct {
    const char* text;
    std::optional<std::int64_t> number;
    const char* name;
  } cases[] = {
      {"80", 80, ""},
      {"-5", -5, ""},
      {"一般 (3)", 3, "一般"},
      {"(65535)", 65535, ""},
      {"甲乙 (5)", 5, "甲乙"},
      {" 7 ", 7, ""},
      {"一般", std::nullopt, "一般"},
      {"", std::nullopt, ""},
      {"(x)", std::nullopt, "(x)"},
      {"99999999999999999999", std::nullopt, "99999999999999999999"},
      {"+3", std::nullopt, "+3"},
  };
  // Where no number is found the whole text has to come back as the name, which covers a plus sign
  // and twenty digits that overflow 64 bits.
  for (const auto& c : cases) {
    const PatchNumber n = ParsePatchNumber(c.text);
    EXPECT_EQ(n.number, c.number) << c.text;
    EXPECT_EQ(n.name, c.name) << c.text;
  }
  EXPECT_EQ(PatchNumberText("80", 80), "80");
  EXPECT_EQ(PatchNumberText("", 65535), "(65535)");
  EXPECT_EQ(PatchNumberText("一般", 3), "一般 (3)");
}

TEST(PatchFormat, ReadsTextsWithTheirBytes) {
  const struct {
    const char* value;
    const char* text;
    // No value means that the cell names no bytes, while "[]" names an empty byte list; the two
    // must stay apart.
    std::optional<Bytes> bytes;
  } cases[] = {
      {"乙", "乙", std::nullopt},
      {"乙 [A4 41 00 33]", "乙", Bytes{0xA4, 0x41, 0x00, 0x33}},
      {"[a441]", "", Bytes{0xA4, 0x41}},
      {"[]", "", Bytes{}},
      {"乙[A4 41]", "乙[A4 41]", std::nullopt},  // no blank before the bracket: part of the text
      {"[甲]", "[甲]", std::nullopt},
      {"甲 [A]", "甲 [A]", std::nullopt},
      {"甲 [AB] [A5 D2]", "甲 [AB]", Bytes{0xA5, 0xD2}},
  };
  for (const auto& c : cases) {
    const PatchText t = ParsePatchText(c.value);
    EXPECT_EQ(t.text, c.text) << c.value;
    EXPECT_EQ(t.bytes, c.bytes) << c.value;
  }
  EXPECT_EQ(PatchTextValue("乙", Bytes{0xA4, 0x41, 0x00, 0x33}), "乙 [A4 41 00 33]");
  EXPECT_EQ(PatchTextValue("", Bytes{0x01}), "[01]");
  EXPECT_EQ(PatchHex(Bytes{0x00, 0xAB, 0x7F}), "00 AB 7F");
  // Blanks between pairs are optional and both letter cases are read, but a lone digit is no byte.
  EXPECT_EQ(ParsePatchHex("00AB 7f"), (Bytes{0x00, 0xAB, 0x7F}));
  EXPECT_EQ(ParsePatchHex("0"), std::nullopt);
  EXPECT_EQ(ParsePatchHex("GG"), std::nullopt);
}

TEST(PatchFormat, CountsAndReportsWhatAnApplyDid) {
  PatchApplyResult r;
  r.preview.lines = {
      {2, PatchLineState::kApply, "1"}, {3, PatchLineState::kAlreadyApplied, "2"}, {4, PatchLineState::kConflict, "9"}};
  CountPreview(r.preview);
  EXPECT_EQ(r.preview.apply, 1);
  EXPECT_EQ(r.preview.alreadyApplied, 1);
  EXPECT_EQ(r.preview.conflicts, 1);
  r.refused = true;
  EXPECT_EQ(PatchResultText(r, ConflictPolicy::kRefuse), "冲突 1 行，未写入任何修改（可应用 1 行，原已是新值 1 行）");
  r.refused = false;
  r.written = 1;
  EXPECT_EQ(PatchResultText(r, ConflictPolicy::kSkip), "已应用 1 行，原已是新值 1 行，冲突 1 行（已跳过）");
  // Under kForce the conflicting line is written too: 1 applicable + 1 conflict = 2.
  r.written = 2;
  EXPECT_EQ(PatchResultText(r, ConflictPolicy::kForce), "已应用 2 行，原已是新值 1 行，冲突 1 行（已照样写入新值）");
  const PatchLine line{4, "武将信息", "3", "忠诚", "50", "77"};
  EXPECT_EQ(PatchConflictText(line, r.preview.lines[2]), "第 4 行：武将信息 3 忠诚：补丁的旧值为“50”，文件中为“9”");
  EXPECT_FALSE(WritesLine(PatchLineState::kConflict, ConflictPolicy::kSkip));
  EXPECT_TRUE(WritesLine(PatchLineState::kConflict, ConflictPolicy::kForce));
  // A line that already has its new value needs no write, even when conflicts are forced.
  EXPECT_FALSE(WritesLine(PatchLineState::kAlreadyApplied, ConflictPolicy::kForce));
}

}  // namespace
}  // namespace corvane

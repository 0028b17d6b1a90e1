#include "core/GameText.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/CodecTables.h"

namespace corvane {
namespace {

// The systems whose code page picks a method: pair decoding on the first
// three, table decoding on the others.
constexpr std::array<int, 5> kSystems{950, 932, 949, 936, 1252};

CodePages On(int system) { return CodePages{950, system}; }

Bytes B(std::initializer_list<int> values) {
  Bytes bytes;
  for (const int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
  return bytes;
}

Bytes CodeBytes(std::uint16_t code) { return B({code >> 8, code & 0xFF}); }

std::string Hex(const Bytes& bytes) {
  std::string out;
  char digits[4];
  for (const std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", b);
    out += digits;
  }
  return out;
}

// Every BIG5 code in table order: leads A1..FE, trails 40..7E and A1..FE.
std::vector<std::uint16_t> AllBig5Codes() {
  std::vector<std::uint16_t> codes;
  for (int lead = 0xA1; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail <= 0x7E || trail >= 0xA1) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    }
  }
  return codes;
}

bool IsPrivateRange(std::uint16_t code) { return code >= 0xFA40 && code <= 0xFA48; }

// A decoded text that stands for one real character: not the replacement
// character and not a private-use character of the code page.
bool IsOneCharacter(const std::string& text) {
  if (text.empty()) return false;
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  UChar32 ch = 0;
  U8_NEXT(text.data(), i, length, ch);
  return i == length && ch > 0 && ch != 0xFFFD && u_charType(ch) != U_PRIVATE_USE_CHAR;
}

// ---- Decoding ---------------------------------------------------------------

struct DecodeCase {
  const char* what;
  int system;
  Bytes bytes;
  std::string text;
};

TEST(GameTextDecode, FollowsTheMethodOfTheSystemCodePage) {
  const std::vector<DecodeCase> cases = {
      {"private code then letters, pairs", 950, B({0xFA, 0x40, 0x41, 0x42}), "伷AB"},
      {"private code then letters, table", 936, B({0xFA, 0x40, 0x41, 0x42}), "伷AB"},
      {"FA47 through the table is the full-width space", 936, B({0xFA, 0x47}), "\u3000"},
      {"all five private characters, pairs", 950, B({0xFA, 0x40, 0xFA, 0x41, 0xFA, 0x45, 0xFA, 0x47, 0xFA, 0x48}),
       "伷璝儁顼ꭞ"},
      {"private characters on a Japanese system", 932, B({0xFA, 0x41, 0xFA, 0x45}), "璝儁"},
      {"private characters on a Korean system", 949, B({0xFA, 0x47, 0xFA, 0x48}), "顼ꭞ"},
      {"FA42 has a table row of its own", 936, B({0xFA, 0x42}), "宁"},
      {"FA42 lacks a private row: system page 950", 950, B({0xFA, 0x42}), "\uE002"},
      {"FA42 lacks a private row: system page 932", 932, B({0xFA, 0x42}), "ⅲ"},
      {"traditional on 950", 950, B({0xA4, 0xBA, 0xB0, 0xEA}), "內國"},
      {"traditional on 932", 932, B({0xA4, 0xBA, 0xB0, 0xEA}), "內國"},
      {"simplified on 936", 936, B({0xA4, 0xBA, 0xB0, 0xEA, 0xA8, 0xD3}), "内国来"},
      {"a code below the table stays and is read as GBK", 936, B({0x81, 0x40}), "丂"},
      {"trailing lead byte dropped, pairs", 950, B({0x41, 0xA4, 0xBA, 0xA4}), "A內"},
      {"trailing lead byte dropped, table", 936, B({0x41, 0xA4, 0xBA, 0xA4}), "A内"},
      {"0x96 stands alone in table decoding", 1252, B({0x41, 0x96, 0x42}), "A–B"},
      {"0x96 does not swallow the next code", 936, B({0x96, 0xA4, 0xBA}), "\uFFFD内"},
      {"empty", 950, B({}), ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeGameText(c.bytes, On(c.system)), c.text);
  }
}

TEST(GameTextDecode, PairMethodTakes0x96AsALeadByte) {
  const std::string text = DecodeGameText(B({0x96, 0x41, 0xA4, 0xBA}), On(950));
  EXPECT_EQ(text, CodePageToUtf8(950, B({0x96, 0x41})) + "內");
  EXPECT_EQ(text.find('A'), std::string::npos);
}

// The pair method must read every BIG5 code the way Windows' code page 950
// does; only the game's private range is its own.
TEST(GameTextDecode, PairMethodAgreesWithCodePage950OnEveryBig5Code) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> big5(ucnv_open("windows-950-2000", &status), &ucnv_close);
  ASSERT_TRUE(U_SUCCESS(status));
  int compared = 0;
  for (const std::uint16_t code : AllBig5Codes()) {
    if (IsPrivateRange(code)) continue;
    const Bytes bytes = CodeBytes(code);
    UChar expected16[8];
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(big5.get(), expected16, 8, reinterpret_cast<const char*>(bytes.data()), 2,
                                         &status);
    ASSERT_TRUE(U_SUCCESS(status));
    char expected[32];
    int32_t expectedLength = 0;
    u_strToUTF8(expected, sizeof expected, &expectedLength, expected16, length, &status);
    for (const int system : {950, 932, 949}) {
      ASSERT_EQ(DecodeGameText(bytes, On(system)), std::string(expected, static_cast<std::size_t>(expectedLength)))
          << "code " << Hex(bytes) << "on " << system;
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(kBig5ToGbkSize) - 9);
}

TEST(GameTextDecode, AsciiPassesUnchangedOnEverySystem) {
  Bytes bytes;
  std::string text;
  for (int b = 0; b < 0x80; ++b) {
    bytes.push_back(static_cast<std::uint8_t>(b));
    text += static_cast<char>(b);
  }
  for (const int system : kSystems) {
    SCOPED_TRACE(system);
    EXPECT_EQ(DecodeGameText(bytes, On(system)), text);
    EXPECT_EQ(EncodeGameText(text, On(system)), bytes);
  }
}

// ---- Fields -----------------------------------------------------------------

TEST(GameTextField, ReadsOnlyTheFieldUpToTheFirstNul) {
  // A 4-byte name without NUL followed by more bytes that belong to the next field.
  const Bytes record = B({0xA4, 0xBA, 0xA4, 0xBA, 0xB0, 0xEA, 0x00, 0x00});
  EXPECT_EQ(DecodeGameField(record, 3, On(950)), "內內");
  EXPECT_EQ(DecodeGameField(record, 3, On(936)), "内内");
  EXPECT_EQ(DecodeGameField(record, 2, On(950)), "內");  // the cut lead byte is dropped

  const Bytes withNul = B({0x41, 0x00, 0x42, 0x43});
  EXPECT_EQ(DecodeGameField(withNul, 3, On(950)), "A");
  EXPECT_EQ(DecodeGameField(B({0x00, 0x41}), 1, On(936)), "");
}

TEST(GameTextField, LastIndexBeyondTheFieldReadsOnlyTheField) {
  const Bytes field = B({0xA4, 0xBA, 0x41});
  EXPECT_EQ(DecodeGameField(field, 15, On(950)), "內A");
  EXPECT_EQ(DecodeGameField(field, SIZE_MAX, On(936)), "内A");
  EXPECT_EQ(DecodePlainBig5(field, SIZE_MAX, On(936)), "內A");
  EXPECT_EQ(DecodeGameField(ByteView(), 3, On(950)), "");
}

struct StoreCase {
  const char* text;
  Bytes field;
};

TEST(GameTextField, StoreClearsTheFieldAndCutsAtItsWidth) {
  const std::vector<StoreCase> cases = {
      {"AB", B({0x41, 0x42, 0x00, 0x00})},
      {"內內內", B({0xA4, 0xBA, 0xA4, 0xBA})},
      {"A內內", B({0x41, 0xA4, 0xBA, 0x00})},  // whole characters only
      {"", B({0x00, 0x00, 0x00, 0x00})},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::array<std::uint8_t, 8> record;
    record.fill(0xCC);
    StoreGameText(std::span(record).first(4), c.text, On(950));
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), c.field);
    EXPECT_EQ(Bytes(record.begin() + 4, record.end()), Bytes(4, 0xCC)) << "wrote outside the field";
  }
}

TEST(GameTextField, StoredCutNameReadsBackWithoutTheHalfCharacter) {
  std::array<std::uint8_t, 4> field{};
  StoreGameText(field, "A内内", On(936));
  EXPECT_EQ(Bytes(field.begin(), field.end()), B({0x41, 0xA4, 0xBA, 0x00}));
  EXPECT_EQ(DecodeGameField(field, 3, On(936)), "A内");
}

// Edited names on a simplified-Chinese system: 穀 (BD 5C) is shown as 谷 and
// 谷 is stored as A8 A6, so only the characters the user changed may be
// encoded; the others keep their stored bytes.
TEST(GameTextName, CharactersTheEditLeftKeepTheirStoredBytes) {
  struct Case {
    const char* what;
    Bytes stored;
    const char* text;
    std::size_t width;
    Bytes expected;
  };
  const Bytes guCheng = B({0xBD, 0x5C, 0xAB, 0xB0, 0xB4, 0xE4});  // 穀城港
  const Bytes yuLin = B({0xC6, 0x7B, 0xAA, 0x4C});                 // 鬱林
  const std::vector<Case> cases = {
      {"unchanged", guCheng, "谷城港", 16, guCheng},
      {"last character changed", yuLin, "郁州", 16, B({0xC6, 0x7B, 0xA6, 0x7B})},
      {"first character changed", yuLin, "州林", 16, B({0xA6, 0x7B, 0xAA, 0x4C})},
      {"character put in front", yuLin, "大郁林", 16, B({0xA4, 0x6A, 0xC6, 0x7B, 0xAA, 0x4C})},
      {"middle character removed", guCheng, "谷港", 16, B({0xBD, 0x5C, 0xB4, 0xE4})},
      {"character appended", guCheng, "谷城港A", 16, B({0xBD, 0x5C, 0xAB, 0xB0, 0xB4, 0xE4, 0x41})},
      {"whole text replaced", yuLin, "谷", 16, B({0xA8, 0xA6})},
      {"new name", B({}), "谷城", 16, B({0xA8, 0xA6, 0xAB, 0xB0})},
      {"bytes after the NUL are not characters", B({0xC6, 0x7B, 0x00, 0xAA, 0x4C}), "郁林", 16,
       B({0xC6, 0x7B, 0xAA, 0x4C})},
      {"kept characters are cut whole", guCheng, "谷城港", 5, B({0xBD, 0x5C, 0xAB, 0xB0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(EncodeGameName(c.text, c.stored, c.width, On(936))), Hex(c.expected));
  }
}

// A stored name never ends in half a character: GBK's one-byte euro sign 0x80
// would be read by the game as the lead byte of the next character.
TEST(GameTextName, CharacterWithoutAGameCodeIsReplacedWhole) {
  EXPECT_EQ(Hex(EncodeGameText("€中", On(936))), Hex(B({'?', 0xA4, 0xA4})));
  EXPECT_EQ(Hex(EncodeGameText("€中", On(950))), Hex(B({0xA3, 0xE1, 0xA4, 0xA4})));
  std::array<std::uint8_t, 3> field{};
  field.fill(0xCC);
  StoreGameText(field, "中中", On(936));
  EXPECT_EQ(Bytes(field.begin(), field.end()), B({0xA4, 0xA4, 0x00}));
}

// A sheet allows 32,767 characters in a cell; a name field holds 4 bytes. The
// text is cut before it is converted and what is stored is the same as for
// its first characters, the kept bytes of 穀 included.
TEST(GameTextName, AVeryLongTextIsStoredAsItsFirstCharacters) {
  const Bytes guCheng = B({0xBD, 0x5C, 0xAB, 0xB0, 0xB4, 0xE4});  // 穀城港
  std::string longText = "谷城";
  for (int k = 0; k < 32'765; ++k) longText += "港";
  EXPECT_EQ(Hex(EncodeGameName(longText, guCheng, 4, On(936))), Hex(B({0xBD, 0x5C, 0xAB, 0xB0})));
  EXPECT_EQ(Hex(EncodeGameName(longText, guCheng, 5, On(936))), Hex(EncodeGameName("谷城港", guCheng, 5, On(936))));
  EXPECT_EQ(FirstCodePoints("谷城港", 2), "谷城");
  EXPECT_EQ(FirstCodePoints("ab", 5), "ab");
}

// The characters the game cannot store under a code page: none of the page
// (an emoji, € under 936), or a GBK character without a BIG5 counterpart;
// a '?' and a full-width space typed as such are no replacement.
TEST(GameTextName, CharactersTheGameCannotStoreAreNamed) {
  struct Case {
    int system;
    const char* text;
    std::vector<std::string> unstorable;
  };
  const std::vector<Case> cases = {
      {936, "中文?　", {}},
      {950, "中文?　", {}},
      {936, "行軍貳", {}},  // stored as BIG5 行軍貳
      {936, "\xF0\x9F\x98\x80中€\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80", "€"}},
      {950, "\xF0\x9F\x98\x80中", {"\xF0\x9F\x98\x80"}},
      {950, "镕", {"镕"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.system) + " " + c.text);
    EXPECT_EQ(UnstorableChars(c.text, On(c.system)), c.unstorable);
  }
}

// What an edited name loses, on the two systems a player runs: a character
// without a game code (an emoji, 喆 in BIG5), one stored as another (喆 under
// 936 becomes the full-width space, 沉 becomes 沈), never one that is stored
// exactly though it reads back simplified (穀 鬱 後 於 under 936).
TEST(GameTextCheck, ListsTheCharactersTheGameCannotStore) {
  struct Case {
    const char* what;
    int system;
    const char* text;
    std::vector<std::string> lost;
    Bytes stored;
  };
  const std::vector<Case> cases = {
      {"镕 has a traditional form", 936, "镕", {}, B({0xC2, 0xE8})},
      {"镕 is not in BIG5", 950, "镕", {"镕"}, B({'?'})},
      {"喆 has no BIG5 counterpart", 936, "镕喆", {"喆"}, B({0xC2, 0xE8, 0xA1, 0x40})},
      {"喆 is not in BIG5", 950, "喆", {"喆"}, B({'?'})},
      {"emoji", 936, "A😀B", {"😀"}, B({0x41, '?', 0x42})},
      {"emoji", 950, "A😀B", {"😀"}, B({0x41, '?', 0x42})},
      {"traditional names survive", 936, "穀鬱後於", {}, B({0xBD, 0x5C, 0xC6, 0x7B, 0xAB, 0xE1, 0xA9, 0xF3})},
      {"traditional names survive", 950, "穀鬱後於", {}, B({0xBD, 0x5C, 0xC6, 0x7B, 0xAB, 0xE1, 0xA9, 0xF3})},
      {"their simplified forms survive", 936, "谷郁后于", {}, B({0xA8, 0xA6, 0xAD, 0xA7, 0xAB, 0xE1, 0xA9, 0xF3})},
      {"their simplified forms survive", 950, "谷郁后于", {}, B({0xA8, 0xA6, 0xAD, 0xA7, 0xA6, 0x5A, 0xA4, 0x5F})},
      {"stored as another character", 936, "沉", {"沉"}, B({0xA8, 0x48})},
      {"each once, in the text's order", 950, "😀喆😀", {"😀", "喆"}, B({'?', '?', '?'})},
      {"a typed question mark is one", 950, "?", {}, B({'?'})},
      {"private characters", 950, "伷儁", {}, B({0xFA, 0x40, 0xFA, 0x45})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(c.system));
    EXPECT_EQ(UnstorableChars(c.text, On(c.system)), c.lost);
    const GameTextCheck check = CheckGameText(c.text, {}, 16, On(c.system));
    EXPECT_EQ(check.lost, c.lost);
    EXPECT_EQ(Hex(check.stored), Hex(c.stored));
    EXPECT_EQ(check.needed, c.stored.size());
    EXPECT_EQ(check.asTyped(), c.lost.empty());
  }
}

// Stored names that show differently from their bytes: the characters an
// edit leaves in place are never listed, whatever they read back as.
TEST(GameTextCheck, CharactersLeftInPlaceAreNeverListed) {
  for (const int system : {936, 950}) {
    SCOPED_TRACE(system);
    const Bytes guHou = B({0xBD, 0x5C, 0xAB, 0xE1});  // 穀後
    const std::string shown = DecodeGameText(guHou, On(system));
    EXPECT_TRUE(UnstorableChars(shown, On(system), guHou).empty());
    EXPECT_EQ(UnstorableChars(shown + "喆", On(system), guHou), std::vector<std::string>{"喆"});
    // A stored '?' left in place is not a loss; a new emoji is.
    EXPECT_TRUE(UnstorableChars("?" + shown, On(system), B({'?', 0xBD, 0x5C, 0xAB, 0xE1})).empty());
  }
}

TEST(GameTextCheck, ALongTextIsCutInWholeCharactersAndSaysSo) {
  const GameTextCheck check = CheckGameText("A後於中", {}, 4, On(950));
  EXPECT_EQ(check.needed, 7u);
  EXPECT_TRUE(check.cut());
  EXPECT_FALSE(check.asTyped());
  EXPECT_EQ(Hex(check.stored), Hex(B({0x41, 0xAB, 0xE1})));
  EXPECT_EQ(Hex(EncodeGameName("A後於中", {}, 4, On(950))), Hex(check.stored));
  // A sheet cell of 32,767 characters: the check walks it all, the store cuts
  // it first, and both give the field the same bytes.
  const Bytes guCheng = B({0xBD, 0x5C, 0xAB, 0xB0, 0xB4, 0xE4});  // 穀城港
  std::string longText = "谷城";
  for (int k = 0; k < 32'765; ++k) longText += "港";
  const GameTextCheck cell = CheckGameText(longText, guCheng, 5, On(936));
  EXPECT_EQ(cell.needed, 2u * 32'767u);
  EXPECT_EQ(Hex(cell.stored), Hex(B({0xBD, 0x5C, 0xAB, 0xB0})));
  EXPECT_EQ(Hex(EncodeGameName(longText, guCheng, 5, On(936))), Hex(cell.stored));
}

// The title and the save path are stored in a plain code page.
TEST(GameTextCheck, CharactersACodePageCannotHold) {
  struct Case {
    int cp;
    const char* text;
    std::vector<std::string> lost;
  };
  const std::vector<Case> cases = {
      {936, "岚川纪7 威力加强版", {}}, {950, "嵐川紀7 威力加強版", {}}, {950, "岚川", {"岚"}},
      {936, "Vahn😀喆", {"😀"}},         {950, "Vahn😀喆", {"😀", "喆"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsLostInCodePage(c.text, c.cp), c.lost) << c.cp << " " << c.text;
}

// ---- Encoding ---------------------------------------------------------------

struct EncodeCase {
  const char* what;
  int system;
  const char* text;
  Bytes bytes;
};

TEST(GameTextEncode, FollowsTheMethodOfTheSystemCodePage) {
  const std::vector<EncodeCase> cases = {
      {"private character on 950", 950, "儁", B({0xFA, 0x45})},
      {"every private character on 950", 950, "伷璝儁顼ꭞ", B({0xFA, 0x40, 0xFA, 0x41, 0xFA, 0x45, 0xFA, 0x47, 0xFA, 0x48})},
      {"private characters between others", 950, "A伷內", B({0x41, 0xFA, 0x40, 0xA4, 0xBA})},
      {"character 950 lacks", 950, "内", B({'?'})},
      {"character outside every page", 950, "A🙂B", B({0x41, '?', 0x42})},
      {"other systems encode like 950", 1252, "儁內", B({0xFA, 0x45, 0xA4, 0xBA})},
      {"simplified on 936", 936, "内", B({0xA4, 0xBA})},
      {"simplified on 936, several", 936, "内国来", B({0xA4, 0xBA, 0xB0, 0xEA, 0xA8, 0xD3})},
      {"traditional typed on 936", 936, "內", B({0xA4, 0xBA})},
      {"private characters through the GBK table", 936, "伷璝儁", B({0xFA, 0x40, 0xFA, 0x41, 0xFA, 0x45})},
      {"GBK code with lead byte 0x96", 936, "東内", B({0xAA, 0x46, 0xA4, 0xBA})},
      {"character GBK lacks on 936", 936, "A🙂B", B({0x41, '?', 0x42})},
      {"932 goes through GBK", 932, "内東", B({0xA4, 0xBA, 0xAA, 0x46})},
      {"949 goes through GBK", 949, "伷国", B({0xFA, 0x40, 0xB0, 0xEA})},
      {"empty", 936, "", B({})},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Hex(EncodeGameText(c.text, On(c.system))), Hex(c.bytes));
  }
}

// Decoding what was encoded gives the text back for every character the game
// can store, on both methods. The one exception is ICU's: its traditional form
// of 沉 is 沈, so on a simplified system 沉 is stored as 沈.
TEST(GameTextRoundTrip, EveryBig5CharacterSurvivesEncodeAndDecode) {
  const std::vector<std::pair<int, std::vector<std::string>>> systems = {{950, {}}, {936, {"沉"}}};
  for (const auto& [system, exceptions] : systems) {
    int checked = 0;
    std::vector<std::string> changed;
    for (const std::uint16_t code : AllBig5Codes()) {
      const std::string text = DecodeGameText(CodeBytes(code), On(system));
      if (!IsOneCharacter(text) || text == "\u3000") continue;
      if (DecodeGameText(EncodeGameText(text, On(system)), On(system)) != text) changed.push_back(text);
      ++checked;
    }
    EXPECT_EQ(changed, exceptions) << system;
    EXPECT_GT(checked, 13000) << system;
  }
}

TEST(GameTextRoundTrip, GameNamesKeepTheirBytesOn950) {
  const Bytes name = B({0xB3, 0xAF, 0xFA, 0x40, 0xA4, 0xBA, 0x41, 0x31, 0xFA, 0x48});
  EXPECT_EQ(EncodeGameText(DecodeGameText(name, On(950)), On(950)), name);
}

// ---- Plain BIG5 -------------------------------------------------------------

TEST(GameTextPlainBig5, DecodesCodePage950WithoutPrivateCharacters) {
  for (const int system : kSystems) {
    SCOPED_TRACE(system);
    // 一 (A440) and 內 (A4BA) do not survive a trip through code page 949 or
    // 932; the names must show whatever the system.
    EXPECT_EQ(DecodePlainBig5(B({0xA4, 0x40, 0xA4, 0xBA, 0x00, 0x41}), 5, On(system)), "一內");
    EXPECT_EQ(DecodePlainBig5(B({0xFA, 0x40}), 1, On(system)), "\uE000");
    EXPECT_EQ(DecodePlainBig5(B({0xA4, 0xBA, 0xA4, 0xBA}), 1, On(system)), "內");
  }
}

// ---- Character mappings -----------------------------------------------------

std::size_t CountChars(const std::string& text) {
  std::size_t count = 0;
  for (const char ch : text) count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

struct MappingCase {
  const char* what;
  std::string (*map)(std::string_view);
  const char* text;
  const char* mapped;
};

TEST(GameTextMapping, MapsCharacterByCharacter) {
  const std::vector<MappingCase> cases = {
      {"to simplified", ToSimplified, "內國來戶吳ABC", "内国来户吴ABC"},
      {"to traditional", ToTraditional, "内国来户吴ABC", "內國來戶吳ABC"},
      {"to traditional keeps traditional", ToTraditional, "內國", "內國"},
      {"to half width", ToHalfWidth, "ＡＢ１２　甲", "AB12 甲"},
      {"to full width", ToFullWidth, "AB12 甲", "ＡＢ１２　甲"},
      {"voiced kana stays two characters", ToFullWidth, "ｶﾞ", "カ\u3099"},
      {"empty", ToSimplified, "", ""},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mapped = c.map(c.text);
    EXPECT_EQ(mapped, c.mapped);
    EXPECT_EQ(CountChars(mapped), CountChars(c.text));
  }
}

// ---- TGBBIG5Convert ---------------------------------------------------------

TEST(GameTextGbBig5Convert, ConvertsBetweenBig5AndGbk) {
  const Bytes big5 = B({0xA4, 0xBA, 0xB0, 0xEA, 0xA8, 0xD3, 0x41});        // 內國來A
  const Bytes gbk = B({0xC4, 0xDA, 0xB9, 0xFA, 0xC0, 0xB4, 0x41});         // 内国来A
  const Bytes gbkTraditional = Utf8ToCodePage(936, "內國來A");
  for (const int system : {936, 950}) {
    SCOPED_TRACE(system);
    const TGBBIG5Convert convert(system);
    EXPECT_EQ(Hex(convert.GBToBIG5(gbk)), Hex(big5));
    EXPECT_EQ(Hex(convert.GBToBIG5(gbkTraditional)), Hex(big5));
  }
  const TGBBIG5Convert convert(936);
  EXPECT_EQ(Hex(convert.BIG5ToGB(big5)), Hex(gbk));
  EXPECT_EQ(Hex(convert.GBChs2Cht(gbk)), Hex(gbkTraditional));
  EXPECT_EQ(Hex(convert.GBCht2Chs(gbkTraditional)), Hex(gbk));
}

// ---- Tables -----------------------------------------------------------------

struct IndexCase {
  std::uint16_t code;
  int index;
};

TEST(CodecTableIndex, FollowsTheTableLayout) {
  const std::vector<IndexCase> big5 = {
      {0xA140, 0}, {0xA17E, 62}, {0xA1A1, 63}, {0xA1FE, 156}, {0xA240, 157},
      {0xFEFE, 14757}, {0xA0FE, -1}, {0x8140, -1}, {0xFF40, -1}, {0x0041, -1},
  };
  for (const IndexCase& c : big5) EXPECT_EQ(Big5TableIndex(c.code), c.index) << std::hex << c.code;
  const std::vector<IndexCase> gbk = {
      {0x8140, 0}, {0x817E, 62}, {0x8180, 63}, {0x81FE, 189}, {0x8240, 190},
      {0xFEFE, 23939}, {0x80FE, -1}, {0x813F, -1}, {0xFF40, -1}, {0x0041, -1},
  };
  for (const IndexCase& c : gbk) EXPECT_EQ(GbkTableIndex(c.code), c.index) << std::hex << c.code;
}

struct TableRow {
  std::uint16_t code;
  std::uint16_t entry;
};

TEST(CodecTables, Big5ToGbkHoldsTheKnownAndPrivateRows) {
  const std::vector<TableRow> rows = {
      {0xA140, 0xA1A1}, {0xA141, 0xA3AC}, {0xA142, 0xA1A2}, {0xA143, 0xA1A3}, {0xA4BA, 0xC4DA},
      {0xA4E1, 0xBBA7}, {0xA764, 0xCEE2}, {0xFA40, 0x81C6}, {0xFA41, 0xAD59}, {0xFA42, 0xC4FE},
      {0xFA43, 0xEBB7}, {0xFA44, 0xA1A1}, {0xFA45, 0x8379}, {0xFA46, 0xBE44}, {0xFA47, 0xA1A1},
      {0xFA48, 0xA1A1},
      {0xC4D8, 0x83AC},  // 儸 itself: its simplified form lies outside GBK
  };
  for (const TableRow& row : rows) {
    EXPECT_EQ(Big5ToGbkTable[static_cast<std::size_t>(Big5TableIndex(row.code))], row.entry) << std::hex << row.code;
  }
}

TEST(CodecTables, GbkToBig5HoldsTheKnownAndPrivateRows) {
  const std::vector<TableRow> rows = {
      {0xC4DA, 0xA4BA}, {0xB9FA, 0xB0EA}, {0xC0B4, 0xA8D3}, {0x81C6, 0xFA40},
      {0xAD59, 0xFA41}, {0x8379, 0xFA45}, {0x8149, 0xFA48}, {0xA1A1, 0xA140},
      {0xC6F4, 0xB1D2},  // 启 -> 啟: ICU's traditional form 啓 lies outside BIG5
  };
  for (const TableRow& row : rows) {
    EXPECT_EQ(GbkToBig5Table[static_cast<std::size_t>(GbkTableIndex(row.code))], row.entry) << std::hex << row.code;
  }
}

// Every entry is a double-byte code of the other page, so translating never
// turns one character into a single byte that would shift the rest.
TEST(CodecTables, EveryEntryIsADoubleByteCode) {
  for (const std::uint16_t entry : Big5ToGbkTable) {
    ASSERT_GE(entry >> 8, 0x81) << std::hex << entry;
    ASSERT_GE(entry & 0xFF, 0x40) << std::hex << entry;
  }
  for (const std::uint16_t entry : GbkToBig5Table) {
    ASSERT_GE(entry >> 8, 0xA1) << std::hex << entry;
    ASSERT_GE(Big5TableIndex(entry), 0) << std::hex << entry;
  }
}

// The one UTF-8 conversion of the program, for settings files, workbooks and
// everything else: well-formed text round-trips, anything else is U+FFFD.
TEST(Utf8, WellFormedTextOnlyAndOneReplacementRule) {
  struct Case {
    const char* bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"\xE5\xB2\x9A\xE5\xB7\x9D\xE7\xA9\x80", true},  // 岚川穀
      {"\xF0\x9F\x98\x80", true},                      // outside the BMP
      {"\xED\xA0\x80", false},                          // a surrogate
      {"\xC0\xAF", false},                               // overlong
      {"\xF4\x90\x80\x80", false},                     // past U+10FFFF
      {"a\xE5", false},                                   // cut inside a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
    const std::u16string wide = Utf8ToUtf16(c.bytes);
    if (c.valid) EXPECT_EQ(Utf16ToUtf8(wide), c.bytes);
    else EXPECT_NE(wide.find(u'\uFFFD'), std::u16string::npos) << c.bytes;
  }
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
}

}  // namespace
}  // namespace corvane

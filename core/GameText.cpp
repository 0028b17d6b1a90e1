#include "core/GameText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "core/CodePage.h"
#include "core/CodecTables.h"

namespace corvane {
namespace {

// The game's own characters, sorted by code. Codes 0xFA42..0xFA44 and 0xFA46
// lie in the same range but have no character of their own.
struct PrivateChar {
  std::uint16_t code;
  char32_t ch;
};
constexpr std::array<PrivateChar, 5> kPrivateChars{{
    {0xFA40, U'\u4F37'},  // 伷
    {0xFA41, U'\u749D'},  // 璝
    {0xFA45, U'\u5101'},  // 儁
    {0xFA47, U'\u987C'},  // 顼
    {0xFA48, U'\uAB5E'},  // ꭞ
}};
constexpr std::uint16_t kPrivateFirst = 0xFA40;
constexpr std::uint16_t kPrivateLast = 0xFA48;

constexpr std::uint8_t kAsciiEnd = 0x80;
// Taken as a character of its own by table decoding, never as a lead byte.
constexpr std::uint8_t kTableSingleByte = 0x96;

const PrivateChar* FindPrivateCode(std::uint16_t code) {
  const auto found = std::lower_bound(kPrivateChars.begin(), kPrivateChars.end(), code,
                                      [](const PrivateChar& row, std::uint16_t c) { return row.code < c; });
  return found != kPrivateChars.end() && found->code == code ? &*found : nullptr;
}

const PrivateChar* FindPrivateChar(char32_t ch) {
  const auto found = std::find_if(kPrivateChars.begin(), kPrivateChars.end(),
                                   [ch](const PrivateChar& row) { return row.ch == ch; });
  return found != kPrivateChars.end() ? &*found : nullptr;
}

// 932, 949 and 950 read the game's BIG5 directly; every other system sees it
// through the BIG5 -> GBK table.
bool UsesPairMethod(int systemCp) { return systemCp == 932 || systemCp == 949 || systemCp == 950; }

std::array<std::uint8_t, 2> CodeBytes(std::uint16_t code) {
  return {static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
}

void AppendCodePoint(std::string& out, char32_t ch) {
  std::array<char, U8_MAX_LENGTH> buffer{};
  int32_t length = 0;
  UBool error = false;
  U8_APPEND(buffer.data(), length, U8_MAX_LENGTH, static_cast<UChar32>(ch), error);
  if (!error) out.append(buffer.data(), static_cast<std::size_t>(length));
}

void AppendDecoded(std::string& out, int cp, std::uint16_t code) {
  const auto bytes = CodeBytes(code);
  out += CodePageToUtf8(cp, bytes);
}

// Walks game bytes keeping one pending lead byte: a byte for which isSingle
// holds stands alone, any other starts a double-byte code with the next byte.
// A lead byte still pending at the end is dropped.
template <class IsSingle, class OnSingle, class OnPair>
void WalkCodes(ByteView bytes, IsSingle isSingle, OnSingle onSingle, OnPair onPair) {
  constexpr int kNoLead = -1;
  int lead = kNoLead;
  for (const std::uint8_t byte : bytes) {
    if (lead != kNoLead) {
      onPair(static_cast<std::uint16_t>(lead << 8 | byte));
      lead = kNoLead;
    } else if (isSingle(byte)) {
      onSingle(byte);
    } else {
      lead = byte;
    }
  }
}

std::string DecodeByPairs(ByteView bytes, const CodePages& cp) {
  std::string out;
  WalkCodes(
      bytes, [](std::uint8_t b) { return b < kAsciiEnd; },
      [&out](std::uint8_t b) { out += static_cast<char>(b); },
      [&](std::uint16_t code) {
        if (code < kPrivateFirst || code > kPrivateLast) return AppendDecoded(out, cp.game, code);
        if (const PrivateChar* row = FindPrivateCode(code)) return AppendCodePoint(out, row->ch);
        AppendDecoded(out, cp.system, code);
      });
  return out;
}

std::string DecodeByTable(ByteView bytes, const CodePages& cp) {
  std::string out;
  WalkCodes(
      bytes, [](std::uint8_t b) { return b < kAsciiEnd || b == kTableSingleByte; },
      [&](std::uint8_t b) { out += CodePageToUtf8(cp.system, ByteView(&b, 1)); },
      [&](std::uint16_t code) {
        const int index = Big5TableIndex(code);
        AppendDecoded(out, cp.system, index >= 0 ? Big5ToGbkTable[static_cast<std::size_t>(index)] : code);
      });
  return out;
}

// GBK bytes to the game's BIG5: single bytes pass, every double-byte code in
// the table's range becomes its traditional counterpart.
Bytes TranslateGbkToBig5(ByteView gbk) {
  Bytes out;
  out.reserve(gbk.size());
  WalkCodes(
      gbk, [](std::uint8_t b) { return b < kAsciiEnd; }, [&out](std::uint8_t b) { out.push_back(b); },
      [&out](std::uint16_t code) {
        const int index = GbkTableIndex(code);
        const auto bytes = CodeBytes(index >= 0 ? GbkToBig5Table[static_cast<std::size_t>(index)] : code);
        out.insert(out.end(), bytes.begin(), bytes.end());
      });
  return out;
}

// Private characters become their game codes, every other character goes
// through the game's code page.
Bytes EncodeCharByChar(std::string_view text, int gameCp) {
  Bytes out;
  std::size_t runStart = 0;
  auto flushRun = [&](std::size_t runEnd) {
    const Bytes run = Utf8ToCodePage(gameCp, text.substr(runStart, runEnd - runStart));
    out.insert(out.end(), run.begin(), run.end());
  };
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 ch = 0;
    U8_NEXT(text.data(), i, length, ch);
    const PrivateChar* row = ch >= 0 ? FindPrivateChar(static_cast<char32_t>(ch)) : nullptr;
    if (!row) continue;
    flushRun(static_cast<std::size_t>(start));
    const auto bytes = CodeBytes(row->code);
    out.insert(out.end(), bytes.begin(), bytes.end());
    runStart = static_cast<std::size_t>(i);
  }
  flushRun(text.size());
  return out;
}

// The field's first lastIndex + 1 bytes (fewer if the field is shorter), up to
// the first NUL among them.
ByteView FieldText(ByteView field, std::size_t lastIndex) {
  const ByteView head = field.first(lastIndex < field.size() ? lastIndex + 1 : field.size());
  const auto nul = std::find(head.begin(), head.end(), std::uint8_t{0});
  return head.first(static_cast<std::size_t>(nul - head.begin()));
}

const icu::Transliterator* Mapping(const char* id) {
  thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
  auto found = cache.find(id);
  if (found == cache.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> created(
        icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) created.reset();
    found = cache.emplace(id, std::move(created)).first;
  }
  return found->second.get();
}

// Maps character by character so that the text keeps its length: a character
// whose mapping is not exactly one character stays as it is.
std::string MapEachChar(std::string_view text, const char* id) {
  const icu::Transliterator* mapping = Mapping(id);
  if (!mapping) return std::string(text);
  const icu::UnicodeString source =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString result;
  for (int32_t i = 0; i < source.length();) {
    const int32_t width = U16_LENGTH(source.char32At(i));
    icu::UnicodeString one(source, i, width);
    mapping->transliterate(one);
    result += one.countChar32() == 1 ? one : icu::UnicodeString(source, i, width);
    i += width;
  }
  std::string out;
  result.toUTF8String(out);
  return out;
}

// The simplified/traditional mapping of GBK bytes as the simplified-Chinese
// locale does it: through code page 936 and back.
Bytes MapGbk(ByteView gbk, const char* id) { return Utf8ToCodePage(936, MapEachChar(CodePageToUtf8(936, gbk), id)); }

Bytes ThroughCodePage(ByteView bytes, int cp) { return Utf8ToCodePage(cp, CodePageToUtf8(cp, bytes)); }

}  // namespace

std::string DecodeGameText(ByteView bytes, const CodePages& cp) {
  return UsesPairMethod(cp.system) ? DecodeByPairs(bytes, cp) : DecodeByTable(bytes, cp);
}

std::string DecodeGameField(ByteView field, std::size_t lastIndex, const CodePages& cp) {
  return DecodeGameText(FieldText(field, lastIndex), cp);
}

namespace {

// On 932, 936 and 949 the text goes to GBK first and then to the game's BIG5
// through the table; every other system writes it with the game's code page.
// A lone 0x96 never comes out of the GBK conversion, so 0x96 is a lead byte
// here like any other: taking it alone would break every character whose GBK
// code starts with it (東 is 96 7C) and the character after it.
Bytes EncodeOneChar(std::string_view ch, const CodePages& cp) {
  Bytes bytes = cp.system == 932 || cp.system == 936 || cp.system == 949 ? TranslateGbkToBig5(Utf8ToCodePage(936, ch))
                                                                        : EncodeCharByChar(ch, cp.game);
  // The game reads ASCII bytes alone and every byte from 0x81 up as the lead
  // of a pair. Anything else (GBK's one-byte euro sign 0x80, a code page's
  // multi-character fallback) would swallow the next character when read.
  const bool single = bytes.size() == 1 && bytes[0] < kAsciiEnd;
  const bool pair = bytes.size() == 2 && bytes[0] > kAsciiEnd;
  if (!single && !pair) bytes.assign(1, std::uint8_t{'?'});
  return bytes;
}

}  // namespace

std::string_view FirstCodePoints(std::string_view text, std::size_t count) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  for (std::size_t n = 0; n < count && i < length; ++n) {
    UChar32 ch = 0;
    U8_NEXT(text.data(), i, length, ch);
  }
  return text.substr(0, static_cast<std::size_t>(i));
}

namespace {

// The text as UTF-8 pieces of one code point each (malformed bytes stand alone).
std::vector<std::string_view> SplitCodePoints(std::string_view text) {
  std::vector<std::string_view> out;
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 ch = 0;
    U8_NEXT(text.data(), i, length, ch);
    out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  return out;
}

// One stored character: the bytes of one game code and the text they decode to.
struct StoredChar {
  ByteView bytes;
  std::string text;
};

std::vector<StoredChar> SplitStored(ByteView bytes, const CodePages& cp) {
  std::vector<StoredChar> out;
  const bool pairMethod = UsesPairMethod(cp.system);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::uint8_t b = bytes[i];
    const bool single = b < kAsciiEnd || (!pairMethod && b == kTableSingleByte);
    const std::size_t width = single ? 1 : 2;
    if (i + width > bytes.size()) break;  // a lone lead byte at the end is not a character
    const ByteView unit = bytes.subspan(i, width);
    out.push_back({unit, DecodeGameText(unit, cp)});
    i += width;
  }
  return out;
}

}  // namespace

Bytes EncodeGameText(std::string_view text, const CodePages& cp) {
  Bytes out;
  out.reserve(text.size());
  for (const std::string_view ch : SplitCodePoints(text)) {
    const Bytes bytes = EncodeOneChar(ch, cp);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

namespace {

// Decoding and encoding are not inverse: on a simplified-Chinese system 穀 is
// shown as 谷 and 谷 is stored as 谷, so re-encoding a shown name would change
// characters the user never touched. The characters that the edit left alone
// (the common beginning and end of the old and new text) keep their stored
// bytes; only the changed middle is encoded.
struct NamePlan {
  std::vector<std::string_view> chars;
  std::vector<StoredChar> stored;
  std::size_t head = 0;  ///< characters at the beginning kept from `stored`
  std::size_t tail = 0;  ///< characters at the end kept from `stored`

  [[nodiscard]] bool Kept(std::size_t i) const { return i < head || i >= chars.size() - tail; }
  [[nodiscard]] ByteView KeptBytes(std::size_t i) const {
    return i < head ? stored[i].bytes : stored[stored.size() - (chars.size() - i)].bytes;
  }
};

// `width` > 0: only what can reach a field of that many bytes is planned.
// Every character takes at least one byte, so none past the first `width` is
// ever written; and of a text longer than width + stored characters, the end
// it shares with the stored field lies past them too. Such a text (a sheet
// cell of 32,767 characters for a 4-byte name) is cut before anything of it
// is converted; what is written stays the same.
NamePlan PlanName(std::string_view text, ByteView originalField, const CodePages& cp, std::size_t width = 0) {
  NamePlan p;
  p.stored = SplitStored(FieldText(originalField, originalField.size()), cp);
  const std::string_view kept = width > 0 ? FirstCodePoints(text, width + p.stored.size() + 1) : text;
  p.chars = SplitCodePoints(kept);
  const auto& chars = p.chars;
  const auto& stored = p.stored;
  while (p.head < chars.size() && p.head < stored.size() && stored[p.head].text == chars[p.head]) ++p.head;
  while (kept.size() == text.size() && p.tail < chars.size() - p.head && p.tail < stored.size() - p.head &&
         stored[stored.size() - 1 - p.tail].text == chars[chars.size() - 1 - p.tail])
    ++p.tail;
  return p;
}

// Whether a character reads back from its stored bytes as itself. A system
// that sees the game's BIG5 through the table shows a stored traditional
// character in its simplified form (穀 as 谷, 行軍貳 as 行军贰): the same
// character, stored exactly.
bool ReadsBackAsItself(std::string_view ch, ByteView stored, const CodePages& cp) {
  const std::string back = DecodeGameText(stored, cp);
  if (back == ch) return true;
  return !UsesPairMethod(cp.system) && ToSimplified(back) == ToSimplified(ch);
}

void AddOnce(std::vector<std::string>& list, std::string_view ch) {
  if (std::find(list.begin(), list.end(), ch) == list.end()) list.emplace_back(ch);
}

// The name as the field will hold it. With `check` the whole text is walked
// to count the bytes it needs and the characters it loses; without, the walk
// stops at the first character that does not fit.
Bytes EncodePlanned(const NamePlan& plan, std::size_t width, const CodePages& cp, GameTextCheck* check) {
  Bytes out;
  bool full = false;
  for (std::size_t i = 0; i < plan.chars.size(); ++i) {
    Bytes own;
    ByteView bytes;
    if (plan.Kept(i)) {
      bytes = plan.KeptBytes(i);
    } else {
      own = EncodeOneChar(plan.chars[i], cp);
      bytes = own;
      if (check && !ReadsBackAsItself(plan.chars[i], bytes, cp)) AddOnce(check->lost, plan.chars[i]);
    }
    // Whole characters only: a field never ends in half of one.
    full = full || out.size() + bytes.size() > width;
    if (!full)
      out.insert(out.end(), bytes.begin(), bytes.end());
    else if (!check)
      break;
    if (check) check->needed += bytes.size();
  }
  return out;
}

}  // namespace

Bytes EncodeGameName(std::string_view text, ByteView originalField, std::size_t width, const CodePages& cp) {
  return EncodePlanned(PlanName(text, originalField, cp, width), width, cp, nullptr);
}

GameTextCheck CheckGameText(std::string_view text, ByteView originalField, std::size_t width, const CodePages& cp) {
  GameTextCheck check;
  check.width = width;
  check.stored = EncodePlanned(PlanName(text, originalField, cp), width, cp, &check);
  return check;
}

std::vector<std::string> UnstorableChars(std::string_view text, const CodePages& cp, ByteView originalField) {
  return CheckGameText(text, originalField, std::numeric_limits<std::size_t>::max(), cp).lost;
}

std::vector<std::string> CharsLostInCodePage(std::string_view text, int cp) {
  std::vector<std::string> lost;
  for (const std::string_view ch : SplitCodePoints(text))
    if (CodePageToUtf8(cp, Utf8ToCodePage(cp, ch)) != ch) AddOnce(lost, ch);
  return lost;
}

void StoreGameText(std::span<std::uint8_t> field, std::string_view text, const CodePages& cp) {
  const Bytes bytes = EncodeGameName(text, {}, field.size(), cp);
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy(bytes.begin(), bytes.end(), field.begin());
}

// The bytes are decoded as they stand. Passing them through the system code
// page first, as a Windows ANSI string would, changes nothing on 936 and 950
// but turns a fifth to a third of all BIG5 characters into '?' on 932 and 949.
std::string DecodePlainBig5(ByteView field, std::size_t lastIndex, const CodePages& cp) {
  return CodePageToUtf8(cp.game, FieldText(field, lastIndex));
}

std::string ToSimplified(std::string_view text) { return MapEachChar(text, "Hant-Hans"); }
std::string ToTraditional(std::string_view text) { return MapEachChar(text, "Hans-Hant"); }
std::string ToFullWidth(std::string_view text) { return MapEachChar(text, "Halfwidth-Fullwidth"); }
std::string ToHalfWidth(std::string_view text) { return MapEachChar(text, "Fullwidth-Halfwidth"); }

Bytes TGBBIG5Convert::BIG5ToGB(ByteView big5) const {
  const Bytes gbk = Utf8ToCodePage(936, CodePageToUtf8(950, big5));
  return ThroughCodePage(MapGbk(gbk, "Hant-Hans"), system_);
}

Bytes TGBBIG5Convert::GBToBIG5(ByteView gbk) const {
  const Bytes big5 = Utf8ToCodePage(950, CodePageToUtf8(936, MapGbk(gbk, "Hans-Hant")));
  return ThroughCodePage(big5, system_);
}

Bytes TGBBIG5Convert::GBChs2Cht(ByteView gbk) const { return ThroughCodePage(MapGbk(gbk, "Hans-Hant"), system_); }

Bytes TGBBIG5Convert::GBCht2Chs(ByteView gbk) const { return ThroughCodePage(MapGbk(gbk, "Hant-Hans"), system_); }

}  // namespace corvane

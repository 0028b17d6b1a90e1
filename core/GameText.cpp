#include "core/GameText.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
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

// On 932, 936 and 949 the text goes to GBK first and then to the game's BIG5
// through the table; every other system writes it with the game's code page.
// A lone 0x96 never comes out of the GBK conversion, so 0x96 is a lead byte
// here like any other: taking it alone would break every character whose GBK
// code starts with it (東 is 96 7C) and the character after it.
Bytes EncodeGameText(std::string_view text, const CodePages& cp) {
  if (cp.system == 932 || cp.system == 936 || cp.system == 949) {
    return TranslateGbkToBig5(Utf8ToCodePage(936, text));
  }
  return EncodeCharByChar(text, cp.game);
}

void StoreGameText(std::span<std::uint8_t> field, std::string_view text, const CodePages& cp) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  const Bytes bytes = EncodeGameText(text, cp);
  std::copy_n(bytes.begin(), std::min(bytes.size(), field.size()), field.begin());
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

// Writes core/CodecTables.cpp: the BIG5 -> GBK and GBK -> BIG5 translation
// tables of the game text codec, built from ICU's Windows code pages 950 and
// 936 and its traditional/simplified mapping, with the game's private codes
// laid over them.
//
// Usage: gen-codec-tables OUTPUT.cpp

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/uvernum.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint16_t kGbkFullWidthSpace = 0xA1A1;
constexpr std::uint16_t kBig5FullWidthSpace = 0xA140;

// The game's own codes FA40..FA48 and the GBK codes of its private
// characters; these rows replace whatever ICU gives.
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 9> kBig5PrivateRows{{
    {0xFA40, 0x81C6},  // 伷
    {0xFA41, 0xAD59},  // 璝
    {0xFA42, 0xC4FE},  // 宁
    {0xFA43, 0xEBB7},  // 敕
    {0xFA44, 0xA1A1},
    {0xFA45, 0x8379},  // 儁
    {0xFA46, 0xBE44},  // 綝
    {0xFA47, 0xA1A1},
    {0xFA48, 0xA1A1},
}};
constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 4> kGbkPrivateRows{{
    {0x81C6, 0xFA40},
    {0xAD59, 0xFA41},
    {0x8379, 0xFA45},
    {0x8149, 0xFA48},
}};

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that fails instead of substituting, so that a code without a
// counterpart is noticed.
ConverterPtr OpenStrict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &status));
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status) ? std::move(converter) : nullptr;
}

std::unique_ptr<icu::Transliterator> OpenMapping(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> mapping(
      icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
  return U_SUCCESS(status) ? std::move(mapping) : nullptr;
}

bool IsOneOrdinaryChar(const icu::UnicodeString& text) {
  return text.countChar32() == 1 && u_charType(text.char32At(0)) != U_PRIVATE_USE_CHAR;
}

// A double-byte code of one page to the double-byte code of the same
// character, mapped when a mapping is given, in the other page; nothing when
// any step fails.
struct Translation {
  UConverter* from;
  UConverter* to;

  std::optional<std::uint16_t> operator()(std::uint16_t code, const icu::Transliterator* mapping) const {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    UChar decoded[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(from, decoded, 8, bytes, 2, &status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text(decoded, length);
    if (!IsOneOrdinaryChar(text)) return std::nullopt;
    if (mapping) mapping->transliterate(text);
    if (!IsOneOrdinaryChar(text)) return std::nullopt;
    char encoded[8];
    const int32_t written = ucnv_fromUChars(to, encoded, 8, text.getBuffer(), text.length(), &status);
    if (U_FAILURE(status) || written != 2 || static_cast<unsigned char>(encoded[0]) < 0x81) return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(encoded[0]) << 8 |
                                      static_cast<unsigned char>(encoded[1]));
  }
};

// BIG5 codes in table order: leads A1..FE, trails 40..7E then A1..FE.
std::vector<std::uint16_t> Big5Codes() {
  std::vector<std::uint16_t> codes;
  for (int lead = 0xA1; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0x7E; ++trail) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    for (int trail = 0xA1; trail <= 0xFE; ++trail) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  }
  return codes;
}

// GBK codes in table order: leads 81..FE, trails 40..7E then 80..FE.
std::vector<std::uint16_t> GbkCodes() {
  std::vector<std::uint16_t> codes;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0x7E; ++trail) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
    for (int trail = 0x80; trail <= 0xFE; ++trail) codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
  }
  return codes;
}

struct Table {
  std::vector<std::uint16_t> codes;
  std::vector<std::uint16_t> entries;
  std::uint16_t none;  // the full-width space, for codes without a counterpart
  int spaces = 0;      // entries holding it
  int fallbacks = 0;   // entries not found by the mapped character
};

// Each code's entry is the code of its mapped form in the other page. Where
// that form is missing there (ICU's simplified form of 儸 lies outside GBK, its
// traditional form of 启 outside BIG5), the character itself serves, and
// failing that the first code of the other page that maps back to this one.
Table BuildTable(std::vector<std::uint16_t> codes, const Translation& translate, const icu::Transliterator& mapping,
                 std::uint16_t none, const std::map<std::uint16_t, std::uint16_t>& mapsBack) {
  Table table{std::move(codes), {}, none};
  auto fallback = [&](std::uint16_t code) -> std::optional<std::uint16_t> {
    if (const auto itself = translate(code, nullptr)) return itself;
    const auto back = mapsBack.find(code);
    return back != mapsBack.end() ? std::optional(back->second) : std::nullopt;
  };
  for (const std::uint16_t code : table.codes) {
    std::optional<std::uint16_t> entry = translate(code, &mapping);
    if (!entry && (entry = fallback(code))) ++table.fallbacks;
    table.entries.push_back(entry.value_or(none));
  }
  return table;
}

// For every entry of a table, the first code holding it: the way back.
std::map<std::uint16_t, std::uint16_t> WayBack(const Table& table) {
  std::map<std::uint16_t, std::uint16_t> back;
  for (std::size_t i = 0; i < table.codes.size(); ++i) {
    if (table.entries[i] != table.none) back.emplace(table.entries[i], table.codes[i]);
  }
  return back;
}

template <std::size_t N>
void LayOver(Table& table, const std::array<std::pair<std::uint16_t, std::uint16_t>, N>& privateRows) {
  for (const auto& [code, entry] : privateRows) {
    for (std::size_t i = 0; i < table.codes.size(); ++i) {
      if (table.codes[i] == code) table.entries[i] = entry;
    }
  }
  for (const std::uint16_t entry : table.entries) table.spaces += entry == table.none ? 1 : 0;
}

void WriteArray(std::ostream& out, const char* name, const char* size, const Table& table) {
  out << "const std::array<std::uint16_t, " << size << "> " << name << " = {\n";
  char value[16];
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    std::snprintf(value, sizeof value, "0x%04X,", table.entries[i]);
    out << (i % 16 == 0 ? "    " : " ") << value << (i % 16 == 15 || i + 1 == table.entries.size() ? "\n" : "");
  }
  out << "};\n";
}

std::string Source(const Table& big5ToGbk, const Table& gbkToBig5) {
  std::ostringstream out;
  out << "// Generated by tools/GenCodecTables.cpp from ICU " U_ICU_VERSION
         " (windows-950-2000, windows-936-2000,\n"
         "// Hant-Hans, Hans-Hant) with the game's private codes laid over. Do not edit;\n"
         "// build the target codec-tables to write it again.\n"
         "#include \"core/CodecTables.h\"\n\n"
         "namespace corvane {\n\n"
         "// BIG5 code -> GBK code of its simplified form, or of the character itself\n"
         "// where that form lies outside GBK; 0xA1A1 where neither exists.\n";
  WriteArray(out, "Big5ToGbkTable", "kBig5ToGbkSize", big5ToGbk);
  out << "\n// GBK code -> BIG5 code of its traditional form, or of the character itself,\n"
         "// or of the first BIG5 character whose simplified form it is; 0xA140 where\n"
         "// none exists.\n";
  WriteArray(out, "GbkToBig5Table", "kGbkToBig5Size", gbkToBig5);
  out << "\n}  // namespace corvane\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  const ConverterPtr big5 = OpenStrict("windows-950-2000");
  const ConverterPtr gbk = OpenStrict("windows-936-2000");
  const auto toSimplified = OpenMapping("Hant-Hans");
  const auto toTraditional = OpenMapping("Hans-Hant");
  if (!big5 || !gbk || !toSimplified || !toTraditional) {
    std::fprintf(stderr, "ICU lacks a converter or transliterator the tables need\n");
    return 1;
  }
  Table big5ToGbk = BuildTable(Big5Codes(), Translation{big5.get(), gbk.get()}, *toSimplified,
                               kGbkFullWidthSpace, {});
  Table gbkToBig5 = BuildTable(GbkCodes(), Translation{gbk.get(), big5.get()}, *toTraditional,
                               kBig5FullWidthSpace, WayBack(big5ToGbk));
  LayOver(big5ToGbk, kBig5PrivateRows);
  LayOver(gbkToBig5, kGbkPrivateRows);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << Source(big5ToGbk, gbkToBig5);
  file.close();
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("Big5ToGbkTable: %zu entries, %d holding 0xA1A1, %d by fallback\n", big5ToGbk.entries.size(),
              big5ToGbk.spaces, big5ToGbk.fallbacks);
  std::printf("GbkToBig5Table: %zu entries, %d holding 0xA140, %d by fallback\n", gbkToBig5.entries.size(),
              gbkToBig5.spaces, gbkToBig5.fallbacks);
  return 0;
}

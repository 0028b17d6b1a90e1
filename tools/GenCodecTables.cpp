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

// A double-byte code of one page to the double-byte code of the mapped
// character in the other page, or nothing when any step fails.
struct Translation {
  UConverter* from;
  const icu::Transliterator* mapping;
  UConverter* to;

  std::optional<std::uint16_t> operator()(std::uint16_t code) const {
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    UChar decoded[8];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(from, decoded, 8, bytes, 2, &status);
    if (U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString text(decoded, length);
    if (!IsOneOrdinaryChar(text)) return std::nullopt;
    mapping->transliterate(text);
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
  int spaces = 0;  // entries holding the full-width space
};

template <std::size_t N>
Table BuildTable(std::vector<std::uint16_t> codes, const Translation& translate, std::uint16_t none,
                 const std::array<std::pair<std::uint16_t, std::uint16_t>, N>& privateRows) {
  Table table{std::move(codes), {}, 0};
  for (const std::uint16_t code : table.codes) table.entries.push_back(translate(code).value_or(none));
  for (const auto& [code, entry] : privateRows) {
    for (std::size_t i = 0; i < table.codes.size(); ++i) {
      if (table.codes[i] == code) table.entries[i] = entry;
    }
  }
  for (const std::uint16_t entry : table.entries) table.spaces += entry == none ? 1 : 0;
  return table;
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
         "// BIG5 code -> GBK code of its simplified form; 0xA1A1 where none exists.\n";
  WriteArray(out, "Big5ToGbkTable", "kBig5ToGbkSize", big5ToGbk);
  out << "\n// GBK code -> BIG5 code of its traditional form; 0xA140 where none exists.\n";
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
  const Table big5ToGbk = BuildTable(Big5Codes(), Translation{big5.get(), toSimplified.get(), gbk.get()},
                                     kGbkFullWidthSpace, kBig5PrivateRows);
  const Table gbkToBig5 = BuildTable(GbkCodes(), Translation{gbk.get(), toTraditional.get(), big5.get()},
                                     kBig5FullWidthSpace, kGbkPrivateRows);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << Source(big5ToGbk, gbkToBig5);
  file.close();
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("Big5ToGbkTable: %zu entries, %d holding 0xA1A1\n", big5ToGbk.entries.size(),
              big5ToGbk.spaces);
  std::printf("GbkToBig5Table: %zu entries, %d holding 0xA140\n", gbkToBig5.entries.size(),
              gbkToBig5.spaces);
  return 0;
}

/*
 * Converts between code pages, UTF-8 and UTF-16 through ICU, with UTF-16 as the step between a
 * code page and UTF-8. The two code-page functions and IsKnownCodePage go through Cached, which
 * opens a converter once per thread and page number and falls back to page 936 when none opens.
 * UseWindowsDefaults sets the substitutes on a converter before it is used. A conversion that ICU
 * reports as failed gives an empty result, while a missing converter gives one question mark per
 * input byte.
 */
#include "core/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace corvane {
namespace {

// A code page no converter exists for is converted as the simplified-Chinese
// page, the program's default system code page.
constexpr int kFallbackCodePage = 936;

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU tables that match Windows' own for the East Asian pages.
const char* WindowsTableName(int cp) {
  switch (cp) {
    case 932: return "ibm-943_P15A-2003";  // windows-31j
    case 936: return "windows-936-2000";
    case 949: return "windows-949-2000";
    case 950: return "windows-950-2000";
    case 874: return "windows-874-2000";
    case 65001: return "UTF-8";
    default: return nullptr;
  }
}

// Names are tried in this order, the table matching Windows first. Page 1252 has no such entry and
// yields windows-1252, cp1252 and ibm-1252.
std::vector<std::string> CandidateNames(int cp) {
  std::vector<std::string> names;
  if (const char* name = WindowsTableName(cp)) names.emplace_back(name);
  const std::string number = std::to_string(cp);
  names.push_back("windows-" + number);
  names.push_back("cp" + number);
  names.push_back("ibm-" + number);
  return names;
}

// Bytes a page cannot decode become U+FFFD, whatever substitute the ICU table
// carries (some use U+001A for single bytes).
void WriteReplacementChar(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* status) {
  // ICU also calls this on reset, close and clone, whose reason codes lie above UCNV_IRREGULAR;
  // nothing may be written then.
  if (reason > UCNV_IRREGULAR) return;
  static const UChar kReplacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  // The status arrives holding the conversion error; unless it is cleared first, this call would
  // write nothing and the conversion would stop.
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

// Characters a page lacks become '?', the default character Windows uses.
bool UseWindowsDefaults(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(converter, "?", 1, &status);
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr,
                        &status);
  ucnv_setToUCallBack(converter, WriteReplacementChar, nullptr, nullptr, nullptr, &status);
  return U_SUCCESS(status);
}

ConverterPtr OpenConverter(int cp) {
  if (cp <= 0) return nullptr;
  for (const std::string& name : CandidateNames(cp)) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    if (U_SUCCESS(status) && converter && UseWindowsDefaults(converter.get())) return converter;
  }
  return nullptr;
}

// `known` stays false when `converter` is the fallback, so IsKnownCodePage can tell a real match
// from the substituted page.
struct CachedConverter {
  ConverterPtr converter;
  bool known = false;
};

// One converter per code page and thread, opened on first use.
CachedConverter& Cached(int cp) {
  // Per thread because a UConverter carries conversion state and must not be used by two threads
  // at once.
  thread_local std::map<int, CachedConverter> cache;
  auto found = cache.find(cp);
  if (found != cache.end()) return found->second;
  CachedConverter entry;
  entry.converter = OpenConverter(cp);
  entry.known = entry.converter != nullptr;
  if (!entry.known) entry.converter = OpenConverter(kFallbackCodePage);
  return cache.emplace(cp, std::move(entry)).first->second;
}

std::u16string DecodeToUtf16(UConverter* converter, ByteView bytes) {
  const auto source = reinterpret_cast<const char*>(bytes.data());
  const auto sourceLength = static_cast<int32_t>(bytes.size());
  std::u16string out(bytes.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                                 static_cast<int32_t>(out.size()), source, sourceLength, &status);
  // On overflow ICU returns the full length needed, so the second attempt has a buffer of exactly
  // that size plus a terminator.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(length) + 1, u'\0');
    status = U_ZERO_ERROR;
    length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(out.data()),
                           static_cast<int32_t>(out.size()), source, sourceLength, &status);
  }
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

Bytes EncodeFromUtf16(UConverter* converter, const std::u16string& text) {
  const auto length = static_cast<int32_t>(text.size());
  // Sized for the worst case, so no retry is needed: for 5 units and 2 bytes per character the
  // macro gives (5 + 10) * 2 = 30, plus 1 for the terminator.
  Bytes out(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(length, ucnv_getMaxCharSize(converter))) + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t written =
      ucnv_fromUChars(converter, reinterpret_cast<char*>(out.data()), static_cast<int32_t>(out.size()),
                      reinterpret_cast<const UChar*>(text.data()), length, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(written) : 0);
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  // UTF-16 never needs more units than the UTF-8 has bytes: a four-byte sequence becomes two
  // units, and a bad byte at most one U+FFFD.
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  // Three bytes per unit suffice: a surrogate pair takes four bytes for its two units, and a lone
  // surrogate becomes the three-byte U+FFFD.
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  // Preflight only: ICU reports an ill-formed sequence (overlong forms,
  // surrogates, values past U+10FFFF) as an error.
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  // With no buffer, well-formed non-empty text ends in the overflow error, which U_SUCCESS counts
  // as a failure, so it is accepted by name.
  return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}


std::string CodePageToUtf8(int cp, ByteView bytes) {
  if (bytes.empty()) return {};
  UConverter* converter = Cached(cp).converter.get();
  if (!converter) return std::string(bytes.size(), '?');
  return Utf16ToUtf8(DecodeToUtf16(converter, bytes));
}

Bytes Utf8ToCodePage(int cp, std::string_view text) {
  if (text.empty()) return {};
  UConverter* converter = Cached(cp).converter.get();
  if (!converter) return Bytes(text.size(), '?');
  return EncodeFromUtf16(converter, Utf8ToUtf16(text));
}

bool IsKnownCodePage(int cp) { return Cached(cp).known; }

#ifndef _WIN32
int DefaultSystemCodePage() { return 936; }
#endif

}  // namespace corvane

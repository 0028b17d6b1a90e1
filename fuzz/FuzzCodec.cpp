// The game text codec on both code pages: decoding any bytes, encoding what
// was decoded, and an edited name over any stored field.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/GameText.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  for (const int system : {936, 950}) {
    const CodePages cp{950, system};
    const std::string text = DecodeGameText(bytes, cp);
    (void)EncodeGameText(text, cp);
    (void)DecodeGameField(bytes, 15, cp);
    (void)DecodePlainBig5(bytes, 15, cp);
    // The input read as UTF-8 text (possibly malformed) edited over itself as a stored name.
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    (void)EncodeGameText(typed, cp);
    (void)EncodeGameName(typed, bytes.first(size < 16 ? size : 16), 16, cp);
    (void)EncodeGameName(text.substr(0, text.size() / 2), bytes, 16, cp);
  }
  return 0;
}

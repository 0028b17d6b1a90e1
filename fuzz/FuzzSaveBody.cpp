// The zlib body of a compressed save, bounded by the program's cap.
// scripts/fuzz.sh caps the input at 64 KiB: a few bytes can already inflate
// past the cap, and the inflate loop is the same for any length.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/SaveBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One output buffer for every run: its memory is used again instead of
  // being mapped afresh for the megabyte the inflate starts with.
  static corvane::Bytes out;
  out.clear();
  try {
    corvane::InflateSaveBody(corvane::ByteView(data, size), out);
  } catch (const std::exception&) {
  }
  return 0;
}

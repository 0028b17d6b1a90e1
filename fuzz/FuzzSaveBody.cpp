// The zlib body of a compressed save, bounded by the program's cap.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/SaveBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::Bytes out;
  try {
    corvane::InflateSaveBody(corvane::ByteView(data, size), out);
  } catch (const std::exception&) {
  }
  return 0;
}

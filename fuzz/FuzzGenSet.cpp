// The new-general assignment file (*.Lq7GenSet): read from its bytes as they
// are, and laid over a file of the right size and magic so that short inputs
// reach the records; then the assignment list on both system code pages.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/NameSources.h"
#include "exchange/GenSet.h"

using namespace corvane;

namespace {

constexpr std::uint8_t kMagic[10] = {9, 'L', 'q', '7', 'G', 'e', 'n', 'S', 'e', 't'};

void ReadAndShow(ByteView bytes, GenSetData& data) {
  for (const int system : {936, 950}) {
    std::string scenario;
    if (!ReadGenSetBytes(bytes, data, scenario, system)) return;
    static const NameSources names936 = DefaultNameSources(CodePages{950, 936});
    static const NameSources names950 = DefaultNameSources(CodePages{950, 950});
    (void)GenSetToLst(data.gens, system == 936 ? names936 : names950);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto read = std::make_unique<GenSetData>();
  static auto image = std::make_unique<Bytes>(kGenSetFileBytes);
  ReadAndShow(ByteView(data, size), *read);
  if (size < kGenSetFileBytes) {
    // The input's bytes over a zero file, under the magic: a short input or
    // the start of a file reaches the header and the first records.
    std::fill(image->begin(), image->end(), std::uint8_t{0});
    std::copy_n(data, size, image->begin());
    std::copy(std::begin(kMagic), std::end(kMagic), image->begin());
    ReadAndShow(*image, *read);
  }
  return 0;
}

// The data-file loader from memory: the header, the kind, every section at
// its position, a compressed save's body; then the model written back into the
// byte image and read back from it, as saving and an import do. The lists of
// the loaded file are FuzzLists's; without them a run is cheap enough to fuzz
// the loader itself thousands of times a second (scripts/fuzz.sh also caps the
// input at 64 KiB: every section is read by the same code wherever it lies).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "core/DataFile.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One model for every run, as in the program, where opening a file keeps
  // the arrays of the other kinds; nothing here reads them.
  static auto model = std::make_unique<DataModel>();
  // The byte image of the last run comes back as the next run's file bytes:
  // its memory is used again instead of being mapped afresh for every run.
  static Bytes bytes;
  bytes.assign(data, data + size);
  try {
    if (ReadLq7Bytes(*model, std::move(bytes)) && WriteLq7Image(*model)) (void)ReloadLq7Data(*model);
  } catch (const std::exception&) {
    // A damaged file is reported to the user; that is not a finding.
  }
  bytes = std::move(model->SecStream);
  return 0;
}

// The executable's text table from its bytes: the slot scan, the slots cut
// from it, the text list on both system code pages, a shown text stored back
// into its slot, and texts copied from a second table into this one.
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "exe/ExeData.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

using namespace corvane;

namespace {

ExeData TableFrom(ByteView table) {
  ExeData exe;
  std::size_t first = 0;
  exe.Lq7TextLen = ScanTextSlots(table, &first);
  exe.textBase = exe.textOffset + static_cast<std::int64_t>(first);
  exe.Lq7TextArr = CutTextSlots(table, first, exe.Lq7TextLen);
  exe.textEdited.assign(exe.Lq7TextArr.size(), false);
  return exe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ByteView bytes(data, size);
  ExeData exe = TableFrom(bytes);
  // The second table starts half-way, so its slots mostly differ in size.
  ExeTextSource src;
  src.texts = TableFrom(bytes.subspan(size / 2)).Lq7TextArr;
  std::vector<int> all(exe.Lq7TextArr.size());
  std::iota(all.begin(), all.end(), 0);

  for (const int system : {936, 950}) {
    const CodePages cp{950, system};
    (void)TextToLst(exe, cp);
    // What the text editor does when OK is pressed on a slot left as shown.
    for (std::size_t k = 0; k < exe.Lq7TextArr.size() && k < 8; ++k) {
      const std::string shown = SlotText(exe.Lq7TextArr[k], cp);
      (void)ApplyTextEdit(exe, {static_cast<int>(k)}, shown, shown, true, cp);
    }
  }
  (void)CopyExeTexts(exe, src, all, false, false);
  return 0;
}

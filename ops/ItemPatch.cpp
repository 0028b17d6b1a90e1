/*
 * Turns the closed type bytes of the reserved items into 0, in the table that the open file's mode
 * selects.
 */
#include "ops/ItemPatch.h"

#include <span>

namespace corvane {

namespace {

int OpenSlots(std::span<TLq7Items> items) {
  int opened = 0;
  for (int i = kFirstReservedItem; i <= kLastReservedItem; ++i) {
    TLq7Items& item = items[static_cast<std::size_t>(i)];
    // A slot already open keeps its type, so a second run returns 0.
    if (item.aType != kNoIndex) continue;
    item.aType = 0;
    ++opened;
  }
  return opened;
}

}  // namespace

int OpenReservedItems(DataModel& m) {
  if (m.SecMode == kModeScenario) return OpenSlots(m.Lq7Items);
  if (m.SecMode == kModeSave) return OpenSlots(m.Lq7ItemsSave);
  return 0;
}

}  // namespace corvane

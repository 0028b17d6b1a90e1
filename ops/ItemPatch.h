#pragma once
// 预留宝物补丁: the game keeps items 42 to 49 as reserved slots, closed while
// their type byte holds 255. Opening them makes them usable items.

#include "core/DataModel.h"

namespace corvane {

inline constexpr int kFirstReservedItem = 42;
inline constexpr int kLastReservedItem = 49;

/// Opens every closed reserved slot of the open scenario or save (type 255
/// becomes 0) and returns how many were opened; 0 in other modes.
[[nodiscard]] int OpenReservedItems(DataModel& m);

}  // namespace corvane

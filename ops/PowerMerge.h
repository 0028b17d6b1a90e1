#pragma once
// Statistics of the forces (corps, cities and generals of every force with a
// ruler) and the merge of forces into one: a merged force loses ruler and
// adviser, and its corps either pass to the target or are dissolved into the
// corps of the target's ruler with all their generals, cities, passes and
// ports. Works on the scenario (mode 0) or save (mode 1) tables.

#include <cstdint>
#include <span>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"
#include "core/ListTable.h"

namespace corvane {

struct TCorpsInfo {
  std::vector<std::int32_t> iCorpsID;    ///< corps of the force, ascending
  std::vector<std::int32_t> CorpsGenID;  ///< per corps: the force index
};

struct TCityInfo {
  std::vector<std::int32_t> CityID;  ///< cities of the force, ascending
  /// Cities whose flag for spears, halberds, crossbows, horses, siege weapons, navy is 1.
  std::uint8_t TS_Qiang = 0, TS_Ji = 0, TS_Nu = 0, TS_Mapi = 0, TS_Bingqu = 0, TS_ShuiJun = 0;
};

struct TPassPortInfo {
  std::vector<std::int32_t> PassID;
  std::vector<std::int32_t> PortID;
};

struct TGenInfo {
  std::vector<std::int32_t> GenID;  ///< 君主, 都督, 太守, 一般 and 俘虏 of the force, ascending
};

/// Entry k of every per-force array belongs to the k-th listed force.
struct TLq7Statis {
  std::vector<std::int32_t> iID;       ///< force index (forces with a ruler, ascending)
  std::vector<std::int32_t> PowerID;   ///< its ruler
  std::vector<std::int32_t> CorpsSum;  ///< kept empty, as the game tools do
  std::vector<TCorpsInfo> CorpsInfo;
  std::vector<TCityInfo> CityInfo;
  std::vector<TPassPortInfo> PassPortInfo;  ///< kept empty
  std::vector<TGenInfo> GenInfo;
};

/// Rebuilds the statistics from the tables of `mode`; other modes leave it empty.
void GetPowerStatis(TLq7Statis& RecArr, const DataModel& m, int mode);

/// Columns 编号, 势力编号, 势力, 军团数, 城市数, 武将数.
[[nodiscard]] std::vector<ListColumn> PowerColumns();
/// One row per listed force: caption k, force index, ruler's name (empty
/// outside modes 0 and 1), corps, cities, generals.
[[nodiscard]] ListTable GetPowerToLst(const TLq7Statis& RecArr, const DataModel& m, int mode, const CodePages& cp);

/// A target force to choose: index and the ruler's display name.
struct PowerChoice {
  int force;
  std::string rulerName;
};
/// The forces of `mode` that have a ruler, in index order.
[[nodiscard]] std::vector<PowerChoice> PowerChoices(const DataModel& m, int mode, const CodePages& cp);

/// Merges force S into force D in the tables of `mode`: S loses ruler and
/// adviser; with `oneCorps` every general, city, pass and port of S joins
/// the corps of D's ruler and S's corps are emptied, otherwise S's corps name
/// D. Does nothing when S equals D. `RecArr` is not consulted. Returns 0.
/// Leaves the colour table to the caller (MergeForces).
int SetPowerMerge(DataModel& m, int ASecMode, int ASourceID, int ADestID, bool oneCorps, const TLq7Statis& RecArr);

/// Why `target` cannot take merged forces in the file of `mode` (no such
/// force, no ruler, a ruler outside the general table); empty when it can.
[[nodiscard]] std::string MergeTargetRefusal(const DataModel& m, int mode, int target);

/// The whole merge command: checks the target and the sources (throws
/// OpsError, nothing changed, when one is refused), merges every source in
/// order and recomputes the city colour table of the mode.
void MergeForces(DataModel& m, int mode, int target, std::span<const int> sources, bool oneCorps);

}  // namespace corvane

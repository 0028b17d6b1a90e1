/*
 * Groups the holdings of forces and merges forces by way of the corps table: generals, cities,
 * passes and ports carry a corps index, and the corps in turn names its force. GetPowerStatis
 * gathers the holdings that GetPowerToLst turns into rows. MergeForces is the checked way in: it
 * validates target and sources, calls SetPowerMerge for each source and recomputes the city
 * colours last. The small accessors at the top hide that the save records of forces, corps and
 * cities wrap the scenario record one level deeper.
 */
#include "ops/PowerMerge.h"

#include "core/GeneralFunctions.h"
#include "core/RecordFunctions.h"
#include "ops/GeneralSwap.h"
#include "ops/OpsError.h"

namespace corvane {

namespace {

// The index is not checked here; callers keep force below kForceCount. Any mode other than save
// reads the scenario table.
std::uint16_t Ruler(const DataModel& m, int mode, int force) {
  return mode == kModeSave ? m.Lq7PowerSave[force].Power.Ruler : m.Lq7Power[force].Ruler;
}
// A force without ruler and adviser. The fields are written through their
// packed record, never through a reference of their own (possibly misaligned).
void ClearLeaders(DataModel& m, int mode, int force) {
  if (mode == kModeSave) {
    m.Lq7PowerSave[force].Power.Ruler = kNoGeneral;
    m.Lq7PowerSave[force].Power.Strategist = kNoGeneral;
  } else {
    m.Lq7Power[force].Ruler = kNoGeneral;
    m.Lq7Power[force].Strategist = kNoGeneral;
  }
}
TLq7Corps& CorpsRef(DataModel& m, int mode, int c) { return mode == kModeSave ? m.Lq7CorpsSave[c].Corps : m.Lq7Corps[c]; }
const TLq7Corps& CorpsOf(const DataModel& m, int mode, int c) {
  return mode == kModeSave ? m.Lq7CorpsSave[c].Corps : m.Lq7Corps[c];
}
const TLq7City& CityOf(const DataModel& m, int mode, int c) {
  return mode == kModeSave ? m.Lq7CitySave[c].City : m.Lq7City[c];
}

// Whether something with corps index `corps` belongs to force F.
bool BelongsTo(const DataModel& m, int mode, std::uint8_t corps, int force) {
  // Both tests come before the lookup: kNoIndex means no corps, and a byte beyond the corps table
  // must not be used as an index.
  return corps != kNoIndex && corps < kCorpsCount && CorpsOf(m, mode, corps).PowID == force;
}

template <class G>
std::uint8_t GeneralCorps(std::span<const G> gens, int id) {
  return gens[static_cast<std::size_t>(id)].CorpsID;
}

// Calls fn(corpsByte) for every general, city, pass and port of the mode.
template <class Fn>
void ForEachMember(DataModel& m, int mode, Fn&& fn) {
  // fn gets each corps byte by reference and may rewrite it in place; a one-byte field cannot be
  // misaligned, so this works even in packed records.
  if (mode == kModeSave) {
    for (auto& g : m.Lq7GeneralSave) fn(g.CorpsID);
    for (auto& c : m.Lq7CitySave) fn(c.City.CorpsID);
    for (auto& p : m.Lq7PassSave) fn(p.Pass.CorpsID);
    for (auto& p : m.Lq7PortSave) fn(p.Pass.CorpsID);
  } else {
    for (auto& g : m.Lq7General) fn(g.CorpsID);
    for (auto& c : m.Lq7City) fn(c.CorpsID);
    for (auto& p : m.Lq7Pass) fn(p.CorpsID);
    for (auto& p : m.Lq7Port) fn(p.CorpsID);
  }
}

}  // namespace

void GetPowerStatis(TLq7Statis& RecArr, const DataModel& m, int mode) {
  RecArr = TLq7Statis{};
  if (mode != kModeScenario && mode != kModeSave) return;
  for (int f = 0; f < kForceCount; ++f) {
    if (Ruler(m, mode, f) == kNoGeneral) continue;
    RecArr.iID.push_back(f);
    RecArr.PowerID.push_back(Ruler(m, mode, f));
  }
  // The per-force arrays are sized only once the rulers are counted, so that entry k in each
  // matches iID[k]. With rulers in forces 0, 2 and 5, force 5 is entry 2.
  const std::size_t n = RecArr.iID.size();
  RecArr.CorpsInfo.resize(n);
  RecArr.CityInfo.resize(n);
  RecArr.GenInfo.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const int f = RecArr.iID[k];
    for (int c = 0; c < kCorpsCount; ++c) {
      if (CorpsOf(m, mode, c).PowID != f) continue;
      RecArr.CorpsInfo[k].iCorpsID.push_back(c);
      RecArr.CorpsInfo[k].CorpsGenID.push_back(f);
    }
    TCityInfo& cities = RecArr.CityInfo[k];
    for (int c = 0; c < kCityCount; ++c) {
      const TLq7City& city = CityOf(m, mode, c);
      if (!BelongsTo(m, mode, city.CorpsID, f)) continue;
      cities.CityID.push_back(c);
      // The comparison adds 1 or 0, so a flag byte holding anything but 1 is not counted.
      cities.TS_Qiang += city.Qiang == 1;
      cities.TS_Ji += city.Ji == 1;
      cities.TS_Nu += city.Nu == 1;
      cities.TS_Mapi += city.Mapi == 1;
      cities.TS_Bingqu += city.Bingqu == 1;
      cities.TS_ShuiJun += city.ShuiJun == 1;
    }
    const auto countGenerals = [&](const auto& gens) {
      for (int j = 0; j < static_cast<int>(gens.size()); ++j) {
        const auto& g = gens[static_cast<std::size_t>(j)];
        const bool counted = g.b1 <= 3 || g.b1 == 5;  // 君主, 都督, 太守, 一般, 俘虏
        if (counted && BelongsTo(m, mode, g.CorpsID, f)) RecArr.GenInfo[k].GenID.push_back(j);
      }
    };
    if (mode == kModeSave)
      countGenerals(m.Lq7GeneralSave);
    else
      countGenerals(m.Lq7General);
  }
}

std::vector<ListColumn> PowerColumns() {
  return {{"编号", kColNumber}, {"势力编号", kColNumber, 60}, {"势力", kColText, 80},
          {"军团数", kColNumber}, {"城市数", kColNumber}, {"武将数", kColNumber}};
}

// The counts come from RecArr but the ruler names from m, so both must describe the same state.
// The caption is the position in the list, not the force index.
ListTable GetPowerToLst(const TLq7Statis& RecArr, const DataModel& m, int mode, const CodePages& cp) {
  ListTable t{PowerColumns(), {}};
  for (std::size_t k = 0; k < RecArr.iID.size(); ++k) {
    t.rows.push_back({std::to_string(k),
                      {std::to_string(RecArr.iID[k]), GeneralDisplayName(m, mode, RecArr.PowerID[k], cp),
                       std::to_string(RecArr.CorpsInfo[k].iCorpsID.size()),
                       std::to_string(RecArr.CityInfo[k].CityID.size()),
                       std::to_string(RecArr.GenInfo[k].GenID.size())}});
  }
  return t;
}

std::vector<PowerChoice> PowerChoices(const DataModel& m, int mode, const CodePages& cp) {
  std::vector<PowerChoice> out;
  if (mode != kModeScenario && mode != kModeSave) return out;
  for (int f = 0; f < kForceCount; ++f) {
    const std::uint16_t ruler = Ruler(m, mode, f);
    if (ruler != kNoGeneral) out.push_back({f, GeneralDisplayName(m, mode, ruler, cp)});
  }
  return out;
}

int SetPowerMerge(DataModel& m, int ASecMode, int ASourceID, int ADestID, bool oneCorps, const TLq7Statis&) {
  const int s = ASourceID, d = ADestID;
  // Without this a force merged into itself would lose its own ruler and adviser.
  if (s == d) return 0;
  if (ASecMode != kModeScenario && ASecMode != kModeSave) return 0;
  if (s < 0 || s >= kForceCount || d < 0 || d >= kForceCount) return 0;
  ClearLeaders(m, ASecMode, s);
  if (oneCorps) {
    const std::uint16_t ruler = Ruler(m, ASecMode, d);
    // The ruler of D decides the receiving corps. c stays kNoIndex for a ruler outside the table,
    // a case MergeForces refuses before it gets here.
    std::uint8_t c = kNoIndex;
    if (ASecMode == kModeSave && ruler < kSaveGenerals) c = GeneralCorps<TLq7GeneralSave>(m.Lq7GeneralSave, ruler);
    if (ASecMode == kModeScenario && ruler < kScenarioGenerals) c = GeneralCorps<TLq7General>(m.Lq7General, ruler);
    // Members are tested against the corps table before its corps are emptied.
    ForEachMember(m, ASecMode, [&](std::uint8_t& corps) {
      // If S holds corps 5 and 9 and the ruler of D sits in corps 1, a byte of 5 or 9 becomes 1.
      if (BelongsTo(m, ASecMode, corps, s)) corps = c;
    });
    for (int j = 0; j < kCorpsCount; ++j) {
      TLq7Corps& corps = CorpsRef(m, ASecMode, j);
      if (corps.PowID != s) continue;
      corps.PowID = kNoIndex;
      corps.Leader = kNoGeneral;
    }
  } else {
    for (int j = 0; j < kCorpsCount; ++j) {
      TLq7Corps& corps = CorpsRef(m, ASecMode, j);
      // Members need no change here: they keep their corps index, and through the corps they now
      // count for D.
      if (corps.PowID == s) corps.PowID = static_cast<std::uint8_t>(d);
    }
  }
  return 0;
}

std::string MergeTargetRefusal(const DataModel& m, int mode, int target) {
  if (mode != kModeScenario && mode != kModeSave) return "当前文件没有势力表，不能进行势力合并！";
  // The range test must precede Ruler, which indexes without a check.
  if (target < 0 || target >= kForceCount) return "目标势力【" + std::to_string(target) + "】不存在，势力合并没有执行！";
  const std::uint16_t ruler = Ruler(m, mode, target);
  if (ruler == kNoGeneral) return "目标势力【" + std::to_string(target) + "】已没有君主，势力合并没有执行！";
  if (ruler >= GeneralTableSize(mode))
    return "目标势力【" + std::to_string(target) + "】的君主【" + std::to_string(ruler) +
           "】不在武将表中，势力合并没有执行！";
  return {};
}

void MergeForces(DataModel& m, int mode, int target, std::span<const int> sources, bool oneCorps) {
  if (std::string why = MergeTargetRefusal(m, mode, target); !why.empty()) throw OpsError(why);
  // The sources are all checked before the first merge, so a bad one late in the list cannot leave
  // earlier ones merged.
  for (int s : sources)
    if (s < 0 || s >= kForceCount) throw OpsError("势力【" + std::to_string(s) + "】不存在，势力合并没有执行！");
  const TLq7Statis unused;
  // A target listed among its own sources is skipped by SetPowerMerge, and a repeated source finds
  // no corps left to move.
  for (int s : sources) (void)SetPowerMerge(m, mode, s, target, oneCorps, unused);
  ComputeCityPowerColor(m, mode);
}

}  // namespace corvane

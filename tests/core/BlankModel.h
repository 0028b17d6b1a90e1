#pragma once
// The one small model of the tests: every general of the file named "甲" +
// index, with every reference empty (family, friends, foes, city, corps,
// office, special skill), every force, corps, city, pass, port and item
// pointing nowhere, so that a test sets only the fields it is about.

#include <cstring>
#include <memory>
#include <string>

#include "core/DataModel.h"
#include "core/GameText.h"
#include "demo/DemoFiles.h"

namespace corvane::test {

inline constexpr CodePages kCp{950, 936};

template <class G>
void BlankGeneral(G& g, int i) {
  std::memset(&g, 0, sizeof(G));
  demo::PutText(g.SurName, "甲");
  demo::PutText(g.Name, std::to_string(i));
  g.Bloodline = g.Father = g.Mother = g.Wife = g.Brother = 0xFFFF;
  g.IntimityGen1 = g.IntimityGen2 = g.IntimityGen3 = g.IntimityGen4 = g.IntimityGen5 = 0xFFFF;
  g.HateGen1 = g.HateGen2 = g.HateGen3 = g.HateGen4 = g.HateGen5 = 0xFFFF;
  g.TheCity = g.LocalCity = g.BegGen = 0xFFFF;
  g.CorpsID = 0xFF;
  g.b1 = 6;  // 未登场
  g.OfficialPost = 0xFF;
  g.SEffect = 0xFF;  // with bits 2 and 3 of b2: special skill 1023, none
  g.b2 = 0x0C;
}

/// A scenario (mode 0), save (mode 1) or new-general file (mode 3) with no
/// reference set anywhere.
inline std::unique_ptr<DataModel> BlankModel(int mode) {
  auto m = std::make_unique<DataModel>();
  m->SecMode = mode;
  for (int i = 0; i < kScenarioGenerals; ++i) BlankGeneral(m->Lq7General[i], i);
  for (int i = 0; i < kSaveGenerals; ++i) {
    BlankGeneral(m->Lq7GeneralSave[i], i);
    m->Lq7GeneralSave[i].EndGen = 0xFFFF;
  }
  for (int i = 0; i < kNewGenerals; ++i) BlankGeneral(m->Lq7E_GeneralArr[i], i);
  for (auto& it : m->Lq7Items) it.HoldGeneral = 0xFFFF;
  for (auto& it : m->Lq7ItemsSave) it.HoldGeneral = 0xFFFF;
  for (std::size_t f = 0; f < m->Lq7Power.size(); ++f) {
    m->Lq7Power[f].Ruler = m->Lq7Power[f].Strategist = 0xFFFF;
    m->Lq7PowerSave[f].Power.Ruler = m->Lq7PowerSave[f].Power.Strategist = 0xFFFF;
  }
  for (std::size_t c = 0; c < m->Lq7Corps.size(); ++c) {
    m->Lq7Corps[c].PowID = m->Lq7CorpsSave[c].Corps.PowID = 0xFF;
    m->Lq7Corps[c].Leader = m->Lq7CorpsSave[c].Corps.Leader = 0xFFFF;
  }
  for (std::size_t c = 0; c < m->Lq7City.size(); ++c) {
    m->Lq7City[c].CorpsID = m->Lq7CitySave[c].City.CorpsID = 0xFF;
    m->Lq7CitySave[c].Governor = 0xFFFF;
  }
  for (auto& p : m->Lq7Pass) p.CorpsID = 0xFF;
  for (auto& p : m->Lq7Port) p.CorpsID = 0xFF;
  for (auto& p : m->Lq7PassSave) p.Pass.CorpsID = 0xFF;
  for (auto& p : m->Lq7PortSave) p.Pass.CorpsID = 0xFF;
  return m;
}

}  // namespace corvane::test

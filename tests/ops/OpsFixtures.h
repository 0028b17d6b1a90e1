#pragma once
// Small models for the operation tests: every reference empty, general i
// named "甲" + i, so that a test sets only the fields it is about. Also the
// demo files loaded as the editor loads them, for whole-file comparisons.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/DataModel.h"
#include "core/GameText.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"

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
}

/// A scenario (mode 0) or save (mode 1) with no reference set anywhere.
inline std::unique_ptr<DataModel> BlankModel(int mode) {
  auto m = std::make_unique<DataModel>();
  m->SecMode = mode;
  for (int i = 0; i < 850; ++i) BlankGeneral(m->Lq7General[i], i);
  for (int i = 0; i < 1000; ++i) {
    BlankGeneral(m->Lq7GeneralSave[i], i);
    m->Lq7GeneralSave[i].EndGen = 0xFFFF;
  }
  for (auto& it : m->Lq7Items) it.HoldGeneral = 0xFFFF;
  for (auto& it : m->Lq7ItemsSave) it.HoldGeneral = 0xFFFF;
  for (int f = 0; f < 47; ++f) {
    m->Lq7Power[f].Ruler = m->Lq7Power[f].Strategist = 0xFFFF;
    m->Lq7PowerSave[f].Power.Ruler = m->Lq7PowerSave[f].Power.Strategist = 0xFFFF;
    m->Lq7Corps[f].PowID = m->Lq7CorpsSave[f].Corps.PowID = 0xFF;
    m->Lq7Corps[f].Leader = m->Lq7CorpsSave[f].Corps.Leader = 0xFFFF;
  }
  for (int c = 0; c < 42; ++c) {
    m->Lq7City[c].CorpsID = m->Lq7CitySave[c].City.CorpsID = 0xFF;
    m->Lq7CitySave[c].Governor = 0xFFFF;
  }
  for (auto& p : m->Lq7Pass) p.CorpsID = 0xFF;
  for (auto& p : m->Lq7Port) p.CorpsID = 0xFF;
  for (auto& p : m->Lq7PassSave) p.Pass.CorpsID = 0xFF;
  for (auto& p : m->Lq7PortSave) p.Pass.CorpsID = 0xFF;
  return m;
}

/// Reads or writes the little-endian 16-bit value at `offset` of a record.
template <class T>
std::uint16_t Get16(const T& record, std::size_t offset) {
  std::uint16_t v;
  std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&record) + offset, 2);
  return v;
}
template <class T>
void Set16(T& record, std::size_t offset, std::uint16_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(&record) + offset, &v, 2);
}

/// A demo file loaded through a real file, as the editor opens it.
inline std::unique_ptr<DataModel> LoadDemo(const Bytes& file) {
  TempDir dir;
  WriteBytes(dir / "in.lq7", file);
  auto m = std::make_unique<DataModel>();
  EXPECT_TRUE(ReadLq7Data(*m, dir / "in.lq7"));
  return m;
}

/// The image the save command would write.
inline Bytes SavedImage(DataModel& m) {
  EXPECT_TRUE(WriteLq7Image(m));
  return m.SecStream;
}

/// Positions where two images differ (same length expected).
inline std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b) {
  EXPECT_EQ(a.size(), b.size());
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out.push_back(i);
  return out;
}

inline std::uint16_t At16(const Bytes& image, std::size_t pos) {
  return static_cast<std::uint16_t>(image[pos] | image[pos + 1] << 8);
}

}  // namespace corvane::test

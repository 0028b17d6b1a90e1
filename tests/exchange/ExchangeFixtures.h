#pragma once
// Small models for the exchange tests: every general of the file named
// "甲" + index with every reference empty, so a test sets only what it is about.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/DataModel.h"
#include "core/NameSources.h"
#include "demo/DemoFiles.h"
#include "exchange/Worksheet.h"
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
  g.SEffect = 0xFF;
  g.b2 = 0x0C;
}

inline std::unique_ptr<DataModel> BlankModel(int mode) {
  auto m = std::make_unique<DataModel>();
  m->SecMode = mode;
  for (int i = 0; i < kScenarioGenerals; ++i) BlankGeneral(m->Lq7General[i], i);
  for (int i = 0; i < kSaveGenerals; ++i) BlankGeneral(m->Lq7GeneralSave[i], i);
  for (int i = 0; i < kNewGenerals; ++i) BlankGeneral(m->Lq7E_GeneralArr[i], i);
  for (auto& c : m->Lq7Corps) c.Leader = 0xFFFF;
  for (auto& c : m->Lq7CorpsSave) c.Corps.Leader = 0xFFFF;
  return m;
}

inline NameSources TestNames() { return DefaultNameSources(kCp); }

/// Three rows: a caption row, a name given twice, a negative and a fraction.
inline Worksheet SmallSheet() {
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "姓名");
  s.SetNumber(0, 1, 0);
  s.SetText(1, 1, "张飞");
  s.SetNumber(0, 2, -5);
  s.SetText(1, 2, "张飞");
  s.SetNumber(2, 2, 2.5);
  return s;
}

/// 4,000 rows of a different 1,000-character text each under 编号 and 备注:
/// a .xls Workbook stream of about 8 MB, more than the 109 FAT sectors the
/// compound file's header names can map, so its FAT goes on in DIFAT sectors.
inline Worksheet SheetNeedingADifat() {
  Worksheet s;
  s.SetText(0, 0, "编号");
  s.SetText(1, 0, "备注");
  for (std::size_t r = 1; r <= 4000; ++r) {
    s.SetNumber(0, r, static_cast<double>(r - 1));
    std::string text = "第" + std::to_string(r) + "行";
    while (text.size() < 1000) text += static_cast<char>('a' + (text.size() + r) % 26);
    s.SetText(1, r, text);
  }
  return s;
}

/// Whether this build reads and writes the workbook format of the file
/// extension `ext` ("xls" or "xlsx"); every build has .xls, a build without
/// libxlsxwriter and minizip no .xlsx.
inline bool WorkbookFormatBuilt([[maybe_unused]] std::string_view ext) {
#ifdef CORVANE_NO_XLSX
  if (ext == "xlsx") return false;
#endif
  return true;
}

}  // namespace corvane::test

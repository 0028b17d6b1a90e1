// The data-file loader from memory, then every list of the loaded mode, its
// map and a save back into the byte image: what opening a damaged or hostile
// file shows.
// Each run starts from an empty model, so a short file (whose sections are
// read only as far as it goes) lists the same rows however the runs before it
// went.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/NameSources.h"
#include "exe/BaseMap.h"

using namespace corvane;

namespace {

// The 地图 sheet of a scenario or save: positions, owners and tooltips of both layers.
void DrawMap(const DataModel& m, const NameSources& names) {
  MapInput in;
  in.file = &m;
  in.fileIsOpen = true;
  for (const MapLayer layer : {MapLayer::Bases, MapLayer::Selection}) {
    in.layer = layer;
    const BaseMap map = ComposeBaseMap(in, names);
    for (int i = 0; i < static_cast<int>(map.bases.size()); ++i) (void)BaseTip(map, i, 0);
  }
}

void FillLists(const DataModel& m, NameSources& names) {
  switch (m.SecMode) {
    case kModeScenario:
      (void)GenToLst(m, names);
      (void)ItemsToLst(m, names);
      (void)BuildingToLst(m.Lq7Building, names);
      (void)SecSelToLst(m.Lq7SecSel, names);
      DrawMap(m, names);
      break;
    case kModeSave:
      (void)GenSaveToLst(m, names);
      (void)ItemsSaveToLst(m, names);
      (void)BuildingToLst(m.Lq7BuildingSave, names);
      (void)SecSelToLst(m.Lq7SecSel, names);
      DrawMap(m, names);
      break;
    case kModeNewGeneral:
      (void)GenEditToLst(m, names);
      (void)ItemsEditToLst(m, names);
      break;
    case kModeGlobalScenario:
      (void)ScenarioToLst(m.Lq7_ScenarioInfo, names.cp);
      (void)StateInfoToLst(m.Lq7_ScenarioInfo, names.cp);
      (void)CityInfoToLst(m.Lq7_ScenarioInfo, names.cp);
      (void)PassInfoToLst(m.Lq7_ScenarioInfo, names.cp);
      (void)PortInfoToLst(m.Lq7_ScenarioInfo, names.cp);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const NameSources defaults = DefaultNameSources(CodePages{950, 936});
  const auto model = std::make_unique<DataModel>();
  NameSources names = defaults;
  try {
    if (ReadLq7Bytes(*model, Bytes(data, data + size))) {
      FillLists(*model, names);
      (void)WriteLq7Image(*model);
    }
  } catch (const std::exception&) {
    // A damaged file is reported to the user; that is not a finding.
  }
  return 0;
}

#pragma once
// The pieces of the data model a command may change, for undo and redo: every
// record array and the byte image. The mode, the path and the stamp of the
// open file belong to opening and saving, not to a change of the data.

#include <vector>

#include "core/ChangeRecord.h"
#include "core/DataModel.h"

namespace corvane {

[[nodiscard]] inline std::vector<MemoryPart> ModelParts(DataModel& m) {
  std::vector<MemoryPart> parts{
      {RecordBytes(m.Lq7FileHead)},    {RecordBytes(m.Lq7Zp)},           {RecordBytes(m.Lq7Global)},
      {RecordBytes(m.Lq7SecSel)},      {RecordBytes(m.Lq7General)},      {RecordBytes(m.Lq7Items)},
      {RecordBytes(m.Lq7Power)},       {RecordBytes(m.Lq7Corps)},        {RecordBytes(m.Lq7City)},
      {RecordBytes(m.Lq7Pass)},        {RecordBytes(m.Lq7Port)},         {RecordBytes(m.Lq7Building)},
      {RecordBytes(m.Lq7Country)},     {RecordBytes(m.Lq7CityPowerColor)}, {RecordBytes(m.Lq7GeneralSave)},
      {RecordBytes(m.Lq7ItemsSave)},   {RecordBytes(m.Lq7PowerSave)},    {RecordBytes(m.Lq7CorpsSave)},
      {RecordBytes(m.Lq7CitySave)},    {RecordBytes(m.Lq7PassSave)},     {RecordBytes(m.Lq7PortSave)},
      {RecordBytes(m.Lq7BuildingSave)}, {RecordBytes(m.Lq7CountrySave)}, {RecordBytes(m.Lq7CityPowerColorSave)},
      {RecordBytes(m.Lq7GenInfoSave)}, {RecordBytes(m.Lq7ItemInfoSave)}, {RecordBytes(m.Lq7E_GeneralArr)},
      {RecordBytes(m.Lq7E_ItemsArr)},  {RecordBytes(m.Lq7_ScenarioInfo)},
  };
  parts.push_back({{}, &m.SecStream});
  return parts;
}

}  // namespace corvane

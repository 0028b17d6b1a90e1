/*
 * Lists the places in an ExeData whose contents have to be saved and put back together. Fixed
 * tables and the arrays of records are given as byte spans, the edit marks and slot texts as
 * pointers to their vectors.
 */
#pragma once
// The pieces of the executable's tables a command may change, for undo and
// redo: every fixed table and every text slot.

#include <vector>

#include "core/ChangeRecord.h"
#include "core/DataModel.h"
#include "exe/ExeData.h"

namespace corvane {

[[nodiscard]] inline std::vector<MemoryPart> ExeParts(ExeData& exe) {
  std::vector<MemoryPart> parts{
      {RecordBytes(exe.Lq7Title)},        {RecordBytes(exe.Lq7SaveDir)},        {RecordBytes(exe.Lq7SavePath)},
      {RecordBytes(exe.patchBytes)},      {RecordBytes(exe.Lq7CityNear)},       {RecordBytes(exe.Lq7CityDistance)},
      {RecordBytes(exe.Lq7CityTechDistance)}, {RecordBytes(exe.Lq7CityMove)},   {RecordBytes(exe.Lq7CityAscription)},
      {RecordBytes(exe.Lq7ItemGen)},      {RecordBytes(exe.Lq7PowerUI)},        {RecordBytes(exe.markersShipped)},
  };
  // The span points into the vector's storage, so resizing the vector makes this part invalid. An
  // empty vector gives an empty span.
  parts.push_back({std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(exe.Lq7MemuInfo.data()),
                                           exe.Lq7MemuInfo.size() * sizeof(TLq7_MemuInfo))});
  parts.push_back({std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(exe.Lq7TextLen.data()),
                                           exe.Lq7TextLen.size() * sizeof(std::uint16_t))});
  parts.push_back({{}, &exe.textEdited});
  for (TLq7Text& slot : exe.Lq7TextArr) {
    // Length and text are separate parts of one slot and belong together.
    parts.push_back({RecordBytes(slot.Len)});
    parts.push_back({{}, &slot.Text});
  }
  return parts;
}

}  // namespace corvane

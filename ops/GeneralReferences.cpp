/*
 * Presents the typed record arrays of a scenario or save as raw bytes with a stride, so the swap
 * can reach a field by its offset whatever the record type. The view points into the model and
 * owns nothing.
 */
#include "ops/GeneralReferences.h"

namespace corvane {

namespace {

template <class T, std::size_t N>
RecordTableBytes Bytes(std::array<T, N>& arr) {
  return {reinterpret_cast<std::uint8_t*>(arr.data()), sizeof(T), static_cast<int>(N)};
}

}  // namespace

RecordTableBytes RefTableBytes(DataModel& m, int mode, RefTable table) {
  const bool save = mode == kModeSave;
  // Other modes get a count of 0, so the callers' row loops do nothing.
  if (mode != kModeScenario && !save) return {};
  switch (table) {
    case RefTable::Generals: return save ? Bytes(m.Lq7GeneralSave) : Bytes(m.Lq7General);
    case RefTable::Forces: return save ? Bytes(m.Lq7PowerSave) : Bytes(m.Lq7Power);
    case RefTable::Corps: return save ? Bytes(m.Lq7CorpsSave) : Bytes(m.Lq7Corps);
    case RefTable::Items: return save ? Bytes(m.Lq7ItemsSave) : Bytes(m.Lq7Items);
    case RefTable::Cities: return save ? Bytes(m.Lq7CitySave) : RecordTableBytes{};
  }
  return {};
}

}  // namespace corvane

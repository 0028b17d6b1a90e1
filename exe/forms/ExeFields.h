/*
 * Builds getter and setter pairs through which an editor handles single bytes and 16-bit values of
 * a record as std::int64_t. The record type, entry and field are template arguments, so the
 * lambdas capture nothing. The array builders call the single-field builders in index order, so a
 * position in the result is the byte index or the NearField value.
 */
#pragma once
// Field access to the executable's records for the record editors: the bytes
// of a distance or move row and the fields of the seven adjacency entries.

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/RecordEdit.h"
#include "exe/ExeRecords.h"

namespace corvane {

/// Byte j of a record's lpArr.
template <class Rec, std::size_t J>
[[nodiscard]] constexpr FieldAccess<Rec> ArrayByteField() {
  // The setter keeps the low eight bits: 300 is stored as 44. Range limits have to be applied
  // before the value gets here.
  return FieldAccess<Rec>{[](const Rec& r) -> std::int64_t { return r.lpArr[J]; },
                          [](Rec& r, std::int64_t v) { r.lpArr[J] = static_cast<std::uint8_t>(v); }};
}

// An index sequence of 0, 1, 2 gives the accessors of bytes 0, 1 and 2, in that order.
template <class Rec, std::size_t... J>
[[nodiscard]] std::array<FieldAccess<Rec>, sizeof...(J)> ArrayByteFields(std::index_sequence<J...>) {
  return {ArrayByteField<Rec, J>()...};
}

// Serves as template argument F and as the position in the array from NearEntryFields, so the two
// orders must stay the same.
enum NearField : int { kNearBase, kNearLp2, kNearLp3, kNearLp4, kNearX, kNearY };

/// Field F of adjacency entry K.
template <std::size_t K, int F>
[[nodiscard]] constexpr FieldAccess<TLq7_CityNear> NearEntryField() {
  return FieldAccess<TLq7_CityNear>{[](const TLq7_CityNear& r) -> std::int64_t {
                                      const TLq7_CityNearItem& e = r.CityNear[K];
                                      if constexpr (F == kNearBase) return e.base;
                                      if constexpr (F == kNearLp2) return e.lp2;
                                      if constexpr (F == kNearLp3) return e.lp3;
                                      if constexpr (F == kNearLp4) return e.lp4;
                                      // Reached at run time for the coordinates only, since the
                                      // byte fields have returned above. The two bytes are copied
                                      // with memcpy, which needs no aligned address, and read as
                                      // unsigned: FF FF gives 65535.
                                      std::uint16_t v;
                                      std::memcpy(&v, F == kNearX ? &e.X : &e.Y, 2);
                                      return v;
                                    },
                                    [](TLq7_CityNear& r, std::int64_t v) {
                                      TLq7_CityNearItem& e = r.CityNear[K];
                                      if constexpr (F == kNearBase) e.base = static_cast<std::uint8_t>(v);
                                      if constexpr (F == kNearLp2) e.lp2 = static_cast<std::uint8_t>(v);
                                      if constexpr (F == kNearLp3) e.lp3 = static_cast<std::uint8_t>(v);
                                      if constexpr (F == kNearLp4) e.lp4 = static_cast<std::uint8_t>(v);
                                      // The setter has no early returns, so without this test a
                                      // write to base or lp2 would overwrite Y as well. The value
                                      // is cut to 16 bits: 65537 is stored as 1.
                                      if constexpr (F == kNearX || F == kNearY) {
                                        const auto w = static_cast<std::uint16_t>(v);
                                        std::memcpy(F == kNearX ? &e.X : &e.Y, &w, 2);
                                      }
                                    }};
}

template <std::size_t K>
[[nodiscard]] std::array<FieldAccess<TLq7_CityNear>, 6> NearEntryFields() {
  return {NearEntryField<K, kNearBase>(), NearEntryField<K, kNearLp2>(), NearEntryField<K, kNearLp3>(),
          NearEntryField<K, kNearLp4>(),  NearEntryField<K, kNearX>(),   NearEntryField<K, kNearY>()};
}

}  // namespace corvane

#pragma once
// BIG5 <-> GBK translation tables, generated from ICU by tools/GenCodecTables.cpp.

#include <array>
#include <cstdint>

namespace corvane {

inline constexpr std::size_t kBig5ToGbkSize = 94 * 157;   // lead 0xA1..0xFE
inline constexpr std::size_t kGbkToBig5Size = 126 * 190;  // lead 0x81..0xFE

extern const std::array<std::uint16_t, kBig5ToGbkSize> Big5ToGbkTable;
extern const std::array<std::uint16_t, kGbkToBig5Size> GbkToBig5Table;

/// Index of a BIG5 code in Big5ToGbkTable, or -1 outside its range.
[[nodiscard]] int Big5TableIndex(std::uint16_t code);
/// Index of a GBK code in GbkToBig5Table, or -1 outside its range.
[[nodiscard]] int GbkTableIndex(std::uint16_t code);

}  // namespace corvane

// Positions of BIG5 and GBK codes in the translation tables. The formulas are
// the tables' own layout: BIG5 rows of 157 trail bytes (0x40..0x7E, then
// 0xA1..0xFE) from lead 0xA1, GBK rows of 190 trail bytes (0x40..0x7E, then
// 0x80..0xFE) from lead 0x81. A code whose position falls outside the table
// is not translated.
#include "core/CodecTables.h"

namespace corvane {

int Big5TableIndex(std::uint16_t code) {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  const int index = (lead - 0xA1) * 157 + (trail >= 0xA1 ? trail - 0x62 : trail - 0x40);
  return index >= 0 && index < static_cast<int>(kBig5ToGbkSize) ? index : -1;
}

int GbkTableIndex(std::uint16_t code) {
  const int lead = code >> 8;
  const int trail = code & 0xFF;
  const int index = (lead - 0x81) * 190 + (trail >= 0x80 ? trail - 0x41 : trail - 0x40);
  return index >= 0 && index < static_cast<int>(kGbkToBig5Size) ? index : -1;
}

}  // namespace corvane

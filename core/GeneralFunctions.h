#pragma once
// Helpers over general records: full names, the packed special-skill id and
// the packed strategy byte.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/GameText.h"
#include "core/GeneralRecords.h"

namespace corvane {

/// Decoded SurName immediately followed by the decoded Name.
template <class G>
[[nodiscard]] std::string GeneralFullName(const G& g, const CodePages& cp) {
  return DecodeGameField(g.SurName, 3, cp) + DecodeGameField(g.Name, 3, cp);
}

/// Full name of general i of an array whose last index is `lastIndex`; the
/// empty text for an index beyond it.
template <class G>
[[nodiscard]] std::string GeneralFullName(std::span<const G> arr, std::size_t lastIndex, std::size_t i,
                                          const CodePages& cp) {
  if (i > lastIndex || i >= arr.size()) return {};
  return GeneralFullName(arr[i], cp);
}

/// The special-skill id: SEffect plus 256 times bits 2 and 3 of b2 (0..1023).
[[nodiscard]] constexpr unsigned ReadSpecialSkillId(std::uint8_t sEffect, std::uint8_t b2) {
  return sEffect + 256u * ((b2 >> 2) & 3u);
}

/// Stores id n; 1023 or more becomes "none" (SEffect 255, high bits 3). Bits
/// 0, 1 and 4..7 of b2 (the debate topic among them) are kept.
constexpr void WriteSpecialSkillId(unsigned n, std::uint8_t& sEffect, std::uint8_t& b2) {
  const unsigned high = n >= kNoSpecialSkill ? 3u : n / 256u;
  sEffect = static_cast<std::uint8_t>(n >= kNoSpecialSkill ? 255u : n % 256u);
  b2 = static_cast<std::uint8_t>((b2 & ~0x0Cu) | (high << 2));
}

template <class G>
[[nodiscard]] constexpr unsigned SpecialSkillOf(const G& g) {
  return ReadSpecialSkillId(g.SEffect, g.b2);
}
template <class G>
constexpr void SetSpecialSkill(G& g, unsigned n) {
  WriteSpecialSkillId(n, g.SEffect, g.b2);
}

/// b5 holds strategy + 4 x AI strength.
struct StrategyByte {
  int strategy;    ///< 0..3, kStrategyNames
  int aiStrength;  ///< position in kAiStrengthNames (0..11 meaningful)
};
[[nodiscard]] constexpr StrategyByte UnpackB5(std::uint8_t b5) { return {b5 % 4, b5 / 4}; }
[[nodiscard]] constexpr std::uint8_t PackB5(int strategy, int aiStrength) {
  return static_cast<std::uint8_t>(strategy + 4 * aiStrength);
}

inline constexpr std::array<const char*, 4> kStrategyNames{"全国统一", "地方统一", "州统一", "维持现状"};
inline constexpr std::array<const char*, 12> kAiStrengthNames{
    "普通(0)", "较弱(-1)", "很弱(-2)", "极弱(-3)", "较强(1)", "较强(2)",
    "较强(3)", "中强(4)",  "中强(5)",  "中强(6)",  "很强(7)", "极强(8)"};

}  // namespace corvane

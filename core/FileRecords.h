#pragma once
// The 36-byte header every data file starts with, the compressed-block
// descriptor of save files and the small global record of scenarios and saves.
// All records are packed and little-endian, and are copied to and from files as
// whole blocks.

#include <cstddef>
#include <cstdint>

namespace corvane {

#pragma pack(push, 1)

struct TLq7FileHead {
  std::uint32_t Head1;    ///< marker, always 0xFFFE0000
  std::uint32_t HeadFile; ///< file kind: 2/22 scenario, 26 save, 24 global scenario, 8 new generals
  std::uint8_t FileV[12]; ///< "VAHN%TEV07", NUL-ended
  std::uint32_t Head2;
  std::uint32_t Head3;
  std::uint32_t Head4;
  std::uint32_t zpTag;    ///< save only: 1 = body is one zlib block
};
static_assert(sizeof(TLq7FileHead) == 36);
static_assert(offsetof(TLq7FileHead, HeadFile) == 4);
static_assert(offsetof(TLq7FileHead, FileV) == 8);
static_assert(offsetof(TLq7FileHead, Head2) == 20);
static_assert(offsetof(TLq7FileHead, zpTag) == 32);

/// Stands at 435 in a compressed save; the zlib block follows at 447.
struct TLq7Zp {
  std::uint32_t L1;
  std::uint32_t FileSize;
  std::uint32_t zpSize;
};
static_assert(sizeof(TLq7Zp) == 12);

/// Scenario number, dates and name. In a file its fields lie in two places:
/// the first 22 bytes together, MaxYear elsewhere.
struct TLq7Global {
  std::uint8_t SecID;
  std::int16_t BenYear;   ///< year shown
  std::uint8_t BenMonth;
  std::uint8_t BenDay;
  std::uint8_t SecName[17];
  std::int16_t MaxYear;   ///< actual year
};
static_assert(sizeof(TLq7Global) == 24);
static_assert(offsetof(TLq7Global, BenYear) == 1);
static_assert(offsetof(TLq7Global, SecName) == 5);
static_assert(offsetof(TLq7Global, MaxYear) == 22);
inline constexpr std::size_t kGlobalHeadBytes = offsetof(TLq7Global, MaxYear);

#pragma pack(pop)

inline constexpr std::uint32_t kHeadMarker = 0xFFFE0000u;
inline constexpr char kMagicText[] = "VAHN%TEV07";

enum FileKind : std::uint32_t {
  kKindScenarioOld = 2,
  kKindNewGeneral = 8,
  kKindScenario = 22,
  kKindGlobalScenario = 24,
  kKindSave = 26,
};

}  // namespace corvane

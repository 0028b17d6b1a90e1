/*
 * Maps general records byte for byte: one-byte packing keeps padding out, so each struct matches
 * the raw bytes of its record. One macro supplies the shared fields, and each file variant adds
 * its own tail after them; the running game's record is declared apart because its fields sit
 * elsewhere and some are wider. Static assertions pin offsets and sizes, so an edit that shifts a
 * checked field stops the build instead of reading wrong bytes. The constants at the end are codes
 * for an absent reference, and each must be matched to the width of the field it is compared with.
 */
#pragma once
// General records in their four variants: scenario (152 bytes), save (203),
// new-general file (757) and the running game's memory (400). The three file
// variants share one layout for offsets 0 to 148, so code that reads those
// fields is written once as a template over the variant.

#include <cstddef>
#include <cstdint>

namespace corvane {

#pragma pack(push, 1)

// Offsets 0..148, common to TLq7General, TLq7GeneralSave and TLq7E_General.
#define CORVANE_GENERAL_COMMON_FIELDS                                                              \
  std::uint8_t SurName[4];                                                                         \
  std::uint8_t sNull1;                                                                             \
  std::uint8_t Name[4];                                                                            \
  std::uint8_t sNull2;                                                                             \
  std::uint8_t WordName[4];                                                                        \
  std::uint8_t sNull3;                                                                             \
  std::uint16_t lpGJ1, lpGJ2, lpGJ3, lpGJ4, lpGJ5, lpGJ6; /* rank slots: special-skill ids */      \
  std::uint8_t lp1C, lp1D, lp1E, lp1F, lp20, lp21, lp22, lp23, lp24, lp25, lp26, lp27, lp28, lp29, \
      lp2A, lp2B, lp2C, lp2D, lp2E, lp2F, lp30, lp31, lp32, lp33, lp34, lp35;                     \
  std::uint16_t CG;                                                                                \
  std::uint8_t Sex;                                                                                \
  std::int16_t Debut;                                                                              \
  std::int16_t Birth;                                                                              \
  std::int16_t Die;                                                                                \
  std::uint8_t Death;                                                                              \
  std::uint16_t Bloodline;                                                                         \
  std::uint16_t Father;                                                                            \
  std::uint16_t Mother;                                                                            \
  std::uint8_t Generation;                                                                         \
  std::uint16_t Wife;                                                                              \
  std::uint16_t Brother;                                                                           \
  std::uint8_t Personality;                                                                        \
  std::uint16_t IntimityGen1, IntimityGen2, IntimityGen3, IntimityGen4, IntimityGen5;             \
  std::uint16_t HateGen1, HateGen2, HateGen3, HateGen4, HateGen5;                                  \
  std::uint8_t CorpsID;                                                                            \
  std::uint16_t TheCity;                                                                           \
  std::uint16_t LocalCity;                                                                         \
  std::uint8_t b1;                                                                                 \
  std::uint8_t OfficialPost;                                                                       \
  std::uint16_t BegGen;                                                                            \
  std::uint8_t Loyal;                                                                              \
  std::uint16_t Merit;                                                                             \
  std::uint8_t Suitable1, Suitable2, Suitable3, Suitable4, Suitable5, Suitable6;                  \
  std::uint8_t GovernV, ForceV, IntellectV, PoliticV, CharmV;                                      \
  std::uint8_t GovernC, ForceC, IntellectC, PoliticC, CharmC;                                      \
  std::uint8_t StateC;                                                                             \
  std::uint8_t SEffect;                                                                            \
  std::uint8_t b2;                                                                                 \
  std::uint8_t YiLi;                                                                               \
  std::uint8_t Ambition;                                                                           \
  std::uint8_t b3;                                                                                 \
  std::uint8_t Character;                                                                          \
  std::uint8_t Voice;                                                                              \
  std::uint8_t Voice2;                                                                             \
  std::uint8_t b4;                                                                                 \
  std::uint8_t b5;                                                                                 \
  std::uint8_t b6;                                                                                 \
  std::uint8_t b3D, b3D1, b3D2, b3D3, b3D4, b3D5, b3D6, b3D7, b3D8, b3D9, b3D10, b3D11;            \
  std::uint8_t AgeChange;                                                                          \
  std::uint8_t b7;

/// A general of a scenario file (850 per file).
struct TLq7General {
  // The fields are pasted in rather than inherited: a base with data under a derived struct with
  // data is not standard-layout, and offsetof, which the checks below rely on, is only
  // conditionally supported there. Packing leaves 16-bit fields at odd offsets, such as CG at 53,
  // so copy them by value instead of keeping a pointer to them.
  CORVANE_GENERAL_COMMON_FIELDS
  std::uint8_t b8;
  // The three tail bytes take offsets 149 to 151. TLq7E_General has them at the same place but the
  // save record does not, so a template over all file variants cannot name them.
  std::uint8_t b9;
  std::uint8_t b10;
};

/// A general of a save file (1000 per file; 850..999 are the new generals).
struct TLq7GeneralSave {
  // Shared names reach the same bytes as in TLq7General, but the stride differs: record 850 starts
  // 850 * 203 = 172550 bytes after the first. Copy between variants by field or by the common
  // prefix; a whole-record copy would run into bArr2.
  CORVANE_GENERAL_COMMON_FIELDS
  std::uint8_t bArr2[47];
  // Only the save variant has this field, so code using it cannot go into a template instantiated
  // for the other variants.
  std::uint16_t EndGen;  ///< ruler this general refuses to serve; 65535 none
  // Without these bytes an array of records would step by 198 instead of 203 and drift five bytes
  // further with each entry.
  std::uint8_t bArr3[5];
};

/// A player-made general of the new-general file (150 per file).
struct TLq7E_General {
  // Up to GenInfo the layout equals the whole of TLq7General, so those 152 bytes can be copied
  // either way while the longer tail stays untouched.
  CORVANE_GENERAL_COMMON_FIELDS
  std::uint8_t b8;
  std::uint8_t b9;
  std::uint8_t b10;
  // The limit is in bytes, not characters: 291 two-byte characters fill it. A full array has no
  // NUL inside, so bound scans by its size; a longer write runs over sNull4 and then Brother1.
  std::uint8_t GenInfo[582];  ///< biography, NUL-ended game text
  std::uint8_t sNull4;
  // This field and the next two are separate storage from the common Brother and Personality, so
  // writing one set leaves the other unchanged.
  std::uint16_t Brother1;
  std::uint16_t Brother2;
  std::uint16_t PersonalityGen;
  std::uint8_t bArr[16];
};

#undef CORVANE_GENERAL_COMMON_FIELDS

/// A general in the running game's memory (the game keeps 200 in a row).
struct TLq7M_Gen {
  // These four bytes shift the names against the file variants: SurName is at 4 instead of 0 and
  // Name at 9 instead of 5. Code written for the common file prefix therefore does not fit this
  // record.
  std::uint8_t HeadTag[4];
  std::uint8_t SurName[4];
  std::uint8_t sNull1;
  std::uint8_t Name[4];
  std::uint8_t sNull2;
  std::uint8_t WordName[4];
  std::uint8_t sNull3;
  std::uint8_t bArr1[129];
  // TheCity and LocalCity are 32 bits wide here but 16 in the files, so transfer them by value,
  // never as a block of bytes.
  std::uint32_t PowID;
  std::uint32_t TheCity;
  std::uint32_t LocalCity;
  // The file variants keep b1 in one byte. Widening 255 gives 0x000000FF, which does not equal
  // this none code, so it has to be translated explicitly.
  std::uint32_t b1;  ///< status; 0xFFFFFFFF none
  std::uint8_t bArr2[8];
  std::uint8_t Loyal;
  std::uint8_t bArr3[27];
  // The same five bytes stand in the same order at 113 to 117 in the file variants, so this run
  // can be copied as a block.
  std::uint8_t GovernV, ForceV, IntellectV, PoliticV, CharmV;
  std::uint8_t bArr4[195];
};

#pragma pack(pop)

// Offsets the game fixes; every file variant is checked.
#define CORVANE_CHECK_GENERAL_OFFSETS(T)                                                       \
  static_assert(offsetof(T, Name) == 5 && offsetof(T, WordName) == 10);                       \
  static_assert(offsetof(T, lpGJ1) == 15 && offsetof(T, lpGJ6) == 25);                        \
  static_assert(offsetof(T, lp1C) == 27 && offsetof(T, lp35) == 52);                          \
  static_assert(offsetof(T, CG) == 53 && offsetof(T, Sex) == 55 && offsetof(T, Debut) == 56); \
  static_assert(offsetof(T, Birth) == 58 && offsetof(T, Die) == 60);                          \
  static_assert(offsetof(T, Death) == 62 && offsetof(T, Bloodline) == 63);                    \
  static_assert(offsetof(T, Father) == 65 && offsetof(T, Mother) == 67);                      \
  static_assert(offsetof(T, Generation) == 69 && offsetof(T, Wife) == 70);                    \
  static_assert(offsetof(T, Brother) == 72 && offsetof(T, Personality) == 74);                \
  static_assert(offsetof(T, IntimityGen1) == 75 && offsetof(T, IntimityGen5) == 83);          \
  static_assert(offsetof(T, HateGen1) == 85 && offsetof(T, HateGen5) == 93);                  \
  static_assert(offsetof(T, CorpsID) == 95 && offsetof(T, TheCity) == 96);                    \
  static_assert(offsetof(T, LocalCity) == 98 && offsetof(T, b1) == 100);                      \
  static_assert(offsetof(T, OfficialPost) == 101 && offsetof(T, BegGen) == 102);              \
  static_assert(offsetof(T, Loyal) == 104 && offsetof(T, Merit) == 105);                      \
  static_assert(offsetof(T, Suitable1) == 107 && offsetof(T, Suitable6) == 112);              \
  static_assert(offsetof(T, GovernV) == 113 && offsetof(T, CharmV) == 117);                   \
  static_assert(offsetof(T, GovernC) == 118 && offsetof(T, CharmC) == 122);                   \
  static_assert(offsetof(T, StateC) == 123 && offsetof(T, SEffect) == 124);                   \
  static_assert(offsetof(T, b2) == 125 && offsetof(T, YiLi) == 126);                          \
  static_assert(offsetof(T, Ambition) == 127 && offsetof(T, b3) == 128);                      \
  static_assert(offsetof(T, Character) == 129 && offsetof(T, Voice) == 130);                  \
  static_assert(offsetof(T, Voice2) == 131 && offsetof(T, b4) == 132);                        \
  static_assert(offsetof(T, b5) == 133 && offsetof(T, b6) == 134);                            \
  static_assert(offsetof(T, b3D) == 135 && offsetof(T, b3D11) == 146);                        \
  static_assert(offsetof(T, AgeChange) == 147 && offsetof(T, b7) == 148);

// Runs are pinned by their ends only: lpGJ1 at 15 and lpGJ6 at 25 prove the span, yet swapping
// lpGJ3 and lpGJ4 would still compile. The macro body ends with its own semicolon, so none follows
// here.
CORVANE_CHECK_GENERAL_OFFSETS(TLq7General)
CORVANE_CHECK_GENERAL_OFFSETS(TLq7GeneralSave)
CORVANE_CHECK_GENERAL_OFFSETS(TLq7E_General)
#undef CORVANE_CHECK_GENERAL_OFFSETS

static_assert(sizeof(TLq7General) == 152);
static_assert(offsetof(TLq7General, b8) == 149 && offsetof(TLq7General, b10) == 151);
static_assert(sizeof(TLq7GeneralSave) == 203);
static_assert(offsetof(TLq7GeneralSave, bArr2) == 149);
static_assert(offsetof(TLq7GeneralSave, EndGen) == 196);
static_assert(offsetof(TLq7GeneralSave, bArr3) == 198);
static_assert(sizeof(TLq7E_General) == 757);
static_assert(offsetof(TLq7E_General, GenInfo) == 152);
static_assert(offsetof(TLq7E_General, sNull4) == 734);
static_assert(offsetof(TLq7E_General, Brother1) == 735);
static_assert(offsetof(TLq7E_General, Brother2) == 737);
static_assert(offsetof(TLq7E_General, PersonalityGen) == 739);
static_assert(offsetof(TLq7E_General, bArr) == 741);
// The size alone would miss errors that cancel out: bArr1 one byte longer and bArr4 one byte
// shorter still give 400, but PowID would move to 149. The offset checks below catch that.
static_assert(sizeof(TLq7M_Gen) == 400);
static_assert(offsetof(TLq7M_Gen, SurName) == 4 && offsetof(TLq7M_Gen, Name) == 9);
static_assert(offsetof(TLq7M_Gen, WordName) == 14 && offsetof(TLq7M_Gen, bArr1) == 19);
static_assert(offsetof(TLq7M_Gen, PowID) == 148 && offsetof(TLq7M_Gen, TheCity) == 152);
static_assert(offsetof(TLq7M_Gen, LocalCity) == 156 && offsetof(TLq7M_Gen, b1) == 160);
static_assert(offsetof(TLq7M_Gen, Loyal) == 172 && offsetof(TLq7M_Gen, GovernV) == 200);
static_assert(offsetof(TLq7M_Gen, CharmV) == 204 && offsetof(TLq7M_Gen, bArr4) == 205);

// This is the largest 16-bit value, so compare it with an unsigned field; read as int16_t the same
// bits become -1 and no longer match.
inline constexpr std::uint16_t kNoGeneral = 65535;
inline constexpr std::uint16_t kNoBase = 65535;
// Meant for one-byte fields: a 16-bit none code of 65535 does not equal it.
inline constexpr std::uint8_t kNoIndex = 255;
// Differs from the 16-bit none code above, so testing a skill id against kNoGeneral would miss an
// empty slot.
inline constexpr unsigned kNoSpecialSkill = 1023;
/// Bytes 0..148 mean the same in every file variant.
inline constexpr std::size_t kGeneralCommonBytes = 149;

}  // namespace corvane

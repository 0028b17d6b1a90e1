/*
 * Builds one constant table that ties each spreadsheet column of a general to a byte range in
 * TLq7General and to the way its cell is converted. Small constexpr builders fill the rows, taking
 * offsets and widths from the struct itself, so a row follows its member if the layout moves. The
 * lookups at the end hand out views of or pointers into that table and copy no row. The table is
 * constant, so the lookups can be called in any order.
 */
#include "core/GeneralFields.h"

#include <array>
#include <cstddef>

#include "core/GeneralRecords.h"
#include "core/NameTables.h"

namespace corvane {

namespace {

using K = GenFieldKind;
using G = TLq7General;  // offsets 0..148 are those of every file variant

// Drops the array's length from its type so that name tables of different sizes fit the one span
// member of GenField. The span owns nothing: the table passed in must outlive the row, so a
// temporary array must not be used.
template <std::size_t N>
constexpr std::span<const char* const> T(const std::array<const char*, N>& table) {
  return {table.data(), N};
}

// Expands to two arguments, offset and then width, which is why the rows below seem to pass one
// argument too few. The width comes from sizeof, so a 2-byte member gives 2. The cast to 8 bits
// would silently cut a member larger than 255 bytes.
#define CORVANE_AT(f) static_cast<std::uint16_t>(offsetof(G, f)), static_cast<std::uint8_t>(sizeof(G::f))

// Only number rows carry a meaningful default. With isSigned set, a default of 65535 in a 2-byte
// field has the same bits as -1.
constexpr GenField Num(const char* caption, std::uint16_t offset, std::uint8_t width, std::uint16_t def,
                       bool isSigned = false) {
  // The values are matched to GenField's members by position, so reordering that struct means
  // reordering this list and the one in Of.
  return {caption, offset, width, isSigned, K::kNumber, {}, def};
}
// A kTable row needs its table argument; other kinds leave the span empty.
constexpr GenField Of(const char* caption, std::uint16_t offset, std::uint8_t width, K kind,
                      std::span<const char* const> table = {}) {
  return {caption, offset, width, false, kind, table, 0};
}

// Row order is column order. A row too many fails to compile, but a row too few leaves a trailing
// entry with a null caption, which FindGeneralField would then compare against, so change 109 with
// the rows. The skill row points only at SEffect, while bits 2 and 3 of its id sit in b2, the byte
// the debate topic row uses: id 300 is SEffect 44 with high bits 1.
const std::array<GenField, 109> kFields{{
    Of("编号", 0, 0, K::kIndex),
    Of("姓名", 0, 4, K::kFullName),
    Of("姓", CORVANE_AT(SurName), K::kName),
    Of("名", CORVANE_AT(Name), K::kName),
    Of("字", CORVANE_AT(WordName), K::kName),
    Num("头像", CORVANE_AT(CG), 65535),
    Of("性别", CORVANE_AT(Sex), K::kTable, T(kSexNames)),
    Num("登场年", CORVANE_AT(Debut), 65535, true),
    Num("出生年", CORVANE_AT(Birth), 65535, true),
    Num("死亡年", CORVANE_AT(Die), 65535, true),
    Of("死因", CORVANE_AT(Death), K::kTable, T(kDeathCauseNames)),
    Of("血缘", CORVANE_AT(Bloodline), K::kGeneral),
    Of("父亲", CORVANE_AT(Father), K::kGeneral),
    Of("母亲", CORVANE_AT(Mother), K::kGeneral),
    Num("世代", CORVANE_AT(Generation), 255),
    Of("配偶", CORVANE_AT(Wife), K::kGeneral),
    Of("义兄弟", CORVANE_AT(Brother), K::kGeneral),
    Of("相性", CORVANE_AT(Personality), K::kPersonality),
    Of("亲近武将1", CORVANE_AT(IntimityGen1), K::kGeneral),
    Of("亲近武将2", CORVANE_AT(IntimityGen2), K::kGeneral),
    Of("亲近武将3", CORVANE_AT(IntimityGen3), K::kGeneral),
    Of("亲近武将4", CORVANE_AT(IntimityGen4), K::kGeneral),
    Of("亲近武将5", CORVANE_AT(IntimityGen5), K::kGeneral),
    Of("厌恶武将1", CORVANE_AT(HateGen1), K::kGeneral),
    Of("厌恶武将2", CORVANE_AT(HateGen2), K::kGeneral),
    Of("厌恶武将3", CORVANE_AT(HateGen3), K::kGeneral),
    Of("厌恶武将4", CORVANE_AT(HateGen4), K::kGeneral),
    Of("厌恶武将5", CORVANE_AT(HateGen5), K::kGeneral),
    Of("军团", CORVANE_AT(CorpsID), K::kCorps),
    Of("所属", CORVANE_AT(TheCity), K::kCity),
    Of("所在", CORVANE_AT(LocalCity), K::kCity),
    Of("身份", CORVANE_AT(b1), K::kTable, T(kStatusNames)),
    Of("官职", CORVANE_AT(OfficialPost), K::kTable, T(kOfficeNames)),
    Of("登场预定君主", CORVANE_AT(BegGen), K::kGeneral),
    Num("忠诚", CORVANE_AT(Loyal), 255),
    Num("功绩", CORVANE_AT(Merit), 65535),
    Of("枪兵适性", CORVANE_AT(Suitable1), K::kAptitude),
    Of("戟兵适性", CORVANE_AT(Suitable2), K::kAptitude),
    Of("弩兵适性", CORVANE_AT(Suitable3), K::kAptitude),
    Of("骑兵适性", CORVANE_AT(Suitable4), K::kAptitude),
    Of("兵器适性", CORVANE_AT(Suitable5), K::kAptitude),
    Of("水军适性", CORVANE_AT(Suitable6), K::kAptitude),
    Num("统率", CORVANE_AT(GovernV), 255),
    Num("武力", CORVANE_AT(ForceV), 255),
    Num("智力", CORVANE_AT(IntellectV), 255),
    Num("政治", CORVANE_AT(PoliticV), 255),
    Num("魅力", CORVANE_AT(CharmV), 255),
    Of("统率变动", CORVANE_AT(GovernC), K::kTable, T(kGrowthTypeNames)),
    Of("武力变动", CORVANE_AT(ForceC), K::kTable, T(kGrowthTypeNames)),
    Of("智力变动", CORVANE_AT(IntellectC), K::kTable, T(kGrowthTypeNames)),
    Of("政治变动", CORVANE_AT(PoliticC), K::kTable, T(kGrowthTypeNames)),
    Of("魅力变动", CORVANE_AT(CharmC), K::kTable, T(kGrowthTypeNames)),
    Of("出身地", CORVANE_AT(StateC), K::kTable, T(kStateNames)),
    Of("特技", CORVANE_AT(SEffect), K::kSkill),
    Of("舌战话题", CORVANE_AT(b2), K::kTable, T(kDebateTopicNames)),
    Of("义理", CORVANE_AT(YiLi), K::kTable, T(kRighteousnessNames)),
    Of("野望", CORVANE_AT(Ambition), K::kTable, T(kAmbitionNames)),
    Of("起用", CORVANE_AT(b3), K::kTable, T(kAppointmentNames)),
    Of("性格", CORVANE_AT(Character), K::kTable, T(kCharacterNames)),
    Of("声音", CORVANE_AT(Voice), K::kTable, T(kVoiceNames)),
    Of("口调", CORVANE_AT(Voice2), K::kTable, T(kToneNames)),
    Of("汉室", CORVANE_AT(b4), K::kTable, T(kHanAttitudeNames)),
    Num("战略倾向", CORVANE_AT(b5), 0),
    Of("地元执着", CORVANE_AT(b6), K::kTable, T(kLocalAttachmentNames)),
    Num("3D", CORVANE_AT(b3D), 255),
    Num("头盔", CORVANE_AT(b3D1), 255),
    Num("面部", CORVANE_AT(b3D2), 255),
    Num("上身", CORVANE_AT(b3D3), 255),
    Num("披风", CORVANE_AT(b3D4), 255),
    Num("护腕", CORVANE_AT(b3D5), 255),
    Num("下身", CORVANE_AT(b3D6), 255),
    Num("箭袋", CORVANE_AT(b3D7), 255),
    Num("其他", CORVANE_AT(b3D8), 255),
    Num("武器左", CORVANE_AT(b3D9), 255),
    Of("武器右", CORVANE_AT(b3D10), K::kTable, T(kRightWeaponNames)),
    Of("马", CORVANE_AT(b3D11), K::kTable, T(kHorseNames)),
    Num("头像变更年龄", CORVANE_AT(AgeChange), 255),
    Of("功阶1", CORVANE_AT(lpGJ1), K::kRankSkill),
    Of("功阶2", CORVANE_AT(lpGJ2), K::kRankSkill),
    Of("功阶3", CORVANE_AT(lpGJ3), K::kRankSkill),
    Of("功阶4", CORVANE_AT(lpGJ4), K::kRankSkill),
    Of("功阶5", CORVANE_AT(lpGJ5), K::kRankSkill),
    Of("功阶6", CORVANE_AT(lpGJ6), K::kRankSkill),
    Num("lp1C", CORVANE_AT(lp1C), 255),
    Num("lp1D", CORVANE_AT(lp1D), 255),
    Num("lp1E", CORVANE_AT(lp1E), 255),
    Num("lp1F", CORVANE_AT(lp1F), 255),
    Num("lp20", CORVANE_AT(lp20), 255),
    Num("lp21", CORVANE_AT(lp21), 255),
    Num("lp22", CORVANE_AT(lp22), 255),
    Num("lp23", CORVANE_AT(lp23), 255),
    Num("lp24", CORVANE_AT(lp24), 255),
    Num("lp25", CORVANE_AT(lp25), 255),
    Num("lp26", CORVANE_AT(lp26), 255),
    Num("lp27", CORVANE_AT(lp27), 255),
    Num("lp28", CORVANE_AT(lp28), 255),
    Num("lp29", CORVANE_AT(lp29), 255),
    Num("lp2A", CORVANE_AT(lp2A), 255),
    Num("lp2B", CORVANE_AT(lp2B), 255),
    Num("lp2C", CORVANE_AT(lp2C), 255),
    Num("lp2D", CORVANE_AT(lp2D), 255),
    Num("lp2E", CORVANE_AT(lp2E), 255),
    Num("lp2F", CORVANE_AT(lp2F), 255),
    Num("lp30", CORVANE_AT(lp30), 255),
    Num("lp31", CORVANE_AT(lp31), 255),
    Num("lp32", CORVANE_AT(lp32), 255),
    Num("lp33", CORVANE_AT(lp33), 255),
    Num("lp34", CORVANE_AT(lp34), 255),
    Num("lp35", CORVANE_AT(lp35), 255),
}};

#undef CORVANE_AT

}  // namespace

std::span<const GenField> GeneralSheetFields() { return kFields; }

// Returns a new vector on each call, but its pointers refer to the static table and stay valid
// while the program runs.
std::vector<const GenField*> GeneralImportFields() {
  std::vector<const GenField*> out;
  // Dropping the two computed columns turns 109 rows into 107, so a position in this list is two
  // less than the sheet column.
  for (const GenField& f : kFields)
    if (f.kind != K::kIndex && f.kind != K::kFullName) out.push_back(&f);
  return out;
}

// Scans from the first column and returns the first match, so captions must stay unique. The index
// and full-name columns are found too, so an importer has to check the kind itself.
const GenField* FindGeneralField(const std::string& caption) {
  // Compares the text, not the pointers, and exactly: "lp1C" matches, "lp1c" does not.
  for (const GenField& f : kFields)
    if (caption == f.caption) return &f;
  return nullptr;
}

}  // namespace corvane

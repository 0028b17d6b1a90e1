/*
 * Fills DataModel objects with fictional records, turns them into file images and writes the whole
 * demo folder. One builder per kind lays random bytes, regular values and corner cases over each
 * other in that order, then supplies a filler image into which WriteLq7Image puts the tables.
 * MakeDemoModel hands out such a model, the file functions its bytes. Each builder draws from one
 * Rng with a fixed seed, so the result is the same on every run, but reordering its fill calls
 * changes the bytes that follow. WriteDemoFiles makes its own data in memory, checks the names of
 * all files, including those of the other two writers, and only then writes.
 */
#include "demo/DemoFiles.h"

#include "demo/DemoExe.h"
#include "demo/DemoFace.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/GeneralFunctions.h"
#include "core/RecordFunctions.h"
#include "core/SaveBody.h"

namespace corvane::demo {

namespace {

// The demo texts are written in simplified characters; the table method
// stores them as the game does, in traditional BIG5.
constexpr CodePages kDemoCodePages{950, 936};

constexpr std::size_t kScenarioImageBytes = 170010 + 16;  // trailing bytes are carried through
constexpr std::size_t kSaveImageBytes = 750662 + 8;
constexpr std::size_t kNewGeneralImageBytes = 129418;
constexpr std::size_t kGlobalImageBytes = 47928;

// Writes the BIG5 of `text` as it stands (traditional characters kept).
void PutBig5Text(std::span<std::uint8_t> field, std::string_view text) {
  StoreGameText(field, text, CodePages{950, 950});
}

// A linear congruential generator; the state wraps at 32 bits, which unsigned arithmetic defines.
// The low bits of such a state repeat after short cycles, so Next drops the lowest eight before
// Byte takes its eight bits.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : s_(seed) {}
  std::uint32_t Next() {
    s_ = s_ * 1664525u + 1013904223u;
    return s_ >> 8;
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
  void Fill(std::span<std::uint8_t> bytes) {
    for (auto& b : bytes) b = Byte();
  }

 private:
  std::uint32_t s_;
};

const std::array<const char*, 14> kSurnames{"岚", "川", "云", "霁", "澜", "苍", "翎",
                                            "棠", "鸿", "霖", "东岚", "北川", "南霁", "西澜"};
const std::array<const char*, 15> kGivenNames{"青", "远", "舟", "遥", "岫", "砚", "澈", "朔",
                                              "曜", "翊", "青远", "舟遥", "岫砚", "澈朔", "曜翊"};
const std::array<const char*, 5> kCourtesyNames{"子青", "伯远", "仲舟", "叔遥", "季岫"};
const std::array<const char*, 8> kItemNames{"岚川刀", "霁月剑", "苍云枪", "翎羽弓",
                                            "鸿书", "澜珠", "碧霄马", "玄铁戟"};
const std::array<const char*, 42> kCityNames{
    "襄平", "北平", "蓟",   "南皮", "平原", "晋阳", "邺",   "北海", "下邳", "小沛", "寿春",
    "濮阳", "陈留", "许昌", "汝南", "洛阳", "宛",   "长安", "上庸", "安定", "天水", "武威",
    "建业", "吴",   "会稽", "庐江", "柴桑", "江夏", "新野", "襄阳", "江陵", "长沙", "武陵",
    "桂阳", "零陵", "永安", "汉中", "梓潼", "江州", "成都", "建宁", "云南"};
const std::array<const char*, 10> kPassNames{"壶关", "虎牢关", "潼关",   "函谷关", "武关",
                                             "阳平关", "剑阁", "葭萌关", "涪水关", "绵竹关"};
const std::array<const char*, 12> kStateNames{"幽州", "冀州", "青徐", "兖予", "司隶", "京兆",
                                              "凉州", "扬州", "荆北", "荆南", "益州", "南中"};
const std::array<const char*, 6> kRegionNames{"河北", "中原", "关中", "江东", "荆楚", "巴蜀"};

std::string Numbered(const char* word, int i) {
  return std::string(word) + (i < 10 ? "0" : "") + std::to_string(i);
}

TLq7FileHead MakeHead(std::uint32_t kind) {
  // Fields not named here stay zero, among them zpTag, which marks the file as uncompressed until
  // MakeSaveFile sets it to 1.
  TLq7FileHead h{};
  h.Head1 = kHeadMarker;
  h.HeadFile = kind;
  std::memcpy(h.FileV, kMagicText, std::strlen(kMagicText));
  h.Head2 = 0x00010007;
  h.Head3 = 0x20261213;
  h.Head4 = kind * 3;
  return h;
}

// ---- generals ----

template <class G>
void FillGeneral(G& g, int i, int generalCount, Rng& rng) {
  rng.Fill(RecordBytes(g));  // uninterpreted bytes get varied values
  // The surname changes with every general and the given name with every fourteenth, so 14 * 15 =
  // 210 pairs come before the first repeat. General 30 gets surname 2 and given name 2, 云舟.
  PutText(g.SurName, kSurnames[i % kSurnames.size()]);
  PutText(g.Name, kGivenNames[(i / kSurnames.size()) % kGivenNames.size()]);
  PutText(g.WordName, kCourtesyNames[i % kCourtesyNames.size()]);
  // Characters that a simplified-Chinese system shows in another form (後 as
  // 后, 穀 as 谷): editing must leave their stored bytes alone.
  if (i == 20) {
    PutBig5Text(g.SurName, "鍾");
    PutBig5Text(g.Name, "穀");
  }
  // The fill above left random values here too, so these bytes need clearing again.
  g.sNull1 = g.sNull2 = g.sNull3 = 0;
  g.lpGJ1 = static_cast<std::uint16_t>(i % 5 == 0 ? i % 150 : kNoSpecialSkill);
  g.lpGJ2 = g.lpGJ3 = g.lpGJ4 = g.lpGJ5 = g.lpGJ6 = kNoSpecialSkill;
  g.CG = static_cast<std::uint16_t>(i);
  g.Sex = i % 7 == 0 ? 1 : 0;
  g.Debut = static_cast<std::int16_t>(160 + i % 40);
  // The years hang together: general 45 has Debut 165, Birth 149 and Die 149 + 50 + 5 = 204.
  g.Birth = static_cast<std::int16_t>(g.Debut - 16);
  g.Die = static_cast<std::int16_t>(g.Birth + 50 + i % 20);
  g.Death = static_cast<std::uint8_t>(i % 2);
  // Wraps at the end of the table, so a reference stays inside this file: in a table of 150,
  // general 149 gets general 0 from other(1).
  const auto other = [&](int k) { return static_cast<std::uint16_t>((i + k) % generalCount); };
  g.Bloodline = i % 3 == 0 ? other(1) : kNoGeneral;
  g.Father = i % 4 == 0 ? other(2) : kNoGeneral;
  g.Mother = kNoGeneral;
  g.Generation = 1;
  g.Wife = i % 6 == 0 ? other(3) : kNoGeneral;
  g.Brother = i % 8 == 0 ? other(4) : kNoGeneral;
  g.Personality = static_cast<std::uint8_t>(i * 7 % 150);
  g.IntimityGen1 = other(5);
  g.IntimityGen2 = g.IntimityGen3 = g.IntimityGen4 = g.IntimityGen5 = kNoGeneral;
  g.HateGen1 = other(9);
  g.HateGen2 = g.HateGen3 = g.HateGen4 = g.HateGen5 = kNoGeneral;
  g.CorpsID = static_cast<std::uint8_t>(i < 200 ? i % 40 : kNoIndex);
  g.TheCity = g.LocalCity = static_cast<std::uint16_t>(i % kBaseCount);
  g.b1 = static_cast<std::uint8_t>(i < 40 ? 0 : 1 + i % 8);
  g.OfficialPost = static_cast<std::uint8_t>(i % 81);
  g.BegGen = kNoGeneral;
  g.Loyal = static_cast<std::uint8_t>(50 + i % 51);
  g.Merit = static_cast<std::uint16_t>(i * 37 % 60001);
  // Six byte fields in a row are reached through a pointer to the first. This and the two loops
  // below depend on the record keeping them adjacent and in this order.
  std::uint8_t* apt = &g.Suitable1;
  for (int k = 0; k < 6; ++k) apt[k] = static_cast<std::uint8_t>((i + k) % 4);
  // The values lie between 30 and 100: for general 10 and k = 0 it is 30 + 390 % 71 = 65.
  std::uint8_t* ability = &g.GovernV;
  for (int k = 0; k < 5; ++k) ability[k] = static_cast<std::uint8_t>(30 + (i * (k + 3) * 13) % 71);
  std::uint8_t* growth = &g.GovernC;
  for (int k = 0; k < 5; ++k) growth[k] = static_cast<std::uint8_t>((i + k) % 9);
  g.StateC = static_cast<std::uint8_t>(i % 12);
  // b2 must be set before SetSpecialSkill, which keeps the part of a skill number above 255 in its
  // high bits; the other order would wipe that part.
  g.b2 = static_cast<std::uint8_t>(i % 3);
  SetSpecialSkill(g, i % 11 == 0 ? kNoSpecialSkill : static_cast<unsigned>(i % 150));
  g.YiLi = static_cast<std::uint8_t>(i % 5);
  g.Ambition = static_cast<std::uint8_t>(i % 5);
  g.b3 = static_cast<std::uint8_t>(i % 5);
  g.Character = static_cast<std::uint8_t>(i % 4);
  g.Voice = static_cast<std::uint8_t>(i % 8);
  g.Voice2 = static_cast<std::uint8_t>(i % 16);
  g.b4 = static_cast<std::uint8_t>(i % 3);
  g.b5 = PackB5(i % 4, i % 12);
  g.b6 = static_cast<std::uint8_t>(i % 3);
  g.b3D10 = static_cast<std::uint8_t>(i % 6);
  g.b3D11 = static_cast<std::uint8_t>(i % 6);
  g.AgeChange = 40;
  g.b7 = static_cast<std::uint8_t>(i % 5);
}

// Corner cases the lists, editors and checks must handle.
template <class G>
void AddGeneralCornerCases(std::span<G> gens) {
  PutText(gens[0].SurName, "东岚");  // four bytes, no NUL inside the field
  PutText(gens[0].Name, "青远");
  PutText(gens[1].Name, "伷");      // the game's private character 0xFA40
  PutText(gens[2].Name, "儁");      // private 0xFA45
  SetSpecialSkill(gens[3], 300);   // above 255: high bits of b2
  SetSpecialSkill(gens[4], kNoSpecialSkill);
  gens[4].lpGJ1 = 65535;
  gens[5].SEffect = 0;
  gens[5].b2 = 5;                   // debate topic 1 with high part 1: shown as a number
  gens[6].CorpsID = kNoIndex;
  gens[7].CorpsID = 40;             // a corps whose force number is out of range
  gens[8].TheCity = kNoBase;
  gens[9].TheCity = 120;            // beyond the base names
  gens[10].Suitable1 = 16;
  gens[11].Suitable1 = 255;
  gens[12].b5 = 13;
  gens[13].b5 = 15;
  SetSpecialSkill(gens[14], 255);
}

template <class G>
void FillGenerals(std::span<G> gens, Rng& rng) {
  // The corner cases go last, because FillGeneral overwrites the whole record. They touch entries
  // 0 to 14, so the table needs at least fifteen.
  for (std::size_t i = 0; i < gens.size(); ++i)
    FillGeneral(gens[i], static_cast<int>(i), static_cast<int>(gens.size()), rng);
  AddGeneralCornerCases(gens);
}

// ---- where the bases stand ----

// A land of fictional proportions: the cities spread from the north-east to
// the south-west, the passes between them, the ports along two rivers and
// the coast. 云南 (41) lies beyond the map's 255, as a file may place a base.
constexpr std::array<MapPoint, kBaseCount> kBasePositions{{
    {230, 30},  {185, 40},  {168, 52},  {176, 72},  {170, 92},  {130, 62},  {150, 80},  {206, 96},  {196, 126},
    {180, 116}, {182, 150}, {160, 100}, {148, 112}, {138, 124}, {152, 140}, {124, 104}, {120, 136}, {88, 106},
    {98, 146},  {64, 84},   {52, 106},  {28, 70},   {206, 160}, {222, 176}, {226, 202}, {170, 170}, {160, 190},
    {140, 170}, {124, 150}, {118, 164}, {114, 184}, {136, 206}, {104, 206}, {142, 234}, {114, 230}, {84, 176},
    {74, 134},  {54, 156},  {70, 192},  {38, 176},  {40, 222},  {18, 280},
    // passes
    {140, 78},  {138, 108}, {104, 104}, {114, 98},  {106, 126}, {62, 128},  {48, 144},  {64, 146},  {44, 162},
    {36, 168},
    // ports
    {188, 80},  {180, 86},  {118, 84},  {158, 94},  {212, 82},  {190, 100}, {216, 140}, {200, 150}, {186, 160},
    {164, 92},  {148, 98},  {132, 96},  {112, 92},  {98, 100},  {104, 86},  {108, 156}, {196, 168}, {186, 178},
    {212, 164}, {234, 188}, {172, 178}, {164, 182}, {146, 188}, {172, 196}, {166, 216}, {150, 176}, {134, 158},
    {120, 172}, {138, 184}, {130, 174}, {110, 190}, {138, 196}, {126, 198}, {118, 196}, {94, 186}}};

// ---- other records ----

void FillItems(std::span<TLq7Items> items, int generalCount, Rng& rng) {
  for (std::size_t n = 0; n < items.size(); ++n) {
    const int i = static_cast<int>(n);
    TLq7Items& it = items[n];
    rng.Fill(RecordBytes(it));
    PutText(it.ItemName, std::string(kItemNames[i % kItemNames.size()]) + std::to_string(i));
    it.bNull1 = 0;
    it.lp0F = static_cast<std::uint8_t>(i % 4);
    it.lp10 = static_cast<std::uint16_t>(i % 150);
    it.lp2B = static_cast<std::uint16_t>(i % 4 == 0 ? 65535 : i % 150);
    it.aType = static_cast<std::uint8_t>(i % 8);
    it.Price = static_cast<std::uint8_t>(10 + i);
    it.CG = static_cast<std::uint8_t>(i);
    // Every third item has no holder; the others are spread over the generals in steps of 13, so
    // item 5 is held by general 65.
    it.HoldGeneral = static_cast<std::uint16_t>(i % 3 == 0 ? kNoGeneral : (i * 13) % generalCount);
    it.LocalCity = static_cast<std::uint8_t>(i % kBaseCount);
    it.ItemState = static_cast<std::uint8_t>(i % 3);
  }
  PutText(items[0].ItemName, "岚川霁月青锋");  // exactly twelve bytes: bNull1 ends it
  items[1].aType = kNoIndex;
  items[2].lp2B = 300;
  items[3].lp2B = kNoSpecialSkill;
}

void FillForcesAndCorps(std::span<TLq7Power, kForceCount> forces, std::span<TLq7Corps, kCorpsCount> corps,
                        Rng& rng) {
  // Force, corps and general share a number up to 39: general 20 rules force 20, leads corps 20
  // and carries that corps number in its own record. Forces and corps from 40 on are empty, apart
  // from corps 40 below.
  for (int f = 0; f < kForceCount; ++f) {
    rng.Fill(RecordBytes(forces[f]));
    forces[f].Ruler = f < 40 ? static_cast<std::uint16_t>(f) : kNoGeneral;
    forces[f].Strategist = f < 40 ? static_cast<std::uint16_t>(100 + f) : kNoGeneral;
    forces[f].Color = static_cast<std::uint8_t>(f % 12);
  }
  for (int c = 0; c < kCorpsCount; ++c) {
    rng.Fill(RecordBytes(corps[c]));
    corps[c].PowID = c < 40 ? static_cast<std::uint8_t>(c) : kNoIndex;
    corps[c].Leader = c < 40 ? static_cast<std::uint16_t>(c) : kNoGeneral;
  }
  corps[40].PowID = 50;  // a corps whose force number is out of range
  corps[40].Leader = 47;
}

void FillCity(TLq7City& city, int c, Rng& rng) {
  rng.Fill(RecordBytes(city));
  city.CorpsID = static_cast<std::uint8_t>(c % 40);
}

void FillScenarioRest(DataModel& m, Rng& rng) {
  FillForcesAndCorps(m.Lq7Power, m.Lq7Corps, rng);
  for (int c = 0; c < kCityCount; ++c) FillCity(m.Lq7City[c], c, rng);
  // City 5 has no corps at all. City 6 leads through corps 40 to force 50, so its owner goes out
  // of range only at the second step.
  m.Lq7City[5].CorpsID = kNoIndex;
  m.Lq7City[6].CorpsID = 40;
  for (int k = 0; k < kPassCount; ++k) {
    rng.Fill(RecordBytes(m.Lq7Pass[k]));
    m.Lq7Pass[k].CorpsID = static_cast<std::uint8_t>(k % 3 == 0 ? kNoIndex : k);
  }
  for (int k = 0; k < kPortCount; ++k) {
    rng.Fill(RecordBytes(m.Lq7Port[k]));
    m.Lq7Port[k].CorpsID = static_cast<std::uint8_t>(k % 4 == 0 ? kNoIndex : k);
  }
}

void FillBuildings(std::span<TLq7Building, kBaseCount> buildings, Rng& rng) {
  for (int b = 0; b < kBaseCount; ++b) {
    TLq7Building& x = buildings[b];
    rng.Fill(RecordBytes(x));
    x.BuildType = static_cast<std::uint8_t>(b % 5);
    x.PowID = static_cast<std::uint8_t>(b % 40);
    x.Dura = static_cast<std::uint16_t>(1000 + b * 10);
    const MapPoint at = DemoBasePosition(b);
    x.X = static_cast<std::uint16_t>(at.x);
    x.Y = static_cast<std::uint16_t>(at.y);
  }
}

// The selection screen's map shows the same land, larger and shifted.
void FillSharedTables(DataModel& m, std::span<TLq7Country, 84> countries, Rng& rng) {
  for (auto& c : countries) rng.Fill(RecordBytes(c));
  for (int i = 0; i < kCityCount; ++i) {
    // The height is capped at 255 before scaling: city 41 at (18, 280) goes to (87, 422) instead
    // of (87, 460). MarkerBeside in the executable demo uses the same formula.
    const MapPoint at = DemoBasePosition(i);
    m.Lq7SecSel[i].x = static_cast<std::uint16_t>(60 + at.x * 3 / 2);
    m.Lq7SecSel[i].y = static_cast<std::uint16_t>(40 + std::min(at.y, 255) * 3 / 2);
  }
}

void FillGlobal(TLq7Global& g) {
  g.SecID = 3;
  g.BenYear = 190;
  g.BenMonth = 1;
  g.BenDay = 1;
  PutText(g.SecName, "岚川演示剧本");
  g.MaxYear = 191;
}

Bytes Filler(std::size_t size, std::uint32_t seed) {
  // A generator of its own keeps the filler apart from the records: a change in size or seed
  // leaves the model's random values alone. Bytes of the image that no table covers keep these
  // values.
  Bytes b(size);
  Rng rng(seed);
  rng.Fill(b);
  return b;
}

std::unique_ptr<DataModel> ScenarioModel() {
  auto m = std::make_unique<DataModel>();
  Rng rng(22);
  m->Lq7FileHead = MakeHead(kKindScenario);
  FillGlobal(m->Lq7Global);
  FillGenerals<TLq7General>(m->Lq7General, rng);
  FillItems(m->Lq7Items, kScenarioGenerals, rng);
  FillScenarioRest(*m, rng);
  FillBuildings(m->Lq7Building, rng);
  FillSharedTables(*m, m->Lq7Country, rng);
  // The colours are worked out from the filled records, so this comes after them. The single byte
  // set next follows this call so that the call cannot replace it.
  ComputeCityPowerColor(*m, kModeScenario);
  m->Lq7CityPowerColor.PowerColor[42] = 0xEE;  // the selection table's first byte wins on saving
  m->SecStream = Filler(kScenarioImageBytes, 1022);
  m->SecMode = kModeScenario;
  return m;
}

std::unique_ptr<DataModel> SaveModel() {
  auto m = std::make_unique<DataModel>();
  Rng rng(26);
  m->Lq7FileHead = MakeHead(kKindSave);
  FillGlobal(m->Lq7Global);
  FillGenerals<TLq7GeneralSave>(m->Lq7GeneralSave, rng);
  // The record's fill left EndGen random, so every record gets a value here: general 10 points to
  // 11, general 11 to nobody.
  for (std::size_t i = 0; i < m->Lq7GeneralSave.size(); ++i)
    m->Lq7GeneralSave[i].EndGen = i % 10 == 0 ? static_cast<std::uint16_t>((i + 1) % 1000) : kNoGeneral;
  FillItems(m->Lq7ItemsSave, kSaveGenerals, rng);
  // Forces and corps are made as plain records first and then copied into the larger save records.
  // The outer fill comes before each copy, as it covers the nested record too.
  std::array<TLq7Power, kForceCount> forces{};
  std::array<TLq7Corps, kCorpsCount> corps{};
  FillForcesAndCorps(forces, corps, rng);
  for (int f = 0; f < kForceCount; ++f) {
    rng.Fill(RecordBytes(m->Lq7PowerSave[f]));
    m->Lq7PowerSave[f].Power = forces[f];
  }
  for (int c = 0; c < kCorpsCount; ++c) {
    rng.Fill(RecordBytes(m->Lq7CorpsSave[c]));
    m->Lq7CorpsSave[c].Corps = corps[c];
  }
  for (int c = 0; c < kCityCount; ++c) {
    rng.Fill(RecordBytes(m->Lq7CitySave[c]));
    FillCity(m->Lq7CitySave[c].City, c, rng);
    m->Lq7CitySave[c].Governor = c % 5 == 0 ? kNoGeneral : static_cast<std::uint16_t>(40 + c);
  }
  m->Lq7CitySave[5].City.CorpsID = kNoIndex;
  for (auto& p : m->Lq7PassSave) rng.Fill(RecordBytes(p));
  for (auto& p : m->Lq7PortSave) rng.Fill(RecordBytes(p));
  FillBuildings(m->Lq7BuildingSave, rng);
  FillSharedTables(*m, m->Lq7CountrySave, rng);
  // The texts carry the numbers 850 to 999, while k counts from 0; the item texts start at 50 in
  // the same way.
  for (int k = 0; k < 150; ++k) PutText(m->Lq7GenInfoSave[k].Text, "虚构武将的列传，第" + std::to_string(850 + k) + "号。");
  for (int k = 0; k < 49; ++k) PutText(m->Lq7ItemInfoSave[k].Text, "虚构宝物的说明，第" + std::to_string(50 + k) + "号。");
  ComputeCityPowerColor(*m, kModeSave);
  m->SecStream = Filler(kSaveImageBytes, 1026);
  m->SecMode = kModeSave;
  return m;
}

std::unique_ptr<DataModel> NewGeneralModel() {
  auto m = std::make_unique<DataModel>();
  Rng rng(8);
  m->Lq7FileHead = MakeHead(kKindNewGeneral);
  // The general fill comes first, since it overwrites whole records. The loop below then also
  // replaces some corner cases: the corps number 40 of general 7 becomes kNoIndex.
  FillGenerals<TLq7E_General>(m->Lq7E_GeneralArr, rng);
  for (int k = 0; k < kNewGenerals; ++k) {
    TLq7E_General& g = m->Lq7E_GeneralArr[k];
    PutText(g.GenInfo, "玩家新建的虚构武将，第" + std::to_string(k) + "号。");
    g.sNull4 = 0;
    g.CorpsID = static_cast<std::uint8_t>(k % 2 == 0 ? k % 47 : kNoIndex);
    g.Brother1 = k % 9 == 0 ? static_cast<std::uint16_t>((k + 1) % kNewGenerals) : kNoGeneral;
    g.Brother2 = kNoGeneral;
    g.PersonalityGen = k % 7 == 0 ? static_cast<std::uint16_t>((k + 2) % kNewGenerals) : kNoGeneral;
  }
  for (int k = 0; k < kNewItems; ++k) {
    TLq7E_Items& it = m->Lq7E_ItemsArr[k];
    rng.Fill(RecordBytes(it));
    PutText(it.Text, "玩家新建的虚构宝物，第" + std::to_string(k) + "号。");
    it.bNull3 = 0;
  }
  // FillItems needs the item records side by side, but here each lies inside a larger record with
  // its text, so they are filled apart and copied in.
  std::array<TLq7Items, kNewItems> items{};
  FillItems(items, kNewGenerals, rng);
  for (int k = 0; k < kNewItems; ++k) m->Lq7E_ItemsArr[k].Item = items[k];
  m->SecStream = Filler(kNewGeneralImageBytes, 1008);
  m->SecMode = kModeNewGeneral;
  return m;
}

// Writes a NUL-ended text at `at` inside an entry, leaving the bytes after it.
void PutEntryText(std::span<std::uint8_t> entry, std::size_t at, std::size_t width, std::string_view text) {
  Bytes enc = EncodeGameText(text, kDemoCodePages);
  // At most width - 1 bytes are kept so that the closing NUL fits: a width of 16 holds 15 bytes of
  // text. The width must not be zero, as the subtraction would wrap around.
  if (enc.size() > width - 1) enc.resize(width - 1);
  std::memcpy(entry.data() + at, enc.data(), enc.size());
  entry[at + enc.size()] = 0;
}

void FillGlobalScenario(TLq7_ScenarioInfo& s, Rng& rng) {
  rng.Fill(RecordBytes(s));
  for (int c = 0; c < kCityCount; ++c) {
    TLq7S_CityInfo& city = s.Lq7S_CityInfo[c];
    PutText(city.Name, kCityNames[c]);
    city.StateC = static_cast<std::uint8_t>(c % 12);
    // The six neighbour bytes are set to kNoIndex first and two of them then form a ring: city 0
    // gets cities 1 and 41.
    std::uint8_t* near = &city.LCity1;
    for (int k = 0; k < 6; ++k) near[k] = kNoIndex;
    near[0] = static_cast<std::uint8_t>((c + 1) % kCityCount);
    near[1] = static_cast<std::uint8_t>((c + kCityCount - 1) % kCityCount);
  }
  PutText(s.Lq7S_CityInfo[0].Name, "岚川演示城市十六");  // sixteen bytes, no NUL inside
  s.Lq7S_CityInfo[0].bArr[0] = 0;                          // the entry's text ends right after it
  s.Lq7S_CityInfo[3].StateC = kNoIndex;
  s.Lq7S_CityInfo[4].StateC = 12;
  // City 7 lists no neighbours, while cities 6 and 8 still list it, so the links are not symmetric
  // there.
  for (std::uint8_t* p = &s.Lq7S_CityInfo[7].LCity1; p <= &s.Lq7S_CityInfo[7].LCity6; ++p) *p = kNoIndex;
  for (int k = 0; k < kPassCount; ++k) PutText(s.Lq7S_PassInfo[k].Name, kPassNames[k]);
  PutText(s.Lq7S_PassInfo[2].Name, "");  // an empty name: the base takes its number
  for (int k = 0; k < kPortCount; ++k) PutText(s.Lq7S_PortInfo[k].Name, Numbered("演示港", k));
  // Names whose traditional characters have a different simplified form.
  PutBig5Text(s.Lq7S_PortInfo[1].Name, "穀城港");
  PutBig5Text(s.Lq7S_CityInfo[40].Name, "鬱林");
  PutBig5Text(s.Lq7S_PassInfo[8].Name, "於陵關");
  for (int k = 0; k < 12; ++k) {
    TLq7S_StateInfo& st = s.Lq7S_StateInfo[k];
    PutText(st.Name, kStateNames[k]);  // two characters fill the field
    st.bArr[0] = 0;
    PutText(st.Text, Numbered("州说明", k));
    st.StateC = static_cast<std::uint8_t>(k % 6);
    std::uint8_t* near = &st.LState1;
    for (int n = 0; n < 5; ++n) near[n] = n < 2 ? static_cast<std::uint8_t>((k + n + 1) % 12) : kNoIndex;
  }
  s.Lq7S_StateInfo[4].StateC = 6;
  // The tables read only for their texts: a name, and a description where the table has one.
  auto base = RecordBytes(s);
  // The city, pass, port and state tables were filled above, so the loop starts with the fifth.
  // Each entry is found in the raw bytes by table offset plus entry number times entry size. Only
  // the texts are set; the rest of an entry keeps its random values.
  for (std::size_t t = 4; t < kScenarioTables.size(); ++t) {
    const ScenarioTableInfo& info = kScenarioTables[t];
    for (int e = 0; e < info.count; ++e) {
      auto entry = base.subspan(info.offset + static_cast<std::size_t>(e) * info.entrySize, info.entrySize);
      // The name may run up to the description, or take 16 bytes at most where there is none.
      const std::size_t nameWidth =
          info.secondTextAt > 0 ? static_cast<std::size_t>(info.secondTextAt) : std::min<std::size_t>(entry.size(), 16);
      // The fifth table takes the region names, so it may have no more than six entries.
      PutEntryText(entry, 0, nameWidth, t == 4 ? kRegionNames[e] : Numbered(info.category, e));
      if (info.secondTextAt > 0)
        PutEntryText(entry, static_cast<std::size_t>(info.secondTextAt), entry.size() - info.secondTextAt,
                     Numbered("说明", e));
    }
  }
}

std::unique_ptr<DataModel> GlobalScenarioModel() {
  auto m = std::make_unique<DataModel>();
  Rng rng(24);
  m->Lq7FileHead = MakeHead(kKindGlobalScenario);
  FillGlobalScenario(m->Lq7_ScenarioInfo, rng);
  m->SecStream = Filler(kGlobalImageBytes, 1024);
  m->SecMode = kModeGlobalScenario;
  return m;
}

// Writes the tables over the model's filler image and returns a copy of it; the model keeps its
// own.
Bytes ImageOf(DataModel& m) {
  if (!WriteLq7Image(m)) throw DataFileError("demo: unsupported kind");
  return m.SecStream;
}

}  // namespace

// A number outside the table throws std::out_of_range; a negative one turns into a very large
// index and throws as well.
MapPoint DemoBasePosition(int base) { return kBasePositions.at(static_cast<std::size_t>(base)); }

void PutText(std::span<std::uint8_t> field, std::string_view text) { StoreGameText(field, text, kDemoCodePages); }

// The image is written once before the model is returned, so SecStream already agrees with the
// tables. The older scenario kind has no model of its own and ends in the exception;
// MakeScenarioFile makes that file.
std::unique_ptr<DataModel> MakeDemoModel(std::uint32_t kind) {
  std::unique_ptr<DataModel> m;
  switch (kind) {
    case kKindScenario: m = ScenarioModel(); break;
    case kKindSave: m = SaveModel(); break;
    case kKindGlobalScenario: m = GlobalScenarioModel(); break;
    case kKindNewGeneral: m = NewGeneralModel(); break;
    default: throw DataFileError("demo: unknown kind");
  }
  (void)WriteLq7Image(*m);
  return m;
}

Bytes MakeScenarioFile(std::uint32_t kind) {
  auto m = ScenarioModel();
  Bytes image = ImageOf(*m);
  // Another kind changes HeadFile alone; Head4 and every table stay those of the scenario.
  if (kind != kKindScenario) {
    TLq7FileHead head = m->Lq7FileHead;
    head.HeadFile = kind;
    std::memcpy(image.data(), &head, sizeof head);
  }
  return image;
}

Bytes MakeSaveFile(bool compressed) {
  auto m = SaveModel();
  Bytes image = ImageOf(*m);
  if (!compressed) return image;
  // The prefix stays uncompressed and everything after it goes into one block. The finished file
  // is the prefix, the TLq7Zp record and the block, in that order.
  const Bytes block = DeflateSaveBody(ByteView(image).subspan(kSavePrefixBytes));
  Bytes file(image.begin(), image.begin() + kSavePrefixBytes);
  TLq7FileHead head = m->Lq7FileHead;
  // The header copied with the prefix still has zpTag 0, so it is written again with the mark for
  // a compressed body.
  head.zpTag = 1;
  std::memcpy(file.data(), &head, sizeof head);
  const TLq7Zp zp{0x5A504C31u, static_cast<std::uint32_t>(kSaveBlockPos + block.size()),
                  static_cast<std::uint32_t>(block.size())};
  const auto zpBytes = RecordBytes(zp);
  file.insert(file.end(), zpBytes.begin(), zpBytes.end());
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

Bytes MakeGlobalScenarioFile() {
  auto m = GlobalScenarioModel();
  return ImageOf(*m);
}

Bytes MakeNewGeneralFile() {
  auto m = NewGeneralModel();
  return ImageOf(*m);
}

// Each call builds its models afresh from fixed seeds, so both saves hold the same body, once
// compressed and once plain.
std::vector<DemoFile> AllDemoFiles() {
  return {{kDemoScenario, MakeScenarioFile(kKindScenario)},
          {kDemoScenarioOld, MakeScenarioFile(kKindScenarioOld)},
          {kDemoSaveCompressed, MakeSaveFile(true)},
          {kDemoSavePlain, MakeSaveFile(false)},
          {kDemoGlobalScenario, MakeGlobalScenarioFile()},
          {kDemoNewGeneral, MakeNewGeneralFile()}};
}

void RefuseTakenNames(const std::filesystem::path& dir, std::span<const std::string> names) {
  std::string taken;
  for (const std::string& name : names) {
    std::error_code ec;
    // symlink_status does not follow a link, so a link whose target is gone counts as taken too. A
    // name whose status cannot be read is passed over here and left to the later create.
    if (!std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec))) continue;
    taken += (taken.empty() ? "" : "、") + name;
  }
  if (!taken.empty())
    throw DataFileError("文件夹 " + PathText(dir) + " 中已有同名文件：" + taken +
                        "。演示文件不会替换已有的文件，一个也没有写入；请选择一个空文件夹。");
}

void WriteNewDemoFile(const std::filesystem::path& file, ByteView data) {
  // Catches a name that was taken after RefuseTakenNames had looked.
  if (!WriteNewFile(file, data)) throw DataFileError("已有同名文件，演示文件不会替换它：" + PathText(file));
}

std::vector<std::filesystem::path> WriteDemoFiles(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::vector<DemoFile> files = AllDemoFiles();
  std::vector<std::string> names;
  for (const DemoFile& f : files) names.push_back(f.name);
  // This list must hold every name the other two writers use. A name left out would be refused
  // only after the first files are already in the folder.
  for (const char* name : {kDemoExeSmall, kDemoExeLarge, kDemoFaceFile, kDemoFaceIni, kDemoGenSet})
    names.emplace_back(name);
  // Every name is looked at before the first file is written.
  RefuseTakenNames(dir, names);
  std::vector<std::filesystem::path> paths;
  for (const DemoFile& f : files) {
    paths.push_back(dir / f.name);
    WriteNewDemoFile(paths.back(), f.bytes);
  }
  for (const auto& exe : WriteDemoExes(dir)) paths.push_back(exe);
  for (const auto& face : WriteDemoFaceFiles(dir)) paths.push_back(face);
  return paths;
}

}  // namespace corvane::demo

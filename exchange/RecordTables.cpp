/*
 * Describes each kind of data file as tables of records and fields, and reads, compares, shows and
 * writes bytes through those descriptions. BuildTables assembles the tables for a mode and
 * RecordTablesOf keeps them for the life of the program, so pointers to a table or field stay
 * usable. CompareImages walks the tables over two images, reports fields through RawOf and
 * collects the changed bytes that no field covers as runs. An edit goes the other way: a value is
 * resolved or encoded for its field, stored into an image's record, and the finished image is read
 * back by TakeChangedImage. FieldView turns raw values into the text of the lists, building each
 * list, the sheet and the general names on first use and keeping them.
 */
#include "exchange/RecordTables.h"

#include <algorithm>
#include <limits>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/FileKinds.h"
#include "core/GeneralFields.h"
#include "core/GeneralFunctions.h"
#include "core/NameTables.h"
#include "core/RecordEdit.h"
#include "exchange/GenExport.h"

namespace corvane {

namespace {

// The span refers to the array without copying it, so the array must live as long as the tables
// that hold the span.
template <std::size_t N>
constexpr std::span<const char* const> Names(const std::array<const char*, N>& table) {
  return {table.data(), N};
}

// Offsets count from the record's start. A listCol of -1 means no list cell shows the field, and
// Shown then falls back to the raw value.
RecordField Num(std::string caption, std::uint32_t offset, std::uint32_t width = 1, int listCol = -1) {
  return {std::move(caption), offset, width, FieldShape::kUnsigned, listCol};
}
// The width is fixed at 2 because RawOf reads a signed field as 16 bits whatever width it carries.
RecordField Signed(std::string caption, std::uint32_t offset, int listCol = -1) {
  return {std::move(caption), offset, 2, FieldShape::kSigned, listCol};
}
RecordField Text(std::string caption, std::uint32_t offset, std::uint32_t width, int listCol = -1) {
  return {std::move(caption), offset, width, FieldShape::kText, listCol};
}
// A two-byte index into the generals of the same file. It has no list cell, so Shown looks the
// name up in GeneralNames, and a value can also be given by that name.
RecordField GeneralRef(std::string caption, std::uint32_t offset) {
  RecordField f{std::move(caption), offset, 2, FieldShape::kUnsigned};
  f.names = FieldNames::kGeneral;
  return f;
}
// Takes the field by value and returns it, so it can wrap Num inside an initializer list. The
// table matters for FieldNames::kTable alone.
RecordField Named(RecordField f, FieldNames names, std::span<const char* const> table = {}) {
  f.names = names;
  f.table = table;
  return f;
}

// ---- the fields of each table ----

std::vector<RecordField> HeaderFields() {
  return {Num("Head1", 0, 4),  Num("HeadFile", 4, 4), Text("FileV", 8, 12), Num("Head2", 20, 4),
          Num("Head3", 24, 4), Num("Head4", 28, 4),   Num("zpTag", 32, 4)};
}

// The scenario number, dates and name at `at`, the actual year at `maxYearAt`.
std::vector<RecordField> GlobalFields(std::uint32_t at, std::uint32_t maxYearAt) {
  // The year takes two bytes, at + 1 and at + 2, which is why the month follows at at + 3. These
  // are positions in the whole image, because the table that uses them has record size 0.
  return {Num("SecID", at),      Signed("BenYear", at + 1),   Num("BenMonth", at + 3),
          Num("BenDay", at + 4), Text("SecName", at + 5, 17), Signed("MaxYear", maxYearAt)};
}

// Kinds without a name list give kNone, so ResolveFieldNumber accepts nothing but a number for
// them.
FieldNames NamesOfSheetField(const GenField& g) {
  switch (g.kind) {
    case GenFieldKind::kTable:
      return FieldNames::kTable;
    case GenFieldKind::kAptitude:
      return FieldNames::kAptitude;
    case GenFieldKind::kGeneral:
      return FieldNames::kGeneral;
    case GenFieldKind::kCity:
      return FieldNames::kBase;
    case GenFieldKind::kRankSkill:
    case GenFieldKind::kSkill:
      return FieldNames::kSkill;
    default:
      return FieldNames::kNone;
  }
}

// The general fields at offsets 0..148: the list's caption and cell where the
// general list shows the field, the sheet's caption and cell otherwise.
std::vector<RecordField> GeneralCommonFields() {
  const auto listCols = GeneralColumns();
  // Sheet captions the list writes differently.
  const std::map<std::string, std::string> alias{{"枪兵适性", "枪兵"},  {"戟兵适性", "戟兵"}, {"弩兵适性", "弩兵"},
                                                 {"骑兵适性", "骑兵"},  {"兵器适性", "兵器"}, {"水军适性", "水军"},
                                                 {"战略倾向", "强势ID"}};
  std::vector<RecordField> out;
  const auto sheet = GeneralSheetFields();
  for (std::size_t c = 0; c < sheet.size(); ++c) {
    const GenField& g = sheet[c];
    // The index and full-name columns get no field of their own, so they can be neither compared
    // nor written. The column counter c still counts them, which keeps sheetCol right for the
    // columns after them.
    if (g.kind == GenFieldKind::kIndex || g.kind == GenFieldKind::kFullName) continue;
    std::string caption = g.caption;
    // The caption must be translated before the search through the list columns below; with the
    // sheet's wording the field would miss its list cell.
    if (const auto a = alias.find(caption); a != alias.end()) caption = a->second;
    RecordField f{caption, g.offset, g.width, g.isSigned ? FieldShape::kSigned : FieldShape::kUnsigned};
    if (g.kind == GenFieldKind::kName) f.shape = FieldShape::kText;
    if (g.kind == GenFieldKind::kSkill) f.shape = FieldShape::kSkill;
    f.names = NamesOfSheetField(g);
    f.table = g.table;
    // Starts at 1 because cell 0 is the row's caption; column k is sub-item k-1 in ListCell. If
    // two columns had the same caption, the later one would win.
    for (std::size_t k = 1; k < listCols.size(); ++k)
      if (listCols[k].caption == caption) f.listCol = static_cast<int>(k);
    // The sheet column is set just for fields without a list cell, as Shown asks the list first.
    if (f.listCol < 0) f.sheetCol = static_cast<int>(c);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<RecordField> GeneralFields(int mode) {
  std::vector<RecordField> f = GeneralCommonFields();
  // A save's record differs from the others after the common fields: it has EndGen at 196, while
  // the other modes have three single bytes at 149 to 151.
  if (mode == kModeSave) {
    f.push_back(GeneralRef("EndGen", 196));
  } else {
    f.insert(f.end(), {Num("b8", 149), Num("b9", 150), Num("b10", 151)});
  }
  if (mode == kModeNewGeneral) {
    // The biography covers bytes 152 to 733 and Brother1 starts at 735, so a change of byte 734 is
    // reported as a byte run and not as a field.
    f.push_back(Text("列传", 152, 582));
    f.push_back(GeneralRef("Brother1", 735));
    f.push_back(GeneralRef("Brother2", 737));
    f.push_back(Num("相性合武将", 739, 2));
  }
  return f;
}

std::vector<RecordField> ItemFields(bool newItems) {
  // The last argument is the cell in the item list. Byte 12 lies between the name (0 to 11) and
  // lp0E and belongs to no field.
  std::vector<RecordField> f{Text("名称", 0, 12, 1), Num("lp0E", 13), Num("技能书类型", 14, 1, 8),
                             Num("技能书特技/属性增量", 15, 2, 9)};
  static const char* const kLp[] = {"lp12", "lp13", "lp14", "lp15", "lp16", "lp17", "lp18", "lp19", "lp1A",
                                    "lp1B", "lp1C", "lp1D", "lp1E", "lp1F", "lp20", "lp21", "lp22", "lp23",
                                    "lp24", "lp25", "lp26", "lp27", "lp28", "lp29", "lp2A"};
  // The 25 captions stand for the consecutive bytes 17 to 41, so the order of the array sets the
  // offsets; adding or removing one would run into 特技 at 42 or leave a gap.
  for (std::uint32_t k = 0; k < std::size(kLp); ++k) f.push_back(Num(kLp[k], 17 + k));
  f.push_back(Named(Num("特技", 42, 2, 10), FieldNames::kSkill));
  static const char* const kBonus[] = {"统率", "武力", "智力", "政治", "魅力", "lp32"};
  // Offsets and list cells advance together: 统率 is byte 44 in cell 11, lp32 is byte 49 in cell 16.
  for (std::uint32_t k = 0; k < std::size(kBonus); ++k)
    f.push_back(Num(kBonus[k], 44 + k, 1, 11 + static_cast<int>(k)));
  f.insert(f.end(), {Named(Num("种类", 50, 1, 2), FieldNames::kTable, Names(kItemTypeNames)), Num("价值", 51, 1, 3),
                     Num("CG", 52, 1, 7), Named(Num("拥有武将", 53, 2, 4), FieldNames::kGeneral),
                     Named(Num("所在城市", 55, 1, 5), FieldNames::kBase),
                     Named(Num("状态", 56, 1, 6), FieldNames::kTable, Names(kItemStateNames))});
  if (newItems) f.push_back(Text("说明", 57, 264));
  return f;
}

std::vector<RecordField> BuildingFields() {
  // Bytes 4 to 12 have no field here; a difference in them comes out of CompareImages as a run.
  return {Num("建筑种类", 0, 1, 2), Num("初始势力", 1, 1, 3), Num("耐久", 2, 2, 4),
          Num("X坐标", 13, 2, 5),   Num("Y坐标", 15, 2, 6),   Num("lp4", 17, 1, 7)};
}

std::vector<RecordField> ForceFields() { return {GeneralRef("君主", 0), GeneralRef("军师", 2), Num("颜色", 53)}; }

std::vector<RecordField> CorpsFields() { return {Num("势力", 0), Num("b1", 1), GeneralRef("军团长", 2)}; }

// A scenario city at `at` in its record (a save city has its governor first).
std::vector<RecordField> CityFields(std::uint32_t at) {
  // `at` moves every field of the city together: with at = 2 the corps is byte 2 and 枪兵 is byte
  // 77, with at = 0 they are bytes 0 and 75.
  std::vector<RecordField> f{Num("军团", at)};
  static const char* const kArms[] = {"枪兵", "戟兵", "弩兵", "骑兵", "兵器", "水军"};
  for (std::uint32_t k = 0; k < 6; ++k) f.push_back(Num(kArms[k], at + 75 + k));
  return f;
}

// ---- the tables of each kind ----

void AddScenarioLike(std::vector<RecordTable>& s, int mode) {
  using N = RecordNameFrom;
  const bool save = mode == kModeSave;
  const auto& pos = save ? SaveSectionOffsets : ScenSectionOffsets;
  const auto& bytes = save ? SaveSectionBytes : ScenSectionBytes;
  auto at = [&](SectionId id) { return static_cast<std::size_t>(pos[id]); };
  // The record size is the section's length divided by its record count, so 840 bytes for 42
  // records give 20. The division must come out even, or every record after the first would be
  // read from the wrong place.
  auto size = [&](SectionId id, int count) { return bytes[id] / static_cast<std::size_t>(count); };
  // Record size 0 marks a table whose fields hold image positions. Such a table has one record,
  // and PlaceInImage skips it.
  s.push_back({"剧本信息", 0, 0, 1, 0,
               save ? GlobalFields(kSaveGlobalPos, kSaveMaxYearPos) : GlobalFields(kScenGlobalPos, kScenMaxYearPos)});
  const int gens = save ? kSaveGenerals : kScenarioGenerals;
  s.push_back({"武将信息", at(kSecGenerals), size(kSecGenerals, gens), gens, 0, GeneralFields(mode), "generals",
               N::kListCol, 1});
  const int items = save ? kSaveItems : kScenarioItems;
  s.push_back({"宝物", at(kSecItems), size(kSecItems, items), items, 0, ItemFields(false), "items", N::kListCol, 1});
  // With kFieldGeneral the last number is an offset in the record: a force is named after the
  // general whose index stands at byte 0, its 君主.
  s.push_back(
      {"势力", at(kSecForces), size(kSecForces, kForceCount), kForceCount, 0, ForceFields(), "", N::kFieldGeneral, 0});
  // A corps is named after the general at byte 2, its 军团长.
  s.push_back(
      {"军团", at(kSecCorps), size(kSecCorps, kCorpsCount), kCorpsCount, 0, CorpsFields(), "", N::kFieldGeneral, 2});
  std::vector<RecordField> city = CityFields(save ? 2 : 0);
  // The two bytes of the governor come first in a save's city record, which is why CityFields was
  // given 2 as its start.
  if (save) city.insert(city.begin(), GeneralRef("太守", 0));
  s.push_back({"城市", at(kSecCities), size(kSecCities, kCityCount), kCityCount, 0, city, "", N::kBaseAt, 0});
  // Passes and ports are named from the same list as the cities: the last value is the number of
  // the first one in that list, and record r adds r to it.
  s.push_back({"关隘",
               at(kSecPasses),
               size(kSecPasses, kPassCount),
               kPassCount,
               0,
               {Num("军团", 0)},
               "",
               N::kBaseAt,
               kFirstPassBase});
  s.push_back({"港口",
               at(kSecPorts),
               size(kSecPorts, kPortCount),
               kPortCount,
               0,
               {Num("军团", 0)},
               "",
               N::kBaseAt,
               kFirstPortBase});
  s.push_back({"建筑物", at(kSecBuildings), sizeof(TLq7Building), kBaseCount, 0, BuildingFields(), "buildings",
               N::kListCol, 1});
  // Country name records are carried whole: their bytes show as offsets.
  // Only the first 42 bytes of the colour record are colours; its last byte
  // is the selection table's first.
  s.push_back({"势力颜色", at(kSecColour), 1, kCityCount, 0, {Num("颜色", 0)}, "", N::kBaseAt, 0});
  s.push_back({"剧本选择",
               at(kSecSelection),
               sizeof(TLq7SecSel),
               42,
               0,
               {Num("X坐标", 0, 2, 2), Num("Y坐标", 2, 2, 3)},
               "selection",
               N::kListCol,
               1});
  if (save) {
    // These records continue the numbering of the scenario's generals: record 0 has the number
    // kScenarioGenerals, and the same value as nameArg makes RecordName look up that general.
    s.push_back({"武将列传",
                 at(kSecGenInfo),
                 sizeof(TLq7GenInfoSave),
                 150,
                 kScenarioGenerals,
                 {Text("列传", 0, 582)},
                 "",
                 N::kGeneralAt,
                 kScenarioGenerals});
    // Works like the biographies: record r describes item kScenarioItems + r, both in its number
    // and in its name.
    s.push_back({"宝物说明",
                 at(kSecItemInfo),
                 sizeof(TLq7ItemInfoSave),
                 49,
                 kScenarioItems,
                 {Text("说明", 0, 264)},
                 "",
                 N::kItemAt,
                 kScenarioItems});
  }
}

void AddGlobalScenario(std::vector<RecordTable>& s) {
  const std::size_t base = kScenarioInfoPos;
  std::vector<RecordField> city{Text("名称", 0, 16, 1), Num("州", 18, 1, 2)};
  // 邻近城市1 is byte 19 in list cell 3, and 邻近城市6 is byte 24 in cell 8.
  for (std::uint32_t k = 0; k < 6; ++k)
    city.push_back(Num("邻近城市" + std::to_string(k + 1), 19 + k, 1, 3 + static_cast<int>(k)));
  std::vector<RecordField> state{Text("名称", 0, 4, 1), Text("说明", 30, 8), Num("地方", 38, 1, 2)};
  for (std::uint32_t k = 0; k < 5; ++k)
    state.push_back(Num("邻近州" + std::to_string(k + 1), 39 + k, 1, 3 + static_cast<int>(k)));
  for (const ScenarioTableInfo& t : kScenarioTables) {
    // Table offsets count from the start of the scenario information, so the base is added to get
    // a position in the image.
    RecordTable sec{t.category, base + t.offset, static_cast<std::size_t>(t.entrySize), t.count};
    const std::string category = t.category;
    if (category == "城市") {
      sec.fields = city;
      sec.list = "cities";
    } else if (category == "关隘" || category == "港口") {
      sec.fields = {Text("名称", 0, 16, 1)};
      sec.list = category == "关隘" ? "passes" : "ports";
    } else if (category == "州") {
      sec.fields = state;
      sec.list = "states";
    } else {
      // Tables read only for their texts: a name from the entry's start and,
      // in some, a description further on, each up to its first NUL.
      const auto nameEnd = static_cast<std::uint32_t>(t.secondTextAt >= 0 ? t.secondTextAt : t.entrySize);
      // With an entry of 40 bytes and its second text at 12, the name may use bytes 0 to 11 and
      // the description the 28 bytes from 12. A negative secondTextAt leaves the whole entry to
      // the name.
      sec.fields.push_back({"名称", 0, nameEnd, FieldShape::kEntryText});
      if (t.secondTextAt >= 0)
        sec.fields.push_back({"说明", static_cast<std::uint32_t>(t.secondTextAt),
                              static_cast<std::uint32_t>(t.entrySize - t.secondTextAt), FieldShape::kEntryText});
    }
    // Without a list, RecordName decodes the first field of the record, so 名称 must stay first in
    // the fields of such a table. The nameArg set below is then not used.
    sec.nameFrom = sec.list.empty() ? RecordNameFrom::kText : RecordNameFrom::kListCol;
    sec.nameArg = 1;
    s.push_back(std::move(sec));
  }
}

std::vector<RecordTable> BuildTables(int mode) {
  std::vector<RecordTable> s{{"文件头", 0, sizeof(TLq7FileHead), 1, 0, HeaderFields()}};
  switch (mode) {
    case kModeScenario:
    case kModeSave:
      AddScenarioLike(s, mode);
      break;
    case kModeGlobalScenario:
      AddGlobalScenario(s);
      break;
    case kModeNewGeneral:
      s.push_back({"武将信息", kNewGeneralsPos, sizeof(TLq7E_General), kNewGenerals, 0, GeneralFields(mode), "generals",
                   RecordNameFrom::kListCol, 1});
      s.push_back({"宝物", kNewItemsPos, sizeof(TLq7E_Items), kNewItems, 0, ItemFields(true), "items",
                   RecordNameFrom::kListCol, 1});
      break;
    default:
      // An unknown mode gives no tables at all, not even the file header.
      return {};
  }
  return s;
}

}  // namespace

std::int64_t RecordField::Minimum() const {
  // A signed field goes down to -32768. Texts also give 0 here, which has no meaning for them.
  if (shape == FieldShape::kSigned) return std::numeric_limits<std::int16_t>::min();
  return 0;
}

std::int64_t RecordField::Maximum() const {
  switch (shape) {
    case FieldShape::kSigned:
      return std::numeric_limits<std::int16_t>::max();
    case FieldShape::kSkill:
      return static_cast<std::int64_t>(kNoSpecialSkill);
    case FieldShape::kUnsigned:
      // One byte gives 255, two 65535, four 4294967295. From eight bytes on the shift would reach
      // the type's own width, which is undefined, so the largest signed value is returned instead.
      return width >= 8 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (8 * width)) - 1;
    default:
      return 0;
  }
}

// Gives the first field with exactly this caption. The pointer leads into the table's own vector
// and stays valid as long as that vector is not changed.
const RecordField* RecordTable::Field(std::string_view caption) const {
  for (const RecordField& f : fields)
    if (f.caption == caption) return &f;
  return nullptr;
}

const std::vector<RecordTable>& RecordTablesOf(int mode) {
  // Built once per mode: the general fields come from the sheet's table.
  static const std::vector<RecordTable> kTables[] = {BuildTables(kModeScenario), BuildTables(kModeSave),
                                                     BuildTables(kModeGlobalScenario), BuildTables(kModeNewGeneral)};
  static const std::vector<RecordTable> kNone;
  // The mode is used directly as the index, so the order of the entries in kTables must follow the
  // values of the mode constants.
  return mode >= 0 && mode <= kModeNewGeneral ? kTables[mode] : kNone;
}

const char* ModeKindWord(int mode) {
  switch (mode) {
    case kModeScenario:
      return "剧本";
    case kModeSave:
      return "存档";
    case kModeGlobalScenario:
      return "全局剧本";
    case kModeNewGeneral:
      return "新武将档";
    default:
      return "未知";
  }
}

// Compares the bytes themselves and not where the spans point, because the two values usually lie
// in different images.
bool FieldRaw::operator==(const FieldRaw& o) const {
  return number == o.number && std::equal(bytes.begin(), bytes.end(), o.bytes.begin(), o.bytes.end());
}

std::uint64_t ReadLittleEndian(const std::uint8_t* p, std::uint32_t width) {
  std::uint64_t v = 0;
  // Goes from the last byte to the first, so the highest byte is shifted furthest: 2C 01 gives 1,
  // then 1 * 256 + 44 = 300. Testing before the decrement lets the unsigned counter stop at 0.
  for (std::uint32_t k = width; k-- > 0;) v = (v << 8) | p[k];
  return v;
}

std::span<const std::uint8_t> TextUpToNul(const std::uint8_t* p, std::uint32_t width) {
  // Without a NUL the text is the whole width; nothing beyond the width is read.
  const auto* end = std::find(p, p + width, std::uint8_t{0});
  return {p, static_cast<std::size_t>(end - p)};
}

FieldRaw RawOf(const RecordField& f, const std::uint8_t* rec) {
  const std::uint8_t* p = rec + f.offset;
  switch (f.shape) {
    case FieldShape::kUnsigned:
      return {static_cast<std::int64_t>(ReadLittleEndian(p, f.width)), {}};
    case FieldShape::kSigned:
      // The cast to 16 bits brings the sign back: FF FF becomes -1, not 65535.
      return {static_cast<std::int16_t>(ReadLittleEndian(p, 2)), {}};
    case FieldShape::kText:
      // The whole field is the value, including bytes after the NUL, so a difference there counts
      // as a change of the text. The span points into the record and is valid as long as the image
      // is.
      return {0, {p, f.width}};
    case FieldShape::kEntryText:
      return {0, TextUpToNul(p, f.width)};
    case FieldShape::kSkill:
      return {static_cast<std::int64_t>(ReadSpecialSkillId(p[0], p[1])), {}};
  }
  return {};
}

std::uint32_t CoveredWidth(const RecordField& f, const std::uint8_t* oldRec, const std::uint8_t* newRec) {
  if (f.shape == FieldShape::kSkill) return 1;
  if (f.shape != FieldShape::kEntryText) return f.width;
  // The longer of the two texts decides, plus one byte for its NUL: texts of 4 and 6 bytes cover
  // 7. The limit to the width matters when a text fills its field and has no NUL.
  const auto end =
      std::max(TextUpToNul(oldRec + f.offset, f.width).size(), TextUpToNul(newRec + f.offset, f.width).size());
  return static_cast<std::uint32_t>(std::min<std::size_t>(end + 1, f.width));
}

// ---- the byte image ----

Bytes ImageAsSaved(const DataModel& m) {
  // Starts from a copy of the bytes the model holds, so whatever the record arrays do not write
  // keeps its content, and the model itself stays as it is.
  Bytes image = m.SecStream;
  (void)WriteLq7ImageTo(m, image);
  return image;
}

std::unique_ptr<DataModel> ModelAsSaved(const DataModel& m) {
  auto copy = std::make_unique<DataModel>(m);
  (void)WriteLq7Image(*copy);
  return copy;
}

bool TakeChangedImage(DataModel& m, Bytes image) {
  // Saved before the read and put back after it, so the model keeps the stamp of its file instead
  // of what reading from memory leaves there.
  const FileStamp stamp = m.SecFileStamp;
  if (!ReadLq7Bytes(m, std::move(image))) return false;
  m.SecFileStamp = stamp;
  return true;
}

// ---- writing fields ----

namespace {

// The one entry of that name; none when two have it (the number must be given).
template <class Names, class NameOf>
std::optional<std::int64_t> UniqueIndex(const Names& names, const std::string& name, NameOf nameOf) {
  std::optional<std::int64_t> found;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (nameOf(names[i]) != name) continue;
    // A second match ends the search without a result: in A, B, A the name B gives 1, but A gives
    // nothing, since choosing either entry would be a guess.
    if (found) return std::nullopt;
    found = static_cast<std::int64_t>(i);
  }
  return found;
}

// For tables whose entries are the names themselves. The lambda returns a reference, so no string
// is copied while searching.
template <class Names>
std::optional<std::int64_t> UniqueIndex(const Names& names, const std::string& name) {
  return UniqueIndex(
      names, name, [](const auto& entry) -> const auto& { return entry; });
}

}  // namespace

std::optional<std::int64_t> ResolveFieldNumber(const RecordField& f, const PatchNumber& value, FieldView& view) {
  // A given number wins over a name and is returned as it is; the range is not checked here, so
  // the caller must bring it within Minimum and Maximum before storing.
  if (value.number) return value.number;
  // An empty name must stop here, as it would otherwise match a lone entry that has no name.
  if (value.name.empty()) return std::nullopt;
  const NameSources& n = view.Names();
  switch (f.names) {
    case FieldNames::kTable:
      return UniqueIndex(f.table, value.name);
    case FieldNames::kAptitude:
      return UniqueIndex(n.ArmLvNames, value.name);
    case FieldNames::kGeneral:
      return UniqueIndex(view.GeneralNames(), value.name);
    case FieldNames::kBase:
      return UniqueIndex(n.CityNames, value.name);
    case FieldNames::kSkill:
      return UniqueIndex(n.SEffects, value.name, [](const TSEffectData& e) -> const std::string& { return e.Name; });
    case FieldNames::kNone:
      break;
  }
  return std::nullopt;
}

void StoreFieldNumber(const RecordField& f, std::uint8_t* rec, std::int64_t value) {
  std::uint8_t* p = rec + f.offset;
  if (f.shape == FieldShape::kSkill) {
    // Both bytes are passed because the id's upper bits share the next byte with other data.
    WriteSpecialSkillId(static_cast<unsigned>(value), p[0], p[1]);
    return;
  }
  auto v = static_cast<std::uint64_t>(value);
  // Writes the lowest byte first, the reverse of ReadLittleEndian. A negative number works through
  // its two's complement: -1 in two bytes is FF FF. Higher bytes are dropped silently, so 300 in a
  // one-byte field would be stored as 44.
  for (std::uint32_t k = 0; k < f.width; ++k, v >>= 8) p[k] = static_cast<std::uint8_t>(v & 0xFF);
}

EncodedText EncodeFieldText(const RecordField& f, const std::uint8_t* rec, std::string_view text, const CodePages& cp) {
  // The bytes now in the field are handed to the encoder so that characters left unchanged can
  // keep their stored codes.
  const ByteView stored = TextUpToNul(rec + f.offset, f.width);
  // An entry text keeps its NUL inside the entry.
  const std::size_t room = f.shape == FieldShape::kEntryText ? f.width - 1 : f.width;
  EncodedText out;
  // As the record editors store a name (EncodeNameField), measured first
  // without the field's limit.
  out.bytes = EncodeNameField(text, text.size() * 2 + 8, cp, stored);
  out.needed = out.bytes.size();
  out.room = room;
  // A text that is too long is encoded again with the real limit. `needed` keeps the full length,
  // so fits() still tells the caller that the text was shortened.
  if (!out.fits()) out.bytes = EncodeNameField(text, room, cp, stored);
  // Added after the measuring, so `needed` does not count it; the room was taken one byte smaller
  // than the width to leave a place for it.
  if (f.shape == FieldShape::kEntryText) out.bytes.push_back(0);
  return out;
}

void StoreFieldText(const RecordField& f, std::uint8_t* rec, ByteView bytes) {
  std::uint8_t* p = rec + f.offset;
  // Clearing first removes the rest of a longer old text. `bytes` must therefore not be a view of
  // this same field, or it would be wiped before it is copied.
  if (f.shape == FieldShape::kText) std::fill_n(p, f.width, std::uint8_t{0});
  std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), f.width), p);
}

ByteView ExactTextBytes(const RecordField& f, const std::uint8_t* rec, std::uint32_t covered) {
  const ByteView field(rec + f.offset, f.width);
  // Dropping the trailing zeros loses nothing, since StoreFieldText clears the field before
  // writing. Bytes behind an inner NUL are kept.
  if (f.shape == FieldShape::kText) return WithoutTrailingZeros(field);
  return field.first(std::min(covered, f.width));
}

// The given bytes may be fewer than the field's width, so the search for the NUL is limited by
// whichever is smaller.
std::string FieldTextOf(const RecordField& f, ByteView bytes, const CodePages& cp) {
  return DecodeGameText(
      TextUpToNul(bytes.data(), static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), f.width))), cp);
}

// ---- comparing two images ----

ImageChanges CompareImages(int mode, ByteView a, ByteView b) {
  ImageChanges out;
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) return out;
  const std::size_t common = std::min(a.size(), b.size());
  // One mark for each byte both images have. Fields set the marks first, and the run search below
  // then skips marked bytes, so no byte is reported twice.
  std::vector<std::uint8_t> covered(common, 0);
  for (const RecordTable& t : RecordTablesOf(mode)) {
    for (int r = 0; r < t.count; ++r) {
      const std::size_t recPos = t.RecordPos(r);
      // A table of record size 0 has no end of its own and is bounded by the common length; each
      // of its fields is then checked separately.
      const std::size_t recEnd = t.recSize ? recPos + t.recSize : common;
      if (recEnd > common) break;  // the kind's door guarantees the tables; never read past
      const std::uint8_t* oldRec = a.data() + recPos;
      const std::uint8_t* newRec = b.data() + recPos;
      // An equal record has no field to report and no byte for a run.
      if (t.recSize && std::equal(oldRec, oldRec + t.recSize, newRec)) continue;
      for (const RecordField& f : t.fields) {
        if (recPos + f.offset + f.width > common) continue;
        const std::uint32_t width = CoveredWidth(f, oldRec, newRec);
        std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(recPos + f.offset), width, std::uint8_t{1});
        // The special skill reads the next byte too.
        const std::uint32_t read = f.shape == FieldShape::kSkill ? 2 : f.width;
        if (std::equal(oldRec + f.offset, oldRec + f.offset + read, newRec + f.offset)) continue;
        const FieldRaw ro = RawOf(f, oldRec), rn = RawOf(f, newRec);
        // The bytes can differ while the value does not, for example behind the NUL of an entry
        // text. That is no field change, and since CoveredWidth left those bytes unmarked, they
        // can still appear as a run.
        if (!(ro == rn)) out.fields.push_back({&t, &f, r, ro, rn});
      }
    }
  }
  std::size_t k = 0;
  while (k < common) {
    // A run ends at the first byte that is equal or covered: with bytes 10 to 12 changed and 12
    // covered by a field, the run is [10, 12).
    if (a[k] == b[k] || covered[k]) {
      ++k;
      continue;
    }
    std::size_t end = k + 1;
    while (end < common && a[end] != b[end] && !covered[end]) ++end;
    out.runs.push_back({k, end});
    k = end;
  }
  // With 100 and 104 bytes this adds [100, 104). It comes last, which keeps the runs in offset
  // order.
  if (a.size() != b.size()) out.runs.push_back({common, std::max(a.size(), b.size())});
  return out;
}

std::string PlaceInImage(int mode, std::size_t offset) {
  for (const RecordTable& t : RecordTablesOf(mode)) {
    if (!t.recSize || offset < t.pos || offset >= t.pos + t.recSize * static_cast<std::size_t>(t.count)) continue;
    // For a table at 1000 with records of 152 bytes, offset 1301 is record 1 and byte 149 in it.
    // The number shown is the table's first number plus the record index.
    const std::size_t r = (offset - t.pos) / t.recSize;
    return t.table + " " + std::to_string(t.firstNumber + static_cast<int>(r)) + " +" +
           std::to_string(offset - t.pos - r * t.recSize);
  }
  return {};
}

// ---- the values of one file as the lists show them ----

const ListTable& FieldView::List(const std::string& kind) {
  auto it = lists_.find(kind);
  if (it == lists_.end()) {
    auto table = ListByName(kind, m_, names_);
    // A kind that ListByName does not give is kept as an empty table, so it is not asked for
    // again. References to the map's entries survive later insertions.
    it = lists_.emplace(kind, table ? std::move(*table) : ListTable{}).first;
  }
  return it->second;
}

// A row or column outside the list gives an empty text. Column 0 is the caption and column 3 is
// subItems[2].
std::string FieldView::ListCell(const std::string& kind, int row, int col) {
  const ListTable& t = List(kind);
  if (row < 0 || static_cast<std::size_t>(row) >= t.rows.size()) return {};
  const ListRow& r = t.rows[static_cast<std::size_t>(row)];
  if (col == 0) return r.caption;
  const auto k = static_cast<std::size_t>(col - 1);
  return k < r.subItems.size() ? r.subItems[k] : std::string();
}

std::string FieldView::SheetText(int row, int col) {
  if (!sheet_) sheet_ = ExportGenerals(m_, names_);
  // Record 0 is row 1 of the exported sheet, as its first row is not a record.
  const auto r = static_cast<std::size_t>(row) + 1, c = static_cast<std::size_t>(col);
  if (r >= sheet_->rows.size() || c >= sheet_->rows[r].size()) return {};
  const SheetCell& cell = sheet_->rows[r][c];
  if (cell.kind == SheetCell::kNumber) return std::to_string(static_cast<long long>(cell.number));
  return cell.text;
}

const std::vector<std::string>& FieldView::GeneralNames() {
  if (!generals_) {
    // Created empty before the switch, so a mode without generals also counts as done and keeps an
    // empty list. In the other modes every general is added, named or not, so that a position
    // equals the general's index.
    generals_.emplace();
    switch (m_.SecMode) {
      case kModeScenario:
        for (const auto& g : m_.Lq7General) generals_->push_back(GeneralFullName(g, names_.cp));
        break;
      case kModeSave:
        for (const auto& g : m_.Lq7GeneralSave) generals_->push_back(GeneralFullName(g, names_.cp));
        break;
      case kModeNewGeneral:
        for (const auto& g : m_.Lq7E_GeneralArr) generals_->push_back(GeneralFullName(g, names_.cp));
        break;
      default:
        break;
    }
  }
  return *generals_;
}

std::string FieldView::GeneralName(std::uint64_t index) {
  const auto& names = GeneralNames();
  // An index past the end, such as 65535, has no name and gives an empty text.
  return index < names.size() ? names[index] : std::string();
}

std::string FieldView::ItemName(std::size_t index) {
  if (m_.SecMode == kModeSave && index < m_.Lq7ItemsSave.size())
    return DecodeGameField(m_.Lq7ItemsSave[index].ItemName, 11, names_.cp);
  return {};
}

std::string FieldView::Shown(const RecordTable& t, const RecordField& f, int r, const FieldRaw& raw) {
  // The cell comes from the model's list and `raw` is ignored, so the view's model and the image
  // the raw value was read from must hold the same data.
  if (f.listCol >= 0 && !t.list.empty()) return ListCell(t.list, r, f.listCol);
  if (f.sheetCol >= 0) return SheetText(r, f.sheetCol);
  if (f.IsText())
    return DecodeGameText(f.shape == FieldShape::kText ? TextUpToNul(raw.bytes.data(), f.width) : raw.bytes, names_.cp);
  if (f.names == FieldNames::kGeneral) return GeneralName(static_cast<std::uint64_t>(raw.number));
  if (f.names == FieldNames::kBase) return BaseName(static_cast<std::uint32_t>(raw.number), names_);
  return std::to_string(raw.number);
}

std::string FieldView::ShownWithNumber(const RecordTable& t, const RecordField& f, int r, const FieldRaw& raw) {
  std::string text = Shown(t, f, r, raw);
  return f.IsText() ? text : PatchNumberText(text, raw.number);
}

std::string FieldView::RecordName(const RecordTable& t, int r) {
  using N = RecordNameFrom;
  // Used by the cases that read the name from the record itself. It relies on r being a record of
  // the table and on the image holding the whole table, as neither is checked here.
  const std::uint8_t* rec = Image() + t.RecordPos(r);
  switch (t.nameFrom) {
    case N::kNone:
      return {};
    case N::kListCol:
      return ListCell(t.list, r, t.nameArg);
    case N::kGeneralAt:
      return GeneralName(static_cast<std::uint64_t>(t.nameArg + r));
    case N::kItemAt:
      return ItemName(static_cast<std::size_t>(t.nameArg + r));
    case N::kBaseAt:
      return BaseName(static_cast<std::uint32_t>(t.nameArg + r), names_);
    case N::kFieldGeneral:
      return GeneralName(ReadLittleEndian(rec + t.nameArg, 2));
    case N::kText: {
      const RecordField& f = t.fields.front();
      return DecodeGameText(TextUpToNul(rec + f.offset, f.width), names_.cp);
    }
  }
  return {};
}

}  // namespace corvane

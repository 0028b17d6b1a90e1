#include "exchange/FileDiff.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "core/DataFile.h"
#include "core/EntityLists.h"
#include "core/FileIo.h"
#include "core/GeneralFields.h"
#include "core/GeneralFunctions.h"
#include "exchange/ExchangeError.h"
#include "exchange/GenExport.h"

namespace corvane {

namespace {

// How a field's bytes become its raw value.
enum class Shape : std::uint8_t {
  kUnsigned,   // little-endian number of 1, 2 or 4 bytes
  kSigned,     // SmallInt
  kText,       // game text, NUL-ended inside its width
  kEntryText,  // game text from its offset up to its NUL, at most up to `width` bytes
  kSkill,      // a general's special-skill id: SEffect plus 256 times bits 2 and 3 of the next byte
};

// What a value names, when no list or sheet column shows it.
enum class Ref : std::uint8_t { kNone, kGeneral, kBase };

struct Field {
  std::string caption;
  std::uint32_t offset;  // inside the record
  std::uint32_t width;
  Shape shape = Shape::kUnsigned;
  int listCol = -1;   // cell of the record's list row (0 the caption, k sub-item k-1)
  int sheetCol = -1;  // generals: column of the exported sheet
  Ref ref = Ref::kNone;
};

// How a record's 名称 is found.
enum class NameFrom : std::uint8_t { kNone, kListCol, kGeneralAt, kItemAt, kBaseAt, kFieldGeneral, kText };

struct Section {
  std::string table;
  std::size_t pos;      // in the byte image
  std::size_t recSize;  // 0: the fields hold positions in the image (one record)
  int count = 1;
  int firstNumber = 0;  // 编号 of record 0
  std::vector<Field> fields{};
  std::string list{};   // ListByName kind of the list that shows the records; "" none
  NameFrom nameFrom = NameFrom::kNone;
  int nameArg = 0;      // list column, first general/item/base number, or field offset
};

Field Num(std::string caption, std::uint32_t offset, std::uint32_t width = 1, int listCol = -1) {
  return {std::move(caption), offset, width, Shape::kUnsigned, listCol};
}
Field Signed(std::string caption, std::uint32_t offset, int listCol = -1) {
  return {std::move(caption), offset, 2, Shape::kSigned, listCol};
}
Field Text(std::string caption, std::uint32_t offset, std::uint32_t width, int listCol = -1) {
  return {std::move(caption), offset, width, Shape::kText, listCol};
}
Field GeneralRef(std::string caption, std::uint32_t offset) {
  Field f{std::move(caption), offset, 2, Shape::kUnsigned};
  f.ref = Ref::kGeneral;
  return f;
}

// ---- the fields of each section ----

std::vector<Field> HeaderFields() {
  return {Num("Head1", 0, 4), Num("HeadFile", 4, 4), Text("FileV", 8, 12), Num("Head2", 20, 4),
          Num("Head3", 24, 4), Num("Head4", 28, 4),   Num("zpTag", 32, 4)};
}

// The scenario number, dates and name at `at`, the actual year at `maxYearAt`.
std::vector<Field> GlobalFields(std::uint32_t at, std::uint32_t maxYearAt) {
  return {Num("SecID", at), Signed("BenYear", at + 1), Num("BenMonth", at + 3), Num("BenDay", at + 4),
          Text("SecName", at + 5, 17), Signed("MaxYear", maxYearAt)};
}

// The general fields at offsets 0..148: the list's caption and cell where the
// general list shows the field, the sheet's caption and cell otherwise.
std::vector<Field> GeneralCommonFields() {
  const auto listCols = GeneralColumns();
  // Sheet captions the list writes differently.
  const std::map<std::string, std::string> alias{{"枪兵适性", "枪兵"}, {"戟兵适性", "戟兵"}, {"弩兵适性", "弩兵"},
                                                 {"骑兵适性", "骑兵"}, {"兵器适性", "兵器"}, {"水军适性", "水军"},
                                                 {"战略倾向", "强势ID"}};
  std::vector<Field> out;
  const auto sheet = GeneralSheetFields();
  for (std::size_t c = 0; c < sheet.size(); ++c) {
    const GenField& g = sheet[c];
    if (g.kind == GenFieldKind::kIndex || g.kind == GenFieldKind::kFullName) continue;
    std::string caption = g.caption;
    if (const auto a = alias.find(caption); a != alias.end()) caption = a->second;
    Field f{caption, g.offset, g.width, g.isSigned ? Shape::kSigned : Shape::kUnsigned};
    if (g.kind == GenFieldKind::kName) f.shape = Shape::kText;
    if (g.kind == GenFieldKind::kSkill) f.shape = Shape::kSkill;
    for (std::size_t k = 1; k < listCols.size(); ++k)
      if (listCols[k].caption == caption) f.listCol = static_cast<int>(k);
    if (f.listCol < 0) f.sheetCol = static_cast<int>(c);
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<Field> GeneralFields(int mode) {
  std::vector<Field> f = GeneralCommonFields();
  if (mode == kModeSave) {
    f.push_back(GeneralRef("EndGen", 196));
  } else {
    f.insert(f.end(), {Num("b8", 149), Num("b9", 150), Num("b10", 151)});
  }
  if (mode == kModeNewGeneral) {
    f.push_back(Text("列传", 152, 582));
    f.push_back(GeneralRef("Brother1", 735));
    f.push_back(GeneralRef("Brother2", 737));
    f.push_back(Num("相性合武将", 739, 2));
  }
  return f;
}

std::vector<Field> ItemFields(bool newItems) {
  std::vector<Field> f{Text("名称", 0, 12, 1), Num("lp0E", 13), Num("技能书类型", 14, 1, 8),
                       Num("技能书特技/属性增量", 15, 2, 9)};
  static const char* const kLp[] = {"lp12", "lp13", "lp14", "lp15", "lp16", "lp17", "lp18", "lp19", "lp1A",
                                    "lp1B", "lp1C", "lp1D", "lp1E", "lp1F", "lp20", "lp21", "lp22", "lp23",
                                    "lp24", "lp25", "lp26", "lp27", "lp28", "lp29", "lp2A"};
  for (std::uint32_t k = 0; k < std::size(kLp); ++k) f.push_back(Num(kLp[k], 17 + k));
  f.push_back(Num("特技", 42, 2, 10));
  static const char* const kBonus[] = {"统率", "武力", "智力", "政治", "魅力", "lp32"};
  for (std::uint32_t k = 0; k < std::size(kBonus); ++k) f.push_back(Num(kBonus[k], 44 + k, 1, 11 + static_cast<int>(k)));
  f.insert(f.end(), {Num("种类", 50, 1, 2), Num("价值", 51, 1, 3), Num("CG", 52, 1, 7), Num("拥有武将", 53, 2, 4),
                     Num("所在城市", 55, 1, 5), Num("状态", 56, 1, 6)});
  if (newItems) f.push_back(Text("说明", 57, 264));
  return f;
}

std::vector<Field> BuildingFields() {
  return {Num("建筑种类", 0, 1, 2), Num("初始势力", 1, 1, 3), Num("耐久", 2, 2, 4),
          Num("X坐标", 13, 2, 5),   Num("Y坐标", 15, 2, 6),   Num("lp4", 17, 1, 7)};
}

std::vector<Field> ForceFields() {
  Field colour = Num("颜色", 53);
  return {GeneralRef("君主", 0), GeneralRef("军师", 2), colour};
}

std::vector<Field> CorpsFields() { return {Num("势力", 0), Num("b1", 1), GeneralRef("军团长", 2)}; }

// A scenario city at `at` in its record (a save city has its governor first).
std::vector<Field> CityFields(std::uint32_t at) {
  std::vector<Field> f{Num("军团", at)};
  static const char* const kArms[] = {"枪兵", "戟兵", "弩兵", "骑兵", "兵器", "水军"};
  for (std::uint32_t k = 0; k < 6; ++k) f.push_back(Num(kArms[k], at + 75 + k));
  return f;
}

// ---- the sections of each kind ----

void AddScenarioLike(std::vector<Section>& s, int mode) {
  const bool save = mode == kModeSave;
  const auto& pos = save ? SaveSectionOffsets : ScenSectionOffsets;
  const auto& bytes = save ? SaveSectionBytes : ScenSectionBytes;
  auto at = [&](SectionId id) { return static_cast<std::size_t>(pos[id]); };
  auto size = [&](SectionId id, int count) { return bytes[id] / static_cast<std::size_t>(count); };
  s.push_back({"剧本信息", 0, 0, 1, 0,
               save ? GlobalFields(kSaveGlobalPos, kSaveMaxYearPos) : GlobalFields(kScenGlobalPos, kScenMaxYearPos)});
  const int gens = save ? kSaveGenerals : kScenarioGenerals;
  s.push_back({"武将信息", at(kSecGenerals), size(kSecGenerals, gens), gens, 0, GeneralFields(mode), "generals",
               NameFrom::kListCol, 1});
  const int items = save ? kSaveItems : kScenarioItems;
  s.push_back({"宝物", at(kSecItems), size(kSecItems, items), items, 0, ItemFields(false), "items", NameFrom::kListCol, 1});
  s.push_back({"势力", at(kSecForces), size(kSecForces, kForceCount), kForceCount, 0, ForceFields(), "",
               NameFrom::kFieldGeneral, 0});
  s.push_back({"军团", at(kSecCorps), size(kSecCorps, kCorpsCount), kCorpsCount, 0, CorpsFields(), "",
               NameFrom::kFieldGeneral, 2});
  std::vector<Field> city = CityFields(save ? 2 : 0);
  if (save) city.insert(city.begin(), GeneralRef("太守", 0));
  s.push_back({"城市", at(kSecCities), size(kSecCities, kCityCount), kCityCount, 0, city, "", NameFrom::kBaseAt, 0});
  s.push_back({"关隘", at(kSecPasses), size(kSecPasses, kPassCount), kPassCount, 0, {Num("军团", 0)}, "",
               NameFrom::kBaseAt, kFirstPassBase});
  s.push_back({"港口", at(kSecPorts), size(kSecPorts, kPortCount), kPortCount, 0, {Num("军团", 0)}, "",
               NameFrom::kBaseAt, kFirstPortBase});
  s.push_back({"建筑物", at(kSecBuildings), sizeof(TLq7Building), kBaseCount, 0, BuildingFields(), "buildings",
               NameFrom::kListCol, 1});
  // Country name records are carried whole: their bytes show as offsets.
  // Only the first 42 bytes of the colour record are colours; its last byte
  // is the selection table's first.
  s.push_back({"势力颜色", at(kSecColour), 1, kCityCount, 0, {Num("颜色", 0)}, "", NameFrom::kBaseAt, 0});
  s.push_back({"剧本选择", at(kSecSelection), sizeof(TLq7SecSel), 42, 0, {Num("X坐标", 0, 2, 2), Num("Y坐标", 2, 2, 3)},
               "selection", NameFrom::kListCol, 1});
  if (save) {
    s.push_back({"武将列传", at(kSecGenInfo), sizeof(TLq7GenInfoSave), 150, kScenarioGenerals, {Text("列传", 0, 582)},
                 "", NameFrom::kGeneralAt, kScenarioGenerals});
    s.push_back({"宝物说明", at(kSecItemInfo), sizeof(TLq7ItemInfoSave), 49, kScenarioItems, {Text("说明", 0, 264)},
                 "", NameFrom::kItemAt, kScenarioItems});
  }
}

void AddGlobalScenario(std::vector<Section>& s) {
  const std::size_t base = kScenarioInfoPos;
  std::vector<Field> city{Text("名称", 0, 16, 1), Num("州", 18, 1, 2)};
  for (std::uint32_t k = 0; k < 6; ++k) city.push_back(Num("邻近城市" + std::to_string(k + 1), 19 + k, 1, 3 + static_cast<int>(k)));
  std::vector<Field> state{Text("名称", 0, 4, 1), Text("说明", 30, 8), Num("地方", 38, 1, 2)};
  for (std::uint32_t k = 0; k < 5; ++k) state.push_back(Num("邻近州" + std::to_string(k + 1), 39 + k, 1, 3 + static_cast<int>(k)));
  for (const ScenarioTableInfo& t : kScenarioTables) {
    Section sec{t.category, base + t.offset, static_cast<std::size_t>(t.entrySize), t.count};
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
      sec.fields.push_back({"名称", 0, nameEnd, Shape::kEntryText});
      if (t.secondTextAt >= 0)
        sec.fields.push_back({"说明", static_cast<std::uint32_t>(t.secondTextAt),
                              static_cast<std::uint32_t>(t.entrySize - t.secondTextAt), Shape::kEntryText});
    }
    sec.nameFrom = sec.list.empty() ? NameFrom::kText : NameFrom::kListCol;
    sec.nameArg = 1;
    s.push_back(std::move(sec));
  }
}

std::vector<Section> SectionsOf(int mode) {
  std::vector<Section> s{{"文件头", 0, sizeof(TLq7FileHead), 1, 0, HeaderFields()}};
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
                   NameFrom::kListCol, 1});
      s.push_back({"宝物", kNewItemsPos, sizeof(TLq7E_Items), kNewItems, 0, ItemFields(true), "items",
                   NameFrom::kListCol, 1});
      break;
    default:
      break;
  }
  return s;
}

// ---- one side of the comparison ----

std::uint64_t LittleEndian(const std::uint8_t* p, std::uint32_t width) {
  std::uint64_t v = 0;
  for (std::uint32_t k = width; k-- > 0;) v = (v << 8) | p[k];
  return v;
}

std::string Hex(std::span<const std::uint8_t> bytes, std::size_t shown = 32) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t k = 0; k < bytes.size() && k < shown; ++k) {
    if (k) out += ' ';
    out += kDigits[bytes[k] >> 4];
    out += kDigits[bytes[k] & 15];
  }
  if (bytes.size() > shown) out += " …（共 " + std::to_string(bytes.size()) + " 字节）";
  return out;
}

// A text field's bytes where they differ from the other file's: a short field
// whole, a long one from its first differing byte on (+offset in the field).
std::string HiddenBytes(std::span<const std::uint8_t> mine, std::span<const std::uint8_t> theirs) {
  constexpr std::size_t kWhole = 16, kShown = 8;
  if (mine.size() <= kWhole) return Hex(mine);
  std::size_t k = 0;
  while (k < mine.size() && k < theirs.size() && mine[k] == theirs[k]) ++k;
  if (k >= mine.size()) return "+" + std::to_string(k);
  return "+" + std::to_string(k) + ": " + Hex(mine.subspan(k, std::min(kShown, mine.size() - k)), kShown) +
         (mine.size() - k > kShown ? " …" : "");
}

// The bytes of a text field up to its first NUL.
std::span<const std::uint8_t> TextBytes(const std::uint8_t* p, std::uint32_t width) {
  const auto* end = std::find(p, p + width, std::uint8_t{0});
  return {p, static_cast<std::size_t>(end - p)};
}

class Side {
 public:
  Side(const DataModel& m, NameSources& scratch) : m_(m), names_(scratch) {}

  [[nodiscard]] const DataModel& Model() const { return m_; }
  [[nodiscard]] const std::uint8_t* Image() const { return m_.SecStream.data(); }

  const ListTable& List(const std::string& kind) {
    auto it = lists_.find(kind);
    if (it == lists_.end()) {
      auto table = ListByName(kind, m_, names_);
      it = lists_.emplace(kind, table ? std::move(*table) : ListTable{}).first;
    }
    return it->second;
  }

  std::string ListCell(const std::string& kind, int row, int col) {
    const ListTable& t = List(kind);
    if (row < 0 || static_cast<std::size_t>(row) >= t.rows.size()) return {};
    const ListRow& r = t.rows[static_cast<std::size_t>(row)];
    if (col == 0) return r.caption;
    const auto k = static_cast<std::size_t>(col - 1);
    return k < r.subItems.size() ? r.subItems[k] : std::string();
  }

  std::string SheetText(int row, int col) {
    if (!sheet_) sheet_ = ExportGenerals(m_, names_);
    const auto r = static_cast<std::size_t>(row) + 1, c = static_cast<std::size_t>(col);
    if (r >= sheet_->rows.size() || c >= sheet_->rows[r].size()) return {};
    const corvane::SheetCell& cell = sheet_->rows[r][c];
    if (cell.kind == corvane::SheetCell::kNumber) return std::to_string(static_cast<long long>(cell.number));
    return cell.text;
  }

  std::string GeneralName(std::uint64_t index) {
    if (!generals_) {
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
    return index < generals_->size() ? (*generals_)[index] : std::string();
  }

  std::string ItemName(std::size_t index) {
    if (m_.SecMode == kModeSave && index < m_.Lq7ItemsSave.size())
      return DecodeGameField(m_.Lq7ItemsSave[index].ItemName, 11, names_.cp);
    return {};
  }

  [[nodiscard]] const NameSources& Names() const { return names_; }

 private:
  const DataModel& m_;
  NameSources& names_;
  std::map<std::string, ListTable> lists_;
  std::optional<Worksheet> sheet_;
  std::optional<std::vector<std::string>> generals_;
};

// A field's raw value: its number, or for texts its bytes.
struct Raw {
  std::int64_t number = 0;
  std::span<const std::uint8_t> bytes;
  bool operator==(const Raw& o) const {
    return number == o.number && std::equal(bytes.begin(), bytes.end(), o.bytes.begin(), o.bytes.end());
  }
};

bool IsText(Shape s) { return s == Shape::kText || s == Shape::kEntryText; }

Raw RawOf(const Field& f, const std::uint8_t* rec) {
  const std::uint8_t* p = rec + f.offset;
  switch (f.shape) {
    case Shape::kUnsigned:
      return {static_cast<std::int64_t>(LittleEndian(p, f.width)), {}};
    case Shape::kSigned:
      return {static_cast<std::int16_t>(LittleEndian(p, 2)), {}};
    case Shape::kText:
      return {0, {p, f.width}};
    case Shape::kEntryText:
      return {0, TextBytes(p, f.width)};
    case Shape::kSkill:
      return {p[0] + 256 * ((p[1] >> 2) & 3), {}};
  }
  return {};
}

// The bytes a field occupies in its record, for the offsets left over. A text
// read up to its NUL occupies that NUL too.
std::uint32_t CoveredWidth(const Field& f, const std::uint8_t* oldRec, const std::uint8_t* newRec) {
  if (f.shape == Shape::kSkill) return 1;  // the next byte is a field of its own
  if (f.shape != Shape::kEntryText) return f.width;
  const auto end = std::max(TextBytes(oldRec + f.offset, f.width).size(), TextBytes(newRec + f.offset, f.width).size());
  return static_cast<std::uint32_t>(std::min<std::size_t>(end + 1, f.width));
}

class Differ {
 public:
  Differ(const DataModel& a, const DataModel& b, const NameSources& names)
      : scratch_(names), old_(a, scratch_), new_(b, scratch_), sections_(SectionsOf(a.SecMode)) {}

  std::vector<DiffRow> Run() {
    const Bytes& a = old_.Model().SecStream;
    const Bytes& b = new_.Model().SecStream;
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return {};
    const std::size_t common = std::min(a.size(), b.size());
    covered_.assign(common, false);
    for (const Section& s : sections_) Compare(s, common);
    Leftovers(common);
    if (a.size() != b.size())
      rows_.push_back({"文件", "", "", "长度", std::to_string(a.size()), std::to_string(b.size())});
    return std::move(rows_);
  }

 private:
  void Compare(const Section& s, std::size_t common) {
    for (int r = 0; r < s.count; ++r) {
      const std::size_t recPos = s.pos + static_cast<std::size_t>(r) * s.recSize;
      const std::size_t recEnd = s.recSize ? recPos + s.recSize : common;
      if (recEnd > common) return;  // the kind's door guarantees the sections; never read past
      const std::uint8_t* oldRec = old_.Image() + recPos;
      const std::uint8_t* newRec = new_.Image() + recPos;
      const bool same = s.recSize && std::memcmp(oldRec, newRec, s.recSize) == 0;
      for (const Field& f : s.fields) {
        if (recPos + f.offset + f.width > common) continue;
        const std::uint32_t width = CoveredWidth(f, oldRec, newRec);
        std::fill_n(covered_.begin() + static_cast<std::ptrdiff_t>(recPos + f.offset), width, true);
        if (same) continue;
        const Raw ro = RawOf(f, oldRec), rn = RawOf(f, newRec);
        if (ro == rn) continue;
        std::string vo = Value(old_, s, f, r, ro), vn = Value(new_, s, f, r, rn);
        if (IsText(f.shape) && vo == vn) {  // the text hides a byte change: show the bytes
          vo += " [" + HiddenBytes(ro.bytes, rn.bytes) + "]";
          vn += " [" + HiddenBytes(rn.bytes, ro.bytes) + "]";
        }
        rows_.push_back({s.table, std::to_string(s.firstNumber + r), RecordName(s, r, oldRec, newRec), f.caption,
                         std::move(vo), std::move(vn)});
      }
    }
  }

  // The value as the list shows it; a number the text does not show follows in brackets.
  std::string Value(Side& side, const Section& s, const Field& f, int r, const Raw& raw) {
    std::string text;
    if (f.listCol >= 0 && !s.list.empty()) {
      text = side.ListCell(s.list, r, f.listCol);
    } else if (f.sheetCol >= 0) {
      text = side.SheetText(r, f.sheetCol);
    } else if (IsText(f.shape)) {
      text = DecodeGameText(f.shape == Shape::kText ? TextBytes(raw.bytes.data(), f.width) : raw.bytes,
                            side.Names().cp);
    } else if (f.ref == Ref::kGeneral) {
      text = side.GeneralName(static_cast<std::uint64_t>(raw.number));
    } else if (f.ref == Ref::kBase) {
      text = BaseName(static_cast<std::uint32_t>(raw.number), side.Names());
    } else {
      text = std::to_string(raw.number);
    }
    if (!IsText(f.shape)) {
      const std::string number = std::to_string(raw.number);
      if (text != number) text += text.empty() ? "(" + number + ")" : " (" + number + ")";
    }
    return text;
  }

  std::string RecordName(const Section& s, int r, const std::uint8_t* oldRec, const std::uint8_t* newRec) {
    auto pick = [](std::string n, std::string o) { return n.empty() ? o : n; };
    switch (s.nameFrom) {
      case NameFrom::kNone:
        return {};
      case NameFrom::kListCol:
        return pick(new_.ListCell(s.list, r, s.nameArg), old_.ListCell(s.list, r, s.nameArg));
      case NameFrom::kGeneralAt:
        return pick(new_.GeneralName(static_cast<std::uint64_t>(s.nameArg + r)),
                    old_.GeneralName(static_cast<std::uint64_t>(s.nameArg + r)));
      case NameFrom::kItemAt:
        return pick(new_.ItemName(static_cast<std::size_t>(s.nameArg + r)),
                    old_.ItemName(static_cast<std::size_t>(s.nameArg + r)));
      case NameFrom::kBaseAt:
        return BaseName(static_cast<std::uint32_t>(s.nameArg + r), scratch_);
      case NameFrom::kFieldGeneral: {
        const auto at = static_cast<std::uint32_t>(s.nameArg);
        return pick(new_.GeneralName(LittleEndian(newRec + at, 2)), old_.GeneralName(LittleEndian(oldRec + at, 2)));
      }
      case NameFrom::kText: {
        const Field& f = s.fields.front();
        return pick(DecodeGameText(TextBytes(newRec + f.offset, f.width), scratch_.cp),
                    DecodeGameText(TextBytes(oldRec + f.offset, f.width), scratch_.cp));
      }
    }
    return {};
  }

  // Changed bytes no field covers, as runs of offsets; beyond the shorter
  // image, the longer one's remaining bytes.
  void Leftovers(std::size_t common) {
    const Bytes& a = old_.Model().SecStream;
    const Bytes& b = new_.Model().SecStream;
    std::size_t k = 0;
    while (k < common) {
      if (a[k] == b[k] || covered_[k]) {
        ++k;
        continue;
      }
      std::size_t end = k + 1;
      while (end < common && a[end] != b[end] && !covered_[end]) ++end;
      AddRun(k, end, std::span(a).subspan(k, end - k), std::span(b).subspan(k, end - k));
      k = end;
    }
    if (a.size() > common) AddRun(common, a.size(), std::span(a).subspan(common), {});
    if (b.size() > common) AddRun(common, b.size(), {}, std::span(b).subspan(common));
  }

  void AddRun(std::size_t from, std::size_t to, std::span<const std::uint8_t> o, std::span<const std::uint8_t> n) {
    std::string where = std::to_string(from);
    if (to - from > 1) where += "-" + std::to_string(to - 1);
    rows_.push_back({"偏移", where, PlaceOf(from), std::to_string(to - from) + " 字节", Hex(o), Hex(n)});
  }

  // Which record an offset lies in, to help read the run.
  std::string PlaceOf(std::size_t offset) const {
    for (const Section& s : sections_) {
      if (!s.recSize || offset < s.pos || offset >= s.pos + s.recSize * static_cast<std::size_t>(s.count)) continue;
      const std::size_t r = (offset - s.pos) / s.recSize;
      return s.table + " " + std::to_string(s.firstNumber + static_cast<int>(r)) + " +" +
             std::to_string(offset - s.pos - r * s.recSize);
    }
    return {};
  }

  NameSources scratch_;  // the general list rebuilds its full-name list: never the caller's
  Side old_, new_;
  std::vector<Section> sections_;
  std::vector<bool> covered_;
  std::vector<DiffRow> rows_;
};

const char* KindWord(int mode) {
  switch (mode) {
    case kModeScenario: return "剧本";
    case kModeSave: return "存档";
    case kModeGlobalScenario: return "全局剧本";
    case kModeNewGeneral: return "新武将档";
    default: return "未知";
  }
}

}  // namespace

std::vector<DiffRow> DiffDataModels(const DataModel& oldFile, const DataModel& newFile, const NameSources& names) {
  const auto known = [](int mode) {
    return mode == kModeScenario || mode == kModeSave || mode == kModeGlobalScenario || mode == kModeNewGeneral;
  };
  if (!known(oldFile.SecMode) || !known(newFile.SecMode)) throw ExchangeError("只能比较剧本、存档、全局剧本和新武将档。");
  if (oldFile.SecMode != newFile.SecMode)
    throw ExchangeError(std::string("两个文件的种类不同（") + KindWord(oldFile.SecMode) + "、" +
                        KindWord(newFile.SecMode) + "），无法比较。");
  return Differ(oldFile, newFile, names).Run();
}

std::vector<DiffRow> DiffDataFiles(const std::filesystem::path& oldFile, const std::filesystem::path& newFile,
                                   const NameSources& names) {
  auto a = std::make_unique<DataModel>();
  auto b = std::make_unique<DataModel>();
  for (auto [model, file] : {std::pair{a.get(), &oldFile}, std::pair{b.get(), &newFile}})
    if (!ReadLq7Data(*model, *file))
      throw ExchangeError(PathText(*file) + "：不是岚川纪7数据文件，无法比较。");
  return DiffDataModels(*a, *b, names);
}

ListTable DiffToLst(const std::vector<DiffRow>& rows) {
  ListTable t{{{"表", kColText}, {"编号", kColNumber}, {"名称", kColText}, {"字段", kColText}, {"旧值", kColText},
               {"新值", kColText}},
              {}};
  t.rows.reserve(rows.size());
  for (const DiffRow& r : rows) t.rows.push_back({r.table, {r.index, r.name, r.field, r.oldValue, r.newValue}});
  return t;
}

}  // namespace corvane

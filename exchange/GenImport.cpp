/*
 * Writes the cells of an edited sheet back into general records. SheetToImportList turns sheet
 * texts into rows, the fill functions give the rows their target ids, and ImportGenerals hands the
 * list to the template for the open file's record type. There the targets are parsed first, then
 * columns are matched to fields, then Importer writes row by row. A coded cell that still shows
 * what the export wrote leaves its code alone; a changed one is looked up by name. The name tables
 * are built before the first row is written and not refreshed during the run.
 */
#include "exchange/GenImport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "core/GameText.h"
#include "core/GeneralFunctions.h"
#include "exchange/ExchangeError.h"

namespace corvane {

namespace {

// Folds ASCII letters only. The bytes of multi-byte UTF-8 characters lie outside a to z, so
// Chinese text passes through unchanged.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Empty text counts as blank too; a tab or a full-width space does not.
bool IsBlank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// An empty order means every row in list order. Otherwise indices outside the list are dropped:
// with 3 rows, the order 2, 0, 9 gives 2, 0. An order with no valid index selects nothing, not
// everything.
std::vector<int> ListOrder(const ImportList& list, std::span<const int> order) {
  if (!order.empty()) {
    std::vector<int> o;
    for (int i : order)
      if (i >= 0 && static_cast<std::size_t>(i) < list.rows.size()) o.push_back(i);
    return o;
  }
  std::vector<int> o(list.rows.size());
  std::iota(o.begin(), o.end(), 0);
  return o;
}

// The row number is the 1-based place in the processing order, which differs from the index in
// list.rows when an order is given.
std::string RowName(const ImportList& list, std::size_t position, const ImportRow& row) {
  std::string s = "列表第" + std::to_string(position + 1) + "行";
  if (const std::string& id = list.Text(row, 0); !id.empty()) s += "（编号 " + id + "）";
  return s;
}

}  // namespace

// Accepts leading spaces, one sign and decimal digits. Empty text, a lone sign, a decimal point
// and trailing spaces all give nullopt, so " +12" is 12 but "12 " is refused.
std::optional<std::int32_t> ParseSheetInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
    // Checked after each digit so that a long run of digits cannot overflow v. The bound is
    // 2147483648, one above the int32 maximum, so that -2147483648 gets through; the range check
    // below then refuses the positive value.
    if (v > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// The binary search needs row.cells sorted by column. A column without a cell gives the shared
// empty string. The reference points into the text pool, so do not hold it across a SetText, which
// may move the pool.
const std::string& ImportList::Text(const ImportRow& row, std::size_t col) const {
  static const std::string empty;
  const auto it = std::lower_bound(row.cells.begin(), row.cells.end(), col,
                                   [](const ImportRow::Cell& c, std::size_t k) { return c.col < k; });
  return it != row.cells.end() && it->col == col ? texts[it->text] : empty;
}

// The text is appended to the pool and the cell pointed at it, rather than overwriting the old
// entry, which another cell may share. A new cell goes in at its sorted place, which Text relies
// on.
void ImportList::SetText(ImportRow& row, std::size_t col, std::string text) {
  const auto at = static_cast<std::uint32_t>(texts.size());
  texts.push_back(std::move(text));
  const auto it = std::lower_bound(row.cells.begin(), row.cells.end(), col,
                                   [](const ImportRow::Cell& c, std::size_t k) { return c.col < k; });
  if (it != row.cells.end() && it->col == col)
    it->text = at;
  else
    row.cells.insert(it, {static_cast<std::uint32_t>(col), at});
}

// Expands the sparse row to one text per caption; columns without a cell become empty, and cells
// beyond the last caption are left out.
std::vector<std::string> ImportList::Texts(const ImportRow& row) const {
  std::vector<std::string> out(captions.size());
  for (const ImportRow::Cell& c : row.cells)
    if (c.col < out.size()) out[c.col] = texts[c.text];
  return out;
}

std::optional<ImportList> SheetToImportList(SheetTexts sheet) {
  // There must be a header, at least one row below it and at least two columns.
  if (sheet.rowCount < 2 || sheet.colCount < 2) return std::nullopt;
  ImportList list;
  list.captions.reserve(sheet.colCount);
  for (std::size_t c = 0; c < sheet.colCount; ++c) list.captions.push_back(sheet.At(c, 0));
  // The cells come by row, then column: a row whose first cell holds a text
  // starts with it. Each keeps its reference into the sheet's pool.
  const std::vector<SheetTexts::Cell>& cells = sheet.cells;
  // Each pass takes the run of cells i to end that share one row number, then continues from end.
  // Cells of one row must therefore be adjacent.
  for (std::size_t i = 0, end = 0; i < cells.size(); i = end) {
    end = i;
    while (end < cells.size() && cells[end].row == cells[i].row) ++end;
    // The header row is already in captions, and a row without a cell in column 0 is no list
    // entry.
    if (cells[i].row == 0 || cells[i].col != 0) continue;
    ImportRow& row = list.rows.emplace_back();
    row.cells.reserve(end - i);
    for (std::size_t k = i; k < end; ++k) row.cells.push_back({cells[k].col, cells[k].text});
  }
  // Moved last, because the captions above are still read from the sheet. The pool indices copied
  // into the rows stay valid as the pool moves whole.
  list.texts = std::move(sheet.texts);
  return list;
}

ImportOptions ImportOptions::None() { return {std::vector<bool>(GeneralImportFields().size(), false)}; }
ImportOptions ImportOptions::All() { return {std::vector<bool>(GeneralImportFields().size(), true)}; }

bool ImportOptions::Tick(const std::string& caption, bool on) {
  const auto fields = GeneralImportFields();
  // Options with another length are brought to one flag per import field, the added ones off, so
  // that ticked[i] below exists.
  if (ticked.size() != fields.size()) ticked.resize(fields.size(), false);
  // Without regard to case, as the sheet's captions are matched (lp1C, LP1C).
  const std::string upper = Upper(caption);
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (upper == Upper(fields[i]->caption)) {
      ticked[i] = on;
      return true;
    }
  return false;
}

// Compares the caption exactly, unlike Tick. Flags missing from a short vector count as not
// ticked.
bool ImportOptions::IsTicked(const std::string& caption) const {
  const auto fields = GeneralImportFields();
  for (std::size_t i = 0; i < fields.size() && i < ticked.size(); ++i)
    if (caption == fields[i]->caption) return ticked[i];
  return false;
}

// Returns -1 for a column that is not to be imported, 0 for the row's target and k + 1 for sheet
// column k. Importer::Row subtracts the 1 again. The first matching caption wins if captions
// repeat.
int GetLvColIndex(const std::string& caption, const ImportList& list, const ImportOptions& options) {
  if (list.captions.size() + 1 < 2) return -1;
  if (!options.IsTicked(caption)) return -1;
  const std::string upper = Upper(caption);
  const std::string traditional = ToTraditional(caption);
  if (Upper(kTargetCaption) == upper || traditional == kTargetCaption) return 0;
  for (std::size_t k = 0; k < list.captions.size(); ++k)
    if (Upper(list.captions[k]) == upper || list.captions[k] == traditional) return static_cast<int>(k) + 1;
  return -1;
}

// The lowest id whose name equals the text or its simplified form. Ids from kNoSpecialSkill on are
// not searched, since that value itself means no skill.
unsigned GetSEffectEx(const std::string& text, const NameSources& names) {
  if (text.empty()) return kNoSpecialSkill;
  const std::string simplified = ToSimplified(text);
  const std::size_t n = std::min<std::size_t>(names.SEffects.size(), kNoSpecialSkill);
  for (std::size_t id = 0; id < n; ++id)
    if (names.SEffects[id].Name == text || names.SEffects[id].Name == simplified) return static_cast<unsigned>(id);
  return kNoSpecialSkill;
}

namespace {

// Name look-ups, built once per import: the first index of each text, letter
// case ignored where the rule says so.
class FirstIndex {
 public:
  FirstIndex() = default;
  FirstIndex(const std::vector<std::string>& texts, bool foldCase) : fold_(foldCase) {
    // emplace leaves an existing key alone, so a repeated name keeps its lowest index.
    for (std::size_t i = 0; i < texts.size(); ++i) map_.emplace(Key(texts[i]), static_cast<int>(i));
  }
  [[nodiscard]] int Find(const std::string& text) const {
    const auto it = map_.find(Key(text));
    return it == map_.end() ? -1 : it->second;
  }

 private:
  [[nodiscard]] std::string Key(const std::string& s) const { return fold_ ? Upper(s) : s; }
  std::unordered_map<std::string, int> map_;
  bool fold_ = false;
};

struct Resolvers {
  FirstIndex generals;
  FirstIndex cities;
  std::unordered_map<std::string, unsigned> skills;
  std::array<std::string, kArmLvCount> aptitudeHalf;

  // The conversions and maps are prepared here so that each cell costs a look-up instead of a scan
  // over the name tables.
  Resolvers(const std::vector<std::string>& fullNames, const NameSources& names)
      : generals(fullNames, true), cities(names.CityNames, true) {
    const std::size_t n = std::min<std::size_t>(names.SEffects.size(), kNoSpecialSkill);
    for (std::size_t id = 0; id < n; ++id) skills.emplace(names.SEffects[id].Name, static_cast<unsigned>(id));
    for (std::size_t k = 0; k < kArmLvCount; ++k) aptitudeHalf[k] = ToHalfWidth(names.ArmLvNames[k]);
  }

  // General reference: the text, else its simplified form; blank or none 65535.
  [[nodiscard]] unsigned General(const std::string& text) const {
    if (IsBlank(text)) return kNoGeneral;
    int i = generals.Find(text);
    // The simplified form is tried only after the text as typed has failed, so an exact name wins
    // over a converted one.
    if (i < 0) i = generals.Find(ToSimplified(text));
    return i < 0 ? kNoGeneral : static_cast<unsigned>(i);
  }
  [[nodiscard]] unsigned City(const std::string& text) const {
    if (IsBlank(text)) return kNoBase;
    int i = cities.Find(text);
    if (i < 0) i = cities.Find(ToSimplified(text));
    return i < 0 ? kNoBase : static_cast<unsigned>(i);
  }
  // GetSEffectEx with a prepared table: the lowest id named by the text or its simplified form.
  [[nodiscard]] unsigned Skill(const std::string& text) const {
    if (text.empty()) return kNoSpecialSkill;
    unsigned id = kNoSpecialSkill;
    if (auto it = skills.find(text); it != skills.end()) id = it->second;
    // Both forms are looked up and the smaller id taken, to agree with GetSEffectEx, which scans
    // upward by id: if the text names 40 and its simplified form 12, the result is 12.
    if (auto it = skills.find(ToSimplified(text)); it != skills.end()) id = std::min(id, it->second);
    return id;
  }
  // The first pass matches text already in half width and saves the conversion; the second
  // converts the text and compares again.
  [[nodiscard]] unsigned Aptitude(const std::string& text) const {
    for (std::size_t k = 0; k < kArmLvCount; ++k)
      if (aptitudeHalf[k] == text) return static_cast<unsigned>(k);
    const std::string half = ToHalfWidth(text);
    for (std::size_t k = 0; k < kArmLvCount; ++k)
      if (aptitudeHalf[k] == half) return static_cast<unsigned>(k);
    return kNoIndex;
  }
};

// An exact match anywhere in the table goes before a match of the traditional form. Blank and
// unknown texts both give kNoIndex.
unsigned TableIndex(const std::string& text, std::span<const char* const> table) {
  if (IsBlank(text)) return kNoIndex;
  for (std::size_t k = 0; k < table.size(); ++k)
    if (text == table[k]) return static_cast<unsigned>(k);
  const std::string traditional = ToTraditional(text);
  for (std::size_t k = 0; k < table.size(); ++k)
    if (traditional == table[k]) return static_cast<unsigned>(k);
  return kNoIndex;
}

void Store(std::uint8_t* rec, const GenField& f, std::int64_t value) {
  const auto u = static_cast<std::uint64_t>(value);  // keeps the low bits
  // Written low byte first: 300 in a two-byte field becomes 2C 01, and -1 becomes FF FF. Values
  // too large for the field lose their high bits.
  for (unsigned k = 0; k < f.width; ++k) rec[f.offset + k] = static_cast<std::uint8_t>(u >> (8 * k));
}

// The import options in the order they are applied: the sheet's, except that
// "舌战话题" (the whole byte b2) comes before "特技" (two bits of b2).
struct Option {
  const GenField* field;
  int column;  // list column, -1 when not imported
};

// The skill field is held back and added straight after "舌战话题". This needs the skill to come
// before that caption in GeneralImportFields; otherwise it would not reach the result.
std::vector<Option> ImportColumns(const ImportList& list, const ImportOptions& options) {
  std::vector<Option> out;
  const GenField* skill = nullptr;
  for (const GenField* f : GeneralImportFields()) {
    if (f->kind == GenFieldKind::kSkill) {
      skill = f;
      continue;
    }
    out.push_back({f, GetLvColIndex(f->caption, list, options)});
    if (std::string_view(f->caption) == "舌战话题" && skill)
      out.push_back({skill, GetLvColIndex(skill->caption, list, options)});
  }
  return out;
}

template <class G>
class Importer {
 public:
  // Members are initialised in the order they are declared: FullNames reads target_ and names_,
  // and resolve_ reads fullNames_. Keep that order when fields are added.
  Importer(const ImportTarget<G>& target, const NameSources& names, ImportResult& result)
      : target_(target), names_(names), result_(result), fullNames_(FullNames()), resolve_(fullNames_, names) {}

  void Row(const ImportList& list, const ImportRow& row, const std::vector<Option>& options, int id) {
    // The id is not checked here; Import has already limited it to the records of the target.
    G& g = target_.gens[static_cast<std::size_t>(id)];
    auto* rec = reinterpret_cast<std::uint8_t*>(&g);
    // Read before "舌战话题" rewrites b2, which holds its high bits.
    storedSkill_ = SpecialSkillOf(g);
    for (const Option& o : options) {
      if (o.column < 0) continue;
      // Column 0 is the target id typed in the list, not a sheet cell, so sheet column 0 arrives
      // as 1.
      const std::string& text = o.column == 0 ? row.target : list.Text(row, static_cast<std::size_t>(o.column) - 1);
      Field(g, rec, *o.field, text, id);
    }
  }

 private:
  std::vector<std::string> FullNames() const {
    std::vector<std::string> full;
    full.reserve(target_.gens.size());
    for (const G& g : target_.gens) full.push_back(GeneralFullName(g, names_.cp));
    return full;
  }

  // A name shown for the stored code keeps that code: names repeat in some
  // tables (the special skills 100 to 114 are all "保留"), and the look-up
  // of a name takes the first. Only a changed name is looked up.
  [[nodiscard]] bool ShowsStored(const GenField& f, const std::string& text, std::int64_t v) const {
    if (v < 0) return false;
    const auto i = static_cast<std::size_t>(v);
    if (f.kind == GenFieldKind::kRankSkill || f.kind == GenFieldKind::kSkill) {
      // Ids from 1023 on show as an empty cell.
      const std::string& shown =
          i < kNoSpecialSkill && i < names_.SEffects.size() ? names_.SEffects[i].Name : std::string();
      // Skills are compared before the blank test below, because an empty cell is a valid display
      // for an id without a name. The simplified comparison is skipped for empty text.
      return shown == text || (!text.empty() && shown == ToSimplified(text));
    }
    // This must precede the blank test: for a reference to no general or city the empty cell is
    // exactly what was exported.
    if (ShowsStoredWithoutName(f, text, i)) return true;
    if (IsBlank(text)) return false;
    switch (f.kind) {
      case GenFieldKind::kTable:
        return i < f.table.size() && (text == f.table[i] || ToTraditional(text) == f.table[i]);
      case GenFieldKind::kAptitude:
        return i < kArmLvCount && ToHalfWidth(text) == resolve_.aptitudeHalf[i];
      case GenFieldKind::kGeneral:
        return ShowsGeneral(text, i);
      case GenFieldKind::kCity:
        return i < names_.CityNames.size() &&
               (Upper(text) == Upper(names_.CityNames[i]) || Upper(ToSimplified(text)) == Upper(names_.CityNames[i]));
      case GenFieldKind::kCorps:
        // The stored code is a corps, but the cell shows its leader, so the text is compared with
        // the name of that leader.
        return !target_.corpsLeaders.empty() && i < target_.corpsLeaders.size() && i < kCorpsCount &&
               ShowsGeneral(text, target_.corpsLeaders[i]);
      default:
        return false;
    }
  }

  // What the export writes for a stored value that has no name: a bare
  // number for a code outside its table, an empty cell for a reference to no
  // general or corps (255 and 65535 stand for none). Such a cell left as it
  // was keeps the stored value as well: a byte like 舌战话题 that also holds
  // the special skill's high bits would otherwise come back as 255.
  [[nodiscard]] bool ShowsStoredWithoutName(const GenField& f, const std::string& text, std::size_t i) const {
    const auto bare = [&] { return text == std::to_string(i); };
    switch (f.kind) {
      case GenFieldKind::kTable:
        // With a table of 10 names, a stored 12 is shown as "12" and that text keeps it; a stored
        // 5 has a name and is not matched here.
        return i >= f.table.size() && bare();
      case GenFieldKind::kAptitude:
        return i >= kArmLvCount && bare();
      case GenFieldKind::kCity:
        if (i < names_.CityNames.size()) return false;
        // Mirrors CityName in the exporter; the two must treat 255, 65535 and other unnamed ids
        // alike.
        return i == 255 || i == 65535 ? IsBlank(text) : bare();
      case GenFieldKind::kGeneral:
        return IsBlank(text) && GeneralShownBlank(i);
      case GenFieldKind::kCorps:
        if (target_.corpsLeaders.empty()) return bare();  // the new-general file shows the number
        if (!IsBlank(text)) return false;
        // The exporter leaves the cell blank for such a corps number, so a blank cell keeps it.
        if (i >= target_.corpsLeaders.size() || i >= kCorpsCount) return true;
        return GeneralShownBlank(target_.corpsLeaders[i]);
      default:
        return false;
    }
  }

  // A general the export names with an empty cell: none, or past the last.
  [[nodiscard]] bool GeneralShownBlank(std::size_t id) const {
    // The same limits as GeneralName in the exporter. A negative lastIndex is raised to 0 before
    // the cast, where it would otherwise turn into a huge unsigned bound.
    return id >= fullNames_.size() || id > static_cast<std::size_t>(std::max(target_.lastIndex, 0)) ||
           fullNames_[id].empty();
  }

  [[nodiscard]] bool ShowsGeneral(const std::string& text, std::size_t id) const {
    if (id >= fullNames_.size() || id > static_cast<std::size_t>(std::max(target_.lastIndex, 0))) return false;
    const std::string name = Upper(fullNames_[id]);
    return Upper(text) == name || Upper(ToSimplified(text)) == name;
  }

  // Reads low byte first, the reverse of Store, and without a sign, since the result is used as a
  // code or table index.
  static std::int64_t Load(const std::uint8_t* rec, const GenField& f) {
    std::uint64_t u = 0;
    for (unsigned k = 0; k < f.width; ++k) u |= static_cast<std::uint64_t>(rec[f.offset + k]) << (8 * k);
    return static_cast<std::int64_t>(u);
  }

  // Unchanged coded cells are settled first; the switch then handles changed ones and the kinds
  // that ShowsStored does not judge, such as numbers and names.
  void Field(G& g, std::uint8_t* rec, const GenField& f, const std::string& text, int id) {
    // The skill is compared with the copy taken before the row began, because by now "舌战话题" may
    // have replaced its high bits in the record.
    if (f.kind == GenFieldKind::kSkill ? ShowsStored(f, text, storedSkill_) : ShowsStored(f, text, Load(rec, f))) {
      if (f.kind == GenFieldKind::kSkill) {
        // Written back even when unchanged, to restore the bits that "舌战话题" may have overwritten.
        SetSpecialSkill(g, storedSkill_);
        // Only saves report skill ids, and the unchanged ones are listed as well.
        if constexpr (std::is_same_v<G, TLq7GeneralSave>) result_.skillIds.emplace_back(id, storedSkill_);
      }
      return;
    }
    switch (f.kind) {
      case GenFieldKind::kIndex:
      // Neither is written back: the index is the record's position, and the full name is built
      // from the record's other fields.
      case GenFieldKind::kFullName:
        return;
      case GenFieldKind::kName:
        return Name(rec, f, text);
      case GenFieldKind::kNumber:
        return Number(rec, f, text, f.numberDefault);
      case GenFieldKind::kPersonality: {
        const auto v = ParseSheetInteger(text);
        // A blank cell does not parse and so stores 255 too, whereas kNumber keeps the field on a
        // blank.
        return Store(rec, f, v ? *v : 255);
      }
      case GenFieldKind::kTable:
        return Store(rec, f, TableIndex(text, f.table));
      case GenFieldKind::kAptitude:
        return Store(rec, f, resolve_.Aptitude(text));
      case GenFieldKind::kGeneral:
        return Store(rec, f, resolve_.General(text));
      case GenFieldKind::kCity:
        return Store(rec, f, resolve_.City(text));
      case GenFieldKind::kRankSkill:
        return Store(rec, f, resolve_.Skill(text));
      case GenFieldKind::kSkill: {
        const unsigned skill = resolve_.Skill(text);
        SetSpecialSkill(g, skill);
        if constexpr (std::is_same_v<G, TLq7GeneralSave>) result_.skillIds.emplace_back(id, skill);
        return;
      }
      case GenFieldKind::kCorps:
        // Without a leader table the cell holds the raw number; otherwise it holds a leader's name
        // that must be turned back into a corps.
        if (target_.corpsLeaders.empty()) return Number(rec, f, text, kNoIndex);
        return Store(rec, f, Corps(text));
    }
  }

  // The number rule: blank keeps the field; a text that is no integer gives the default.
  static void Number(std::uint8_t* rec, const GenField& f, const std::string& text, std::int64_t def) {
    if (IsBlank(text)) return;
    const auto v = ParseSheetInteger(text);
    Store(rec, f, v ? *v : def);
  }

  // A name shown unchanged keeps its bytes; an edited one keeps the bytes of
  // the characters left alone and is cut in whole characters to its 4 bytes.
  void Name(std::uint8_t* rec, const GenField& f, const std::string& text) {
    const ByteView field(rec + f.offset, f.width);
    // Decoded with the same arguments as in the export, so an untouched cell compares equal and
    // nothing is written.
    if (DecodeGameField(field, f.width - 1u, names_.cp) == text) return;
    // The original name ends at the first zero byte, or fills the field if there is none; bytes
    // behind the zero are not offered for reuse.
    std::size_t stored = 0;
    while (stored < f.width && field[stored] != 0) ++stored;
    const ByteView original = field.first(stored);
    // A field of w bytes holds at most w characters: a cell far longer (a
    // sheet allows 32,767 characters) is cut before it is converted. Cut to
    // more than twice the field, it still tells whether the name was cut.
    const std::string_view kept = FirstCodePoints(text, 2 * std::size_t{f.width} + 1);
    const Bytes whole = EncodeGameName(kept, original, kept.size() * 2 + 8, names_.cp);
    // The same text is encoded twice, once with ample room and once limited to the field; a longer
    // first result means characters were lost. For a 4-byte field at most 9 characters are
    // encoded, with room for twice the kept text's size plus 8 bytes.
    const Bytes bytes = EncodeGameName(kept, original, f.width, names_.cp);
    if (whole.size() > bytes.size()) ++result_.namesCut;
    // Clearing the field first keeps the tail of a longer old name from showing behind a shorter
    // new one.
    std::memset(rec + f.offset, 0, f.width);
    std::copy(bytes.begin(), bytes.end(), rec + f.offset);  // an empty name copies nothing
    rec[f.offset + f.width] = 0;  // the terminator after the field
  }

  // Finds the leader's id first, then the lowest corps led by it. With leaders 7, 3, 3 the general
  // 3 gives corps 1. An unknown name, or a general who leads no corps, gives kNoIndex.
  unsigned Corps(const std::string& text) const {
    const unsigned leader = resolve_.General(text);
    if (leader == kNoGeneral) return kNoIndex;
    for (std::size_t k = 0; k < target_.corpsLeaders.size() && k < kCorpsCount; ++k)
      if (target_.corpsLeaders[k] == leader) return static_cast<unsigned>(k);
    return kNoIndex;
  }

  const ImportTarget<G>& target_;
  const NameSources& names_;
  ImportResult& result_;
  std::vector<std::string> fullNames_;
  Resolvers resolve_;
  // Set at the start of each Row and valid for that row alone.
  unsigned storedSkill_ = kNoSpecialSkill;
};

template <class G>
ImportResult Import(ImportList& list, const ImportOptions& options, const ImportTarget<G>& target,
                    const NameSources& names, std::span<const int> order) {
  const std::vector<int> rows = ListOrder(list, order);
  // Every target is read before any record changes, so a bad one stops the
  // import with the file as it was.
  std::vector<std::int64_t> ids(list.rows.size(), kNoGeneral);
  for (std::size_t p = 0; p < rows.size(); ++p) {
    const ImportRow& row = list.rows[static_cast<std::size_t>(rows[p])];
    // A row without a target is no error at this stage; its id stays kNoGeneral.
    if (row.target.empty()) continue;
    // Parsed before the tick is looked at, so a target that is not an integer stops the import
    // even on an unticked row.
    const auto v = ParseSheetInteger(row.target);
    if (!v)
      throw ExchangeError(RowName(list, p, row) + "的剧本武将编号“" + row.target +
                          "”不是整数，没有导入任何数据。请先更正或清除该编号。");
    if (row.ticked) ids[static_cast<std::size_t>(rows[p])] = *v;
  }

  ImportResult result;
  const std::vector<Option> columns = ImportColumns(list, options);
  // Built before the loop, so a name changed by one row is not known to later rows of the same
  // import: references are still resolved by the old names.
  Importer<G> importer(target, names, result);
  // The smaller of the stated last index and the real one. With no records it is -1, and no id can
  // pass the test below.
  const int last = std::min<int>(target.lastIndex, static_cast<int>(target.gens.size()) - 1);
  for (int r : rows) {
    ImportRow& row = list.rows[static_cast<std::size_t>(r)];
    const std::int64_t id = ids[static_cast<std::size_t>(r)];
    if (id < 0 || id > last) {
      // Unticked rows are passed over silently; a ticked one is marked in the list and counted,
      // and the import goes on with the next row.
      if (row.ticked) {
        row.target += kInvalidTargetMark;
        ++result.invalidTargets;
      }
      continue;
    }
    // If two rows share a target, both are written in processing order, and the later row's
    // changes prevail.
    importer.Row(list, row, columns, static_cast<int>(id));
    ++result.imported;
  }
  return result;
}

template <class Corps>
std::vector<std::uint16_t> Leaders(std::span<const Corps> corps) {
  // One entry per corps record in table order, so the position in the result is the corps number
  // that Importer::Corps returns.
  std::vector<std::uint16_t> out;
  for (const Corps& c : corps) {
    // Copied out of the packed record before push_back takes a reference.
    if constexpr (std::is_same_v<Corps, TLq7CorpsSave>) {
      const std::uint16_t leader = c.Corps.Leader;
      out.push_back(leader);
    } else {
      const std::uint16_t leader = c.Leader;
      out.push_back(leader);
    }
  }
  return out;
}

}  // namespace

ImportResult GetLstToSec(ImportList& list, const ImportOptions& options, const ImportTarget<TLq7General>& target,
                         const NameSources& names, std::span<const int> order) {
  return Import(list, options, target, names, order);
}
ImportResult GetLstToSec(ImportList& list, const ImportOptions& options,
                         const ImportTarget<TLq7GeneralSave>& target, const NameSources& names,
                         std::span<const int> order) {
  return Import(list, options, target, names, order);
}
ImportResult GetLstToSec(ImportList& list, const ImportOptions& options, const ImportTarget<TLq7E_General>& target,
                         const NameSources& names, std::span<const int> order) {
  return Import(list, options, target, names, order);
}

// Each case pairs the record array with its last index and a copy of the corps leaders. The
// new-general file passes an empty leader list, which switches the corps column to plain numbers.
ImportResult ImportGenerals(ImportList& list, const ImportOptions& options, DataModel& m, const NameSources& names,
                            std::span<const int> order) {
  switch (m.SecMode) {
    case kModeScenario:
      return GetLstToSec(list, options,
                         ImportTarget<TLq7General>{m.Lq7General, kScenarioGenerals - 1,
                                                   Leaders(std::span<const TLq7Corps>(m.Lq7Corps))},
                         names, order);
    case kModeSave:
      return GetLstToSec(list, options,
                         ImportTarget<TLq7GeneralSave>{m.Lq7GeneralSave, kSaveGenerals - 1,
                                                       Leaders(std::span<const TLq7CorpsSave>(m.Lq7CorpsSave))},
                         names, order);
    case kModeNewGeneral:
      return GetLstToSec(list, options, ImportTarget<TLq7E_General>{m.Lq7E_GeneralArr, kNewGenerals - 1, {}}, names,
                         order);
    default:
      throw ExchangeError("只有剧本、存档和新武将文件可以导入武将。");
  }
}

// The count lines appear only when above zero. Skill ids are listed as general=skill, for example
// 12=30，15=8, and are filled only by an import into a save.
std::string ImportSummary(const ImportResult& r) {
  std::string s = "导入完成！";
  if (r.invalidTargets > 0)
    s += "\n" + std::to_string(r.invalidTargets) + "行的剧本武将编号超出范围，没有导入，已标记“-无效编号”。";
  if (r.namesCut > 0) s += "\n" + std::to_string(r.namesCut) + "个名字超过4个字节，已截短。";
  if (!r.skillIds.empty()) {
    s += "\n特技编号：";
    for (std::size_t i = 0; i < r.skillIds.size(); ++i) {
      if (i) s += "，";
      s += std::to_string(r.skillIds[i].first) + "=" + std::to_string(r.skillIds[i].second);
    }
  }
  return s;
}

// ---- target filling ----

void FillSequence(ImportList& list, std::int64_t start, std::span<const int> order) {
  const std::vector<int> rows = ListOrder(list, order);
  // Computed for all chosen rows before a target is changed, so a bad id leaves the list as it
  // was.
  std::vector<std::int64_t> ids(list.rows.size());
  for (std::size_t p = 0; p < rows.size(); ++p) {
    const ImportRow& row = list.rows[static_cast<std::size_t>(rows[p])];
    const std::string& cell = list.Text(row, 0);
    const auto v = ParseSheetInteger(cell);
    if (!v) throw ExchangeError(RowName(list, p, row) + "的编号“" + cell + "”不是整数，没有填充任何编号。");
    // The start is an offset added to the row's own id, not a running count: with start 100, ids
    // 0, 1 and 5 become 100, 101 and 105.
    ids[static_cast<std::size_t>(rows[p])] = start + *v;
  }
  for (int r : rows) list.rows[static_cast<std::size_t>(r)].target = std::to_string(ids[static_cast<std::size_t>(r)]);
}

// Numbers rows by their place in the selection. Invalid indices use up no number: the selection 3,
// -1, 1 with start 50 gives row 3 the target 50 and row 1 the target 51.
void FillSelected(ImportList& list, std::span<const int> selectedInListOrder, std::int64_t start) {
  for (int r : selectedInListOrder)
    if (r >= 0 && static_cast<std::size_t>(r) < list.rows.size())
      list.rows[static_cast<std::size_t>(r)].target = std::to_string(start++);
}

// Copies the first column as text without checking it; a value that is no integer is refused later
// by Import.
void SameAsListIds(ImportList& list) {
  for (ImportRow& row : list.rows) row.target = list.Text(row, 0);
}

// Finds the id column by its caption, in either script, wherever it stands. Returns false and
// keeps the existing targets if the list has no such caption; otherwise a row without a cell there
// gets an empty target.
bool SameAsIdColumn(ImportList& list) {
  const std::string traditional = ToTraditional(kIdCaption);
  std::size_t k = 0;
  while (k < list.captions.size() && list.captions[k] != kIdCaption && list.captions[k] != traditional) ++k;
  if (k == list.captions.size()) return false;
  for (ImportRow& row : list.rows) row.target = list.Text(row, k);
  return true;
}

void ClearTargets(ImportList& list) {
  for (ImportRow& row : list.rows) row.target.clear();
}

}  // namespace corvane

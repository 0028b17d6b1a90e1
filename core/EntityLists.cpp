/*
 * Turns the record arrays of the open file into rows of display strings. A list pairs a row
 * builder with a table function that loops over it, and the single-row functions call the same
 * builder, so a refreshed row has the same cells as in the full list. Rows of generals and items
 * refer to other records by number, so the full names are decoded before the first row is built.
 * ListByName picks the table function from the list's name and the file's mode. Building a whole
 * general table also replaces names.GenFullNameList; the other functions here leave the name
 * sources unchanged.
 */
#include "core/EntityLists.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/GeneralFunctions.h"
#include "core/ListLookups.h"
#include "core/NameTables.h"
#include "core/RecordFunctions.h"

namespace corvane {

namespace {

// Taking a long long lets one function serve fields of different widths, and a byte prints as its
// number: 65 gives "65", not "A".
std::string Num(long long v) { return std::to_string(v); }

ListColumn Text(const char* caption) { return {caption, kColText}; }
ListColumn Number(const char* caption) { return {caption, kColNumber}; }

// ---- generals ----

// General numbers name a general of the same file: its full name when the
// number is within the array, nothing otherwise.
struct GeneralNames {
  std::vector<std::string> full;  // one per general of the file
  // With the 850 generals of a scenario, 849 is the last number that gives a name; 850 and 65535
  // both give an empty string, so callers need no test of their own.
  [[nodiscard]] std::string Of(unsigned index) const { return index < full.size() ? full[index] : std::string(); }
};

// Names are decoded in one pass, in array order, so that position equals general number. A row may
// need the name of a general further down the array, which is why this runs before any row is
// built.
template <class G>
GeneralNames FullNames(std::span<const G> gens, const CodePages& cp) {
  GeneralNames n;
  n.full.reserve(gens.size());
  for (const G& g : gens) n.full.push_back(GeneralFullName(g, cp));
  return n;
}

// The force and corps tables a general's corps number leads to.
struct CorpsView {
  // Both spans only point at the records. For a save they refer to converted copies held by the
  // caller, and those must outlive the view.
  std::span<const TLq7Corps> corps;
  std::span<const TLq7Power> forces;
};

// Both branches add exactly three cells, because a missing skill must not shift the columns after
// it. The id has to pass two limits, the length of the loaded table and 1022, so 1022 can still be
// shown and 1023 cannot.
template <class G>
void AppendSkill(std::vector<std::string>& cells, const G& g, const NameSources& names) {
  const unsigned id = SpecialSkillOf(g);
  if (id < names.SEffects.size() && id <= 1022) {
    const TSEffectData& s = names.SEffects[id];
    cells.insert(cells.end(), {s.Name, s.SEffectZH, s.Text});
  } else {
    cells.insert(cells.end(), {"", "", ""});
  }
}

// Columns 1.. of a general row; `corps` is empty for the new-general file,
// whose rows show the raw corps number and no force.
template <class G>
std::vector<std::string> GeneralCells(const G& g, const std::string& fullName, const GeneralNames& gens,
                                      const std::optional<CorpsView>& corps, const NameSources& names) {
  const CodePages& cp = names.cp;
  std::vector<std::string> c;
  // The visible columns after the number take 37 cells; the 38th place is for the hidden value
  // that GeneralRowOf adds to new-general rows.
  c.reserve(38);
  c.push_back(fullName);
  c.push_back(DecodeGameField(g.WordName, 3, cp));
  if (corps) {
    // Two chains start at the corps number: corps to leader to name, and corps to force to ruler
    // to name. Each number is checked before it is used as an index, and a broken link leaves its
    // cell empty. A corps with a valid leader but no valid force therefore still shows its
    // commander.
    std::string force, commander;
    if (g.CorpsID < kCorpsCount && g.CorpsID < corps->corps.size()) {
      const TLq7Corps& k = corps->corps[g.CorpsID];
      commander = gens.Of(k.Leader);
      if (k.PowID < kForceCount && k.PowID < corps->forces.size()) force = gens.Of(corps->forces[k.PowID].Ruler);
    }
    c.push_back(force);
    c.push_back(commander);
  } else {
    // The empty force cell keeps the later columns in place. The corps cell shows the stored
    // number, or nothing for kNoIndex.
    c.push_back("");
    c.push_back(g.CorpsID == kNoIndex ? "" : Num(g.CorpsID));
  }
  c.push_back(BaseName(g.TheCity, names));
  c.push_back(BaseName(g.LocalCity, names));
  c.push_back(TableName(g.b1, kStatusNames));
  c.push_back(Num(g.Loyal));
  c.push_back(Num(g.Merit));
  // The five abilities are read as one run of bytes starting at GovernV, so this depends on the
  // record keeping them adjacent and in column order. The total needs an int: 70, 80, 90, 60 and
  // 50 already make 350, more than a byte holds.
  const std::uint8_t* ability = &g.GovernV;
  int sum = 0;
  for (int k = 0; k < 5; ++k) {
    c.push_back(Num(ability[k]));
    sum += ability[k];
  }
  c.push_back(Num(sum));
  // The same kind of run: six adjacent bytes from Suitable1, in the order of the six troop
  // columns.
  const std::uint8_t* aptitude = &g.Suitable1;
  for (int k = 0; k < 6; ++k) c.push_back(TableName(aptitude[k], names.ArmLvNames));
  c.push_back(Num(g.b5));
  c.push_back(Num(g.CG));
  c.push_back(TableName(g.Sex, kSexNames));
  c.push_back(Num(g.Personality));
  AppendSkill(c, g, names);
  for (std::uint16_t rank : {g.lpGJ1, g.lpGJ2, g.lpGJ3, g.lpGJ4, g.lpGJ5, g.lpGJ6})
    c.push_back(SpecialSkillName(rank, names));
  c.push_back(Num(g.Debut));
  c.push_back(Num(g.Birth));
  c.push_back(Num(g.Die));
  return c;
}

// The index is not checked, so i must be below gens.size(). The names in `full` must come from the
// same array, since the row's own name is looked up by i as well.
template <class G>
ListRow GeneralRowOf(std::span<const G> gens, std::size_t i, const GeneralNames& full,
                     const std::optional<CorpsView>& corps, const NameSources& names) {
  ListRow row{Num(static_cast<long long>(i)), GeneralCells(gens[i], full.Of(static_cast<unsigned>(i)), full, corps, names)};
  // A new-general row carries its special-skill id as a hidden value.
  if (!corps) row.subItems.push_back(Num(SpecialSkillOf(gens[i])));
  return row;
}

// An empty `corps` is what marks the new-general file for the row builder. The name list is
// replaced as a whole at the end, so its positions match the rows just built; GeneralRow does not
// touch it.
template <class G>
ListTable GeneralTable(std::span<const G> gens, const std::optional<CorpsView>& corps, NameSources& names) {
  const GeneralNames full = FullNames(gens, names.cp);
  ListTable t{GeneralColumns(), {}};
  t.rows.reserve(gens.size());
  for (std::size_t i = 0; i < gens.size(); ++i) t.rows.push_back(GeneralRowOf(gens, i, full, corps, names));
  names.GenFullNameList = full.full;
  return t;
}

// ---- items ----

// `holder` names the holding general; empty for the new-general file, whose
// rows show the raw number.
ListRow ItemRowOf(const TLq7Items& it, int index, const GeneralNames* holder, const NameSources& names) {
  // The 16 cells pushed below match ItemColumns without its number column, in the same order; a
  // cell added here needs a caption at the same place there.
  std::vector<std::string> c;
  c.reserve(16);
  c.push_back(DecodeGameField(it.ItemName, 11, names.cp));
  c.push_back(TableName(it.aType, kItemTypeNames));
  c.push_back(Num(it.Price));
  // With a holder table, a number outside it gives an empty cell; without one, the number itself
  // is shown whatever its value.
  c.push_back(holder ? holder->Of(it.HoldGeneral) : Num(it.HoldGeneral));
  c.push_back(BaseName(it.LocalCity, names));
  c.push_back(TableName(it.ItemState, kItemStateNames));
  c.push_back(Num(it.CG));
  c.push_back(Num(it.lp0F));
  c.push_back(Num(it.lp10));
  c.push_back(SpecialSkillName(it.lp2B, names));
  for (std::uint8_t v : {it.lp2D, it.lp2E, it.lp2F, it.lp30, it.lp31, it.lp32}) c.push_back(Num(v));
  return {Num(index), std::move(c)};
}

// `item` maps an element to the TLq7Items inside it, so one loop serves the three item arrays
// although their element types differ.
template <class I, class Get>
ListTable ItemTable(std::span<const I> items, Get item, const GeneralNames* holder, const NameSources& names) {
  ListTable t{ItemColumns(), {}};
  t.rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    t.rows.push_back(ItemRowOf(item(items[i]), static_cast<int>(i), holder, names));
  return t;
}

// The two mappings for ItemTable: Plain hands the record through, OfNew reaches the item record
// nested in a new-item entry.
const TLq7Items& Plain(const TLq7Items& it) { return it; }
const TLq7Items& OfNew(const TLq7E_Items& it) { return it.Item; }

// ---- global scenario ----

// A text inside a table entry: from its position up to the first NUL of the entry.
std::string EntryText(std::span<const std::uint8_t> entry, std::size_t at, const CodePages& cp) {
  // This test must come before subspan, which is undefined for a position beyond the end. If no
  // NUL follows, the text runs to the end of the entry: in a 20-byte entry with `at` 8 and the
  // first NUL at 12, bytes 8 to 11 are decoded.
  if (at >= entry.size()) return {};
  const auto rest = entry.subspan(at);
  const auto end = std::find(rest.begin(), rest.end(), 0);
  return DecodeGameText(rest.first(static_cast<std::size_t>(end - rest.begin())), cp);
}

// The row function is the one that also refreshes single rows. It receives 0 to count - 1
// unchecked, so count must not exceed the array that function reads.
ListTable NamedTable(std::vector<ListColumn> columns, int count, ListRow (*row)(const TLq7_ScenarioInfo&, const CodePages&, int),
                     const TLq7_ScenarioInfo& s, const CodePages& cp) {
  ListTable t{std::move(columns), {}};
  t.rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) t.rows.push_back(row(s, cp, i));
  return t;
}

// The index is used unchecked. CityInfoRow tests for 11 or less first, and StateInfoRow passes its
// own row index.
std::string StateName(const TLq7_ScenarioInfo& s, unsigned i, const CodePages& cp) {
  return DecodeGameField(s.Lq7S_StateInfo[i].Name, 3, cp);
}

}  // namespace

// ---- display rules ----

std::string BaseName(std::uint32_t value, const NameSources& names) {
  // Building and selection rows pass their own row number here, so CityNames is indexed by the
  // same numbers that the city fields of generals and items hold.
  return GetListName(names.CityNames, {}, value);
}

// An id without an entry gives an empty cell, not its number. The limit of 1022 holds even when
// the loaded table is longer.
std::string SpecialSkillName(unsigned id, const NameSources& names) {
  if (id > 1022 || id >= names.SEffects.size()) return {};
  return names.SEffects[id].Name;
}

// ---- generals ----

std::vector<ListColumn> GeneralColumns() {
  // The captions must stay in the order in which GeneralCells pushes its cells, with the row
  // number in front. Nothing checks this, so a column moved on one side only would show values
  // under the wrong heading.
  return {Number("编号"), Text("姓名"),   Text("字"),     Text("势力"),   Text("军团"),    Text("所属"),
          Text("所在"),   Text("身份"),   Number("忠诚"), Number("功绩"), Number("统率"),  Number("武力"),
          Number("智力"), Number("政治"), Number("魅力"), Number("五围合"), Text("枪兵"),  Text("戟兵"),
          Text("弩兵"),   Text("骑兵"),   Text("兵器"),   Text("水军"),   Text("强势ID"),  Number("头像"),
          Text("性别"),   Number("相性"), Text("特技"),   Text("特技组合"), Text("特技说明"), Text("功阶1"),
          Text("功阶2"),  Text("功阶3"),  Text("功阶4"),  Text("功阶5"),  Text("功阶6"),   Number("登场年"),
          Number("出生年"), Number("死亡年")};
}

ListTable GenToLst(const DataModel& m, NameSources& names) {
  return GeneralTable<TLq7General>(m.Lq7General, CorpsView{m.Lq7Corps, m.Lq7Power}, names);
}

ListTable GenSaveToLst(const DataModel& m, NameSources& names) {
  // The save's corps and forces are converted to scenario records so that both modes share one row
  // builder. The locals keep the records alive while CorpsView points at them.
  const auto corps = SaveCorpsAsScenario(m);
  const auto forces = SaveForcesAsScenario(m);
  return GeneralTable<TLq7GeneralSave>(m.Lq7GeneralSave, CorpsView{corps, forces}, names);
}

ListTable GenEditToLst(const DataModel& m, NameSources& names) {
  return GeneralTable<TLq7E_General>(m.Lq7E_GeneralArr, std::nullopt, names);
}

// One row still needs the names of the whole file, because its ruler or leader can be any general
// in it. The index must lie within the array of the given mode: 850 generals for a scenario, 1000
// for a save, 150 otherwise. Any mode besides the first two is handled as the new-general file.
ListRow GeneralRow(const DataModel& m, const NameSources& names, int mode, int index) {
  const auto i = static_cast<std::size_t>(index);
  switch (mode) {
    case kModeScenario: {
      const std::span<const TLq7General> gens(m.Lq7General);
      return GeneralRowOf(gens, i, FullNames(gens, names.cp), CorpsView{m.Lq7Corps, m.Lq7Power}, names);
    }
    case kModeSave: {
      const std::span<const TLq7GeneralSave> gens(m.Lq7GeneralSave);
      const auto corps = SaveCorpsAsScenario(m);
      const auto forces = SaveForcesAsScenario(m);
      return GeneralRowOf(gens, i, FullNames(gens, names.cp), CorpsView{corps, forces}, names);
    }
    default: {
      const std::span<const TLq7E_General> gens(m.Lq7E_GeneralArr);
      return GeneralRowOf(gens, i, FullNames(gens, names.cp), std::nullopt, names);
    }
  }
}

// ---- items ----

std::vector<ListColumn> ItemColumns() {
  return {Number("编号"), Text("名称"),   Text("种类"),   Number("价值"), Text("拥有武将"), Text("所在城市"),
          Text("状态"),   Number("CG"),   Text("技能书类型"), Text("技能书特技/属性增量"), Text("特技"),
          Number("统率"), Number("武力"), Number("智力"), Number("政治"), Number("魅力"), Number("lp32")};
}

ListTable ItemsToLst(const DataModel& m, const NameSources& names) {
  // The names come from the generals of the same file, since the holder number counts within that
  // array. ItemTable uses the pointer only during the call.
  const GeneralNames holders = FullNames<TLq7General>(m.Lq7General, names.cp);
  return ItemTable<TLq7Items>(m.Lq7Items, Plain, &holders, names);
}

ListTable ItemsSaveToLst(const DataModel& m, const NameSources& names) {
  const GeneralNames holders = FullNames<TLq7GeneralSave>(m.Lq7GeneralSave, names.cp);
  return ItemTable<TLq7ItemsSave>(m.Lq7ItemsSave, Plain, &holders, names);
}

ListTable ItemsEditToLst(const DataModel& m, const NameSources& names) {
  return ItemTable<TLq7E_Items>(m.Lq7E_ItemsArr, OfNew, nullptr, names);
}

// As with GeneralRow, other modes fall through to the new-item array, and index must be valid for
// the array chosen.
ListRow ItemRow(const DataModel& m, const NameSources& names, int mode, int index) {
  const auto i = static_cast<std::size_t>(index);
  if (mode == kModeScenario) {
    const GeneralNames holders = FullNames<TLq7General>(m.Lq7General, names.cp);
    return ItemRowOf(m.Lq7Items[i], index, &holders, names);
  }
  if (mode == kModeSave) {
    const GeneralNames holders = FullNames<TLq7GeneralSave>(m.Lq7GeneralSave, names.cp);
    return ItemRowOf(m.Lq7ItemsSave[i], index, &holders, names);
  }
  return ItemRowOf(m.Lq7E_ItemsArr[i].Item, index, nullptr, names);
}

// ---- buildings and selection positions ----

ListRow BuildingRow(std::span<const TLq7Building> buildings, const NameSources& names, int index) {
  // The row number doubles as the base number, so the name comes from the position in the array
  // and not from a field of the record.
  const TLq7Building& b = buildings[static_cast<std::size_t>(index)];
  return {Num(index),
          {BaseName(static_cast<std::uint32_t>(index), names), Num(b.BuildType), Num(b.PowID), Num(b.Dura), Num(b.X),
           Num(b.Y), Num(b.lp4)}};
}

ListTable BuildingToLst(std::span<const TLq7Building> buildings, const NameSources& names) {
  ListTable t{{Text("编号"), Text("所属"), Text("建筑种类"), Text("初始势力"), Text("耐久"), Text("X坐标"),
               Text("Y坐标"), Text("lp4")},
              {}};
  for (std::size_t i = 0; i < buildings.size(); ++i) t.rows.push_back(BuildingRow(buildings, names, static_cast<int>(i)));
  return t;
}

ListRow SecSelRow(std::span<const TLq7SecSel> positions, const NameSources& names, int index) {
  const TLq7SecSel& p = positions[static_cast<std::size_t>(index)];
  return {Num(index), {BaseName(static_cast<std::uint32_t>(index), names), Num(p.x), Num(p.y)}};
}

ListTable SecSelToLst(std::span<const TLq7SecSel> positions, const NameSources& names) {
  ListTable t{{Number("编号"), Text("城市名称"), Number("X坐标"), Number("Y坐标")}, {}};
  for (std::size_t i = 0; i < positions.size(); ++i) t.rows.push_back(SecSelRow(positions, names, static_cast<int>(i)));
  return t;
}

// ---- the global scenario ----

ListTable ScenarioToLst(const TLq7_ScenarioInfo& s, const CodePages& cp) {
  ListTable t{{Text("编号"), Text("名称"), Text("说明"), Text("备注")}, {}};
  const auto all = RecordBytes(s);
  // The structure is read as raw bytes, with each table described by its offset, entry size and
  // count. For offset 100 and entry size 20, entry 3 covers bytes 160 to 179.
  for (const ScenarioTableInfo& table : kScenarioTables) {
    for (int e = 0; e < table.count; ++e) {
      const auto entry = all.subspan(table.offset + static_cast<std::size_t>(e) * table.entrySize,
                                     static_cast<std::size_t>(table.entrySize));
      // A negative secondTextAt means the entries hold one text only, so the note stays empty.
      std::string note = table.secondTextAt >= 0 ? EntryText(entry, static_cast<std::size_t>(table.secondTextAt), cp)
                                                 : std::string();
      // The row number is taken before the row is added and runs on across the tables: if the
      // first table has 12 entries, the second starts at 12.
      t.rows.push_back({Num(static_cast<long long>(t.rows.size())), {EntryText(entry, 0, cp), std::move(note), table.category}});
    }
  }
  return t;
}

ListRow StateInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index) {
  const TLq7S_StateInfo& st = s.Lq7S_StateInfo[static_cast<std::size_t>(index)];
  // Region codes 0 to 5 are looked up; a higher code gives an empty cell instead of reading past
  // the valid entries.
  std::vector<std::string> c{StateName(s, static_cast<unsigned>(index), cp),
                             st.StateC <= 5 ? DecodeGameField(s.Lq7S_LocalInfo[st.StateC].Data, 3, cp) : std::string()};
  // Neighbour names are read as plain BIG5, without the game's own characters.
  for (std::uint8_t n : {st.LState1, st.LState2, st.LState3, st.LState4, st.LState5})
    c.push_back(n <= 11 ? DecodePlainBig5(s.Lq7S_StateInfo[n].Name, 3, cp) : std::string());
  return {Num(index), std::move(c)};
}

ListTable StateInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp) {
  return NamedTable({Text("编号"), Text("名称"), Text("地方"), Text("邻近州1"), Text("邻近州2"), Text("邻近州3"),
                     Text("邻近州4"), Text("邻近州5")},
                    12, StateInfoRow, s, cp);
}

ListRow CityInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index) {
  const TLq7S_CityInfo& city = s.Lq7S_CityInfo[static_cast<std::size_t>(index)];
  // The limits follow the table sizes used below and above: 11 is the last of 12 states, and 41
  // the last of 42 cities. A neighbour number beyond that leaves an empty cell, so the row keeps
  // its width.
  std::vector<std::string> c{DecodeGameField(city.Name, 15, cp), city.StateC <= 11 ? StateName(s, city.StateC, cp) : ""};
  for (std::uint8_t n : {city.LCity1, city.LCity2, city.LCity3, city.LCity4, city.LCity5, city.LCity6})
    c.push_back(n <= 41 ? DecodeGameField(s.Lq7S_CityInfo[n].Name, 15, cp) : std::string());
  return {Num(index), std::move(c)};
}

ListTable CityInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp) {
  return NamedTable({Text("编号"), Text("名称"), Text("州"), Text("邻近城市1"), Text("邻近城市2"), Text("邻近城市3"),
                     Text("邻近城市4"), Text("邻近城市5"), Text("邻近城市6")},
                    42, CityInfoRow, s, cp);
}

ListRow PassInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index) {
  return {Num(index), {DecodeGameField(s.Lq7S_PassInfo[static_cast<std::size_t>(index)].Name, 15, cp)}};
}
ListRow PortInfoRow(const TLq7_ScenarioInfo& s, const CodePages& cp, int index) {
  return {Num(index), {DecodeGameField(s.Lq7S_PortInfo[static_cast<std::size_t>(index)].Name, 15, cp)}};
}
ListTable PassInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp) {
  // The count is fixed at 10 for passes and 35 for ports, and the row functions rely on it because
  // they index without a check.
  return NamedTable({Text("编号"), Text("名称")}, 10, PassInfoRow, s, cp);
}
ListTable PortInfoToLst(const TLq7_ScenarioInfo& s, const CodePages& cp) {
  return NamedTable({Text("编号"), Text("名称")}, 35, PortInfoRow, s, cp);
}

// The tests go from the record lists to the global scenario's lists. A known name in the wrong
// mode, such as "generals" with a global scenario, matches no branch and ends in nullopt just like
// an unknown name.
std::optional<ListTable> ListByName(std::string_view kind, const DataModel& m, NameSources& names) {
  const int mode = m.SecMode;
  const bool data = mode == kModeScenario || mode == kModeSave || mode == kModeNewGeneral;
  if (kind == "generals" && data)
    return mode == kModeScenario ? GenToLst(m, names) : mode == kModeSave ? GenSaveToLst(m, names) : GenEditToLst(m, names);
  if (kind == "items" && data)
    return mode == kModeScenario ? ItemsToLst(m, names) : mode == kModeSave ? ItemsSaveToLst(m, names)
                                                                              : ItemsEditToLst(m, names);
  if (kind == "buildings" && (mode == kModeScenario || mode == kModeSave))
    return BuildingToLst(mode == kModeScenario ? std::span<const TLq7Building>(m.Lq7Building)
                                               : std::span<const TLq7Building>(m.Lq7BuildingSave),
                         names);
  // Scenario and save share the one Lq7SecSel array, unlike the buildings, which have one array
  // per mode.
  if (kind == "selection" && (mode == kModeScenario || mode == kModeSave)) return SecSelToLst(m.Lq7SecSel, names);
  if (mode != kModeGlobalScenario) return std::nullopt;
  const TLq7_ScenarioInfo& s = m.Lq7_ScenarioInfo;
  if (kind == "scenario") return ScenarioToLst(s, names.cp);
  if (kind == "states") return StateInfoToLst(s, names.cp);
  if (kind == "cities") return CityInfoToLst(s, names.cp);
  if (kind == "passes") return PassInfoToLst(s, names.cp);
  if (kind == "ports") return PortInfoToLst(s, names.cp);
  return std::nullopt;
}

}  // namespace corvane

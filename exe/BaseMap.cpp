/*
 * Turns the records of a scenario or save, plus the routes of an executable or global scenario,
 * into a BaseMap that can be drawn without going back to those records. ComposeBaseMap picks the
 * layer; the layer's builder fills places, owners, routes and distances and notes each source for
 * the legend. Owner data of both file kinds first goes through OwnerTables, so the code after it
 * need not tell a save from a scenario. Tooltips and search work on the finished map alone. The
 * two Move functions write to the records instead, so a map has to be composed again to show their
 * effect.
 */
#include "exe/BaseMap.h"

#include <algorithm>
#include <span>

#include "core/EntityLists.h"
#include "core/GeneralFunctions.h"
#include "exe/BaseGraph.h"

namespace corvane {

namespace {

constexpr int kBases = kExeBaseCount;
constexpr int kFirstPass = kCityCount;               // 42
constexpr int kFirstPort = kCityCount + kPassCount;  // 52
// In either coordinate of a neighbour entry this means the route has no point.
constexpr std::uint16_t kNoPoint = 65535;
constexpr std::uint32_t kNoMarker = 0xFFFFFFFF;

// 48 fills far enough apart to tell neighbouring forces apart; the game's
// colour numbers are small, a larger one takes the fill of its remainder.
constexpr std::array<std::uint32_t, 48> kForceFills{
    0xE53935, 0x1E88E5, 0x43A047, 0xFDD835, 0x8E24AA, 0xFB8C00, 0x00ACC1, 0xD81B60, 0x6D4C41, 0x7CB342,
    0x3949AB, 0x00897B, 0xC0CA33, 0x5E35B1, 0xF4511E, 0x039BE5, 0xB71C1C, 0x0D47A1, 0x1B5E20, 0xF57F17,
    0x4A148C, 0xE65100, 0x006064, 0x880E4F, 0xEF9A9A, 0x90CAF9, 0xA5D6A7, 0xFFF59D, 0xCE93D8, 0xFFCC80,
    0x80DEEA, 0xF48FB1, 0xBCAAA4, 0xC5E1A5, 0x9FA8DA, 0x80CBC4, 0xE6EE9C, 0xB39DDB, 0xFFAB91, 0x81D4FA,
    0x37474F, 0xFF6F00, 0x558B2F, 0x283593, 0xAD1457, 0x00695C, 0x9E9D24, 0x4527A0};

// Bases are numbered cities first, then passes, then ports: 41 is the last city, 42 to 51 are
// passes, 52 to 86 ports. The number is not range-checked here.
BaseKind KindOf(int base) {
  if (base < kFirstPass) return BaseKind::City;
  if (base < kFirstPort) return BaseKind::Pass;
  return BaseKind::Port;
}

const char* KindName(BaseKind kind) {
  switch (kind) {
    case BaseKind::City:
      return "城市";
    case BaseKind::Pass:
      return "关隘";
    case BaseKind::Port:
      return "港口";
    case BaseKind::Marker:
      return "势力标记";
  }
  return "";
}

// The fields both kinds of file share, read from the scenario's arrays or the
// first bytes of the save's larger records.
struct OwnerTables {
  std::array<TLq7Power, kForceCount> forces{};
  std::array<TLq7Corps, kCorpsCount> corps{};
  std::array<std::uint8_t, kCityCount> cityCorps{};
  // Passes first, then ports, so base b sits at b - 42: pass 45 at index 3, port 52 at index 10.
  std::array<std::uint8_t, kPassCount + kPortCount> otherCorps{};
  // This pointer and the span below it look into the DataModel, so an OwnerTables must not outlive
  // the model it was made from.
  const TLq7CityPowerColor* colours = nullptr;
  std::span<const TLq7Building> buildings;
  std::vector<std::string> rulers;  ///< the ruler's full name per force, empty for none
};

template <class G>
std::string RulerName(std::span<const G> generals, std::uint16_t ruler, const CodePages& cp) {
  // A ruler number past the end of the list gives an empty name, and OwnerText then shows the
  // force number alone.
  if (ruler >= generals.size()) return {};
  return GeneralFullName(generals[ruler], cp);
}

OwnerTables OwnersOf(const DataModel& m, const CodePages& cp) {
  OwnerTables t;
  // Every mode other than a save is read from the scenario arrays.
  const bool save = m.SecMode == kModeSave;
  for (int f = 0; f < kForceCount; ++f) {
    t.forces[f] = save ? m.Lq7PowerSave[f].Power : m.Lq7Power[f];
    t.rulers.push_back(save ? RulerName<TLq7GeneralSave>(m.Lq7GeneralSave, t.forces[f].Ruler, cp)
                            : RulerName<TLq7General>(m.Lq7General, t.forces[f].Ruler, cp));
  }
  for (int c = 0; c < kCorpsCount; ++c) t.corps[c] = save ? m.Lq7CorpsSave[c].Corps : m.Lq7Corps[c];
  for (int c = 0; c < kCityCount; ++c) t.cityCorps[c] = save ? m.Lq7CitySave[c].City.CorpsID : m.Lq7City[c].CorpsID;
  for (int k = 0; k < kPassCount; ++k) t.otherCorps[k] = save ? m.Lq7PassSave[k].Pass.CorpsID : m.Lq7Pass[k].CorpsID;
  for (int k = 0; k < kPortCount; ++k)
    t.otherCorps[kPassCount + k] = save ? m.Lq7PortSave[k].Pass.CorpsID : m.Lq7Port[k].CorpsID;
  t.colours = save ? &m.Lq7CityPowerColorSave : &m.Lq7CityPowerColor;
  t.buildings = save ? std::span<const TLq7Building>(m.Lq7BuildingSave) : std::span<const TLq7Building>(m.Lq7Building);
  return t;
}

// The force holding a base: its corps' force, when both numbers are below 47.
int ForceOf(const OwnerTables& t, int base) {
  const int corps = base < kFirstPass ? t.cityCorps[base] : t.otherCorps[base - kFirstPass];
  // Each number is checked before it is used as an index; one out of range at either step means
  // that no force holds the base.
  if (corps >= kCorpsCount) return -1;
  const int force = t.corps[corps].PowID;
  return force < kForceCount ? force : -1;
}

std::string OwnerText(const OwnerTables& t, int force) {
  // The empty text for -1 is what BaseTip later replaces with its "no force" wording.
  if (force < 0) return {};
  const std::string& ruler = t.rulers[force];
  return "势力 " + std::to_string(force) + (ruler.empty() ? "" : "（君主 " + ruler + "）");
}

// Cities take their colour from the file's own colour table; passes and
// ports, which it does not cover, from their force as the table is computed.
void SetOwner(MapBase& b, const OwnerTables& t, int base) {
  // The force has to be found first, because the owner text and the colour of passes and ports are
  // derived from it. A city's colour does not depend on it, so a city can show a colour while its
  // force is -1.
  b.force = ForceOf(t, base);
  b.owner = OwnerText(t, b.force);
  if (base < kCityCount)
    b.colour = t.colours->PowerColor[base];
  else
    b.colour = b.force >= 0 ? t.forces[b.force].Color : kNoColour;
  b.rgb = ForceColourRgb(b.colour);
}

std::string Number(std::uint32_t v) { return std::to_string(v); }

// 255 is the tables' mark for unreachable, not a number of steps.
std::string DistanceText(std::uint8_t steps) { return steps == 255 ? "不可达" : std::to_string(steps); }

// Prints the coordinates as stored, even when the drawn point was clamped to the edge.
std::string PlaceText(const MapPlace& p, int limit) {
  std::string s = "X=" + Number(p.rawX) + "，Y=" + Number(p.rawY);
  if (p.outside) s += "（超出 0–" + std::to_string(limit) + "，画在边缘）";
  return s;
}

// Changes only ASCII capitals. The bytes of multi-byte UTF-8 characters lie outside A to Z, so
// Chinese names pass through intact.
std::string Lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Compares the base number only, so a way back through a 难所 also makes a route two-way.
bool HasEntryTo(const TLq7_CityNear& rec, int to) {
  return std::any_of(std::begin(rec.CityNear), std::end(rec.CityNear),
                     [to](const TLq7_CityNearItem& e) { return e.base == to; });
}

// The order matters: the position in this array becomes MapRoute::entry, which RouteTip shows to
// the user.
std::array<std::uint8_t, 6> NeighboursOf(const TLq7S_CityInfo& c) {
  return {c.LCity1, c.LCity2, c.LCity3, c.LCity4, c.LCity5, c.LCity6};
}

// Distances and move turns from a global scenario's neighbours: the routes
// are the only steps there are, and none of them is a 难所.
MapDistances DistancesOfCities(const std::array<TLq7S_CityInfo, kExeCityCount>& cities) {
  std::array<TLq7_CityNear, kExeBaseCount> near{};
  // Zeroed entries would all read as routes to base 0, so every entry is first set to 255, which
  // is no base. The 65535 coordinates also keep IsHardPass from matching, since it needs both
  // below 200.
  for (auto& rec : near)
    for (auto& e : rec.CityNear) e = TLq7_CityNearItem{255, 255, 255, 255, kNoPoint, kNoPoint};
  for (int i = 0; i < kExeCityCount; ++i) {
    const auto to = NeighboursOf(cities[static_cast<std::size_t>(i)]);
    // Six neighbours go into the first six entries of a city; the rest stay 255. Passes and ports
    // get no outgoing entries at all.
    for (std::size_t k = 0; k < to.size(); ++k) near[static_cast<std::size_t>(i)].CityNear[k].base = to[k];
  }
  MapDistances d;
  d.computed = true;
  CalcCityDistance(near, d.plain, kExeBaseCount - 1, 0);
  // With no 难所 among the routes, allowing them changes nothing, so the second table is a copy.
  d.hard = d.plain;
  CalcCityMove(cities, d.move);
  return d;
}

// Takes the tables as they are stored, without recalculating them from the adjacency. `computed`
// stays false, so BaseTip leaves out its note about the global scenario.
MapDistances DistancesOfExe(const ExeData& exe) {
  MapDistances d;
  d.plain = exe.Lq7CityDistance;
  d.hard = exe.Lq7CityTechDistance;
  d.move = exe.Lq7CityMove;
  return d;
}

// "剧本 Scen001.lq7 " for a named file; the words alone without a name.
std::string Named(const char* what, const std::string& name) {
  const std::string words(what);
  // The space after a name separates it from the words the callers append.
  if (name.empty()) return words;
  return words.empty() ? name + " " : words + " " + name + " ";
}

void AddBaseLayer(BaseMap& map, const MapInput& in, const NameSources& names) {
  map.limit = kBaseLayerLimit;
  // Dragging is allowed only for the open document. Places laid out by number belong to no record,
  // so basesMovable keeps its default of false there.
  if (in.file) {
    map.bases = BasesOfFile(*in.file, names);
    map.basesMovable = in.fileIsOpen;
    map.sources.push_back("位置：" + Named(in.fileIsOpen ? "" : "剧本", in.fileName) + "的建筑物坐标");
  } else {
    map.bases = BasesByNumber(names);
    map.sources.push_back("位置：未指定剧本（宝物赏赐），据点按编号排列");
  }
  // An executable wins over a global scenario when both are given. With neither, `distances` stays
  // empty and BaseTip shows no distances.
  if (in.exe) {
    map.routes = RoutesOfExe(*in.exe);
    map.distances = DistancesOfExe(*in.exe);
    map.routePointsMovable = in.exeIsOpen;
    map.sources.push_back(in.exeIsOpen ? std::string("路线：本程序的据点相邻表")
                                       : "路线：" + Named("游戏程序", in.exeName) + "的据点相邻表");
  } else if (in.cities) {
    map.routes = RoutesOfCities(*in.cities);
    map.distances = DistancesOfCities(*in.cities);
    map.sources.push_back("路线：" + Named("全局剧本", in.citiesName) + "的邻近城市");
  } else {
    map.sources.push_back("路线：无（未指定游戏程序或全局剧本）");
  }
}

void AddSelectionLayer(BaseMap& map, const MapInput& in, const NameSources& names) {
  map.limit = kSelectionLayerLimit;
  if (in.file) {
    map.bases = SelectionOfFile(*in.file, names);
    map.sources.push_back("剧本选择：" + Named(in.fileIsOpen ? "" : "剧本", in.fileName) + "的城市坐标");
  }
  if (in.exe && in.exe->large()) {
    std::vector<MapBase> markers = MarkersOfGroup(*in.exe, in.markerGroup, names);
    // Markers go behind the cities, so a marker's index in `bases` is not its id; without a file
    // they start at index 0.
    map.bases.insert(map.bases.end(), markers.begin(), markers.end());
    map.sources.push_back("势力标记：剧本组 " + std::to_string(in.markerGroup) + "（坐标按表中数值的一半）");
  } else if (in.exe) {
    map.sources.push_back("势力标记：此程序没有剧本选择势力图");
  }
}

}  // namespace

std::uint32_t ForceColourRgb(std::uint32_t colour) {
  // Tested before the remainder is taken, since 255 % 48 = 15 would give an unheld base a force's
  // fill.
  if (colour == kNoColour) return kNoOwnerRgb;
  return kForceFills[colour % kForceFills.size()];
}

MapPlace PlaceIn(std::uint32_t x, std::uint32_t y, int limit) {
  MapPlace p;
  p.rawX = x;
  p.rawY = y;
  const auto lim = static_cast<std::uint32_t>(limit);
  // The minimum is taken while the values are unsigned, so a huge one cannot turn negative in the
  // cast. With limit 255, x = 300 is drawn at 255, keeps rawX 300 and counts as outside; x = 255
  // is still inside.
  p.x = static_cast<int>(std::min(x, lim));
  p.y = static_cast<int>(std::min(y, lim));
  p.outside = x > lim || y > lim;
  return p;
}

namespace {
// Base `i` with its number, kind and name; its place and owner still to come.
MapBase NamedBase(int i, BaseKind kind, const NameSources& names) {
  MapBase b;
  b.id = i;
  b.kind = kind;
  b.name = BaseName(static_cast<std::uint32_t>(i), names);
  return b;
}
}  // namespace

std::vector<MapBase> BasesOfFile(const DataModel& m, const NameSources& names) {
  const OwnerTables t = OwnersOf(m, names.cp);
  // Index and base number must stay equal, because RouteTip looks up names by using a route's base
  // number as the index.
  std::vector<MapBase> out(kBases);
  for (int i = 0; i < kBases; ++i) {
    MapBase& b = out[static_cast<std::size_t>(i)];
    b = NamedBase(i, KindOf(i), names);
    // The building table is read as starting with the bases in number order: building i is base i.
    const TLq7Building& building = t.buildings[static_cast<std::size_t>(i)];
    b.place = PlaceIn(building.X, building.Y, kBaseLayerLimit);
    SetOwner(b, t, i);
  }
  return out;
}

// Cities in a block of seven columns, the passes in a row below, the ports
// in three rows under them: a picture of the graph when no scenario places it.
std::vector<MapBase> BasesByNumber(const NameSources& names) {
  std::vector<MapBase> out(kBases);
  for (int i = 0; i < kBases; ++i) {
    MapBase& b = out[static_cast<std::size_t>(i)];
    b = NamedBase(i, KindOf(i), names);
    int x = 0, y = 0;
    // The spacing keeps all three blocks within 0..255. City 41 falls in column 6, row 5, at (228,
    // 160); pass 51 at (236, 194); port 86 has k = 34, so column 10, row 2, at (222, 254).
    if (i < kFirstPass) {
      x = 24 + (i % 7) * 34;
      y = 20 + (i / 7) * 28;
    } else if (i < kFirstPort) {
      x = 20 + (i - kFirstPass) * 24;
      y = 194;
    } else {
      const int k = i - kFirstPort;
      x = 12 + (k % 12) * 21;
      y = 214 + (k / 12) * 20;
    }
    b.place = PlaceIn(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), kBaseLayerLimit);
  }
  return out;
}

std::vector<MapRoute> RoutesOfExe(const ExeData& exe) {
  std::vector<MapRoute> out;
  for (int i = 0; i < kBases; ++i) {
    const TLq7_CityNear& rec = exe.Lq7CityNear[static_cast<std::size_t>(i)];
    for (int k = 0; k < kNearEntries; ++k) {
      const TLq7_CityNearItem& e = rec.CityNear[k];
      // A value above 86 is no neighbour; an entry to the base itself leads nowhere.
      if (e.base >= kBases || e.base == i) continue;
      MapRoute r;
      r.from = i;
      r.to = e.base;
      r.entry = k;
      // Indexing with e.base is valid only because the check above has dropped values past the
      // last base.
      r.oneWay = !HasEntryTo(exe.Lq7CityNear[e.base], i);
      r.hardPass = IsHardPass(e);
      // A route through a 难所 has both coordinates below 200, so it gets a point here as well.
      if (e.X != kNoPoint && e.Y != kNoPoint) r.point = PlaceIn(e.X, e.Y, kBaseLayerLimit);
      out.push_back(r);
    }
  }
  return out;
}

std::vector<MapRoute> RoutesOfCities(const std::array<TLq7S_CityInfo, kExeCityCount>& cities) {
  std::vector<MapRoute> out;
  for (int i = 0; i < kExeCityCount; ++i) {
    const auto to = NeighboursOf(cities[static_cast<std::size_t>(i)]);
    for (std::size_t k = 0; k < to.size(); ++k) {
      // Besides filtering, this check keeps the lookup of the neighbour's own record below in
      // range. A neighbour listed twice yields two routes that differ in `entry`.
      if (to[k] >= kExeCityCount || to[k] == i) continue;
      const auto back = NeighboursOf(cities[to[k]]);
      MapRoute r;
      r.from = i;
      r.to = to[k];
      r.entry = static_cast<int>(k);
      r.oneWay = std::find(back.begin(), back.end(), i) == back.end();
      out.push_back(r);
    }
  }
  return out;
}

std::vector<MapBase> SelectionOfFile(const DataModel& m, const NameSources& names) {
  const OwnerTables t = OwnersOf(m, names.cp);
  std::vector<MapBase> out(kCityCount);
  for (int i = 0; i < kCityCount; ++i) {
    MapBase& b = out[static_cast<std::size_t>(i)];
    b = NamedBase(i, BaseKind::City, names);
    b.place = PlaceIn(m.Lq7SecSel[i].x, m.Lq7SecSel[i].y, kSelectionLayerLimit);
    SetOwner(b, t, i);
  }
  return out;
}

// The editor's hint says a marker's coordinates are twice the game's, so the
// view halves them to stand beside the cities' selection positions.
std::vector<MapBase> MarkersOfGroup(const ExeData& exe, int group, const NameSources& names) {
  std::vector<MapBase> out;
  // A group out of range gives no markers instead of an index outside the table.
  if (group < 0 || group >= kPowerUIGroups) return out;
  for (int k = 0; k < kPowerUIGroupSize; ++k) {
    // The id runs across all groups: group 2, slot 5 is 2 * 16 + 5 = 37, and BaseTip gets both
    // back by division and remainder.
    const int index = group * kPowerUIGroupSize + k;
    const TLq7_PowerUI& p = exe.Lq7PowerUI[static_cast<std::size_t>(index)];
    if (p.GenID == kNoMarker) continue;
    MapBase b;
    b.id = index;
    b.kind = BaseKind::Marker;
    // A general without an entry in the name list is shown by number.
    b.name = p.GenID < names.GenNameList.size() ? names.GenNameList[p.GenID] : Number(p.GenID);
    b.place = PlaceIn(p.X / 2, p.Y / 2, kSelectionLayerLimit);
    // PlaceIn has recorded the halved values as raw, so the stored ones are put back for the
    // tooltip. Whether the marker is outside is still judged by the halves: X = 1000 is drawn at
    // 500 and fits, X = 1030 gives 515 and is drawn at 511.
    b.place.rawX = p.X;
    b.place.rawY = p.Y;
    b.colour = p.PowerColor;
    b.rgb = ForceColourRgb(p.PowerColor);
    b.owner = "君主 " + b.name;
    out.push_back(std::move(b));
  }
  return out;
}

BaseMap ComposeBaseMap(const MapInput& in, const NameSources& names) {
  BaseMap map;
  map.layer = in.layer;
  if (in.layer == MapLayer::Bases)
    AddBaseLayer(map, in, names);
  else
    AddSelectionLayer(map, in, names);
  return map;
}

std::string BaseTip(const BaseMap& map, int index, std::optional<int> selected) {
  // `index` and `selected` are positions in map.bases, while the distance tables are looked up by
  // id.
  if (index < 0 || static_cast<std::size_t>(index) >= map.bases.size()) return {};
  const MapBase& b = map.bases[static_cast<std::size_t>(index)];
  std::string tip = b.name + "（" + KindName(b.kind) + " " + std::to_string(b.id) + "）\n";
  if (b.kind == BaseKind::Marker) {
    tip += "剧本组 " + std::to_string(b.id / kPowerUIGroupSize) + " 第 " + std::to_string(b.id % kPowerUIGroupSize) +
           " 项，势力颜色 " + Number(b.colour) + "\n";
  } else {
    tip += (b.owner.empty() ? std::string("无势力") : b.owner) +
           (b.colour == kNoColour ? "" : "，势力颜色 " + Number(b.colour)) + "\n";
  }
  tip += "坐标 " + PlaceText(b.place, map.limit);
  // Distances need a second, different base and the base layer; on the selection layer, marker ids
  // would not fit the tables.
  if (!selected || *selected == index || !map.distances || map.layer != MapLayer::Bases) return tip;
  if (*selected < 0 || static_cast<std::size_t>(*selected) >= map.bases.size()) return tip;
  const MapBase& from = map.bases[static_cast<std::size_t>(*selected)];
  const MapDistances& d = *map.distances;
  tip += "\n从 " + from.name + "（" + std::to_string(from.id) + "）到此：距离（无难所）" +
         DistanceText(d.plain[static_cast<std::size_t>(from.id)].lpArr[b.id]) + "，距离（有难所）" +
         DistanceText(d.hard[static_cast<std::size_t>(from.id)].lpArr[b.id]);
  // The move table covers cities only, so a pass or port at either end drops this part.
  if (from.id < kExeCityCount && b.id < kExeCityCount)
    tip += "，移动回合 " + DistanceText(d.move[static_cast<std::size_t>(from.id)].lpArr[b.id]);
  if (d.computed) tip += "\n（按全局剧本的邻近城市计算）";
  return tip;
}

std::string RouteTip(const BaseMap& map, const MapRoute& r) {
  const auto name = [&map](int base) {
    // A negative number becomes huge in the cast and fails the test, so it is shown as a number
    // like any other base the map does not hold.
    return static_cast<std::size_t>(base) < map.bases.size() ? map.bases[static_cast<std::size_t>(base)].name
                                                             : std::to_string(base);
  };
  std::string tip = name(r.from) + " → " + name(r.to) + "（" + name(r.from) + " 的第 " + std::to_string(r.entry + 1) +
                    " 个相邻据点）";
  tip += r.oneWay ? "\n单向" : "\n双向";
  if (r.hardPass) tip += "，经难所";
  if (r.point) tip += "\n路线点 " + PlaceText(*r.point, map.limit);
  return tip;
}

std::vector<int> FindBases(const BaseMap& map, std::string_view text) {
  std::vector<int> out;
  const std::string wanted = Lowered(text);
  // An empty search would otherwise be found in every name.
  if (wanted.empty()) return out;
  for (std::size_t i = 0; i < map.bases.size(); ++i) {
    const MapBase& b = map.bases[i];
    // The number has to match as a whole: "4" finds base 4 but not 14 or 41, unless their names
    // contain it.
    if (Lowered(b.name).find(wanted) != std::string::npos || std::to_string(b.id) == wanted)
      out.push_back(static_cast<int>(i));
  }
  return out;
}

bool MoveBaseBuilding(DataModel& m, int base, int x, int y) {
  if (base < 0 || base >= kBases) return false;
  // In other modes nothing is written and the caller is told that nothing changed.
  if (m.SecMode != kModeScenario && m.SecMode != kModeSave) return false;
  TLq7Building& b = m.SecMode == kModeSave ? m.Lq7BuildingSave[static_cast<std::size_t>(base)]
                                           : m.Lq7Building[static_cast<std::size_t>(base)];
  // Clamped before narrowing: 70000 becomes 255, where a bare cast to 16 bits would wrap it to
  // 4464.
  const auto nx = static_cast<std::uint16_t>(std::clamp(x, 0, kBaseLayerLimit));
  const auto ny = static_cast<std::uint16_t>(std::clamp(y, 0, kBaseLayerLimit));
  // Compares with the clamped position, so dragging a building further past an edge it already
  // touches is no change.
  if (b.X == nx && b.Y == ny) return false;
  b.X = nx;
  b.Y = ny;
  return true;
}

bool MoveRoutePoint(ExeData& exe, int base, int entry, int x, int y) {
  if (base < 0 || base >= kBases || entry < 0 || entry >= kNearEntries) return false;
  TLq7_CityNearItem& e = exe.Lq7CityNear[static_cast<std::size_t>(base)].CityNear[entry];
  const auto nx = static_cast<std::uint16_t>(std::clamp(x, 0, kBaseLayerLimit));
  const auto ny = static_cast<std::uint16_t>(std::clamp(y, 0, kBaseLayerLimit));
  if (e.X == nx && e.Y == ny) return false;
  // These coordinates also decide whether the route passes a 难所: moving a point from (210, 50) to
  // (190, 50) makes IsHardPass true. An entry that had no point gains one. The distance tables are
  // not touched here.
  e.X = nx;
  e.Y = ny;
  return true;
}

}  // namespace corvane

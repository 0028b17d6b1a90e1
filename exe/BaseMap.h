#pragma once
// The map of the bases as plain data: where each base lies, what kind it is,
// its name and the colour of the force that holds it, the routes between
// bases with their route points, one-way and 难所 marks, and the
// scenario-selection view. Everything is read from the open file's records
// (and the executable or global scenario that supplies the routes) and the
// name sources; the 地图 sheet and `corvane-cli map` draw it.
//
// Positions are map coordinates as the bytes hold them. Each layer has a
// drawable range (0..limit on both axes); a position beyond it is drawn at the
// edge with a mark and keeps its bytes until the user drags it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataModel.h"
#include "core/GlobalRecords.h"
#include "core/NameSources.h"
#include "exe/ExeData.h"

namespace corvane {

enum class MapLayer { Bases, Selection };
enum class BaseKind { City, Pass, Port, Marker };

/// The base layer's range: 建筑物信息 takes X and Y from 0 to 255.
inline constexpr int kBaseLayerLimit = 255;
/// The scenario-selection view's range.
inline constexpr int kSelectionLayerLimit = 511;
/// A colour number that names no force colour.
inline constexpr std::uint8_t kNoColour = 255;
/// The fill of a base no force holds.
inline constexpr std::uint32_t kNoOwnerRgb = 0x9E9E9E;

/// The fill (0xRRGGBB) for a force colour number: one of 48 colours, grey for 255.
[[nodiscard]] std::uint32_t ForceColourRgb(std::uint32_t colour);

/// Where something is drawn: the coordinates the bytes hold, and the point in
/// the drawable range it is drawn at.
struct MapPlace {
  std::uint32_t rawX = 0;
  std::uint32_t rawY = 0;
  int x = 0;
  int y = 0;
  bool outside = false;  ///< the bytes place it beyond the range: drawn at the edge, with a mark
};

/// A base on the base layer (its number 0..86), a city on the selection
/// layer, or a force marker of the executable's scenario-selection table.
struct MapBase {
  int id = 0;  ///< base number; for a marker its entry in 剧本选择势力图 (16 × group + slot)
  BaseKind kind = BaseKind::City;
  std::string name;
  MapPlace place;
  int force = -1;                    ///< the force that holds it, -1 none
  std::uint32_t colour = kNoColour;  ///< its colour number, kNoColour none
  std::uint32_t rgb = kNoOwnerRgb;   ///< the fill
  std::string owner;                 ///< "势力 3（君主 …）", empty when none holds it
};

/// One neighbour entry: a route from one base to another.
struct MapRoute {
  int from = 0;
  int to = 0;
  int entry = 0;          ///< the entry of `from` (0..6 in 据点相邻; 0..5 邻近城市 of a global scenario)
  bool oneWay = false;    ///< `to` has no entry back to `from`
  bool hardPass = false;  ///< both coordinates below 200: a route through a 难所
  std::optional<MapPlace> point;  ///< the route point, when neither coordinate is 65535
};

/// Distances between bases and move turns between cities, for the tooltips.
struct MapDistances {
  std::array<TLq7_CityDistance, kExeBaseCount> plain{};  ///< 无难所
  std::array<TLq7_CityDistance, kExeBaseCount> hard{};   ///< 有难所
  std::array<TLq7_CityMove, kExeCityCount> move{};
  bool computed = false;  ///< worked out from a global scenario's neighbours, not read from an executable
};

struct BaseMap {
  MapLayer layer = MapLayer::Bases;
  int limit = kBaseLayerLimit;  ///< the drawable range is 0..limit on both axes
  std::vector<MapBase> bases;   ///< on the base layer, base i at index i
  std::vector<MapRoute> routes;
  std::optional<MapDistances> distances;
  bool basesMovable = false;        ///< a drag moves the open file's building
  bool routePointsMovable = false;  ///< a drag moves the open executable's route point
  /// What the legend says: where positions and routes come from.
  std::vector<std::string> sources;
};

/// What a map is drawn from. Pointers left null are not there.
struct MapInput {
  MapLayer layer = MapLayer::Bases;
  /// Positions, owners and the selection positions: the open scenario or save,
  /// or, with an executable open, the scenario named for its rewards.
  const DataModel* file = nullptr;
  std::string fileName;
  /// The file is the open document (its bases can be dragged).
  bool fileIsOpen = false;
  /// Routes, distances and, on the selection layer, force markers.
  const ExeData* exe = nullptr;
  std::string exeName;
  bool exeIsOpen = false;  ///< the executable is the open document (its route points can be dragged)
  /// Routes from a global scenario's city neighbours, when there is no executable.
  const std::array<TLq7S_CityInfo, kExeCityCount>* cities = nullptr;
  std::string citiesName;
  /// The scenario group (0..13) whose force markers the selection layer shows.
  int markerGroup = 0;
};

/// The map of one layer.
[[nodiscard]] BaseMap ComposeBaseMap(const MapInput& input, const NameSources& names);

/// Bases at their buildings' positions with their owners (a scenario or a save).
[[nodiscard]] std::vector<MapBase> BasesOfFile(const DataModel& m, const NameSources& names);
/// The 87 bases laid out by number, for an executable without a scenario to place them.
[[nodiscard]] std::vector<MapBase> BasesByNumber(const NameSources& names);
/// Every neighbour entry of the executable's adjacency table that leads to another base.
[[nodiscard]] std::vector<MapRoute> RoutesOfExe(const ExeData& exe);
/// Every neighbour of a global scenario's cities (邻近城市1..6) below 42.
[[nodiscard]] std::vector<MapRoute> RoutesOfCities(const std::array<TLq7S_CityInfo, kExeCityCount>& cities);
/// The 42 cities at their scenario-selection positions, with their owners.
[[nodiscard]] std::vector<MapBase> SelectionOfFile(const DataModel& m, const NameSources& names);
/// The force markers of one scenario group (empty entries left out).
[[nodiscard]] std::vector<MapBase> MarkersOfGroup(const ExeData& exe, int group, const NameSources& names);

/// A map coordinate of the layer: clamped into 0..limit, with the outside mark.
[[nodiscard]] MapPlace PlaceIn(std::uint32_t x, std::uint32_t y, int limit);

/// The tooltip of bases[index]: name, kind and number, owner, position and,
/// with another base `selected`, the distances of both tables and the move turns.
[[nodiscard]] std::string BaseTip(const BaseMap& map, int index, std::optional<int> selected);
/// The tooltip of a route.
[[nodiscard]] std::string RouteTip(const BaseMap& map, const MapRoute& route);

/// Indices of the bases whose name holds `text` (Latin letters in any case),
/// or whose number is `text`; in index order.
[[nodiscard]] std::vector<int> FindBases(const BaseMap& map, std::string_view text);

/// Moves base `base`'s building (the scenario's or the save's table) to x, y,
/// each clamped to 0..255 as 建筑物信息 takes them. True when a byte changed.
bool MoveBaseBuilding(DataModel& m, int base, int x, int y);
/// Moves the route point of neighbour entry `entry` of base `base` to x, y,
/// clamped to the base layer's range (65535, "none", is never written). True
/// when a byte changed.
bool MoveRoutePoint(ExeData& exe, int base, int entry, int x, int y);

}  // namespace corvane

#pragma once
// How the map of the bases is drawn, with Qt's painter alone (Qt Gui, no
// widgets): the frame of a layer's drawable range, the land, routes with
// their arrows and dashes, route points, the shapes and labels of the bases,
// the marks of positions beyond the range and the legend. The 地图 sheet's
// graphics items paint through these functions and `corvane-cli map` paints
// the whole picture with them, so both show the same map.
//
// Bases, route points and arrows are drawn in screen units around their
// point (they keep their size when the view zooms); routes and the land are
// drawn in scene units.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

#include "core/GameText.h"
#include "exe/BaseMap.h"

namespace corvane::mapscene {

/// The drawable range of a layer on a square of kSide scene units, with a
/// margin around it for labels and the axis numbers.
class MapFrame {
 public:
  static constexpr double kSide = 1024;
  static constexpr double kMargin = 48;

  explicit MapFrame(int limit) : limit_(limit), unit_(kSide / (limit + 1)) {}

  [[nodiscard]] int limit() const { return limit_; }
  /// Scene units per map unit.
  [[nodiscard]] double unit() const { return unit_; }
  /// The scene point of map coordinate (x, y).
  [[nodiscard]] QPointF ToScene(double x, double y) const { return {kMargin + x * unit_, kMargin + y * unit_}; }
  /// The map coordinate nearest to a scene point, clamped into the range.
  [[nodiscard]] QPoint ToMap(QPointF scene) const;
  /// The rectangle of the drawable range (from coordinate 0 to `limit`).
  [[nodiscard]] QRectF Drawable() const;
  /// The drawable range with its margin: the whole picture of the map.
  [[nodiscard]] QRectF Whole() const { return {0, 0, kSide + 2 * kMargin, kSide + 2 * kMargin}; }

 private:
  int limit_;
  double unit_;
};

/// Radius, in screen units, of a base's shape.
inline constexpr double kBaseRadius = 8;

[[nodiscard]] QColor Rgb(std::uint32_t rgb);
/// The font of labels and the legend (pixel sizes, the same on every screen).
[[nodiscard]] QFont LabelFont();

/// The land: the margin, the drawable range, its grid and axis numbers.
void PaintBackground(QPainter& p, const MapFrame& frame, const QRectF& exposed);

/// A base's shape around (0, 0): circle (city), diamond (pass), triangle
/// (port), square (force marker).
[[nodiscard]] QPainterPath BaseShape(BaseKind kind);
/// What PaintBase covers around (0, 0): the shape, its marks and the label.
[[nodiscard]] QRectF BaseBounds(const MapBase& base);
/// A base around (0, 0) in screen units: its shape in the owner's colour, the
/// name below, a ring when selected and, for a position beyond the range, a
/// dashed outline and an arrow pointing off the map.
void PaintBase(QPainter& p, const MapBase& base, bool selected);

/// The line of a route, through its route point when it has one.
[[nodiscard]] QPainterPath RoutePath(QPointF from, const std::optional<QPointF>& via, QPointF to);
/// A route's line in scene units: solid, or dashed through a 难所.
void PaintRouteLine(QPainter& p, const MapRoute& route, const QPainterPath& path);
/// The arrow of a one-way route, pointing along +x with its tip at (0, 0), in
/// screen units; drawn rotated at the end of the route.
void PaintArrow(QPainter& p, bool hardPass);
/// Degrees, clockwise on the screen, from +x to the direction from `from` to `to`:
/// the rotation of an arrow drawn along +x.
[[nodiscard]] double Heading(QPointF from, QPointF to);
/// Where a route's arrow stands: its tip just outside the destination's
/// shape, in screen units from the destination along the route.
inline constexpr double kArrowGap = kBaseRadius + 3;
/// A route point's handle around (0, 0) in screen units.
void PaintRoutePoint(QPainter& p, const MapRoute& route, bool selected);
[[nodiscard]] QRectF RoutePointBounds();

/// The legend's size for `map`.
[[nodiscard]] QSizeF LegendSize(const BaseMap& map);
/// The legend with its top-left corner at `at`: where positions and routes
/// come from and what each symbol means.
void PaintLegend(QPainter& p, const BaseMap& map, QPointF at);

/// The whole layer as a picture: the frame at scale 1 (base (x, y) at pixel
/// (48 + 4x, 48 + 4y) on the base layer, (48 + 2x, 48 + 2y) on the selection
/// layer) with the legend below it.
[[nodiscard]] QImage RenderMapImage(const BaseMap& map);

/// A picture as the bytes of a PNG file.
[[nodiscard]] Bytes PngBytes(const QImage& image);

}  // namespace corvane::mapscene

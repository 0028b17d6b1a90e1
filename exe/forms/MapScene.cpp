/*
 * Paints the map of the bases with a QPainter and turns it into PNG bytes. MapFrame converts
 * between map coordinates and scene units, while the functions for bases, arrows and route points
 * draw around (0, 0), so their caller first moves the painter to the place. RenderMapImage runs
 * through all of it in order: background, route lines, arrows and route points, bases, then the
 * legend underneath. LegendSize and PaintLegend walk the same entries with the same steps, so a
 * change of spacing in one needs the same change in the other.
 */
#include "exe/forms/MapScene.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace corvane::mapscene {

namespace {

const QColor kLand(0xEF, 0xE6, 0xD2);
const QColor kSea(0xF6, 0xF6, 0xF4);
const QColor kGrid(0xDD, 0xD1, 0xB6);
const QColor kFrameLine(0x8D, 0x7B, 0x5A);
const QColor kRoute(0x5D, 0x4A, 0x36);
const QColor kHardRoute(0xB7, 0x1C, 0x1C);
const QColor kOutline(0x26, 0x26, 0x26);
const QColor kSelection(0x00, 0x7A, 0xFF);
const QColor kOutsideMark(0xD3, 0x2F, 0x2F);

constexpr double kLabelGap = 3;
constexpr double kLegendPadding = 8;
constexpr double kLegendSymbol = 28;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

QPen RoutePen(bool hard) {
  QPen pen(hard ? kHardRoute : kRoute, 2);
  // A cosmetic pen keeps its width of 2 pixels under any zoom, although the path itself is in
  // scene units.
  pen.setCosmetic(true);
  if (hard) pen.setStyle(Qt::DashLine);
  return pen;
}

// The label's box below the shape, centred on x = 0.
QRectF LabelBox(const QString& text) {
  // Measured with the font PaintLabel draws with, or the text would not fit its box. The box
  // starts 11 units below the centre (radius 8 plus a gap of 3).
  const QFontMetricsF fm(LabelFont());
  const double w = fm.horizontalAdvance(text) + 6;
  const double h = fm.height() + 2;
  return {-w / 2, kBaseRadius + kLabelGap, w, h};
}

// The outside mark points off the map on the side the bytes leave it.
QPointF OutsideDirection(const MapPlace& place) {
  // Only the right and the bottom side occur, since a raw value counts only when it is greater
  // than the drawn one. A raw x of 300 drawn at 255 gives (1, 0); both coordinates beyond give (1,
  // 1), scaled below to length 1.
  QPointF d(place.rawX > static_cast<std::uint32_t>(place.x) ? 1 : 0,
            place.rawY > static_cast<std::uint32_t>(place.y) ? 1 : 0);
  const double len = std::hypot(d.x(), d.y());
  // With neither coordinate beyond the drawn place the length is 0 and cannot be divided by, so
  // the mark then points right.
  return len > 0 ? d / len : QPointF(1, 0);
}

void PaintOutsideMark(QPainter& p, const MapPlace& place) {
  const QPointF d = OutsideDirection(place);
  // The direction turned by a quarter, for the arrow's width. For d = (1, 0) the corners are (11,
  // 5), (19, 0) and (11, -5), clear of the shape's radius of 8.
  const QPointF n(-d.y(), d.x());
  const QPointF base = d * (kBaseRadius + 3);
  const QPointF tip = d * (kBaseRadius + 11);
  const QPolygonF arrow{base + n * 5, tip, base - n * 5};
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(kOutsideMark);
  p.drawPolygon(arrow);
}

void PaintLabel(QPainter& p, const QString& text) {
  const QRectF box = LabelBox(text);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawRoundedRect(box, 3, 3);
  p.setPen(kOutline);
  p.setFont(LabelFont());
  p.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

QPoint MapFrame::ToMap(QPointF scene) const {
  const auto clamp = [this](double v) {
    // The inverse of ToScene. With a unit of 4, scene 451 is (451 - 48) / 4 = 100.75 and rounds to
    // 101; scene 20 lies in the margin, gives -7 and is clamped to 0.
    return std::clamp(static_cast<int>(std::lround((v - kMargin) / unit_)), 0, limit_);
  };
  return {clamp(scene.x()), clamp(scene.y())};
}

QRectF MapFrame::Drawable() const {
  const QPointF top = ToScene(0, 0);
  // The range ends at its last coordinate, not at kSide: with limit 255 the unit is 4 and the
  // right edge is 48 + 1020 = 1068.
  const QPointF bottom = ToScene(limit_, limit_);
  return QRectF(top, bottom);
}

// Reads the value as 0xRRGGBB: 0x007AFF gives 0, 122 and 255. Bits above the lowest 24 are
// ignored.
QColor Rgb(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

QFont LabelFont() {
  QFont f;
  f.setPixelSize(12);
  return f;
}

void PaintBackground(QPainter& p, const MapFrame& frame, const QRectF& exposed) {
  // The sea fills the whole exposed area first, so the margin is covered too; the land then goes
  // over the part inside the range.
  p.fillRect(exposed, kSea);
  const QRectF land = frame.Drawable();
  p.fillRect(land.intersected(exposed), kLand);
  // A grid line every 16 map units on the base layer, every 32 on the selection layer.
  const int step = frame.limit() > kBaseLayerLimit ? 32 : 16;
  QPen grid(kGrid, 1);
  grid.setCosmetic(true);
  p.setPen(grid);
  for (int v = step; v < frame.limit(); v += step) {
    const QPointF a = frame.ToScene(v, 0), b = frame.ToScene(v, frame.limit());
    if (a.x() >= exposed.left() && a.x() <= exposed.right()) p.drawLine(a, b);
    const QPointF c = frame.ToScene(0, v), d = frame.ToScene(frame.limit(), v);
    if (c.y() >= exposed.top() && c.y() <= exposed.bottom()) p.drawLine(c, d);
  }
  QPen edge(kFrameLine, 1.5);
  edge.setCosmetic(true);
  p.setPen(edge);
  p.setBrush(Qt::NoBrush);
  p.drawRect(land);
  // Axis numbers in the margin, every fourth grid line and at the range's end.
  p.setPen(kFrameLine);
  p.setFont(LabelFont());
  std::vector<int> marks;
  // For limit 255 the marks are 0, 64, 128, 192 and 255. The strict comparison keeps the limit
  // from being entered twice.
  for (int v = 0; v < frame.limit(); v += step * 4) marks.push_back(v);
  marks.push_back(frame.limit());
  for (const int v : marks) {
    const QPointF top = frame.ToScene(v, 0);
    const QPointF left = frame.ToScene(0, v);
    p.drawText(QRectF(top.x() - 30, top.y() - 22, 60, 18), Qt::AlignHCenter | Qt::AlignBottom, QString::number(v));
    p.drawText(QRectF(left.x() - 46, left.y() - 9, 40, 18), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
  }
}

QPainterPath BaseShape(BaseKind kind) {
  constexpr double r = kBaseRadius;
  QPainterPath path;
  switch (kind) {
    case BaseKind::City:
      path.addEllipse(QPointF(0, 0), r, r);
      break;
    case BaseKind::Pass:
      path.addPolygon(QPolygonF{{0, -r - 1}, {r + 1, 0}, {0, r + 1}, {-r - 1, 0}});
      break;
    case BaseKind::Port:
      path.addPolygon(QPolygonF{{0, -r - 1}, {r + 1, r - 1}, {-r - 1, r - 1}});
      break;
    case BaseKind::Marker:
      path.addRect(QRectF(-r + 1, -r + 1, 2 * r - 2, 2 * r - 2));
      break;
  }
  path.closeSubpath();
  return path;
}

QRectF BaseBounds(const MapBase& base) {
  // The outside mark ends 19 units out and the ring 13 plus half its pen, so 22 holds both. A
  // graphics item that paints beyond its bounds leaves traces when it moves, so this must grow
  // with PaintBase.
  const double reach = kBaseRadius + 14;  // the selection ring and the outside mark
  return QRectF(-reach, -reach, 2 * reach, 2 * reach).united(LabelBox(Q(base.name))).adjusted(-1, -1, 1, 1);
}

void PaintBase(QPainter& p, const MapBase& base, bool selected) {
  p.setRenderHint(QPainter::Antialiasing, true);
  if (selected) {
    p.setPen(QPen(kSelection, 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), kBaseRadius + 5, kBaseRadius + 5);
  }
  QPen outline(kOutline, 1.5);
  if (base.place.outside) {
    outline.setColor(kOutsideMark);
    outline.setStyle(Qt::DashLine);
  }
  p.setPen(outline);
  p.setBrush(Rgb(base.rgb));
  p.drawPath(BaseShape(base.kind));
  PaintLabel(p, Q(base.name));
  // Over the label: a base beyond the bottom edge points down through it.
  if (base.place.outside) PaintOutsideMark(p, base.place);
}

QPainterPath RoutePath(QPointF from, const std::optional<QPointF>& via, QPointF to) {
  QPainterPath path(from);
  if (via) path.lineTo(*via);
  path.lineTo(to);
  return path;
}

void PaintRouteLine(QPainter& p, const MapRoute& route, const QPainterPath& path) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(RoutePen(route.hardPass));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void PaintArrow(QPainter& p, bool hardPass) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(hardPass ? kHardRoute : kRoute);
  // The tip is the origin, so a rotation swings the tail around and leaves the tip in place.
  p.drawPolygon(QPolygonF{{0, 0}, {-12, -5}, {-9, 0}, {-12, 5}});
}

double Heading(QPointF from, QPointF to) {
  // Scene y grows downwards, so the angle runs clockwise, as QPainter::rotate expects: from (0, 0)
  // to (0, 10) is 90.
  return std::atan2(to.y() - from.y(), to.x() - from.x()) * 180.0 / 3.14159265358979323846;
}

QRectF RoutePointBounds() { return QRectF(-8, -8, 16, 16); }

void PaintRoutePoint(QPainter& p, const MapRoute& route, bool selected) {
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(selected ? kSelection : (route.hardPass ? kHardRoute : kRoute), selected ? 2.5 : 1.5);
  // Set after the choice by selection, so a point beyond the range keeps the outside colour even
  // when selected; the wider pen is then what shows the selection.
  if (route.point && route.point->outside) pen.setColor(kOutsideMark);
  p.setPen(pen);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(-4, -4, 8, 8));
  if (route.point && route.point->outside) {
    p.setPen(QPen(kOutsideMark, 1.5));
    p.drawLine(QPointF(-3, -3), QPointF(3, 3));
    p.drawLine(QPointF(-3, 3), QPointF(3, -3));
  }
}

namespace {

struct LegendEntry {
  enum Kind { City, Pass, Port, Marker, Route, OneWay, Hard, Point, Outside } kind;
  const char* text;
};

std::vector<LegendEntry> LegendEntries(const BaseMap& map) {
  std::vector<LegendEntry> out;
  if (map.layer == MapLayer::Bases) {
    out = {{LegendEntry::City, "城市"},    {LegendEntry::Pass, "关隘"},       {LegendEntry::Port, "港口"},
           {LegendEntry::Route, "路线"},   {LegendEntry::OneWay, "单向"},     {LegendEntry::Hard, "经难所"},
           {LegendEntry::Point, "路线点"}, {LegendEntry::Outside, "超出范围"}};
  } else {
    out = {{LegendEntry::City, "城市"}};
    // The marker symbol is explained only when the layer has a marker to show.
    if (std::any_of(map.bases.begin(), map.bases.end(), [](const MapBase& b) { return b.kind == BaseKind::Marker; }))
      out.push_back({LegendEntry::Marker, "势力标记"});
    out.push_back({LegendEntry::Outside, "超出范围"});
  }
  return out;
}

void PaintLegendSymbol(QPainter& p, LegendEntry::Kind kind, QPointF centre) {
  // The symbols move and scale the painter; saving and restoring keeps that out of the next entry
  // and its text.
  p.save();
  p.translate(centre);
  const double scale = 0.75;
  switch (kind) {
    case LegendEntry::City:
    case LegendEntry::Pass:
    case LegendEntry::Port:
    case LegendEntry::Marker: {
      const BaseKind k = kind == LegendEntry::City   ? BaseKind::City
                         : kind == LegendEntry::Pass ? BaseKind::Pass
                         : kind == LegendEntry::Port ? BaseKind::Port
                                                     : BaseKind::Marker;
      p.scale(scale, scale);
      p.setPen(QPen(kOutline, 1.5));
      p.setBrush(Rgb(kNoOwnerRgb));
      p.drawPath(BaseShape(k));
      break;
    }
    case LegendEntry::Route:
    case LegendEntry::OneWay:
    case LegendEntry::Hard: {
      const bool hard = kind == LegendEntry::Hard;
      p.setPen(RoutePen(hard));
      p.drawLine(QPointF(-12, 0), QPointF(12, 0));
      if (kind == LegendEntry::OneWay) {
        p.translate(12, 0);
        PaintArrow(p, false);
      }
      break;
    }
    case LegendEntry::Point: {
      MapRoute r;
      PaintRoutePoint(p, r, false);
      break;
    }
    case LegendEntry::Outside: {
      MapBase b;
      b.place.rawX = 1;  // beyond x = 0: the mark points right
      b.place.outside = true;
      p.scale(scale, scale);
      p.translate(-8, 0);
      p.setPen(QPen(kOutsideMark, 1.5, Qt::DashLine));
      p.setBrush(Rgb(kNoOwnerRgb));
      p.drawPath(BaseShape(BaseKind::City));
      PaintOutsideMark(p, b.place);
      break;
    }
  }
  p.restore();
}

double LegendLineHeight() { return QFontMetricsF(LabelFont()).height() + 4; }

}  // namespace

QSizeF LegendSize(const BaseMap& map) {
  const QFontMetricsF fm(LabelFont());
  double width = 0;
  for (const std::string& line : map.sources) width = std::max(width, fm.horizontalAdvance(Q(line)));
  double symbols = 0;
  for (const LegendEntry& e : LegendEntries(map)) symbols += kLegendSymbol + fm.horizontalAdvance(Q(e.text)) + 10;
  // The box is as wide as the longest source line or the single row of symbols, whichever is
  // wider. In that row an entry takes 28 for its symbol, then its text and a gap of 10.
  width = std::max(width, symbols);
  // The extra line is the row of symbols: two sources give three lines.
  const double lines = static_cast<double>(map.sources.size()) + 1;
  return {width + 2 * kLegendPadding, lines * LegendLineHeight() + 2 * kLegendPadding};
}

void PaintLegend(QPainter& p, const BaseMap& map, QPointF at) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QSizeF size = LegendSize(map);
  p.setPen(QPen(kFrameLine, 1));
  p.setBrush(QColor(255, 255, 255, 225));
  p.drawRoundedRect(QRectF(at, size), 4, 4);
  p.setFont(LabelFont());
  const QFontMetricsF fm(LabelFont());
  const double lineHeight = LegendLineHeight();
  QPointF line = at + QPointF(kLegendPadding, kLegendPadding);
  p.setPen(kOutline);
  for (const std::string& text : map.sources) {
    p.drawText(QRectF(line, QSizeF(size.width(), lineHeight)), Qt::AlignLeft | Qt::AlignVCenter, Q(text));
    line.ry() += lineHeight;
  }
  double x = line.x();
  for (const LegendEntry& e : LegendEntries(map)) {
    PaintLegendSymbol(p, e.kind, QPointF(x + kLegendSymbol / 2, line.y() + lineHeight / 2));
    x += kLegendSymbol;
    const double w = fm.horizontalAdvance(Q(e.text));
    p.setPen(kOutline);
    p.drawText(QRectF(x, line.y(), w + 2, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, Q(e.text));
    x += w + 10;
  }
  p.restore();
}

QImage RenderMapImage(const BaseMap& map) {
  const MapFrame frame(map.limit);
  const QRectF whole = frame.Whole();
  const QSizeF legend = LegendSize(map);
  // A long source line can make the legend wider than the map's 1120 pixels, and the picture
  // widens with it.
  const int width = static_cast<int>(std::ceil(std::max(whole.width(), legend.width() + 2 * kLegendPadding)));
  const int height = static_cast<int>(std::ceil(whole.height() + legend.height() + kLegendPadding));
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kSea);
  QPainter p(&image);
  PaintBackground(p, frame, QRectF(0, 0, width, whole.height()));
  const auto at = [&](const MapPlace& place) { return frame.ToScene(place.x, place.y); };
  const auto baseAt = [&](int index) { return at(map.bases[static_cast<std::size_t>(index)].place); };
  for (const MapRoute& r : map.routes) {
    // baseAt indexes without a check, so a route whose larger end lies past the bases is skipped,
    // here and in the second pass. With 10 bases the last usable index is 9.
    if (static_cast<std::size_t>(std::max(r.from, r.to)) >= map.bases.size()) continue;
    const std::optional<QPointF> via = r.point ? std::optional<QPointF>(at(*r.point)) : std::nullopt;
    PaintRouteLine(p, r, RoutePath(baseAt(r.from), via, baseAt(r.to)));
  }
  // A second pass once the lines are drawn; in a single pass the line of a later route could cross
  // an earlier arrow or route point.
  for (const MapRoute& r : map.routes) {
    if (static_cast<std::size_t>(std::max(r.from, r.to)) >= map.bases.size()) continue;
    const QPointF to = baseAt(r.to);
    // The last leg gives the arrow its direction, so a route with a route point is headed from
    // there and not from its starting base.
    const QPointF from = r.point ? at(*r.point) : baseAt(r.from);
    // Two equal places have no direction between them, so such a route gets no arrow.
    if (r.oneWay && to != from) {
      p.save();
      p.translate(to);
      p.rotate(Heading(from, to));
      // Applied after the rotation, so the shift of 11 runs back along the route and the tip stops
      // short of the base's shape.
      p.translate(-kArrowGap, 0);
      PaintArrow(p, r.hardPass);
      p.restore();
    }
    if (r.point) {
      p.save();
      p.translate(at(*r.point));
      PaintRoutePoint(p, r, false);
      p.restore();
    }
  }
  for (const MapBase& b : map.bases) {
    p.save();
    p.translate(at(b.place));
    PaintBase(p, b, false);
    p.restore();
  }
  PaintLegend(p, map, QPointF(kLegendPadding, whole.height()));
  return image;
}

Bytes PngBytes(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  // A buffer that does not open and an encoder that fails both end in the exception, so the caller
  // never gets half a picture.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) throw std::runtime_error("无法生成PNG图片。");
  return Bytes(data.begin(), data.end());
}

}  // namespace corvane::mapscene

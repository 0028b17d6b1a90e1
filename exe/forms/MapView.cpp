/*
 * Shows a map as items in a graphics scene and turns mouse, wheel and key input into panning,
 * zooming, choosing and dragging. ShowMap stores the map and calls Rebuild, which makes the items
 * and keeps them in vectors indexed like the map's bases and routes. A press on a base or route
 * point records a drag, moves shift only the scene items, and the release emits either a move or a
 * click signal. The stored map keeps its old coordinates after a move, so the receiver has to call
 * ShowMap with the changed one.
 */
#include "exe/forms/MapView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Zoom is viewport pixels per scene unit. FitToWindow, ZoomBy and wheelEvent all clamp to this
// range.
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 24;
// Stacking also decides clicks: ItemAt takes the topmost hit, so a base wins over a route point at
// the same spot.
constexpr double kRouteZ = 0;
constexpr double kPointZ = 1;
constexpr double kBaseZ = 2;
constexpr double kChosenZ = 3;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

// ---- items ----

MapBaseItem::MapBaseItem(const MapBase& base, int index)
    : base_(base), index_(index), bounds_(mapscene::BaseBounds(base)) {
  // The item keeps its pixel size at every zoom, so its bounds, shape and painting are in pixels
  // around its position.
  setFlag(ItemIgnoresTransformations);
  // The view handles presses itself; an item that accepted buttons would grab the mouse from it.
  setAcceptedMouseButtons(Qt::NoButton);
  setZValue(kBaseZ);
}

QRectF MapBaseItem::boundingRect() const { return bounds_; }

QPainterPath MapBaseItem::shape() const {
  QPainterPath p;
  // Hit tests use this circle, three pixels wider than the base radius, and not the whole of
  // bounds_.
  p.addEllipse(QPointF(0, 0), mapscene::kBaseRadius + 3, mapscene::kBaseRadius + 3);
  return p;
}

void MapBaseItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  mapscene::PaintBase(*painter, base_, chosen_);
}

void MapBaseItem::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  setZValue(chosen ? kChosenZ : kBaseZ);
  update();
}

MapArrowItem::MapArrowItem(bool hardPass, QGraphicsItem* parent) : QGraphicsItem(parent), hardPass_(hardPass) {
  setFlag(ItemIgnoresTransformations);
  setAcceptedMouseButtons(Qt::NoButton);
}

// Reaches from 14 pixels behind the shifted origin used in paint() to 2 pixels beyond it.
QRectF MapArrowItem::boundingRect() const { return QRectF(-mapscene::kArrowGap - 14, -7, 16, 14); }

void MapArrowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // The shift runs along the item's own x axis, which SetEnds rotates to the route's heading, so
  // the gap to the base lies along the line.
  painter->translate(-mapscene::kArrowGap, 0);
  mapscene::PaintArrow(*painter, hardPass_);
}

MapRouteItem::MapRouteItem(const MapRoute& route, int index) : route_(route), index_(index) {
  // A press on a line falls through to the view and pans like one on the land.
  setAcceptedMouseButtons(Qt::NoButton);
  setZValue(kRouteZ);
  // The arrow is a child item: it is deleted with the line, and its position is relative to the
  // line, which itself stays at the scene origin.
  if (route.oneWay) arrow_ = new MapArrowItem(route.hardPass, this);
}

// The pen is two pixels wide on the screen whatever the zoom; the margin
// covers it down to the smallest zoom.
QRectF MapRouteItem::boundingRect() const { return path_.boundingRect().adjusted(-40, -40, 40, 40); }

// A strip 6 scene units wide, so 3 pixels at zoom 0.5, answers the pointer for the tooltip. The
// default shape would be the whole bounding rectangle.
QPainterPath MapRouteItem::shape() const {
  QPainterPathStroker stroker;
  stroker.setWidth(6);
  return stroker.createStroke(path_);
}

void MapRouteItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  mapscene::PaintRouteLine(*painter, route_, path_);
}

void MapRouteItem::SetEnds(QPointF from, std::optional<QPointF> via, QPointF to) {
  // Must come before path_ changes, because boundingRect() is derived from path_ and the scene
  // needs the old area to repaint it.
  prepareGeometryChange();
  path_ = mapscene::RoutePath(from, via, to);
  if (arrow_) {
    arrow_->setPos(to);
    // The arrow follows the last leg: from the route point if there is one, otherwise from the
    // start. A last leg of zero length has no direction, so the arrow is hidden.
    arrow_->setRotation(mapscene::Heading(via.value_or(from), to));
    arrow_->setVisible(via.value_or(from) != to);
  }
}

MapRoutePointItem::MapRoutePointItem(const MapRoute& route, int index) : route_(route), index_(index) {
  setFlag(ItemIgnoresTransformations);
  setAcceptedMouseButtons(Qt::NoButton);
  setZValue(kPointZ);
}

QRectF MapRoutePointItem::boundingRect() const { return mapscene::RoutePointBounds(); }

void MapRoutePointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  mapscene::PaintRoutePoint(*painter, route_, chosen_);
}

void MapRoutePointItem::setChosen(bool chosen) {
  chosen_ = chosen;
  update();
}

// ---- the view ----

MapView::MapView(QWidget* parent) : QGraphicsView(parent) {
  setObjectName(QStringLiteral("gvMap"));
  // Items move while they are dragged and are rebuilt after every change:
  // without an index nothing has to be re-sorted.
  scene_.setItemIndexMethod(QGraphicsScene::NoIndex);
  setScene(&scene_);
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  setDragMode(ScrollHandDrag);
  setTransformationAnchor(AnchorViewCenter);
  setResizeAnchor(AnchorViewCenter);
  // The legend stands still in the corner while the map scrolls under it.
  setViewportUpdateMode(FullViewportUpdate);
  // The hidden bars still hold the scroll position, and wheelEvent moves the view through them.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, moves would arrive only with a button held, and the coordinate under the
  // pointer could not be reported.
  viewport()->setMouseTracking(true);
  ShowMap(BaseMap{});
}

// Compares with the old map before replacing it. A changed limit or layer, or a view without bases
// so far, sets a new scene rectangle and fits the map; any other update, such as one moved base,
// leaves zoom and scroll position alone.
void MapView::ShowMap(BaseMap map) {
  const bool newFrame = map.limit != map_.limit || map.layer != map_.layer || bases_.empty();
  map_ = std::move(map);
  frame_ = mapscene::MapFrame(map_.limit);
  // The choice is kept by index, not by identity. Index 5 is dropped when the new map has 5 bases,
  // since Rebuild uses it unchecked.
  if (chosen_ && static_cast<std::size_t>(*chosen_) >= map_.bases.size()) chosen_.reset();
  CancelDrag();
  Rebuild();
  if (newFrame) {
    const QRectF whole = frame_.Whole();
    // Room to pan the map well away from the window's edges.
    setSceneRect(whole.adjusted(-whole.width(), -whole.height(), whole.width(), whole.height()));
    FitToWindow();
  }
}

void MapView::Rebuild() {
  // The scene owns the items and clear() deletes them, so the drag and the three vectors must drop
  // their pointers here too.
  drag_ = Drag{};
  scene_.clear();
  bases_.clear();
  routes_.clear();
  points_.clear();
  for (std::size_t i = 0; i < map_.bases.size(); ++i) {
    auto* item = new MapBaseItem(map_.bases[i], static_cast<int>(i));
    item->setPos(frame_.ToScene(map_.bases[i].place.x, map_.bases[i].place.y));
    scene_.addItem(item);
    bases_.push_back(item);
  }
  for (std::size_t r = 0; r < map_.routes.size(); ++r) {
    const MapRoute& route = map_.routes[r];
    // Null entries keep routes_ and points_ in step with map_.routes, so one route index fits all
    // three. With 10 bases, a route to index 10 is left out this way.
    if (static_cast<std::size_t>(std::max(route.from, route.to)) >= bases_.size()) {
      routes_.push_back(nullptr);
      points_.push_back(nullptr);
      continue;
    }
    auto* line = new MapRouteItem(route, static_cast<int>(r));
    scene_.addItem(line);
    routes_.push_back(line);
    MapRoutePointItem* point = nullptr;
    if (route.point) {
      point = new MapRoutePointItem(route, static_cast<int>(r));
      point->setPos(frame_.ToScene(route.point->x, route.point->y));
      scene_.addItem(point);
    }
    points_.push_back(point);
    // Only now are both ends and the route point in their vectors, where BasePoint and RoutePoint
    // look them up.
    line->SetEnds(BasePoint(route.from), RoutePoint(static_cast<int>(r)), BasePoint(route.to));
  }
  if (chosen_) bases_[static_cast<std::size_t>(*chosen_)]->setChosen(true);
  UpdateTips();
}

// Base tips depend on the chosen base, so ChooseBase has to call this again after each change.
void MapView::UpdateTips() {
  for (MapBaseItem* item : bases_) item->setToolTip(Q(BaseTip(map_, item->index(), chosen_)));
  for (std::size_t r = 0; r < routes_.size(); ++r) {
    if (!routes_[r]) continue;
    const QString tip = Q(RouteTip(map_, map_.routes[r]));
    routes_[r]->setToolTip(tip);
    if (points_[r]) points_[r]->setToolTip(tip);
  }
}

// Reads the item's position, not the map's coordinate, so lines follow a base while it is being
// dragged. The index must be valid.
QPointF MapView::BasePoint(int index) const { return bases_[static_cast<std::size_t>(index)]->pos(); }

std::optional<QPointF> MapView::RoutePoint(int route) const {
  const MapRoutePointItem* p = points_[static_cast<std::size_t>(route)];
  return p ? std::optional<QPointF>(p->pos()) : std::nullopt;
}

// The whole frame above the legend, which stands in the window's lower left corner.
void MapView::FitToWindow() {
  const QRectF whole = frame_.Whole();
  // The 16 pixels are the 8 above and 8 below the legend; the lower 8 match drawForeground.
  const double legend = mapscene::LegendSize(map_).height() + 16;
  const QSizeF room(std::max(1, viewport()->width() - 4), std::max(1.0, viewport()->height() - 4 - legend));
  // The smaller ratio lets both sides fit. A frame of 1000 by 800 in a room of 800 by 500 gives
  // 0.8 and 0.625, so z is 0.625. With 100 pixels reserved for the legend, the centre then moves
  // 80 scene units down, which lifts the map by 50 pixels.
  const double z =
      std::clamp(std::min(room.width() / whole.width(), room.height() / whole.height()), kMinZoom, kMaxZoom);
  setTransform(QTransform::fromScale(z, z));
  centerOn(whole.center() + QPointF(0, legend / 2 / z));
  fitting_ = true;
}

// Both axes are scaled alike and the view is not rotated, so one matrix element is the zoom.
double MapView::zoom() const { return transform().m11(); }

void MapView::ZoomBy(double factor) {
  // scale() multiplies the present transform, so the clamped target is turned back into a ratio:
  // 20 times 1.25 stops at 24, and f becomes 1.2.
  const double target = std::clamp(zoom() * factor, kMinZoom, kMaxZoom);
  const double f = target / zoom();
  const ViewportAnchor anchor = transformationAnchor();
  setTransformationAnchor(AnchorViewCenter);
  scale(f, f);
  setTransformationAnchor(anchor);
  fitting_ = false;
}

// An index out of range only clears the choice. No signal is emitted, so callers can set the
// choice without being called back.
void MapView::ChooseBase(int index, bool show) {
  if (chosen_ && static_cast<std::size_t>(*chosen_) < bases_.size())
    bases_[static_cast<std::size_t>(*chosen_)]->setChosen(false);
  chosen_.reset();
  if (index >= 0 && static_cast<std::size_t>(index) < bases_.size()) {
    chosen_ = index;
    bases_[static_cast<std::size_t>(index)]->setChosen(true);
    if (show) {
      centerOn(bases_[static_cast<std::size_t>(index)]);
      // Otherwise the next resize would fit the map again and scroll the base away.
      fitting_ = false;
    }
  }
  UpdateTips();
}

QImage MapView::Picture() { return viewport()->grab().toImage(); }

MapBaseItem* MapView::baseItem(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < bases_.size() ? bases_[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}
// Null also for a route that Rebuild left out because an end has no base.
MapRouteItem* MapView::routeItem(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < routes_.size() ? routes_[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}
MapRoutePointItem* MapView::routePointItem(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < points_.size() ? points_[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

QPoint MapView::ViewPointOfBase(int index) const { return mapFromScene(BasePoint(index)); }
// The route must have a point; its entry is used without a null check.
QPoint MapView::ViewPointOfRoutePoint(int index) const {
  return mapFromScene(points_[static_cast<std::size_t>(index)]->pos());
}

// ---- mouse and keys ----

QGraphicsItem* MapView::ItemAt(QPoint viewPoint) const {
  // items() lists the topmost first. Lines and arrows are passed over, so they never start a drag
  // or count as a click.
  for (QGraphicsItem* item : items(viewPoint))
    if (item->type() == MapBaseItem::Type || item->type() == MapRoutePointItem::Type) return item;
  return nullptr;
}

// Null for an item that can be clicked but not moved; markers stay put even where bases are
// movable.
QGraphicsItem* MapView::DraggableAt(QPoint viewPoint) const {
  QGraphicsItem* item = ItemAt(viewPoint);
  if (!item) return nullptr;
  if (item->type() == MapBaseItem::Type)
    return map_.basesMovable && static_cast<MapBaseItem*>(item)->base().kind != BaseKind::Marker ? item : nullptr;
  return map_.routePointsMovable ? item : nullptr;
}

// The point of the map under the pointer stays under it: after the scaling
// the view scrolls it back to where the pointer is.
void MapView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return QGraphicsView::wheelEvent(event);
  const QPoint pointer = event->position().toPoint();
  const QPointF under = mapToScene(pointer);
  // A usual wheel notch of 120 zooms by about 1.2. The exponent makes equal turns back and forth
  // cancel out, except at the limits.
  const double target = std::clamp(zoom() * std::pow(1.0015, delta), kMinZoom, kMaxZoom);
  const double f = target / zoom();
  const ViewportAnchor anchor = transformationAnchor();
  // Qt must not reposition the view itself, since the scroll below does that. If the point lands
  // at x 130 with the pointer at 100, scrolling by 30 brings it back.
  setTransformationAnchor(NoAnchor);
  scale(f, f);
  setTransformationAnchor(anchor);
  const QPoint off = mapFromScene(under) - pointer;
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + off.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + off.y());
  fitting_ = false;
  event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Immovable items are recorded as well, because the release needs them to report a click.
    if (QGraphicsItem* item = ItemAt(event->pos())) {
      drag_ = Drag{};
      drag_.item = item;
      drag_.pressAt = event->pos();
      drag_.startPos = item->pos();
      // Keeps the item from jumping to the pointer: grabbed 3 units right of its point, it stays 3
      // units left of the pointer.
      drag_.grabOffset = item->pos() - mapToScene(event->pos());
      event->accept();
      return;
    }
  }
  if (event->button() == Qt::LeftButton) fitting_ = false;
  QGraphicsView::mousePressEvent(event);  // on the land: the hand pans
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_.item) {
    // Until the pointer has gone the platform's drag distance the press remains a click. On an
    // immovable item it remains one however far the pointer moves.
    if (!drag_.moving && (event->pos() - drag_.pressAt).manhattanLength() >= QApplication::startDragDistance() &&
        DraggableAt(drag_.pressAt) == drag_.item) {
      drag_.moving = true;
      viewport()->setCursor(Qt::ClosedHandCursor);
    }
    if (drag_.moving) MoveDragged(mapToScene(event->pos()) + drag_.grabOffset);
    event->accept();
    return;
  }
  QGraphicsView::mouseMoveEvent(event);
  const QPointF scenePoint = mapToScene(event->pos());
  if (frame_.Drawable().contains(scenePoint)) {
    const QPoint m = frame_.ToMap(scenePoint);
    emit status(QStringLiteral("X=%1，Y=%2").arg(m.x()).arg(m.y()));
  } else {
    emit status(QString());
  }
}

// Going through whole map coordinates makes the item snap, so it is drawn where the reported
// coordinate lies.
void MapView::MoveDragged(QPointF scenePoint) {
  const QPoint m = frame_.ToMap(scenePoint);
  drag_.item->setPos(frame_.ToScene(m.x(), m.y()));
  if (drag_.item->type() == MapBaseItem::Type) {
    const auto* base = static_cast<MapBaseItem*>(drag_.item);
    UpdateRoutesOf(base->index());
    emit status(QStringLiteral("%1 → X=%2，Y=%3").arg(Q(base->base().name)).arg(m.x()).arg(m.y()));
  } else {
    const int r = static_cast<MapRoutePointItem*>(drag_.item)->index();
    const MapRoute& route = map_.routes[static_cast<std::size_t>(r)];
    routes_[static_cast<std::size_t>(r)]->SetEnds(BasePoint(route.from), RoutePoint(r), BasePoint(route.to));
    emit status(QStringLiteral("路线点 → X=%1，Y=%2").arg(m.x()).arg(m.y()));
  }
}

void MapView::UpdateRoutesOf(int baseIndex) {
  for (std::size_t r = 0; r < routes_.size(); ++r) {
    const MapRoute& route = map_.routes[r];
    if (!routes_[r] || (route.from != baseIndex && route.to != baseIndex)) continue;
    routes_[r]->SetEnds(BasePoint(route.from), RoutePoint(static_cast<int>(r)), BasePoint(route.to));
  }
}

void MapView::CancelDrag() {
  if (!drag_.item) return;
  if (drag_.moving) {
    // The position goes back first, because the lines are laid again from the items' positions. No
    // move is signalled.
    drag_.item->setPos(drag_.startPos);
    if (drag_.item->type() == MapBaseItem::Type) {
      UpdateRoutesOf(static_cast<MapBaseItem*>(drag_.item)->index());
    } else {
      const int r = static_cast<MapRoutePointItem*>(drag_.item)->index();
      const MapRoute& route = map_.routes[static_cast<std::size_t>(r)];
      routes_[static_cast<std::size_t>(r)]->SetEnds(BasePoint(route.from), RoutePoint(r), BasePoint(route.to));
    }
  }
  drag_ = Drag{};
  viewport()->unsetCursor();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (!drag_.item || event->button() != Qt::LeftButton) return QGraphicsView::mouseReleaseEvent(event);
  // What the signal's receiver does may rebuild the scene: the dragged item
  // is not touched after it is told.
  const Drag d = drag_;
  drag_ = Drag{};
  viewport()->unsetCursor();
  event->accept();
  const bool isBase = d.item->type() == MapBaseItem::Type;
  const int index =
      isBase ? static_cast<MapBaseItem*>(d.item)->index() : static_cast<MapRoutePointItem*>(d.item)->index();
  // A finished drag reports only the move; it neither changes the choice nor counts as a click.
  if (d.moving) {
    const QPoint m = frame_.ToMap(d.item->pos());
    if (isBase)
      emit baseMoved(index, m.x(), m.y());
    else
      emit routePointMoved(index, m.x(), m.y());
    return;
  }
  if (isBase) {
    // Chosen before the signal, so a receiver that asks chosenBase() gets the new index.
    ChooseBase(index, false);
    emit baseClicked(index);
  } else {
    // Marks this point and unmarks the others. The chosen base stays as it is, and Rebuild does
    // not carry this mark over.
    for (MapRoutePointItem* p : points_)
      if (p) p->setChosen(p == d.item);
    emit routePointClicked(index);
  }
}

// Qt delivers the first press and release beforehand, so a click signal precedes this one. No drag
// is recorded for the second press.
void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  QGraphicsItem* item = event->button() == Qt::LeftButton ? ItemAt(event->pos()) : nullptr;
  if (!item) return QGraphicsView::mouseDoubleClickEvent(event);
  event->accept();
  if (item->type() == MapBaseItem::Type)
    emit baseDoubleClicked(static_cast<MapBaseItem*>(item)->index());
  else
    emit routePointDoubleClicked(static_cast<MapRoutePointItem*>(item)->index());
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && drag_.item) {
    CancelDrag();
    emit status(QString());
    return;
  }
  // Key_Equal allows plus without Shift on many keyboards. The factors 1.25 and 0.8 undo each
  // other within the zoom limits.
  if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) return ZoomBy(1.25);
  if (event->key() == Qt::Key_Minus) return ZoomBy(0.8);
  QGraphicsView::keyPressEvent(event);
}

// A map fitted to the window stays fitted when the window changes size,
// until the user zooms or pans it.
void MapView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (fitting_) FitToWindow();
}

void MapView::showEvent(QShowEvent* event) {
  QGraphicsView::showEvent(event);
  // The viewport may have got its real size only now, so an earlier fit can be out of date.
  if (fitting_) FitToWindow();
}

void MapView::drawBackground(QPainter* painter, const QRectF& rect) {
  mapscene::PaintBackground(*painter, frame_, rect);
}

void MapView::drawForeground(QPainter* painter, const QRectF&) {
  painter->save();
  // The painter arrives in scene coordinates; the reset puts the legend in viewport pixels, so it
  // neither scales nor scrolls.
  painter->resetTransform();
  const QSizeF legend = mapscene::LegendSize(map_);
  mapscene::PaintLegend(*painter, map_, QPointF(8, viewport()->height() - legend.height() - 8));
  painter->restore();
}

}  // namespace corvane

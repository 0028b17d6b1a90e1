#pragma once
// The graphics view of the 地图 sheet: one item per base, route, route point
// and one-way arrow, painted by MapScene. The wheel zooms around the pointer,
// a drag on the land pans, a drag on a base or route point that may move
// moves it (clamped into the drawable range) and reports the new coordinate
// when the button is let go; Esc during a drag puts it back.

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <optional>
#include <vector>

#include "exe/BaseMap.h"
#include "exe/forms/MapScene.h"

namespace corvane {

class MapRouteItem;

/// A base (or a marker) around its point, in screen units.
class MapBaseItem final : public QGraphicsItem {
 public:
  enum { Type = UserType + 281 };
  MapBaseItem(const MapBase& base, int index);
  [[nodiscard]] int type() const override { return Type; }
  [[nodiscard]] QRectF boundingRect() const override;
  [[nodiscard]] QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] const MapBase& base() const { return base_; }
  void setChosen(bool chosen);

 private:
  MapBase base_;
  int index_;
  QRectF bounds_;
  bool chosen_ = false;
};

/// The arrow at the destination of a one-way route, in screen units.
class MapArrowItem final : public QGraphicsItem {
 public:
  enum { Type = UserType + 282 };
  explicit MapArrowItem(bool hardPass, QGraphicsItem* parent);
  [[nodiscard]] int type() const override { return Type; }
  [[nodiscard]] QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  bool hardPass_;
};

/// A route's line in scene units, through its route point.
class MapRouteItem final : public QGraphicsItem {
 public:
  enum { Type = UserType + 283 };
  MapRouteItem(const MapRoute& route, int index);
  [[nodiscard]] int type() const override { return Type; }
  [[nodiscard]] QRectF boundingRect() const override;
  [[nodiscard]] QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  [[nodiscard]] int index() const { return index_; }
  [[nodiscard]] const MapRoute& route() const { return route_; }
  /// Lays the line between its ends again (after a drag moved one).
  void SetEnds(QPointF from, std::optional<QPointF> via, QPointF to);
  /// The line is dashed (a route through a 难所).
  [[nodiscard]] bool dashed() const { return route_.hardPass; }
  /// One for a one-way route, none for a route with an entry back.
  [[nodiscard]] int arrowCount() const { return arrow_ ? 1 : 0; }
  [[nodiscard]] const QPainterPath& path() const { return path_; }

 private:
  MapRoute route_;
  int index_;
  QPainterPath path_;
  MapArrowItem* arrow_ = nullptr;
};

/// The handle of a route point, in screen units.
class MapRoutePointItem final : public QGraphicsItem {
 public:
  enum { Type = UserType + 284 };
  MapRoutePointItem(const MapRoute& route, int index);
  [[nodiscard]] int type() const override { return Type; }
  [[nodiscard]] QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  [[nodiscard]] int index() const { return index_; }
  void setChosen(bool chosen);

 private:
  MapRoute route_;
  int index_;
  bool chosen_ = false;
};

class MapView final : public QGraphicsView {
  Q_OBJECT

 public:
  explicit MapView(QWidget* parent = nullptr);

  /// Shows `map`, keeping the zoom, the place and the chosen base.
  void ShowMap(BaseMap map);
  [[nodiscard]] const BaseMap& map() const { return map_; }
  [[nodiscard]] const mapscene::MapFrame& frame() const { return frame_; }

  /// The whole drawable range in the window.
  void FitToWindow();
  /// Zooms by `factor` around the middle of the view.
  void ZoomBy(double factor);
  [[nodiscard]] double zoom() const;
  /// Marks bases[index] as chosen (-1: none); `show` brings it into view.
  void ChooseBase(int index, bool show);
  [[nodiscard]] std::optional<int> chosenBase() const { return chosen_; }

  /// What the view shows now, legend included, as a picture.
  [[nodiscard]] QImage Picture();

  /// The items, for whoever inspects the map (index as in map().bases / routes).
  [[nodiscard]] MapBaseItem* baseItem(int index) const;
  [[nodiscard]] MapRouteItem* routeItem(int index) const;
  [[nodiscard]] MapRoutePointItem* routePointItem(int index) const;
  /// Where bases[index] stands in the view's viewport.
  [[nodiscard]] QPoint ViewPointOfBase(int index) const;
  [[nodiscard]] QPoint ViewPointOfRoutePoint(int index) const;

 signals:
  void baseClicked(int index);
  void baseDoubleClicked(int index);
  void routePointClicked(int route);
  void routePointDoubleClicked(int route);
  /// A drag of a base ended at map coordinate (x, y).
  void baseMoved(int index, int x, int y);
  /// A drag of route `route`'s point ended at (x, y).
  void routePointMoved(int route, int x, int y);
  /// What the pointer is over or what a drag is doing, for the status line.
  void status(const QString& text);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  struct Drag {
    QGraphicsItem* item = nullptr;
    QPointF grabOffset;  ///< from the pointer to the item's point, in scene units
    QPointF startPos;
    QPoint pressAt;
    bool moving = false;
  };

  void Rebuild();
  void UpdateTips();
  [[nodiscard]] QGraphicsItem* DraggableAt(QPoint viewPoint) const;
  [[nodiscard]] QGraphicsItem* ItemAt(QPoint viewPoint) const;
  void MoveDragged(QPointF scenePoint);
  void UpdateRoutesOf(int baseIndex);
  void CancelDrag();
  [[nodiscard]] QPointF BasePoint(int index) const;
  [[nodiscard]] std::optional<QPointF> RoutePoint(int route) const;

  QGraphicsScene scene_;
  BaseMap map_;
  mapscene::MapFrame frame_{kBaseLayerLimit};
  std::vector<MapBaseItem*> bases_;
  std::vector<MapRouteItem*> routes_;
  std::vector<MapRoutePointItem*> points_;  ///< by route index; null where a route has no point
  std::optional<int> chosen_;
  Drag drag_;
  bool fitting_ = true;  ///< fitted to the window, and refitted when it changes size
};

}  // namespace corvane

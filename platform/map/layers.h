#pragma once
// The layers a MapView draws, bottom to top in list order.
//
// Each layer has an identity key. When setLayers() gets a layer whose key a layer of the current
// list has (and of the same kind), the view keeps what it prepared for that layer: the projected
// geometry of polygons, polylines, circles, markers and images, and the tiles of a tile layer;
// the new layer's styles and callbacks are taken. Give a layer a new key when its points change.
// A layer without key is prepared anew on every setLayers(), except a tile layer, which keeps
// its tiles while its source stays the same.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include "platform/map/camera.h"
#include "platform/map/color_matrix.h"
#include "platform/map/tile_source.h"

class QPainter;

namespace grv::map {

class TileFetcher;

// How a line or border is drawn: solid; dashed (lengths in pixels, dash and gap alternating;
// scaled to fit: stretched so that each line holds whole patterns); dotted (round dots as wide
// as the line, centres `spacingFactor` line widths apart).
struct StrokePattern {
  enum class Kind { solid, dashed, dotted };
  Kind kind = Kind::solid;
  std::vector<double> segments;
  bool scaleToFit = false;
  double spacingFactor = 1.5;

  static StrokePattern solid() { return {}; }
  static StrokePattern dashed(std::vector<double> segments, bool scaleToFit = false) {
    return {Kind::dashed, std::move(segments), scaleToFit, 1.5};
  }
  static StrokePattern dotted(double spacingFactor = 1.5) { return {Kind::dotted, {}, false, spacingFactor}; }
  bool operator==(const StrokePattern&) const = default;
};

enum class LengthUnit { pixels, metres };

struct Polygon {
  std::vector<LatLng> points;  // an open ring; the view closes it
  QColor fillColor = Qt::transparent;
  QColor borderColor = Qt::transparent;
  double borderWidth = 0.0;  // pixels
  StrokePattern pattern;
};

struct Polyline {
  std::vector<LatLng> points;
  double width = 1.0;
  LengthUnit widthUnit = LengthUnit::pixels;  // metres: measured on the ground, grows with the zoom
  QColor color = Qt::black;
  QColor borderColor = Qt::transparent;
  double borderWidth = 0.0;  // pixels on each side
  StrokePattern pattern;
  Qt::PenCapStyle cap = Qt::RoundCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
};

struct CircleMarker {
  LatLng center;
  double radius = 1.0;
  LengthUnit radiusUnit = LengthUnit::metres;
  QColor color = Qt::transparent;
  QColor borderColor = Qt::transparent;
  double borderWidth = 0.0;  // pixels
};

// What a marker's painter is told.
struct MarkerPaintState {
  bool dragging = false;
};

struct Marker {
  enum class Orientation {
    level,         // stays upright on screen whatever the map's rotation
    turnsWithMap,  // turns with the map about its point
  };
  LatLng point;
  QSizeF size{30.0, 30.0};
  // Where the marker's box lies relative to its point: centred by default; Qt::AlignTop puts it
  // above the point (its bottom edge on the point), Qt::AlignLeft to the left, and so on.
  Qt::Alignment alignment = Qt::AlignCenter;
  Orientation orientation = Orientation::level;
  // The look: the pixmap drawn into the box, or, when given, the painter (box in view pixels).
  QPixmap pixmap;
  std::function<void(QPainter& painter, const QRectF& box, const MarkerPaintState& state)> paint;
  // Names what the painter draws (a plant's kind and name, say): painter markers with the same
  // look, size, alignment and turn share one picture, which the painter draws once and every
  // frame reuses; the painter must then draw within its box, and the same for the same look.
  // Empty: the painter runs in every frame. A dragged marker's painter always runs.
  std::string look;
  // A marker with onTap claims taps inside its box; the topmost claiming marker gets the tap.
  std::function<void(const LatLng& point)> onTap;
  std::function<void(const LatLng& point)> onLongPress;
  // A draggable marker follows the pointer while dragged; onDragEnd gets its new point.
  bool draggable = false;
  std::function<void(const LatLng& point)> onDragEnd;
};

// An image stretched over a geographic box.
struct OverlayImage {
  QImage image;
  LatLngBounds bounds;
  double opacity = 1.0;
};

struct TileLayer {
  TileSource source;
  // Null: a NetworkTileFetcher of the view.
  std::shared_ptr<TileFetcher> fetcher;
  int minNativeZoom = 0;
  // The highest zoom the source has tiles for; above it its tiles are enlarged.
  int maxNativeZoom = 19;
  // "{r}" becomes "@2x" and WMS tiles come at 512 pixels; the images still fill 256 logical px.
  bool highDensity = false;
  // Applied once to every tile when it is decoded.
  std::optional<ColorMatrix> colorMatrix;
  double opacity = 1.0;
  // Tiles loaded around the visible ones, in tiles on each side.
  int keepBuffer = 1;
  // Called once per failed tile, on the loop; the address in it carries no query.
  std::function<void(const TileError& error)> onTileError;
};

// Draws with the live camera, in view pixels.
struct PainterLayer {
  std::function<void(QPainter& painter, const MapCamera& camera)> paint;
};

// A bar of a round length in metres or kilometres, in screen space.
struct ScaleBar {
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignBottom;
  double padding = 8.0;
  double maxWidth = 120.0;  // pixels
  QColor color = QColor(0x20, 0x20, 0x20);
};

// The sources' credits: joined by " · " on a translucent strip in the bottom right corner, in
// screen space.
struct AttributionStrip {
  std::vector<std::string> texts;
};

struct MapLayer {
  using Content = std::variant<TileLayer, OverlayImage, std::vector<Polygon>, std::vector<Polyline>,
                               std::vector<CircleMarker>, std::vector<Marker>, PainterLayer, ScaleBar,
                               AttributionStrip>;
  std::string key;
  Content content;
};

using MapLayerList = std::vector<std::shared_ptr<const MapLayer>>;

// Shorthands: makeLayer("plants", std::vector<CircleMarker>{...}).
template <class T>
std::shared_ptr<const MapLayer> makeLayer(std::string key, T content) {
  return std::make_shared<const MapLayer>(MapLayer{std::move(key), MapLayer::Content(std::move(content))});
}

// The box of a marker of this size and alignment whose point is at `anchor` (view pixels).
QRectF markerBox(const QPointF& anchor, const QSizeF& size, Qt::Alignment alignment);

}  // namespace grv::map

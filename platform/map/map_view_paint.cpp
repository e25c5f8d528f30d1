// Drawing a frame of the map view: tiles, images, shapes, markers and the screen-space layers.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "platform/map/map_view_impl.h"

namespace grv::map {

FrameMapping::FrameMapping(const MapCamera& c)
    : camera(c),
      scale(c.scale()),
      unitCenter(projectToUnit(c.center)),
      viewCenter(c.viewport.width() / 2.0, c.viewport.height() / 2.0),
      view(QPointF(0, 0), c.viewport) {
  const double radians = c.rotation * std::numbers::pi / 180.0;
  a = scale * std::cos(radians);
  b = scale * std::sin(radians);
}

bool FrameMapping::mayShow(const QRectF& unitBounds, double marginPx) const {
  const QPointF centre = itemToScreen(unitBounds.center());
  const double reach = 0.5 * std::hypot(unitBounds.width(), unitBounds.height()) * scale + marginPx;
  return centre.x() + reach >= view.left() && centre.x() - reach <= view.right() && centre.y() + reach >= view.top() &&
         centre.y() - reach <= view.bottom();
}

namespace {

// The part [t0, t1] of the segment a-b inside the rectangle (Liang-Barsky); false when none.
bool clipSegmentToRect(const QPointF& a, const QPointF& b, const QRectF& r, double& t0, double& t1) {
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

double lineLength(const QPolygonF& points, bool closed) {
  double total = 0.0;
  for (qsizetype i = 1; i < points.size(); ++i) total += QLineF(points[i - 1], points[i]).length();
  if (closed && points.size() > 2) total += QLineF(points.back(), points.front()).length();
  return total;
}

// Walks the line (closed: back to its first point) in steps of the pattern and calls
// `visible(a, b, from, to)` for the parts of each segment inside `clip`, where `from`/`to` are
// the distances along the whole line. Parts outside `clip` are skipped without walking them.
template <class F>
void walkLine(const QPolygonF& points, bool closed, const QRectF& clip, F visible) {
  const qsizetype n = points.size();
  const qsizetype segments = closed ? n : n - 1;
  double along = 0.0;
  for (qsizetype i = 0; i < segments; ++i) {
    const QPointF& a = points[i];
    const QPointF& b = points[(i + 1) % n];
    const double length = QLineF(a, b).length();
    double t0 = 0.0, t1 = 1.0;
    if (length > 0.0 && clipSegmentToRect(a, b, clip, t0, t1)) visible(a, b, length, along, t0, t1);
    along += length;
  }
}

// The dashes of a dashed line inside `clip`, as open subpaths.
QPainterPath dashedLinePath(const QPolygonF& points, bool closed, const StrokePattern& pattern, const QRectF& clip) {
  std::vector<double> segments;
  for (double s : pattern.segments) {
    if (std::isfinite(s) && s > 0.0) segments.push_back(s);
  }
  if (segments.size() % 2 == 1) segments.push_back(segments.back());  // a lone dash gets a gap of its size
  double period = 0.0;
  for (double s : segments) period += s;
  QPainterPath path;
  if (period <= 0.0) {
    path.addPolygon(points);
    if (closed) path.closeSubpath();
    return path;
  }
  if (pattern.scaleToFit) {
    const double total = lineLength(points, closed);
    const double count = std::max(1.0, std::round(total / period));
    const double factor = total / (count * period);
    for (double& s : segments) s *= factor;
    period *= factor;
  }
  walkLine(points, closed, clip, [&](const QPointF& a, const QPointF& b, double length, double along, double t0,
                                     double t1) {
    const QPointF direction = (b - a) / length;
    double at = t0 * length;
    const double end = t1 * length;
    // Where in the pattern `at` lies.
    double phase = std::fmod(along + at, period);
    std::size_t k = 0;
    while (phase >= segments[k]) {
      phase -= segments[k];
      k = (k + 1) % segments.size();
    }
    while (at < end) {
      const double step = std::min(segments[k] - phase, end - at);
      if (k % 2 == 0) {
        path.moveTo(a + direction * at);
        path.lineTo(a + direction * (at + step));
      }
      at += step;
      phase += step;
      if (phase >= segments[k] - 1e-9) {
        phase = 0.0;
        k = (k + 1) % segments.size();
      }
    }
  });
  return path;
}

// Round dots as wide as the line, `spacing` apart along it, inside `clip`.
QPainterPath dottedLinePath(const QPolygonF& points, bool closed, double width, double spacing, const QRectF& clip) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);  // dots that meet at a corner must not cancel out
  const double radius = width / 2.0;
  walkLine(points, closed, clip, [&](const QPointF& a, const QPointF& b, double length, double along, double t0,
                                     double t1) {
    const QPointF direction = (b - a) / length;
    const double first = std::ceil((along + t0 * length) / spacing) * spacing - along;
    for (double at = first; at <= t1 * length; at += spacing) path.addEllipse(a + direction * at, radius, radius);
  });
  return path;
}

void strokeWithPattern(QPainter& painter, const QPolygonF& points, bool closed, const StrokePattern& pattern,
                       double width, const QColor& color, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                       const QRectF& clip) {
  if (width <= 0.0 || color.alpha() == 0 || points.size() < 2) return;
  switch (pattern.kind) {
    case StrokePattern::Kind::solid: {
      painter.setPen(QPen(color, width, Qt::SolidLine, cap, join));
      painter.setBrush(Qt::NoBrush);
      if (closed) {
        painter.drawPolygon(points);
      } else {
        painter.drawPolyline(points);
      }
      break;
    }
    case StrokePattern::Kind::dashed:
      painter.strokePath(dashedLinePath(points, closed, pattern, clip), QPen(color, width, Qt::SolidLine, cap, join));
      break;
    case StrokePattern::Kind::dotted: {
      const double factor = std::isfinite(pattern.spacingFactor) && pattern.spacingFactor > 0 ? pattern.spacingFactor
                                                                                               : 1.5;
      const double spacing = std::max(width * factor, 0.5);
      painter.fillPath(dottedLinePath(points, closed, width, spacing, clip), color);
      break;
    }
  }
}

QPolygonF toScreenPolygon(const FrameMapping& map, const std::vector<QPointF>& unit) {
  QPolygonF out(static_cast<qsizetype>(unit.size()));
  for (std::size_t i = 0; i < unit.size(); ++i) out[static_cast<qsizetype>(i)] = map.itemToScreen(unit[i]);
  return out;
}

// A polygon as the painter draws it: fill, then the border in its pattern.
void drawPolygonItem(QPainter& painter, const QPolygonF& points, const Polygon& polygon, double border,
                     const QRectF& clip) {
  const bool fill = polygon.fillColor.alpha() > 0 && points.size() >= 3;
  if (polygon.pattern.kind == StrokePattern::Kind::solid) {
    painter.setPen(border > 0 ? QPen(polygon.borderColor, border, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin)
                              : QPen(Qt::NoPen));
    painter.setBrush(fill ? QBrush(polygon.fillColor) : QBrush(Qt::NoBrush));
    painter.drawPolygon(points);
    return;
  }
  if (fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(polygon.fillColor);
    painter.drawPolygon(points);
  }
  strokeWithPattern(painter, points, true, polygon.pattern, border, polygon.borderColor, Qt::FlatCap, Qt::RoundJoin,
                    clip);
}

// Polygons and polylines, drawn alike: how many a layer has, how far one reaches beyond its line
// on screen at a zoom (pixels; nothing when it is not drawn), and drawing one.
std::size_t shapeCount(const MapLayer::Content& content) {
  if (const auto* polygons = std::get_if<std::vector<Polygon>>(&content)) return polygons->size();
  if (const auto* polylines = std::get_if<std::vector<Polyline>>(&content)) return polylines->size();
  return 0;
}

double polylineWidthAt(const Polyline& polyline, const ProjectedLine& line, double zoom) {
  double width = polyline.width;
  if (polyline.widthUnit == LengthUnit::metres) width /= metresPerPixel(line.latitude, zoom);
  return width;
}

double shapeBorder(const QColor& color, double width) { return color.alpha() > 0 ? std::max(0.0, width) : 0.0; }

std::optional<double> shapeReach(const MapLayer::Content& content, std::size_t i, const ProjectedLine& line,
                                 double zoom) {
  if (line.unit.size() < 2) return std::nullopt;
  if (const auto* polygons = std::get_if<std::vector<Polygon>>(&content)) {
    const Polygon& polygon = (*polygons)[i];
    return shapeBorder(polygon.borderColor, polygon.borderWidth);
  }
  const Polyline& polyline = std::get<std::vector<Polyline>>(content)[i];
  const double width = polylineWidthAt(polyline, line, zoom);
  if (!std::isfinite(width) || width <= 0.0) return std::nullopt;
  return width / 2.0 + shapeBorder(polyline.borderColor, polyline.borderWidth);
}

void drawShapeItem(QPainter& painter, const MapLayer::Content& content, std::size_t i, const ProjectedLine& line,
                   const QPolygonF& points, double zoom, const QRectF& clip) {
  if (const auto* polygons = std::get_if<std::vector<Polygon>>(&content)) {
    const Polygon& polygon = (*polygons)[i];
    drawPolygonItem(painter, points, polygon, shapeBorder(polygon.borderColor, polygon.borderWidth), clip);
    return;
  }
  const Polyline& polyline = std::get<std::vector<Polyline>>(content)[i];
  const double width = polylineWidthAt(polyline, line, zoom);
  const double border = shapeBorder(polyline.borderColor, polyline.borderWidth);
  if (border > 0) {
    strokeWithPattern(painter, points, false, polyline.pattern, width + 2 * border, polyline.borderColor,
                      polyline.cap, polyline.join, clip);
  }
  strokeWithPattern(painter, points, false, polyline.pattern, width, polyline.color, polyline.cap, polyline.join,
                    clip);
}

// Draws `source` of an image over the unit-square rectangle `unitRect`. Unrotated, on whole
// pixels (so that neighbouring tiles meet without a seam); rotated, through a transform.
void drawImageOverUnitRect(QPainter& painter, const FrameMapping& map, const QRectF& unitRect, const QImage& image,
                           const QRectF& source) {
  if (map.camera.rotation == 0.0) {
    const QPointF tl = map.toScreen(unitRect.topLeft());
    const QPointF br = map.toScreen(unitRect.bottomRight());
    const QRectF target(QPointF(std::round(tl.x()), std::round(tl.y())),
                        QPointF(std::round(br.x()), std::round(br.y())));
    if (target.isEmpty() || !target.intersects(map.view)) return;
    painter.drawImage(target, image, source);
    return;
  }
  const QPointF origin = map.toScreen(unitRect.topLeft());
  const double sx = unitRect.width() / source.width();
  const double sy = unitRect.height() / source.height();
  const QTransform saved = painter.transform();
  painter.setTransform(QTransform(map.a * sx, map.b * sx, -map.b * sy, map.a * sy, origin.x(), origin.y()), true);
  painter.drawImage(QRectF(0, 0, source.width(), source.height()), image, source);
  painter.setTransform(saved);
}

std::string scaleBarLabel(double metres) {
  char buffer[32];
  if (metres >= 1000.0) {
    const double km = metres / 1000.0;
    std::snprintf(buffer, sizeof buffer, km == std::floor(km) ? "%.0f km" : "%.1f km", km);
  } else if (metres >= 1.0) {
    std::snprintf(buffer, sizeof buffer, "%.0f m", metres);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2g m", metres);
  }
  return buffer;
}

void paintScaleBarItem(QPainter& painter, const MapCamera& camera, const ScaleBar& bar) {
  const double mpp = camera.metresPerPixel();
  const double maxMetres = std::max(1.0, bar.maxWidth) * mpp;
  if (!std::isfinite(maxMetres) || maxMetres <= 0.0) return;
  const double power = std::pow(10.0, std::floor(std::log10(maxMetres)));
  double metres = power;
  for (double f : {5.0, 2.0, 1.0}) {
    if (f * power <= maxMetres) {
      metres = f * power;
      break;
    }
  }
  const double width = metres / mpp;
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  const QString label = QString::fromStdString(scaleBarLabel(metres));
  const QFontMetricsF metrics(font);
  const double height = metrics.height() + 8.0;
  const double boxWidth = std::max(width, metrics.horizontalAdvance(label)) + 4.0;
  const double left = (bar.alignment & Qt::AlignRight) ? camera.viewport.width() - bar.padding - boxWidth : bar.padding;
  const double top = (bar.alignment & Qt::AlignTop) ? bar.padding : camera.viewport.height() - bar.padding - height;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRectF(left, top, boxWidth, height), QColor(255, 255, 255, 170));
  const double y = top + height - 3.0;
  painter.setPen(QPen(bar.color, 2.0, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(QPointF(left + 2, y), QPointF(left + 2 + width, y));
  painter.drawLine(QPointF(left + 2, y), QPointF(left + 2, y - 5));
  painter.drawLine(QPointF(left + 2 + width, y), QPointF(left + 2 + width, y - 5));
  painter.drawText(QRectF(left + 4, top, boxWidth, metrics.height() + 2), Qt::AlignLeft | Qt::AlignVCenter, label);
}

void paintAttributionItem(QPainter& painter, const MapCamera& camera, const AttributionStrip& strip) {
  QString text;
  for (const auto& t : strip.texts) {
    if (t.empty()) continue;
    if (!text.isEmpty()) text += QString::fromUtf8(" · ");
    text += QString::fromStdString(t);
  }
  if (text.isEmpty()) return;
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const double width = std::min(metrics.horizontalAdvance(text) + 12.0, camera.viewport.width());
  const double height = metrics.height() + 4.0;
  const QRectF box(camera.viewport.width() - width, camera.viewport.height() - height, width, height);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(box, QColor(255, 255, 255, 190));
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignRight | Qt::AlignVCenter,
                   metrics.elidedText(text, Qt::ElideLeft, width - 12.0));
}

// A marker's picture: its box (aligned to its point at 0, 0) turned by `rotation` and drawn by
// `draw` into an image of the pixel ratio; the offset is the image's corner from the point.
template <class Draw>
ItemSprite markerPicture(const QSizeF& size, Qt::Alignment alignment, double rotation, double ratio, Draw draw) {
  const QRectF box = markerBox(QPointF(0, 0), size, alignment);
  const QRectF turned = QTransform().rotate(rotation).mapRect(box);
  const QPointF origin(std::floor(turned.left()), std::floor(turned.top()));
  const QSize pixels(static_cast<int>(std::ceil(turned.right() - origin.x())),
                     static_cast<int>(std::ceil(turned.bottom() - origin.y())));
  QImage image(pixels * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter picture(&image);
  picture.setRenderHint(QPainter::Antialiasing, true);
  picture.setRenderHint(QPainter::SmoothPixmapTransform, true);
  picture.translate(-origin);
  picture.rotate(rotation);
  draw(picture, box);
  picture.end();
  return ItemSprite{std::move(image), origin};
}

// The zoom whose tiles a layer shows at a camera zoom.
int tileZoomOf(const TileLayer& layer, double zoom) {
  long z = std::lround(std::clamp(zoom, 0.0, 30.0));
  z = std::clamp<long>(z, std::max(0, layer.minNativeZoom), std::max(layer.minNativeZoom, layer.maxNativeZoom));
  return static_cast<int>(std::clamp<long>(z, 0, 30));
}

}  // namespace

QRect tileRangeAround(const MapCamera& camera, int z, double marginPx) {
  const double tiles = std::exp2(z);
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  const double w = camera.viewport.width() + marginPx;
  const double h = camera.viewport.height() + marginPx;
  for (const QPointF& corner : {QPointF(-marginPx, -marginPx), QPointF(w, -marginPx), QPointF(w, h), QPointF(-marginPx, h)}) {
    const QPointF unit = camera.screenToWorld(corner) / camera.scale();
    minX = std::min(minX, unit.x());
    maxX = std::max(maxX, unit.x());
    minY = std::min(minY, unit.y());
    maxY = std::max(maxY, unit.y());
  }
  const double last = tiles - 1.0;
  // Columns repeat the world sideways; a few copies at most, within the range of an int.
  const double x0 = std::max({std::floor(minX * tiles), -8.0 * tiles, -1e9});
  const double y0 = std::max(0.0, std::floor(minY * tiles));
  const double x1 = std::min({std::floor(maxX * tiles), 9.0 * tiles - 1.0, 2e9});
  const double y1 = std::min(last, std::floor(maxY * tiles));
  if (!(x0 <= x1 && y0 <= y1)) return {};
  return QRect(QPoint(static_cast<int>(x0), static_cast<int>(y0)), QPoint(static_cast<int>(x1), static_cast<int>(y1)));
}

bool tileTouchesView(const MapCamera& camera, const TileCoord& c, double marginPx) {
  if (camera.rotation == 0.0) return true;  // the range is exact then
  const double side = camera.scale() / std::exp2(c.z);
  const QPointF s0 = camera.worldToScreen(QPointF(c.x * side, c.y * side));
  const QPointF s1 = camera.worldToScreen(QPointF((c.x + 1) * side, c.y * side));
  const QPointF s3 = camera.worldToScreen(QPointF(c.x * side, (c.y + 1) * side));
  const QPointF s2 = s1 + (s3 - s0);
  const QPointF tile[4] = {s0, s1, s2, s3};
  const double w = camera.viewport.width() + marginPx;
  const double h = camera.viewport.height() + marginPx;
  const QPointF view[4] = {{-marginPx, -marginPx}, {w, -marginPx}, {w, h}, {-marginPx, h}};
  // Separating axes: the view's two edges and the tile's two edges.
  for (const QPointF& axis : {QPointF(1, 0), QPointF(0, 1), s1 - s0, s3 - s0}) {
    double tileMin = 1e300, tileMax = -1e300, viewMin = 1e300, viewMax = -1e300;
    for (int i = 0; i < 4; ++i) {
      const double t = QPointF::dotProduct(tile[i], axis);
      const double v = QPointF::dotProduct(view[i], axis);
      tileMin = std::min(tileMin, t);
      tileMax = std::max(tileMax, t);
      viewMin = std::min(viewMin, v);
      viewMax = std::max(viewMax, v);
    }
    if (tileMax < viewMin || viewMax < tileMin) return false;
  }
  return true;
}

int tileZoomFor(const TileLayer& layer, double zoom) { return tileZoomOf(layer, zoom); }

void MapView::Impl::drawTilesDirectly(QPainter& painter, const FrameMapping& map, TileRuntime& tiles,
                                      double marginPx, std::vector<TileCoord>* used) {
  const int z = tileZoomFor(tiles.options, map.camera.zoom);
  const QRect range = tileRangeAround(map.camera, z, marginPx);
  if (range.isEmpty()) return;
  const double count = std::exp2(z);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  constexpr int kParentLevels = 6;
  for (int y = range.top(); y <= range.bottom(); ++y) {
    for (int x = range.left(); x <= range.right(); ++x) {
      if (!tileTouchesView(map.camera, {z, x, y}, marginPx + 1.0)) continue;
      const QRectF unitRect(x / count, y / count, 1.0 / count, 1.0 / count);
      const int column = wrapTileColumn(x, z);  // the tile this column of the repeating world shows
      if (const QImage* image = tileCache.draw({tiles.id, {z, column, y}}, frame)) {
        drawImageOverUnitRect(painter, map, unitRect, *image, QRectF(image->rect()));
        if (used) used->push_back({z, column, y});
        continue;
      }
      // While it loads, the part of the nearest loaded parent that covers it.
      for (int d = 1; d <= kParentLevels && z - d >= 0; ++d) {
        const TileCoord parent{z - d, column >> d, y >> d};
        const QImage* image = tileCache.draw({tiles.id, parent}, frame);
        if (!image) continue;
        const double part = 1.0 / std::exp2(d);
        const QRectF source((column - (parent.x << d)) * part * image->width(),
                            (y - (parent.y << d)) * part * image->height(),
                            part * image->width(), part * image->height());
        drawImageOverUnitRect(painter, map, unitRect, *image, source);
        if (used) used->push_back(parent);
        break;
      }
    }
  }
}

// Turned tiles cost a filtered resampling of every pixel. While the zoom and rotation stay (a pan,
// a redraw), the layer is drawn once into a picture a little larger than the view, which then
// moves with the map; a new tile, zoom or rotation draws it anew.
constexpr double kCompositeMarginPx = 96.0;

void MapView::Impl::paintTiles(QPainter& painter, const FrameMapping& map, TileRuntime& tiles) {
  const double opacity = std::clamp(tiles.options.opacity, 0.0, 1.0);
  const MapCamera& camera = map.camera;
  const bool steady = tiles.lastZoom == camera.zoom && tiles.lastRotation == camera.rotation;
  tiles.lastZoom = camera.zoom;
  tiles.lastRotation = camera.rotation;
  TileComposite& composite = tiles.composite;
  if (camera.rotation == 0.0 || !steady) {
    composite = TileComposite();
    painter.setOpacity(opacity);
    drawTilesDirectly(painter, map, tiles, 0.0, nullptr);
    return;
  }
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  QPointF shift =
      composite.image.isNull() ? QPointF() : map.itemToScreen(composite.anchorUnit) - composite.anchorScreen;
  const bool valid = !composite.image.isNull() && composite.zoom == camera.zoom &&
                     composite.rotation == camera.rotation && composite.ratio == ratio &&
                     composite.version == tiles.version && composite.viewport == camera.viewport &&
                     std::abs(shift.x()) <= kCompositeMarginPx && std::abs(shift.y()) <= kCompositeMarginPx;
  if (!valid) {
    const QSizeF size = camera.viewport + QSizeF(2 * kCompositeMarginPx, 2 * kCompositeMarginPx);
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter picture(&image);
    picture.translate(kCompositeMarginPx, kCompositeMarginPx);
    std::vector<TileCoord> used;
    drawTilesDirectly(picture, map, tiles, kCompositeMarginPx, &used);
    picture.end();
    composite = TileComposite{std::move(image), camera.zoom, camera.rotation, ratio, tiles.version, camera.viewport,
                              map.unitCenter, map.viewCenter, std::move(used)};
    shift = QPointF();
  } else {
    // The tiles in the picture count as drawn, so that the cache keeps them.
    for (const TileCoord& c : composite.used) tileCache.draw({tiles.id, c}, frame);
  }
  painter.setOpacity(opacity);
  painter.drawImage(QPointF(std::round(shift.x()) - kCompositeMarginPx, std::round(shift.y()) - kCompositeMarginPx),
                    composite.image);
}

// Polygons and polylines up to this size (pixels a side) are drawn once per zoom and rotation
// into a picture that moves with the map while it pans, up to this many bytes of pictures per
// layer; larger ones, and those beyond the bytes, are drawn every frame.
constexpr double kMaxSpriteSide = 512.0;
constexpr std::size_t kSpriteBytesPerLayer = std::size_t{16} << 20;
// Circles up to this radius are drawn from pictures shared by all circles of the same look.
constexpr double kMaxSpriteRadius = 96.0;

void MapView::Impl::paintShapes(QPainter& painter, const FrameMapping& map, LayerState& state) {
  const MapLayer::Content& content = state.layer->content;
  const std::size_t count = shapeCount(content);
  const double zoom = map.camera.zoom;
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const bool samePictures = state.spriteZoom == zoom && state.spriteRotation == map.camera.rotation;
  if (!samePictures && transforming() && state.spriteZoom >= 0.0 && state.spriteRatio == ratio &&
      state.sprites.size() == count) {
    paintShapesFromPictures(painter, map, state);
    return;
  }
  if (!samePictures || state.spriteRatio != ratio || state.sprites.size() != count) {
    state.sprites.assign(count, ItemSprite());
    state.spriteZoom = zoom;
    state.spriteRotation = map.camera.rotation;
    state.spriteRatio = ratio;
    state.spriteBytes = 0;
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (std::size_t i = 0; i < count && i < state.lines.size(); ++i) {
    const ProjectedLine& line = state.lines[i];
    const auto reach = shapeReach(content, i, line, zoom);
    if (!reach || !map.mayShow(line.bounds, *reach)) continue;
    const QPolygonF points = toScreenPolygon(map, line.unit);
    ItemSprite& sprite = state.sprites[i];
    const QPointF anchor = points[0];
    if (sprite.image.isNull()) {
      const double r = *reach;
      const QRectF box = points.boundingRect().adjusted(-r - 1, -r - 1, r + 1, r + 1);
      const double bytes = (box.width() + 1) * (box.height() + 1) * ratio * ratio * 4.0;
      if (box.width() > kMaxSpriteSide || box.height() > kMaxSpriteSide ||
          static_cast<double>(state.spriteBytes) + bytes > static_cast<double>(kSpriteBytesPerLayer)) {
        drawShapeItem(painter, content, i, line, points, zoom, map.view.adjusted(-r, -r, r, r));
        continue;
      }
      const QPointF origin(std::floor(box.left()), std::floor(box.top()));
      const QSize size(static_cast<int>(std::ceil(box.right() - origin.x())),
                       static_cast<int>(std::ceil(box.bottom() - origin.y())));
      QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      QPainter picture(&image);
      picture.setRenderHint(QPainter::Antialiasing, true);
      picture.translate(-origin);
      drawShapeItem(picture, content, i, line, points, zoom, QRectF(origin, QSizeF(size)));
      picture.end();
      state.spriteBytes += static_cast<std::size_t>(image.sizeInBytes());
      ++pictureStats.shapePictures;
      sprite = ItemSprite{std::move(image), origin - anchor};
    }
    const QPointF at = anchor + sprite.offset;
    painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())), sprite.image);
  }
}

// While a zoom or turn is in progress: the pictures of the last still frame, scaled and turned
// about each shape's first point; shapes without one are drawn as they are.
void MapView::Impl::paintShapesFromPictures(QPainter& painter, const FrameMapping& map, const LayerState& state) {
  const MapLayer::Content& content = state.layer->content;
  const std::size_t count = shapeCount(content);
  const double zoom = map.camera.zoom;
  const double scale = std::exp2(zoom - state.spriteZoom);
  const double turn = map.camera.rotation - state.spriteRotation;
  const QTransform base = painter.transform();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (std::size_t i = 0; i < count && i < state.lines.size(); ++i) {
    const ProjectedLine& line = state.lines[i];
    const auto reach = shapeReach(content, i, line, zoom);
    if (!reach || !map.mayShow(line.bounds, *reach * std::max(1.0, scale))) continue;
    const ItemSprite& sprite = state.sprites[i];
    if (sprite.image.isNull()) {
      const double r = *reach;
      drawShapeItem(painter, content, i, line, toScreenPolygon(map, line.unit), zoom, map.view.adjusted(-r, -r, r, r));
      continue;
    }
    const QPointF anchor = map.itemToScreen(line.unit[0]);
    QTransform place;
    place.translate(anchor.x(), anchor.y());
    place.rotate(turn);
    place.scale(scale, scale);
    painter.setTransform(place * base);
    painter.drawImage(sprite.offset, sprite.image);
  }
  painter.setTransform(base);
}

void MapView::Impl::paintCircles(QPainter& painter, const FrameMapping& map, const LayerState& state) {
  const auto& items = std::get<std::vector<CircleMarker>>(state.layer->content);
  const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  painter.setRenderHint(QPainter::Antialiasing, true);
  const double metresPerPixelAtEquator = metresPerPixel(0.0, map.camera.zoom);
  for (std::size_t i = 0; i < items.size() && i < state.points.size(); ++i) {
    const CircleMarker& circle = items[i];
    double radius = circle.radius;
    if (circle.radiusUnit == LengthUnit::metres) {
      radius /= metresPerPixelAtEquator * std::cos(circle.center.latitude * std::numbers::pi / 180.0);
    }
    if (!std::isfinite(radius) || radius <= 0.0) continue;
    const double border = circle.borderColor.alpha() > 0 ? std::max(0.0, circle.borderWidth) : 0.0;
    const QPointF centre = map.itemToScreen(state.points[i]);
    const double reach = radius + border;
    if (centre.x() + reach < 0 || centre.y() + reach < 0 || centre.x() - reach > map.view.right() ||
        centre.y() - reach > map.view.bottom()) {
      continue;
    }
    const QBrush brush = circle.color.alpha() > 0 ? QBrush(circle.color) : QBrush(Qt::NoBrush);
    const QPen pen = border > 0 ? QPen(circle.borderColor, border) : QPen(Qt::NoPen);
    if (radius > kMaxSpriteRadius) {
      painter.setBrush(brush);
      painter.setPen(pen);
      painter.drawEllipse(centre, radius, radius);
      continue;
    }
    const CircleSpriteKey key{static_cast<int>(std::lround(radius * 8)), static_cast<int>(std::lround(border * 8)),
                              static_cast<int>(std::lround(ratio * 100)), circle.color.rgba(),
                              circle.borderColor.rgba()};
    auto it = circleSprites.find(key);
    if (it == circleSprites.end()) {
      if (circleSprites.size() >= 512) circleSprites.clear();
      const double r = key.radius8 / 8.0;
      const double side = std::ceil(2.0 * (r + border / 2.0) + 2.0);
      QImage image(QSize(static_cast<int>(side), static_cast<int>(side)) * ratio, QImage::Format_ARGB32_Premultiplied);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::transparent);
      QPainter picture(&image);
      picture.setRenderHint(QPainter::Antialiasing, true);
      picture.setBrush(brush);
      picture.setPen(pen);
      picture.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
      picture.end();
      it = circleSprites.emplace(key, std::move(image)).first;
    }
    const double half = it->second.width() / ratio / 2.0;
    painter.drawImage(QPointF(std::round(centre.x() - half), std::round(centre.y() - half)), it->second);
  }
}

namespace {

LookSpriteKey lookKey(const Marker& marker, double rotation, double ratio) {
  return {marker.look, static_cast<int>(std::lround(marker.size.width() * 8)),
          static_cast<int>(std::lround(marker.size.height() * 8)), static_cast<int>(marker.alignment.toInt()),
          static_cast<int>(std::lround(rotation * 1000)), static_cast<int>(std::lround(ratio * 100))};
}

// Pictures of painter markers are kept up to this many bytes; beyond, those drawn longest ago go.
constexpr std::size_t kLookPictureBytes = std::size_t{48} << 20;

}  // namespace

const ItemSprite& MapView::Impl::lookSprite(const Marker& marker, double rotation, double ratio) {
  LookSpriteKey key = lookKey(marker, rotation, ratio);
  auto it = lookSprites.find(key);
  if (it != lookSprites.end()) {
    it->second.lastFrame = frame;
    return it->second.sprite;
  }
  if (lookSpriteBytes > kLookPictureBytes) {
    // Down to three quarters of the budget at once, so that a full cache is not sorted per picture.
    std::vector<std::pair<std::uint64_t, std::map<LookSpriteKey, LookSprite>::iterator>> old;
    for (auto i = lookSprites.begin(); i != lookSprites.end(); ++i) {
      if (i->second.lastFrame < frame) old.emplace_back(i->second.lastFrame, i);
    }
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lastFrame, i] : old) {
      if (lookSpriteBytes <= kLookPictureBytes / 4 * 3) break;
      lookSpriteBytes -= static_cast<std::size_t>(i->second.sprite.image.sizeInBytes());
      lookSprites.erase(i);
    }
  }
  const auto& paint = marker.paint;
  auto draw = [&paint](QPainter& picture, const QRectF& box) { paint(picture, box, MarkerPaintState{}); };
  ItemSprite sprite = markerPicture(marker.size, marker.alignment, rotation, ratio, draw);
  lookSpriteBytes += static_cast<std::size_t>(sprite.image.sizeInBytes());
  ++pictureStats.markerPictures;
  it = lookSprites.emplace(std::move(key), LookSprite{std::move(sprite), frame}).first;
  return it->second.sprite;
}

void MapView::Impl::paintMarkers(QPainter& painter, const FrameMapping& map, const LayerState& state) {
  const auto& markers = std::get<std::vector<Marker>>(state.layer->content);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const bool rotated = map.camera.rotation != 0.0;
  for (std::size_t i = 0; i < markers.size() && i < state.points.size(); ++i) {
    const Marker& marker = markers[i];
    const bool dragged = draggedMarker && draggedMarker->layer == state.layer && draggedMarker->index == i;
    const QPointF anchor = dragged ? lastPos - dragOffset : map.itemToScreen(state.points[i]);
    const double reach = std::hypot(marker.size.width(), marker.size.height());
    if (anchor.x() + reach < 0 || anchor.y() + reach < 0 || anchor.x() - reach > map.view.right() ||
        anchor.y() - reach > map.view.bottom()) {
      continue;
    }
    const bool turn = rotated && marker.orientation == Marker::Orientation::turnsWithMap;
    if (!marker.paint && !marker.pixmap.isNull()) {
      // A pixmap that must be turned or scaled is drawn from a picture made once per look.
      const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
      const QSizeF devicePixels = marker.size * ratio;
      const bool scaled = std::abs(devicePixels.width() - marker.pixmap.width()) > 0.01 ||
                          std::abs(devicePixels.height() - marker.pixmap.height()) > 0.01;
      if (turn || scaled) {
        const double rotation = turn ? map.camera.rotation : 0.0;
        const MarkerSpriteKey key{marker.pixmap.cacheKey(), static_cast<int>(std::lround(marker.size.width() * 8)),
                                  static_cast<int>(std::lround(marker.size.height() * 8)),
                                  static_cast<int>(marker.alignment.toInt()),
                                  static_cast<int>(std::lround(rotation * 1000)), static_cast<int>(std::lround(ratio * 100))};
        auto it = markerSprites.find(key);
        if (it == markerSprites.end()) {
          if (markerSprites.size() >= 512) markerSprites.clear();
          const QPixmap& pixmap = marker.pixmap;
          auto draw = [&pixmap](QPainter& picture, const QRectF& box) {
            picture.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
          };
          it = markerSprites.emplace(key, markerPicture(marker.size, marker.alignment, rotation, ratio, draw)).first;
          ++pictureStats.markerPictures;
        }
        const QPointF at = anchor + it->second.offset;
        painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())), it->second.image);
        continue;
      }
    }
    if (marker.paint && !marker.look.empty() && !dragged) {
      // Drawn once per look into a picture. While a turn is in progress, a marker that turns
      // with the map shows its upright picture turned, unless the turn already has one.
      const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
      const double rotation = turn ? map.camera.rotation : 0.0;
      const bool upright = turn && transforming() && !lookSprites.contains(lookKey(marker, rotation, ratio));
      const ItemSprite& sprite = lookSprite(marker, upright ? 0.0 : rotation, ratio);
      if (upright) {
        const QTransform base = painter.transform();
        painter.setTransform(QTransform().translate(anchor.x(), anchor.y()).rotate(rotation) * base);
        painter.drawImage(sprite.offset, sprite.image);
        painter.setTransform(base);
      } else {
        const QPointF at = anchor + sprite.offset;
        painter.drawImage(QPointF(std::round(at.x()), std::round(at.y())), sprite.image);
      }
      continue;
    }
    QRectF box = markerBox(anchor, marker.size, marker.alignment);
    if (turn) {
      painter.save();
      painter.translate(anchor);
      painter.rotate(map.camera.rotation);
      box = markerBox(QPointF(0, 0), marker.size, marker.alignment);
    }
    if (marker.paint) {
      painter.save();
      marker.paint(painter, box, MarkerPaintState{dragged});
      painter.restore();
    } else if (!marker.pixmap.isNull()) {
      painter.drawPixmap(box, marker.pixmap, QRectF(marker.pixmap.rect()));
    }
    if (turn) painter.restore();
  }
}

void MapView::Impl::paintFrame(QPainter& painter, const MapCamera& camera) {
  ++frame;
  painter.fillRect(QRectF(QPointF(0, 0), camera.viewport), options.background);
  const FrameMapping map(camera);
  for (auto& state : states) {
    const MapLayer& layer = *state.layer;
    painter.save();
    if (state.tiles) {
      paintTiles(painter, map, *state.tiles);
    } else if (std::holds_alternative<std::vector<Polygon>>(layer.content) ||
               std::holds_alternative<std::vector<Polyline>>(layer.content)) {
      paintShapes(painter, map, state);
    } else if (std::holds_alternative<std::vector<CircleMarker>>(layer.content)) {
      paintCircles(painter, map, state);
    } else if (std::holds_alternative<std::vector<Marker>>(layer.content)) {
      paintMarkers(painter, map, state);
    } else if (const auto* image = std::get_if<OverlayImage>(&layer.content)) {
      if (!image->image.isNull() && !state.imageRect.isEmpty() && map.mayShow(state.imageRect, 0)) {
        painter.setOpacity(std::clamp(image->opacity, 0.0, 1.0));
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QPointF copy = map.nearestCopy(state.imageRect.center()) - state.imageRect.center();
        drawImageOverUnitRect(painter, map, state.imageRect.translated(copy), image->image,
                              QRectF(image->image.rect()));
      }
    } else if (const auto* custom = std::get_if<PainterLayer>(&layer.content)) {
      if (custom->paint) custom->paint(painter, camera);
    } else if (const auto* bar = std::get_if<ScaleBar>(&layer.content)) {
      paintScaleBarItem(painter, camera, *bar);
    } else if (const auto* strip = std::get_if<AttributionStrip>(&layer.content)) {
      paintAttributionItem(painter, camera, *strip);
    }
    painter.restore();
  }
  tileCache.trim(frame);
}

}  // namespace grv::map

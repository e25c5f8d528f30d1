// Map view figures at 1,280 x 800: a frame of a planted garden over loaded tiles (1,000 circles in
// metres, 200 polygons of 36 vertices, 300 markers) upright and turned by 30°; a frame at a new
// zoom and at a new rotation, from code (every picture drawn anew) and during a touchpad gesture
// (the last pictures scaled and turned); 1,000 plant markers drawn by a painter (a crown disc and
// a name label) still and during a pinch; 200 polylines; a pan of 60 frames within the loaded
// tiles (no tile may be decoded); decoding one tile with a colour matrix.
// Run on one core: taskset -c 7 build-release/bench/map_bench
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <cmath>
#include <numbers>

#include "platform/map/decoded_tile_cache.h"
#include "platform/map/map_view.h"
#include "platform/map/tile_fetcher.h"

namespace {

using namespace grv::map;

QByteArray benchTilePng(const TileCoord& c) {
  QImage image(256, 256, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((c.x * 67 + c.y * 131) % 360, 120, 230));
  QPainter p(&image);
  p.setPen(QColor(0, 0, 0, 60));
  for (int i = 0; i < 256; i += 32) {
    p.drawLine(i, 0, i, 255);
    p.drawLine(0, i, 255, i);
  }
  p.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Tiles from memory: the figures measure drawing, not a network.
class MemoryTileFetcher final : public TileFetcher {
 public:
  grv::Task<TileResponse> fetch(TileRequest request, grv::CancelToken) override {
    TileResponse r;
    r.status = 200;
    r.body = benchTilePng(request.coord);
    co_return r;
  }
};

ColorMatrix benchWash() {
  return {{0.55, 0.15, 0.10, 0, 60, 0.10, 0.60, 0.10, 0, 55, 0.05, 0.10, 0.45, 0, 70, 0, 0, 0, 1, 0}};
}

constexpr QSize kFrame(1280, 800);

// Near 50° N, 10° E, on the corner of a zoom 19 tile: the view's edges lie inside tiles, so a
// pan of less than 100 px needs no other tiles.
LatLng gardenCentre() {
  const double n = std::exp2(19);
  const QPointF unit = projectToUnit({50.0, 10.0});
  return unprojectFromUnit(QPointF(std::floor(unit.x() * n) / n, std::floor(unit.y() * n) / n));
}

// A garden spread over the whole view at zoom 19.
MapLayerList gardenLayers(const MapCamera& camera) {
  auto at = [&](double x, double y) { return camera.screenPointToLatLng(QPointF(x, y)); };
  TileLayer tiles;
  tiles.source.urlTemplate = "memory://{z}/{x}/{y}";
  tiles.fetcher = std::make_shared<MemoryTileFetcher>();
  tiles.colorMatrix = benchWash();
  std::vector<CircleMarker> circles;
  for (int i = 0; i < 1000; ++i) {
    CircleMarker c;
    c.center = at(20 + (i * 37) % 1240, 20 + (i * 53) % 760);
    c.radius = 0.5 + (i % 10) * 0.5;
    c.color = QColor(0x51, 0x57, 0xA3, 0x51);
    c.borderColor = QColor(0x3D, 0xE4, 0x00);
    c.borderWidth = 2;
    circles.push_back(c);
  }
  std::vector<Polygon> polygons;
  for (int i = 0; i < 200; ++i) {
    Polygon p;
    const QPointF centre(40 + (i * 97) % 1200, 40 + (i * 61) % 720);
    const double radius = 10 + (i % 7) * 4;
    for (int k = 0; k < 36; ++k) {
      const double a = k * 10.0 * std::numbers::pi / 180.0;
      p.points.push_back(at(centre.x() + radius * std::sin(a), centre.y() - radius * std::cos(a)));
    }
    p.fillColor = QColor(0x42, 0xEA, 0xFF, 0x30);
    p.borderColor = QColor(0xFF, 0xFF, 0x00);
    p.borderWidth = 3;
    if (i % 2) p.pattern = StrokePattern::dashed({20, 20}, true);
    polygons.push_back(p);
  }
  QPixmap icon(32, 32);
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QRectF(3, 3, 26, 26));
  }
  std::vector<Marker> markers;
  for (int i = 0; i < 300; ++i) {
    Marker m;
    m.point = at(30 + (i * 71) % 1220, 30 + (i * 29) % 740);
    m.size = QSizeF(32, 32);
    m.pixmap = icon;
    m.orientation = i % 2 ? Marker::Orientation::turnsWithMap : Marker::Orientation::level;
    markers.push_back(m);
  }
  return {makeLayer("base", tiles), makeLayer("polygons", polygons), makeLayer("circles", circles),
          makeLayer("markers", markers), makeLayer("scale", ScaleBar{}),
          makeLayer("credits", AttributionStrip{{"© Test tiles", "© Garden"}})};
}

// 1,000 plants drawn by a painter: a crown disc and the plant's name below it, each its own look.
std::shared_ptr<const MapLayer> plantMarkerLayer(const MapCamera& camera) {
  static const char* const kNames[] = {"Tomato", "Apple", "Comfrey", "Yarrow", "Hazel", "Borage", "Garlic", "Sorrel"};
  std::vector<Marker> markers;
  for (int i = 0; i < 1000; ++i) {
    Marker m;
    m.point = camera.screenPointToLatLng(QPointF(30 + (i * 83) % 1220, 30 + (i * 47) % 740));
    m.size = QSizeF(72, 44);
    m.alignment = Qt::AlignTop;
    m.orientation = i % 2 ? Marker::Orientation::turnsWithMap : Marker::Orientation::level;
    const QString name = QString::fromLatin1(kNames[i % 8]) + QString(" %1").arg(i);
    const QColor crown = QColor::fromHsv((i * 29) % 360, 140, 170, 200);
    m.look = name.toStdString();
    m.paint = [name, crown](QPainter& p, const QRectF& box, const MarkerPaintState&) {
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(Qt::white, 1.5));
      p.setBrush(crown);
      p.drawEllipse(QPointF(box.center().x(), box.top() + 14), 12, 12);
      QFont font = p.font();
      font.setPixelSize(11);
      p.setFont(font);
      const QRectF label(box.left(), box.top() + 28, box.width(), 15);
      p.fillRect(label, QColor(255, 255, 255, 200));
      p.setPen(Qt::black);
      p.drawText(label, Qt::AlignCenter, name);
    };
    markers.push_back(std::move(m));
  }
  return makeLayer("plants", std::move(markers));
}

// 200 beds' paths: 50 points each, half a metre wide in metres or 3 px, every third dashed.
std::shared_ptr<const MapLayer> polylineLayer(const MapCamera& camera) {
  std::vector<Polyline> lines;
  for (int i = 0; i < 200; ++i) {
    Polyline line;
    const QPointF start(20 + (i * 53) % 1000, 20 + (i * 31) % 700);
    for (int k = 0; k < 50; ++k) {
      line.points.push_back(camera.screenPointToLatLng(start + QPointF(k * 5.0, 30.0 * std::sin(k * 0.3 + i))));
    }
    line.width = i % 2 ? 0.5 : 3.0;
    line.widthUnit = i % 2 ? LengthUnit::metres : LengthUnit::pixels;
    line.color = QColor::fromHsv((i * 37) % 360, 200, 160);
    line.borderColor = Qt::white;
    line.borderWidth = 1;
    if (i % 3 == 0) line.pattern = StrokePattern::dashed({8, 6});
    lines.push_back(std::move(line));
  }
  return makeLayer("paths", std::move(lines));
}

enum class Extra { none, plantMarkers, polylines };

std::unique_ptr<MapView> gardenView(double rotation, Extra extra = Extra::none) {
  auto view = std::make_unique<MapView>();
  MapOptions options;
  options.initialCenter = gardenCentre();
  options.initialZoom = 19;
  options.initialRotation = rotation;
  view->setOptions(options);
  view->resize(kFrame);
  view->show();
  MapCamera upright = *view->controller().camera();
  upright.rotation = 0;
  MapLayerList layers = gardenLayers(upright);
  if (extra == Extra::plantMarkers) layers.insert(layers.end() - 2, plantMarkerLayer(upright));
  if (extra == Extra::polylines) layers.insert(layers.end() - 2, polylineLayer(upright));
  view->setLayers(std::move(layers));
  QCoro::waitFor(view->tilesSettled());
  return view;
}

// A touchpad's pinch or turn, as the platform sends it.
void touchpadGesture(MapView& view, Qt::NativeGestureType type, double value) {
  const QPointF at(640, 400);
  QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, view.mapToGlobal(at), value,
                            QPointF());
  QCoreApplication::sendEvent(&view, &event);
}

// A frame is the widget's own repaint (into its backing store), as on screen.
void BM_GardenFrameOverLoadedTiles(benchmark::State& state) {
  auto view = gardenView(static_cast<double>(state.range(0)));
  view->repaint();  // the first frame at this zoom and rotation draws the shapes' pictures
  const auto before = view->tileStats();
  for (auto _ : state) view->repaint();
  state.counters["tiles_decoded"] = static_cast<double>(view->tileStats().decoded - before.decoded);
}
BENCHMARK(BM_GardenFrameOverLoadedTiles)->Arg(0)->Arg(30)->ArgName("rotation")->Unit(benchmark::kMillisecond);

// Every frame at another zoom: from code (gesture 0), where every shape is drawn anew, and during
// a touchpad pinch (gesture 1), where the last still frame's pictures are scaled.
void BM_GardenFrameAtANewZoom(benchmark::State& state) {
  auto view = gardenView(static_cast<double>(state.range(0)));
  view->repaint();
  const bool gesture = state.range(1) != 0;
  const MapCamera start = *view->controller().camera();
  if (gesture) touchpadGesture(*view, Qt::BeginNativeGesture, 0);
  int step = 0;
  for (auto _ : state) {
    if (gesture) {
      touchpadGesture(*view, Qt::ZoomNativeGesture, ++step % 40 < 20 ? 0.01 : -0.01);
    } else {
      view->controller().move(start.center, start.zoom + 0.002 * (++step % 100 + 1));
    }
    view->repaint();
  }
  if (gesture) touchpadGesture(*view, Qt::EndNativeGesture, 0);
}
BENCHMARK(BM_GardenFrameAtANewZoom)
    ->ArgsProduct({{0, 30}, {0, 1}})
    ->ArgNames({"rotation", "gesture"})
    ->Unit(benchmark::kMillisecond);

// Every frame at another rotation: from code (arg 0), where every picture is drawn anew, and
// during a touchpad turn (arg 1), where the last still frame's pictures are turned.
void BM_GardenFrameAtANewRotation(benchmark::State& state) {
  auto view = gardenView(30.0);
  view->repaint();
  const bool gesture = state.range(0) != 0;
  if (gesture) touchpadGesture(*view, Qt::BeginNativeGesture, 0);
  int step = 0;
  for (auto _ : state) {
    const double turn = 0.25 * (++step % 40 < 20 ? 1 : -1);
    if (gesture) {
      touchpadGesture(*view, Qt::RotateNativeGesture, turn);
    } else {
      view->controller().rotate(view->controller().camera()->rotation + turn);
    }
    view->repaint();
  }
  if (gesture) touchpadGesture(*view, Qt::EndNativeGesture, 0);
}
BENCHMARK(BM_GardenFrameAtANewRotation)->Arg(0)->Arg(1)->ArgName("gesture")->Unit(benchmark::kMillisecond);

// The garden with 1,000 painter-drawn plant markers with labels: a still frame, and a frame of a
// touchpad pinch.
void BM_PlantMarkersStillFrame(benchmark::State& state) {
  auto view = gardenView(static_cast<double>(state.range(0)), Extra::plantMarkers);
  view->repaint();  // the first frame draws the pictures
  for (auto _ : state) view->repaint();
}
BENCHMARK(BM_PlantMarkersStillFrame)->Arg(0)->Arg(30)->ArgName("rotation")->Unit(benchmark::kMillisecond);

void BM_PlantMarkersPinchFrame(benchmark::State& state) {
  auto view = gardenView(static_cast<double>(state.range(0)), Extra::plantMarkers);
  view->repaint();
  touchpadGesture(*view, Qt::BeginNativeGesture, 0);
  int step = 0;
  for (auto _ : state) {
    touchpadGesture(*view, Qt::ZoomNativeGesture, ++step % 40 < 20 ? 0.01 : -0.01);
    view->repaint();
  }
  touchpadGesture(*view, Qt::EndNativeGesture, 0);
}
BENCHMARK(BM_PlantMarkersPinchFrame)->Arg(0)->Arg(30)->ArgName("rotation")->Unit(benchmark::kMillisecond);

// The garden with 200 polylines: a still frame and a frame at a new zoom.
void BM_PolylinesFrame(benchmark::State& state) {
  auto view = gardenView(0.0, Extra::polylines);
  view->repaint();
  const MapCamera start = *view->controller().camera();
  const bool newZoom = state.range(0) != 0;
  int step = 0;
  for (auto _ : state) {
    if (newZoom) view->controller().move(start.center, start.zoom + 0.002 * (++step % 100 + 1));
    view->repaint();
  }
}
BENCHMARK(BM_PolylinesFrame)->Arg(0)->Arg(1)->ArgName("new_zoom")->Unit(benchmark::kMillisecond);

void BM_SixtyPanningFrames(benchmark::State& state) {
  auto view = gardenView(static_cast<double>(state.range(0)));
  view->repaint();
  const MapCamera start = *view->controller().camera();
  const auto before = view->tileStats();
  for (auto _ : state) {
    // 60 frames round a circle of 50 px, each with a turn of the event loop as on screen.
    for (int frame = 1; frame <= 60; ++frame) {
      const double a = 2.0 * std::numbers::pi * frame / 60.0;
      const QPointF offset(50.0 * (std::cos(a) - 1.0), 50.0 * std::sin(a));
      view->controller().move(start.screenPointToLatLng(QPointF(640, 400) + offset), start.zoom);
      view->repaint();
      QCoreApplication::processEvents();
    }
  }
  state.counters["tiles_decoded"] = static_cast<double>(view->tileStats().decoded - before.decoded);
  state.counters["tiles_requested"] = static_cast<double>(view->tileStats().requested - before.requested);
}
BENCHMARK(BM_SixtyPanningFrames)->Arg(0)->Arg(30)->ArgName("rotation")->Unit(benchmark::kMillisecond);

void BM_DecodeOneTileWithColourMatrix(benchmark::State& state) {
  const QByteArray png = benchTilePng({19, 281000, 175000});
  const auto matrix = benchWash();
  for (auto _ : state) {
    auto decoded = DecodedTileCache::decode(png, matrix);
    benchmark::DoNotOptimize(decoded.image.constBits());
  }
}
BENCHMARK(BM_DecodeOneTileWithColourMatrix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "map_test_support.h"
#include "platform/map/disk_tile_store.h"
#include "platform/map/layers.h"
#include "platform/map/tile_fetcher.h"

using namespace std::chrono_literals;

namespace {

using grv::map::LatLng;
using grv::map::TileCoord;
using grv::map::TileError;
using grv::maptest::TileReply;
using grv::maptest::TileServer;
using grv::maptest::ViewRig;

// The map point at the north-west corner of a tile: a view centred there shows four tiles.
LatLng tileCorner(int z, int x, int y) {
  const double n = std::exp2(z);
  return grv::map::unprojectFromUnit(QPointF(x / n, y / n));
}

grv::map::MapOptions cornerOptions(int z, int x, int y) {
  grv::map::MapOptions o;
  o.initialCenter = tileCorner(z, x, y);
  o.initialZoom = z;
  return o;
}

grv::map::TileLayer tilesFrom(const std::string& urlTemplate, int keepBuffer = 0) {
  grv::map::TileLayer t;
  t.source.urlTemplate = urlTemplate;
  t.keepBuffer = keepBuffer;
  return t;
}

std::uint32_t pngChunkCrc(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header claims 100,000 x 100,000 pixels.
QByteArray hugePng() {
  QByteArray png = grv::maptest::tilePng(1, 1, 1, 8);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  put32(16, 100000);
  put32(20, 100000);
  put32(29, pngChunkCrc(png.mid(12, 17)));
  return png;
}

TEST(MapViewTiles, EveryFailedTileGetsOneErrorOfItsKindWithoutTheQuery) {
  struct Case {
    const char* name;
    TileReply reply;
    TileError::Kind kind;
    int status;
    std::optional<grv::Duration> timeout;
  };
  const QByteArray png = grv::maptest::tilePng(3, 3, 3);
  const Case cases[] = {
      {"not found", {404, "missing", "text/plain"}, TileError::Kind::status, 404, {}},
      {"server error", {500, "oops", "text/plain"}, TileError::Kind::status, 500, {}},
      {"connection dropped", {200, {}, "image/png", false, true}, TileError::Kind::network, 0, {}},
      {"no answer in time", {200, {}, "image/png", true}, TileError::Kind::timeout, 0, 300ms},
      {"garbage", {200, "<html>not a tile</html>", "image/png"}, TileError::Kind::decode, 0, {}},
      {"truncated", {200, png.left(png.size() * 6 / 10), "image/png"}, TileError::Kind::decode, 0, {}},
      {"huge", {200, hugePng(), "image/png"}, TileError::Kind::decode, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TileServer server;
    server.answer = [&](const grv::maptest::ServedRequest&) -> std::optional<TileReply> { return c.reply; };
    ViewRig rig(QSize(250, 250), cornerOptions(16, 34000, 22000));
    std::vector<TileError> errors;
    auto layer = tilesFrom(server.xyzTemplate() + "?access_token=secret");
    grv::map::NetworkTileFetcher::Options fetchOptions;
    fetchOptions.timeout = c.timeout;
    layer.fetcher = std::make_shared<grv::map::NetworkTileFetcher>(std::make_shared<grv::HttpClient>(), fetchOptions);
    layer.onTileError = [&](const TileError& e) { errors.push_back(e); };
    rig.view->setLayers({makeLayer("base", layer)});
    ASSERT_TRUE(rig.settle());
    std::set<std::string> asked;
    for (const auto& r : server.requests) asked.insert(r.path);
    ASSERT_EQ(asked.size(), 4u);  // (the network stack may try a dropped connection twice)
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(rig.view->tileStats().failed, 4u);
    std::set<TileCoord> coords;
    for (const auto& e : errors) {
      coords.insert(e.coord);
      EXPECT_EQ(e.kind, c.kind) << e.message;
      EXPECT_EQ(e.status, c.status);
      EXPECT_EQ(e.url.find("secret"), std::string::npos) << e.url;
      EXPECT_EQ(e.message.find("secret"), std::string::npos) << e.message;
      EXPECT_EQ(e.url.find('?'), std::string::npos) << e.url;
    }
    EXPECT_EQ(coords.size(), 4u);
    // Nothing shown, nothing broken: the view still draws, and does not ask again on its own.
    const QImage image = rig.render();
    EXPECT_EQ(image.size(), QSize(250, 250));
    const std::size_t before = server.requests.size();
    rig.view->update();
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests.size(), before);
  }
}

TEST(MapViewTiles, TilesThatLeaveTheViewWhileLoadingAreCancelled) {
  TileServer server;
  server.answer = [](const grv::maptest::ServedRequest&) -> std::optional<TileReply> {
    return TileReply{200, {}, "image/png", true};
  };
  ViewRig rig(QSize(250, 250), cornerOptions(16, 34000, 22000));
  int errors = 0;
  auto layer = tilesFrom(server.xyzTemplate());
  layer.onTileError = [&](const TileError&) { ++errors; };
  rig.view->setLayers({makeLayer("base", layer)});
  ASSERT_TRUE(grv::spinUntil([&] { return server.requests.size() == 4; }));
  EXPECT_EQ(rig.view->tileStats().pending, 4u);
  rig.view->controller().move(tileCorner(16, 34100, 22100), 16);
  const auto stats = rig.view->tileStats();
  EXPECT_EQ(stats.cancelled, 4u);
  EXPECT_EQ(stats.pending, 4u);  // the new place's tiles
  ASSERT_TRUE(grv::spinUntil([&] { return server.requests.size() == 8; }));
  for (std::size_t i = 4; i < 8; ++i) {
    const auto c = TileServer::coordOf(server.requests[i].path);
    ASSERT_TRUE(c);
    EXPECT_TRUE((c->x == 34099 || c->x == 34100) && (c->y == 22099 || c->y == 22100)) << server.requests[i].path;
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(errors, 0);  // a cancelled tile is no failure
  // Removing the layer cancels the rest; whoever waits for the tiles is let go.
  rig.view->setLayers({});
  EXPECT_TRUE(rig.settle(100));
}

TEST(MapViewTiles, DecodingRunsOffTheLoopAndTheDecodedTilesStayWithinTheirMemory) {
  TileServer server;
  constexpr std::size_t kTileBytes = 256 * 256 * 4;
  ViewRig rig(QSize(250, 250), cornerOptions(16, 34000, 22000), 6 * kTileBytes);
  rig.view->setLayers({makeLayer("base", tilesFrom(server.xyzTemplate()))});
  const int places[][2] = {{34000, 22000}, {34010, 22000}, {34020, 22000}};
  for (const auto& place : places) {
    rig.view->controller().move(tileCorner(16, place[0], place[1]), 16);
    ASSERT_TRUE(rig.settle());
    const QImage image = rig.render();
    // The view's own tiles are all there.
    for (QPoint at : {QPoint(60, 60), QPoint(190, 60), QPoint(60, 190), QPoint(190, 190)}) {
      const int x = place[0] - (at.x() < 125 ? 1 : 0);
      const int y = place[1] - (at.y() < 125 ? 1 : 0);
      EXPECT_TRUE(grv::maptest::sameColor(image.pixel(at), grv::maptest::tileColor(16, x, y), 2));
    }
    const auto stats = rig.view->tileStats();
    EXPECT_LE(stats.heldBytes, 6 * kTileBytes);
    EXPECT_LE(stats.heldTiles, 6u);
  }
  const auto stats = rig.view->tileStats();
  EXPECT_EQ(stats.decoded, 12u);
  EXPECT_EQ(stats.decodedOnLoopThread, 0u);
  // The first place's tiles were drawn longest ago: they went first and are fetched again.
  rig.view->controller().move(tileCorner(16, 34000, 22000), 16);
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(server.count("/16/34000/22000.png"), 2);
  EXPECT_EQ(rig.view->tileStats().decoded, 16u);

  // With less room than one frame needs, the frame's tiles are kept all the same.
  ViewRig tight(QSize(250, 250), cornerOptions(16, 34000, 22000), kTileBytes);
  tight.view->setLayers({makeLayer("base", tilesFrom(server.xyzTemplate()))});
  ASSERT_TRUE(tight.settle());
  tight.render();
  EXPECT_EQ(tight.view->tileStats().heldTiles, 4u);
}

TEST(MapViewTiles, AViewOverLargeServerTilesStaysWithinTheDecodedTilesBudget) {
  // A server that hands out 2048-pixel tiles: each would take 16 MiB decoded at full size.
  TileServer server;
  std::map<std::string, QByteArray> encoded;
  server.answer = [&](const grv::maptest::ServedRequest& r) -> std::optional<TileReply> {
    const auto c = TileServer::coordOf(r.path);
    if (!c) return std::nullopt;
    auto& body = encoded[r.path];
    if (body.isEmpty()) body = grv::maptest::tilePng(c->z, c->x, c->y, 2048);
    return TileReply{200, body};
  };
  constexpr std::size_t kBudget = std::size_t{64} << 20;
  ViewRig rig(QSize(1280, 800), cornerOptions(16, 34000, 22000), kBudget);
  rig.view->setLayers({makeLayer("base", tilesFrom(server.xyzTemplate(), 1))});
  ASSERT_TRUE(rig.settle(30000));
  const QImage image = rig.render();
  const auto stats = rig.view->tileStats();
  EXPECT_GE(stats.heldTiles, 20u);  // the whole view and its buffer
  EXPECT_LE(stats.heldBytes, kBudget);
  EXPECT_EQ(stats.failed, 0u);
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(700, 450), grv::maptest::tileColor(16, 34000, 22000), 2));
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(500, 300), grv::maptest::tileColor(16, 33999, 21999), 2));
}

TEST(MapViewTiles, AStoredTileThatDoesNotDecodeIsFetchedAgainAndReplaced) {
  TileServer server;
  QTemporaryDir dir;
  auto store = std::make_shared<grv::map::DiskTileStore>(dir.path().toStdString());
  auto fetcher = std::make_shared<grv::map::CachingTileFetcher>(std::make_shared<grv::map::NetworkTileFetcher>(), store);
  auto layer = tilesFrom(server.xyzTemplate());
  layer.fetcher = fetcher;
  {
    ViewRig first(QSize(250, 250), cornerOptions(16, 34000, 22000));
    first.view->setLayers({makeLayer("base", layer)});
    ASSERT_TRUE(first.settle());
  }
  ASSERT_EQ(server.requests.size(), 4u);
  const TileCoord damaged{16, 34000, 22000};
  const std::string key =
      grv::map::tileUrl(layer.source, damaged, false).toString(QUrl::FullyEncoded).toStdString();
  grv::map::DiskTileStore::writeTileFile(store->fileFor(key), {"not an image", grv::DateTime::now()});

  ViewRig second(QSize(250, 250), cornerOptions(16, 34000, 22000));
  int errors = 0;
  layer.onTileError = [&](const TileError&) { ++errors; };
  second.view->setLayers({makeLayer("base", layer)});
  ASSERT_TRUE(second.settle());
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(server.requests.size(), 5u);  // only the damaged one asked again
  EXPECT_EQ(server.count("/16/34000/22000.png"), 2);
  const auto stored = grv::map::DiskTileStore::readTileFile(store->fileFor(key));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->body, grv::maptest::tilePng(16, 34000, 22000));
  const QImage image = second.render();
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(190, 190), grv::maptest::tileColor(16, 34000, 22000), 2));
}

TEST(MapViewTiles, OfflineTheExpiredStoredTilesAreDrawnAndAskedForAgainLater) {
  TileServer server;
  bool offline = true;
  server.answer = [&](const grv::maptest::ServedRequest& r) -> std::optional<TileReply> {
    if (offline) return TileReply{200, {}, "image/png", false, true};  // the connection drops
    const auto c = TileServer::coordOf(r.path);
    return TileReply{200, grv::maptest::tilePng(c->z + 1, c->x, c->y)};  // the server's newer look
  };
  QTemporaryDir dir;
  ViewRig rig(QSize(250, 250), cornerOptions(16, 34000, 22000));
  grv::map::DiskTileStore::Options storeOptions;
  storeOptions.clock = &rig.time;
  auto store = std::make_shared<grv::map::DiskTileStore>(dir.path().toStdString(), storeOptions);
  auto layer = tilesFrom(server.xyzTemplate());
  layer.fetcher = std::make_shared<grv::map::CachingTileFetcher>(
      std::make_shared<grv::map::NetworkTileFetcher>(), store,
      grv::map::CachingTileFetcher::Options{30 * 24h, &rig.time});
  // The four tiles of the view were fetched 40 days ago: past their age.
  for (int x : {33999, 34000}) {
    for (int y : {21999, 22000}) {
      const std::string key =
          grv::map::tileUrl(layer.source, {16, x, y}, false).toString(QUrl::FullyEncoded).toStdString();
      grv::map::DiskTileStore::writeTileFile(store->fileFor(key),
                                             {grv::maptest::tilePng(16, x, y), rig.time.now() - 24h * 40});
    }
  }
  int errors = 0;
  layer.onTileError = [&](const TileError&) { ++errors; };
  rig.view->setLayers({makeLayer("base", layer)});
  ASSERT_TRUE(rig.settle());
  EXPECT_EQ(errors, 0);
  QImage image = rig.render();
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(190, 190), grv::maptest::tileColor(16, 34000, 22000), 2))
      << "the expired tile is drawn";
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(60, 60), grv::maptest::tileColor(16, 33999, 21999), 2));

  // Back online: a minute later the tiles are asked again and the new ones replace them.
  offline = false;
  const auto asked = server.requests.size();
  rig.time.advance(61s);
  ASSERT_TRUE(grv::spinUntil([&] { return server.requests.size() >= asked + 4; }));
  ASSERT_TRUE(rig.settle());
  image = rig.render();
  EXPECT_TRUE(grv::maptest::sameColor(image.pixel(190, 190), grv::maptest::tileColor(17, 34000, 22000), 2));
  EXPECT_EQ(errors, 0);
}

}  // namespace

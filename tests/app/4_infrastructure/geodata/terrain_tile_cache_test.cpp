#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <filesystem>

#include "app/4_infrastructure/geodata/terrain_tile_cache.h"
#include "log_capture_support.h"
#include "platform/async/scheduler.h"
#include "platform/http/http_client.h"
#include "platform/map/disk_tile_store.h"
#include "platform/map/map_test_support.h"
#include "terrain_test_support.h"

using namespace std::chrono_literals;

namespace grv {
namespace {

using maptest::ServedRequest;
using maptest::TileReply;
using terraintest::decodedPng;
using terraintest::terrainHeightAt;

// The open dataset's source tile at zoom s: 512 × 512, height 1000 × s + column + 2 × row.
QByteArray terrariumSource(int s) {
  static std::map<int, QByteArray> made;
  auto& bytes = made[s];
  if (bytes.isEmpty())
    bytes = terraintest::pngOf(terraintest::terrariumImage(512, 512, [s](int c, int r) { return 1000.0 * s + c + 2 * r; }));
  return bytes;
}

// A terrain tile as the commercial service sends it: a 256 × 256 PNG.
QByteArray plainPng() {
  QImage image(256, 256, QImage::Format_RGB888);
  image.fill(Qt::black);
  return terraintest::pngOf(image);
}

// A terrain cache over a test server: "/terrain/<s>/<x>/<y>.webp" for the open dataset,
// "/commercial/v4/..." for the commercial service; `replies` overrides single paths.
struct TerrainFixture {
  FakeScheduler time;
  QTemporaryDir dir;
  maptest::TileServer server;
  std::map<std::string, TileReply> replies;
  std::shared_ptr<TerrainTileCache> cache;

  explicit TerrainFixture(bool withDataset = true) {
    time.install();
    server.answer = [this](const ServedRequest& r) -> std::optional<TileReply> {
      const std::string path = r.path.substr(0, r.path.find('?'));
      if (auto it = replies.find(path); it != replies.end()) return it->second;
      int s = 0, x = 0, y = 0;
      if (std::sscanf(path.c_str(), "/terrain/%d/%d/%d.webp", &s, &x, &y) == 3) return TileReply{200, terrariumSource(s)};
      if (path.starts_with("/commercial/v4/mapbox.terrain-rgb/")) return TileReply{200, plainPng()};
      return TileReply{404, "not found", "text/plain"};
    };
    cache = TerrainTileCache::create(options(withDataset));
  }
  // Disk writes are not awaited by get(): let them end before the folder goes.
  ~TerrainFixture() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
  }
  TerrainTileCache::Options options(bool withDataset = true) {
    TerrainTileCache::Options o;
    if (withDataset) o.datasetAddress = server.base() + "/terrain";
    o.commercialAddress = server.base() + "/commercial";
    o.cacheDir = folder();
    o.http = std::make_shared<HttpClient>(time);
    o.scheduler = &time;
    return o;
  }
  std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()) / "terrain_cache_v2"; }
  std::filesystem::path fileOf(const std::string& key) const { return folder() / (key + ".png"); }

  std::shared_ptr<maptest::Finished<std::optional<QByteArray>>> start(int z, int x, int y,
                                                                      std::optional<std::string> key = {}) {
    auto out = std::make_shared<maptest::Finished<std::optional<QByteArray>>>();
    spawnFn([c = cache, out, z, x, y, key]() -> Task<void> {
      try {
        out->value.emplace(co_await c->get(z, x, y, key));
      } catch (...) {
        out->error = std::current_exception();
      }
      out->done = true;
    });
    return out;
  }
  std::optional<QByteArray> get(int z, int x, int y, std::optional<std::string> key = {}) {
    auto run = start(z, x, y, std::move(key));
    EXPECT_TRUE(spinUntil([&] { return run->done; }));
    return run->value.value_or(std::nullopt);
  }
  int requests(const std::string& prefix) const {
    int n = 0;
    for (const auto& r : server.requests) n += r.path.starts_with(prefix) ? 1 : 0;
    return n;
  }
  // Waits until the tile's file holds these bytes (disk writes are not awaited by get).
  bool fileHolds(const std::string& key, const QByteArray& bytes) {
    return spinUntil([&] {
      QFile file(QString::fromStdString(fileOf(key).string()));
      return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    });
  }
  void writeFile(const std::string& key, const QByteArray& bytes, std::optional<Duration> age = std::nullopt) {
    QDir().mkpath(QString::fromStdString(folder().string()));
    QFile file(QString::fromStdString(fileOf(key).string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.flush();
    if (age)
      file.setFileTime(QDateTime::fromMSecsSinceEpoch((time.now() - *age).millisecondsSinceEpoch()),
                       QFileDevice::FileModificationTime);
  }
};

TEST(TerrainTileCache, ATileIsCutFromTheOpenDatasetKeptInMemoryAndOnDisk) {
  TerrainFixture f;
  const auto tile = f.get(16, 35204, 22202);
  ASSERT_TRUE(tile);
  EXPECT_EQ(f.server.requests.size(), 1u);
  EXPECT_EQ(f.server.requests[0].path, "/terrain/15/17602/11101.webp");
  EXPECT_TRUE(f.server.requests[0].headers["user-agent"].starts_with("Grovanthel/"));
  const QImage image = decodedPng(*tile);
  ASSERT_EQ(image.size(), QSize(256, 256));
  EXPECT_NEAR(terrainHeightAt(image, 0, 0), 15000, 0.05) << "window left 0, top 0, copied one to one";
  EXPECT_NEAR(terrainHeightAt(image, 7, 3), 15000 + 7 + 6, 0.05);
  EXPECT_TRUE(f.fileHolds("16_35204_22202", *tile));

  // Again: from memory, no request.
  EXPECT_EQ(f.get(16, 35204, 22202), tile);
  EXPECT_EQ(f.server.requests.size(), 1u);

  // A new cache (a restart) reads the disk.
  f.cache = TerrainTileCache::create(f.options());
  EXPECT_EQ(f.get(16, 35204, 22202), tile);
  EXPECT_EQ(f.server.requests.size(), 1u);
}

TEST(TerrainTileCache, ConcurrentRequestsShareOneLoadAndNeighboursShareTheirSource) {
  TerrainFixture f;
  // Two requests for one tile while it loads: one download.
  auto first = f.start(18, 140816, 88808);
  auto second = f.start(18, 140816, 88808);
  ASSERT_TRUE(spinUntil([&] { return first->done && second->done; }));
  ASSERT_TRUE(first->value && *first->value);
  EXPECT_EQ(*first->value, *second->value);
  EXPECT_EQ(f.requests("/terrain/16/35204/22202.webp"), 1);

  // Zoom 18 tiles of the same zoom 16 source within 30 s: no new download.
  EXPECT_TRUE(f.get(18, 140817, 88808));
  EXPECT_TRUE(f.get(18, 140819, 88811));
  EXPECT_EQ(f.requests("/terrain/"), 1);
  // 30 s after the source finished it is let go; the next neighbour downloads it again.
  f.time.advance(31s);
  EXPECT_TRUE(f.get(18, 140818, 88809));
  EXPECT_EQ(f.requests("/terrain/16/35204/22202.webp"), 2);
}

TEST(TerrainTileCache, ASourceThatIsNotFoundFallsBackToACoarserOneAndIsNeverAskedAgain) {
  struct Case {
    const char* what;
    TileReply zoom15;
    bool advance;  // let the 15 s time-out pass
    bool tile;
    int zoom14Requests;
  };
  const Case cases[] = {
      {"404: the next candidate at once", {404, "missing", "text/plain"}, false, true, 1},
      {"time-out: no tile, no coarser source", {200, {}, "image/png", true}, true, false, 0},
      {"server error: no tile", {503, "busy", "text/plain"}, false, false, 0},
      {"undecodable source: no tile", {200, "garbage"}, false, false, 0},
  };
  for (const auto& c : cases) {
    TerrainFixture f;
    f.replies["/terrain/15/17602/11101.webp"] = c.zoom15;
    auto run = f.start(16, 35204, 22202);
    ASSERT_TRUE(spinUntil([&] { return f.requests("/terrain/15/") == 1; })) << c.what;
    if (c.advance) f.time.advance(15s);
    ASSERT_TRUE(spinUntil([&] { return run->done; })) << c.what;
    EXPECT_EQ(run->value.value_or(std::nullopt).has_value(), c.tile) << c.what;
    EXPECT_EQ(f.requests("/terrain/14/"), c.zoom14Requests) << c.what;
    if (c.tile) {
      // Zoom 14, window left 0, top 256, size 128: the first pixel lies between rows 255 and 256.
      EXPECT_NEAR(terrainHeightAt(decodedPng(**run->value), 0, 0), 14000 + 2 * 255.75, 0.05);
      // A neighbour of the missing source goes straight to zoom 14.
      EXPECT_TRUE(f.get(16, 35205, 22202));
      EXPECT_EQ(f.requests("/terrain/15/"), 1) << c.what;
    } else {
      EXPECT_EQ(f.requests("/commercial/"), 0) << "no key: the commercial service is not asked";
    }
  }
}

TEST(TerrainTileCache, TheCommercialServiceIsTheLastResortUpToZoom15WithAKey) {
  struct Case {
    const char* what;
    int z, x, y;
    std::optional<std::string> key;
    bool tile;
    int commercialRequests;
  };
  const Case cases[] = {
      {"zoom 15 with a key", 15, 17602, 11101, "tok en&1", true, 1},
      {"zoom 16: not asked even with a key", 16, 35204, 22202, "key", false, 0},
      {"empty key", 15, 17602, 11101, "", false, 0},
      {"no key", 15, 17602, 11101, std::nullopt, false, 0},
  };
  for (const auto& c : cases) {
    TerrainFixture f(false);  // the open dataset has no address
    CapturedLog log;
    EXPECT_EQ(f.get(c.z, c.x, c.y, c.key).has_value(), c.tile) << c.what;
    EXPECT_EQ(f.requests("/commercial/"), c.commercialRequests) << c.what;
    if (c.commercialRequests) {
      EXPECT_EQ(f.server.requests[0].path, "/commercial/v4/mapbox.terrain-rgb/15/17602/11101.pngraw?access_token=tok%20en%261");
    }
  }

  // Failures are logged without the key.
  TerrainFixture f(false);
  f.replies["/commercial/v4/mapbox.terrain-rgb/15/1/2.pngraw"] = TileReply{401, "no", "text/plain"};
  f.replies["/commercial/v4/mapbox.terrain-rgb/15/1/3.pngraw"] = TileReply{200, {}, "image/png", false, true};
  CapturedLog log;
  EXPECT_FALSE(f.get(15, 1, 2, "SECRET-KEY"));
  EXPECT_FALSE(f.get(15, 1, 3, "SECRET-KEY"));
  EXPECT_EQ(log.matching("Terrain tile 15_1_2 (Mapbox) → HTTP 401").size(), 1u);
  EXPECT_EQ(log.matching("Terrain tile fetch failed for 15_1_3 (Mapbox)").size(), 1u);
  EXPECT_EQ(log.allText().find("SECRET-KEY"), std::string::npos);
  EXPECT_EQ(log.allText().find("access_token"), std::string::npos);
}

TEST(TerrainTileCache, AnAnswerThatIsNoTerrainImageIsNeitherAnsweredNorKept) {
  TerrainFixture f(false);
  QImage wrongSize(512, 512, QImage::Format_RGB888);
  wrongSize.fill(Qt::black);
  const std::pair<const char*, TileReply> answers[] = {
      {"a captive portal's page", TileReply{200, "<html><body>Sign in to the hotel network</body></html>", "text/html"}},
      {"a picture of another size", TileReply{200, terraintest::pngOf(wrongSize)}},
      {"a PNG cut short", TileReply{200, plainPng().left(100)}},
  };
  int y = 0;
  for (const auto& [what, reply] : answers) {
    SCOPED_TRACE(what);
    ++y;
    f.replies["/commercial/v4/mapbox.terrain-rgb/15/1/" + std::to_string(y) + ".pngraw"] = reply;
    CapturedLog log;
    EXPECT_FALSE(f.get(15, 1, y, "KEY"));
    EXPECT_FALSE(f.get(15, 1, y, "KEY"));
    EXPECT_EQ(log.matching("Terrain tile 15_1_" + std::to_string(y) + " (Mapbox) is no terrain image, not kept").size(), 2u);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(std::filesystem::exists(f.fileOf(terrainTileKey(15, 1, y))));
  }
  EXPECT_EQ(f.requests("/commercial/"), 6) << "nothing kept: asked again each time";
}

TEST(TerrainTileCache, TheDiskFolderIsTrimmedToItsLimitLeastRecentlyUsedFirst) {
  TerrainFixture f(false);
  const QByteArray png = plainPng();
  // Four tiles fetched and used an hour apart, the second one read again a minute ago.
  for (int i = 0; i < 4; ++i) {
    f.writeFile(terrainTileKey(9, i, 0), png, std::chrono::hours(10 - i));
    map::DiskTileStore::markTileFileUsed(f.fileOf(terrainTileKey(9, i, 0)), f.time.now() - std::chrono::hours(10 - i));
  }
  map::DiskTileStore::markTileFileUsed(f.fileOf(terrainTileKey(9, 1, 0)), f.time.now() - 1min);
  auto options = f.options(false);
  options.diskMaxBytes = static_cast<std::uint64_t>(png.size()) * 5 / 2;
  f.cache = TerrainTileCache::create(options);
  ASSERT_TRUE(f.get(9, 3, 0));  // the cache opens its folder: trimmed first
  EXPECT_FALSE(std::filesystem::exists(f.fileOf("9_0_0")));
  EXPECT_TRUE(std::filesystem::exists(f.fileOf("9_1_0"))) << "used a minute ago";
  EXPECT_FALSE(std::filesystem::exists(f.fileOf("9_2_0")));
  EXPECT_TRUE(std::filesystem::exists(f.fileOf("9_3_0")));
}

TEST(TerrainTileCache, TheLeastRecentlyUsedTileLeavesMemoryAtThe257th) {
  TerrainFixture f(false);
  const QByteArray png = plainPng();
  for (int i = 0; i < 257; ++i) f.writeFile(terrainTileKey(9, i, 0), png);
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(f.get(9, i, 0)) << i;
  EXPECT_TRUE(f.get(9, 0, 0)) << "a memory hit makes tile 0 the most recent";
  ASSERT_TRUE(f.get(9, 256, 0));
  const auto keys = f.cache->memoryKeys();
  EXPECT_EQ(keys.size(), 256u);
  EXPECT_EQ(keys.front(), "9_2_0");
  EXPECT_EQ(keys.back(), "9_256_0");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "9_1_0"), 0) << "the least recently used went";
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "9_0_0"), 1);
}

TEST(TerrainTileCache, OldDamagedOrHalfWrittenFilesAreNeverServed) {
  TerrainFixture f;
  const QByteArray stale = plainPng();
  f.writeFile("16_35204_22202", stale, 31 * 24h);               // 31 days old
  f.writeFile("16_35205_22202", stale.left(stale.size() / 2));  // cut short
  f.writeFile("16_35206_22202", stale, 29 * 24h);               // 29 days old: still good
  // A write that a kill interrupted leaves only its temporary file.
  const auto temp = f.folder() / "16_35207_22202.png.tmp-Ab12Cd";
  {
    QFile file(QString::fromStdString(temp.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stale.left(10));
  }

  const auto replaced = f.get(16, 35204, 22202);
  ASSERT_TRUE(replaced);
  EXPECT_NE(*replaced, stale);
  EXPECT_TRUE(f.fileHolds("16_35204_22202", *replaced)) << "the old file is replaced";
  EXPECT_FALSE(std::filesystem::exists(temp)) << "the interrupted write is cleared away";

  const auto repaired = f.get(16, 35205, 22202);
  ASSERT_TRUE(repaired);
  EXPECT_TRUE(f.fileHolds("16_35205_22202", *repaired));

  EXPECT_EQ(f.get(16, 35206, 22202), stale);
  const auto fresh = f.get(16, 35207, 22202);
  ASSERT_TRUE(fresh);
  EXPECT_NE(*fresh, stale.left(10));
  EXPECT_EQ(f.requests("/terrain/"), 2) << "one download per source tile";
}

TEST(TerrainTileCache, WithoutAUsableFolderTilesAreKeptInMemoryAndTheFolderIsLoggedOnce) {
  TerrainFixture f;
  QFile blocker(f.dir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  auto options = f.options();
  options.cacheDir = std::filesystem::path(blocker.fileName().toStdString()) / "terrain_cache_v2";
  f.cache = TerrainTileCache::create(options);
  CapturedLog log;
  EXPECT_TRUE(f.get(16, 35204, 22202));
  EXPECT_TRUE(f.get(16, 35205, 22202));
  EXPECT_EQ(f.cache->memoryKeys().size(), 2u);
  EXPECT_EQ(log.matching("Terrain cache:").size(), 1u) << log.allText();
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>

#include "app/1_presentation/garden/g-planning/geodata/utils/guarded_cache_store.h"
#include "app/1_presentation/garden/g-planning/geodata/utils/map_tile_cache.h"
#include "log_capture_support.h"
#include "platform/async/completer.h"
#include "platform/map/disk_tile_store.h"
#include "platform/map/map_test_support.h"

namespace grv {
namespace {

// A store whose operations wait until the test lets each one end, well or with a failure.
class GatedTileStore final : public map::TileStore {
 public:
  std::vector<std::string> started;  // keys in the order the operations reached the store
  std::deque<Completer<bool>> gates;  // true: succeed, false: throw (a deque: letting one gate
                                      // through adds the next one while it is being completed)

  Task<std::optional<map::StoredTile>> get(std::string key) override {
    const bool ok = co_await pass(key);
    if (!ok) throw std::runtime_error("damaged cache file");
    co_return map::StoredTile{QByteArray::fromStdString("tile " + key), DateTime::now()};
  }
  Task<void> set(std::string key, map::StoredTile) override {
    const bool ok = co_await pass(key);
    if (!ok) throw std::runtime_error("disk full");
  }
  Task<void> remove(std::string) override { co_return; }

 private:
  Task<bool> pass(std::string key) {
    started.push_back(key);
    Completer<bool> gate;
    gates.push_back(gate);
    co_return co_await gate.future();
  }
};

struct GuardedReads {
  std::shared_ptr<GatedTileStore> inner = std::make_shared<GatedTileStore>();
  GuardedCacheStore store{inner};
  std::vector<std::optional<map::StoredTile>> results;
  std::vector<bool> done;

  void read(int n) {
    for (int i = 0; i < n; ++i) {
      const std::size_t index = results.size();
      results.emplace_back();
      done.push_back(false);
      spawnFn([this, index]() -> Task<void> {
        results[index] = co_await store.get("k" + std::to_string(index));
        done[index] = true;
      });
    }
  }
};

TEST(GuardedCacheStore, SixteenOperationsRunAndTheRestWaitInOrder) {
  GuardedReads g;
  g.read(20);
  EXPECT_EQ(g.inner->started.size(), 16u);
  EXPECT_EQ(g.store.active(), 16);
  EXPECT_EQ(g.store.waiting(), 4);

  // Each finishing read starts exactly one waiter, the earliest.
  for (int i = 0; i < 4; ++i) {
    g.inner->gates[static_cast<std::size_t>(i)].complete(true);
    EXPECT_TRUE(g.done[static_cast<std::size_t>(i)]);
    ASSERT_EQ(g.inner->started.size(), 17u + static_cast<std::size_t>(i));
    EXPECT_EQ(g.inner->started.back(), "k" + std::to_string(16 + i));
    EXPECT_EQ(g.store.active(), 16) << "the slot passed on";
  }
  EXPECT_EQ(g.store.waiting(), 0);
  for (std::size_t i = 4; i < 20; ++i) g.inner->gates[i].complete(true);
  EXPECT_EQ(g.store.active(), 0);
  for (std::size_t i = 0; i < 20; ++i) {
    ASSERT_TRUE(g.results[i]) << i;
    EXPECT_EQ(g.results[i]->body, QByteArray::fromStdString("tile k" + std::to_string(i)));
  }
}

TEST(GuardedCacheStore, AFailureIsAMissThatFreesItsSlotAndIsLoggedOnce) {
  CapturedLog log;
  GuardedReads g;
  g.read(17);
  g.inner->gates[0].complete(false);
  EXPECT_TRUE(g.done[0]);
  EXPECT_FALSE(g.results[0]) << "a failed read is a miss";
  EXPECT_EQ(g.inner->started.back(), "k16") << "its slot went to the waiter";

  // A failing write is dropped quietly: the first failure was the one logged line.
  bool written = false;
  spawnFn([&]() -> Task<void> {
    map::StoredTile tile{"bytes", DateTime::now()};  // named: not a braced temporary in co_await
    co_await g.store.set("w", std::move(tile));
    written = true;
  });
  g.inner->gates[1].complete(true);  // frees a slot for the write
  ASSERT_EQ(g.inner->started.back(), "w");
  g.inner->gates.back().complete(false);
  EXPECT_TRUE(written);
  for (std::size_t i = 2; i < 17; ++i) g.inner->gates[i].complete(true);
  EXPECT_EQ(g.store.active(), 0);

  const auto lines = log.matching("Tile cache");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "Tile cache get failed, treating as cache miss");
  EXPECT_EQ(lines[0].error.value_or(""), "damaged cache file");
}

// Runs MapTileCache against a tile server on 127.0.0.1, in a folder of its own.
struct TileCacheFixture {
  QTemporaryDir dir;
  maptest::TileServer server;
  std::filesystem::path folder() const { return std::filesystem::path(dir.path().toStdString()) / "map_tiles"; }
  void reset(std::optional<std::filesystem::path> folder) {
    MapTileCache::resetForTesting(MapTileCache::TestSetup{std::move(folder), std::make_shared<HttpClient>()});
  }
  ~TileCacheFixture() { MapTileCache::resetForTesting(std::nullopt); }

  map::TileRequest request(map::TileCoord c) const {
    return {c, QUrl(QString::fromStdString(server.base() + "/" + std::to_string(c.z) + "/" + std::to_string(c.x) + "/" +
                                           std::to_string(c.y) + ".png"))};
  }
  std::optional<map::TileResponse> fetch(const std::shared_ptr<map::TileFetcher>& fetcher, map::TileCoord c) {
    return maptest::finish(fetcher->fetch(request(c), CancelToken())).value;
  }
};

TEST(MapTileCache, OnePreparationGivesACachingFetcherThatServesStoredTilesOffline) {
  TileCacheFixture f;
  f.reset(f.folder());
  CapturedLog log;
  auto first = MapTileCache::warmUp();
  auto second = MapTileCache::warmUp();
  EXPECT_EQ(MapTileCache::provider(), nullptr) << "not ready before the preparation finished";
  EXPECT_TRUE(maptest::finishVoid(std::move(first)));
  EXPECT_TRUE(maptest::finishVoid(std::move(second)));
  const auto provider = MapTileCache::provider();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(maptest::finish(MapTileCache::resolve()).value, provider);
  const auto ready = log.matching("Planning map tile cache ready");
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].message, "Planning map tile cache ready: " + f.folder().string());

  const auto fetched = f.fetch(provider, {3, 4, 5});
  ASSERT_TRUE(fetched && fetched->ok());
  EXPECT_FALSE(fetched->fromStore);
  // Offline now: the stored tile is used without asking.
  f.server.answer = [](const maptest::ServedRequest&) { return std::optional(maptest::TileReply{503, "down"}); };
  const auto again = f.fetch(provider, {3, 4, 5});
  ASSERT_TRUE(again && again->ok());
  EXPECT_TRUE(again->fromStore);
  EXPECT_EQ(again->body, fetched->body);
  EXPECT_EQ(f.server.count("/3/4/5.png"), 1);
}

TEST(MapTileCache, AHalfWrittenTileFileIsNeverServed) {
  TileCacheFixture f;
  f.reset(f.folder());
  ASSERT_TRUE(maptest::finishVoid(MapTileCache::warmUp()));
  const auto request = f.request({6, 7, 8});
  // A process killed while writing this tile left only the temporary file.
  map::DiskTileStore store(f.folder());
  const std::string key = request.url.toString(QUrl::FullyEncoded).toStdString();
  QFile partial(QString::fromStdString(store.fileFor(key).string() + ".tmp-Xy12Zw"));
  ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
  partial.write(maptest::tilePng(6, 7, 8).left(40));
  partial.close();

  const auto fetched = f.fetch(MapTileCache::provider(), {6, 7, 8});
  ASSERT_TRUE(fetched && fetched->ok());
  EXPECT_FALSE(fetched->fromStore);
  EXPECT_EQ(fetched->body, maptest::tilePng(6, 7, 8));
  EXPECT_EQ(f.server.count("/6/7/8.png"), 1);
}

TEST(MapTileCache, WithoutAUsableFolderTilesComeFromTheNetwork) {
  struct Case {
    const char* what;
    bool folder;
  };
  for (const Case c : {Case{"no per-user cache folder", false}, Case{"a folder that cannot be made", true}}) {
    TileCacheFixture f;
    QFile blocker(f.dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.reset(c.folder ? std::optional(std::filesystem::path(blocker.fileName().toStdString()) / "map_tiles")
                     : std::nullopt);
    CapturedLog log;
    const auto resolved = maptest::finish(MapTileCache::resolve()).value;
    EXPECT_EQ(MapTileCache::provider(), nullptr) << c.what;
    ASSERT_TRUE(resolved && *resolved) << c.what;
    EXPECT_EQ(log.matching("Planning map tile cache unavailable").size(), 1u) << c.what;
    const auto fetched = f.fetch(*resolved, {2, 1, 1});
    ASSERT_TRUE(fetched && fetched->ok()) << c.what;
    EXPECT_FALSE(fetched->fromStore) << c.what;
    // The preparation ran once: a second resolve does not try again.
    EXPECT_TRUE(maptest::finish(MapTileCache::resolve()).value);
    EXPECT_EQ(log.matching("Planning map tile cache unavailable").size(), 1u) << c.what;
  }
}

}  // namespace
}  // namespace grv

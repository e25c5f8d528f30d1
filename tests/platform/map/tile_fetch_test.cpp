#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>

#include "large_reply_server_support.h"
#include "map_test_support.h"
#include "platform/async/scheduler.h"
#include "platform/map/disk_tile_store.h"
#include "platform/map/tile_fetcher.h"
#include "platform/map/tile_source.h"

using namespace std::chrono_literals;

namespace {

using grv::map::TileCoord;
using grv::map::TileSource;
using grv::map::WmsOptions;

struct AddressCase {
  const char* name;
  TileSource source;
  TileCoord coord;
  bool highDensity;
  const char* expected;
};

TEST(TileAddresses, TemplatesAndWmsRequestsGiveTheDocumentedAddresses) {
  WmsOptions hamburg;
  hamburg.baseUrl = grv::map::wmsBaseUrl("https://geo.example/wms_dop_zeitreihe_unbelaubt");
  hamburg.layers = {"dop_zeitreihe_unbelaubt"};
  hamburg.extra = {{"TIME", "2021"}};
  WmsOptions bremen;
  bremen.baseUrl = grv::map::wmsBaseUrl("https://geo.example/ows?map=dop&");
  bremen.layers = {"DOP10_2023_HB", "DOP 10/BHV"};
  const AddressCase cases[] = {
      {"xyz", {"https://t.example/{z}/{x}/{y}.png", {}, {}}, {5, 17, 11}, false, "https://t.example/5/17/11.png"},
      {"row before column", {"https://t.example/{z}/{y}/{x}.jpeg", {}, {}}, {19, 280000, 180000}, false,
       "https://t.example/19/180000/280000.jpeg"},
      {"subdomain (x + y) mod 3", {"https://{s}.t.example/{z}/{x}/{y}.png", {"a", "b", "c"}, {}}, {3, 4, 3}, false,
       "https://b.t.example/3/4/3.png"},
      {"subdomain wraps", {"https://{s}.t.example/{z}/{x}/{y}.png", {"a", "b", "c"}, {}}, {3, 2, 4}, false,
       "https://a.t.example/3/2/4.png"},
      {"density marker, low", {"https://t.example/{z}/{x}/{y}{r}.png", {}, {}}, {2, 1, 1}, false,
       "https://t.example/2/1/1.png"},
      {"density marker, high", {"https://t.example/{z}/{x}/{y}{r}.png", {}, {}}, {2, 1, 1}, true,
       "https://t.example/2/1/1@2x.png"},
      {"wms with '?' added and TIME", {"", {}, hamburg}, {1, 1, 0}, false,
       "https://geo.example/wms_dop_zeitreihe_unbelaubt?service=WMS&request=GetMap&layers=dop_zeitreihe_unbelaubt"
       "&styles=&format=image%2Fpng&crs=EPSG%3A3857&version=1.3.0&transparent=false&TIME=2021"
       "&width=256&height=256&bbox=0,0,20037508.342789244,20037508.342789244"},
      {"wms after '&', layers encoded, bbox in metres, high density", {"", {}, bremen}, {18, 137397, 89543}, true,
       "https://geo.example/ows?map=dop&&service=WMS&request=GetMap&layers=DOP10_2023_HB,DOP%2010%2FBHV"
       "&styles=&format=image%2Fpng&crs=EPSG%3A3857&version=1.3.0&transparent=false"
       "&width=512&height=512&bbox=966928.4078074796,6348553.821253599,967081.28186405,6348706.695310169"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grv::map::tileUrl(c.source, c.coord, c.highDensity).toString(QUrl::FullyEncoded).toStdString(),
              c.expected)
        << c.name;
  }
  EXPECT_EQ(grv::map::wmsBaseUrl("https://geo.example/wms?a=1"), "https://geo.example/wms?a=1&");
}

// ---- fetching ----

std::shared_ptr<grv::HttpClient> fetchClient() { return std::make_shared<grv::HttpClient>(); }

grv::map::TileRequest requestFor(const grv::maptest::TileServer& server, TileCoord c, const std::string& query = "") {
  grv::map::TileRequest r;
  r.coord = c;
  r.url = QUrl(QString::fromStdString(server.base() + "/" + c.toText() + ".png" + query));
  return r;
}

TEST(NetworkTileFetcher, SendsTheUserAgentAndAnswersEveryStatus) {
  grv::maptest::TileServer server;
  server.answer = [](const grv::maptest::ServedRequest& r) -> std::optional<grv::maptest::TileReply> {
    if (r.path.starts_with("/9/")) return grv::maptest::TileReply{503, "busy", "text/plain"};
    return std::nullopt;
  };
  grv::map::NetworkTileFetcher::Options options;
  options.userAgent = "Grovanthel/2.6.0";
  grv::map::NetworkTileFetcher fetcher(fetchClient(), options);

  auto ok = grv::maptest::finish(fetcher.fetch(requestFor(server, {2, 1, 3}), {}));
  ASSERT_TRUE(ok.value);
  EXPECT_EQ(ok.value->status, 200);
  EXPECT_EQ(ok.value->body, grv::maptest::tilePng(2, 1, 3));
  EXPECT_FALSE(ok.value->fromStore);
  EXPECT_EQ(server.requests.at(0).headers.at("user-agent"), "Grovanthel/2.6.0");

  auto busy = grv::maptest::finish(fetcher.fetch(requestFor(server, {9, 1, 1}), {}));
  ASSERT_TRUE(busy.value);
  EXPECT_EQ(busy.value->status, 503);

  EXPECT_FALSE(grv::map::defaultTileUserAgent().empty());
}

// A store in memory that counts its calls and can be made to fail.
class CountingTileStore final : public grv::map::TileStore {
 public:
  std::map<std::string, grv::map::StoredTile> tiles;
  int gets = 0;
  int sets = 0;
  bool failing = false;
  grv::Task<std::optional<grv::map::StoredTile>> get(std::string key) override {
    ++gets;
    if (failing) throw std::runtime_error("disk unreadable");
    auto it = tiles.find(key);
    co_return it == tiles.end() ? std::nullopt : std::optional<grv::map::StoredTile>(it->second);
  }
  grv::Task<void> set(std::string key, grv::map::StoredTile tile) override {
    ++sets;
    if (failing) throw std::runtime_error("disk full");
    tiles[key] = std::move(tile);
    co_return;
  }
  grv::Task<void> remove(std::string key) override {
    if (failing) throw std::runtime_error("disk unwritable");
    tiles.erase(key);
    co_return;
  }
};

struct CachingRig {
  grv::maptest::TileServer server;
  grv::FakeScheduler clock;
  std::shared_ptr<CountingTileStore> store = std::make_shared<CountingTileStore>();
  grv::map::CachingTileFetcher fetcher{std::make_shared<grv::map::NetworkTileFetcher>(fetchClient()), store,
                                       grv::map::CachingTileFetcher::Options{30 * 24h, &clock}};
  grv::maptest::Finished<grv::map::TileResponse> get(TileCoord c, bool refresh = false) {
    auto request = requestFor(server, c);
    request.refresh = refresh;
    return grv::maptest::finish(fetcher.fetch(request, {}));
  }
};

TEST(CachingTileFetcher, AStoredTileIsAnsweredUnaskedUntilItExpires) {
  CachingRig rig;
  auto first = rig.get({3, 2, 1});
  ASSERT_TRUE(first.value);
  EXPECT_FALSE(first.value->fromStore);
  EXPECT_EQ(rig.store->sets, 1);

  rig.clock.advance(24h * 29);
  auto second = rig.get({3, 2, 1});
  ASSERT_TRUE(second.value);
  EXPECT_TRUE(second.value->fromStore);
  EXPECT_EQ(second.value->body, grv::maptest::tilePng(3, 2, 1));
  EXPECT_EQ(rig.server.requests.size(), 1u);

  rig.clock.advance(24h * 2);  // 31 days after the fetch
  auto third = rig.get({3, 2, 1});
  ASSERT_TRUE(third.value);
  EXPECT_FALSE(third.value->fromStore);
  EXPECT_EQ(rig.server.requests.size(), 2u);
  EXPECT_EQ(rig.store->tiles.begin()->second.fetchedAt, rig.clock.now());

  auto refreshed = rig.get({3, 2, 1}, true);  // asked anew although fresh
  EXPECT_EQ(rig.server.requests.size(), 3u);
  EXPECT_FALSE(refreshed.value->fromStore);
}

TEST(CachingTileFetcher, AnswersOtherThan200AreNeverStored) {
  CachingRig rig;
  rig.server.answer = [](const grv::maptest::ServedRequest&) -> std::optional<grv::maptest::TileReply> {
    return grv::maptest::TileReply{404, "gone", "text/plain"};
  };
  auto missing = rig.get({4, 1, 1});
  ASSERT_TRUE(missing.value);
  EXPECT_EQ(missing.value->status, 404);
  EXPECT_EQ(rig.store->sets, 0);
  rig.get({4, 1, 1});
  EXPECT_EQ(rig.server.requests.size(), 2u);
}

TEST(CachingTileFetcher, AFailingStoreIsAMissAndTheTileStillComes) {
  CachingRig rig;
  rig.store->failing = true;
  auto tile = rig.get({5, 3, 3});
  ASSERT_TRUE(tile.value) << (tile.error ? grv::describeException(tile.error) : "");
  EXPECT_EQ(tile.value->status, 200);
  EXPECT_EQ(rig.store->gets, 1);
  EXPECT_EQ(rig.store->sets, 1);
}

TEST(CachingTileFetcher, OnlyAnswersThatDecodeAsImagesAreStored) {
  struct Case {
    const char* what;
    QByteArray body;
    bool stored;
  };
  const Case cases[] = {
      {"a captive portal's page", "<html><body>Accept the terms to go online</body></html>", false},
      {"a PNG cut short", grv::maptest::tilePng(7, 1, 1).left(60), false},
      {"an empty body", {}, false},
      {"a PNG tile", grv::maptest::tilePng(7, 1, 1), true},
      {"a JPEG tile", grv::maptest::encodedImage(QImage(64, 64, QImage::Format_RGB32), "JPEG"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CachingRig rig;
    rig.server.answer = [&](const grv::maptest::ServedRequest&) -> std::optional<grv::maptest::TileReply> {
      return grv::maptest::TileReply{200, c.body};
    };
    auto first = rig.get({7, 1, 1});
    ASSERT_TRUE(first.value);
    EXPECT_EQ(first.value->body, c.body) << "the answer itself is still handed on";
    EXPECT_EQ(rig.store->sets, c.stored ? 1 : 0);
    rig.get({7, 1, 1});
    EXPECT_EQ(rig.server.requests.size(), c.stored ? 1u : 2u);
  }
}

TEST(CachingTileFetcher, ARefreshDropsTheStoredCopyEvenWhenNoBetterOneComes) {
  CachingRig rig;
  const std::string key = requestFor(rig.server, {8, 2, 2}).url.toString(QUrl::FullyEncoded).toStdString();
  rig.store->tiles[key] = {"damaged", rig.clock.now()};
  rig.server.answer = [](const grv::maptest::ServedRequest&) -> std::optional<grv::maptest::TileReply> {
    return grv::maptest::TileReply{200, "<html>portal</html>", "text/html"};
  };
  rig.get({8, 2, 2}, true);
  EXPECT_FALSE(rig.store->tiles.contains(key));
}

TEST(CachingTileFetcher, WhenTheNetworkFailsAnExpiredCopyIsAnsweredAsStale) {
  struct Case {
    const char* what;
    grv::maptest::TileReply reply;
  };
  const Case cases[] = {
      {"no connection", grv::maptest::TileReply{200, {}, "image/png", false, true}},
      {"a server error", grv::maptest::TileReply{503, "busy", "text/plain"}},
      {"a captive portal's page", grv::maptest::TileReply{200, "<html>portal</html>", "text/html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CachingRig rig;
    const std::string key = requestFor(rig.server, {9, 4, 4}).url.toString(QUrl::FullyEncoded).toStdString();
    const auto fetchedAt = rig.clock.now() - 24h * 40;
    rig.store->tiles[key] = {grv::maptest::tilePng(9, 4, 4), fetchedAt};
    rig.server.answer = [&](const grv::maptest::ServedRequest&) -> std::optional<grv::maptest::TileReply> {
      return c.reply;
    };
    auto got = rig.get({9, 4, 4});
    ASSERT_TRUE(got.value) << (got.error ? grv::describeException(got.error) : "");
    EXPECT_EQ(got.value->status, 200);
    EXPECT_TRUE(got.value->stale);
    EXPECT_TRUE(got.value->fromStore);
    EXPECT_EQ(got.value->body, grv::maptest::tilePng(9, 4, 4));
    EXPECT_EQ(rig.store->tiles[key].fetchedAt, fetchedAt) << "the copy stays as it was";
    EXPECT_FALSE(rig.server.requests.empty());
  }
  // Without a stored copy a failure stays a failure.
  CachingRig rig;
  rig.server.answer = [](const grv::maptest::ServedRequest&) -> std::optional<grv::maptest::TileReply> {
    return grv::maptest::TileReply{200, {}, "image/png", false, true};
  };
  EXPECT_TRUE(rig.get({9, 4, 5}).error);
}

TEST(CachingTileFetcher, TileRepliesOverTheLimitFailAndNothingIsStored) {
  QTemporaryDir dir;
  grv::testing::LargeReplyServer server;  // 50 MiB tiles
  auto store = std::make_shared<grv::map::DiskTileStore>(dir.path().toStdString());
  grv::map::CachingTileFetcher fetcher(std::make_shared<grv::map::NetworkTileFetcher>(fetchClient()), store);
  for (int i = 0; i < 3; ++i) {
    grv::map::TileRequest request;
    request.url = server.url("/16/" + std::to_string(i) + "/0.png");
    auto got = grv::maptest::finish(fetcher.fetch(request, {}), 20000);
    ASSERT_TRUE(got.error) << "a 50 MiB tile was taken";
    try {
      std::rethrow_exception(got.error);
    } catch (const grv::HttpException& e) {
      EXPECT_EQ(e.kind(), grv::HttpException::Kind::tooLarge);
      EXPECT_NE(std::string(e.what()).find("larger than 16 MiB"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(server.requests, 3);
  EXPECT_LT(server.sent(), 3 * (qint64{8} << 20)) << "the announced length alone stops each reply";
  EXPECT_TRUE(std::filesystem::is_empty(dir.path().toStdString()));
}

// ---- the disk store ----

TEST(DiskTileStore, TrimRemovesExpiredFilesThenTheLeastRecentlyUsedUntilTheLimitHolds) {
  QTemporaryDir dir;
  grv::FakeScheduler clock;
  const QByteArray body(1000, 't');
  const std::uint64_t fileBytes = 1000 + 24;
  grv::map::DiskTileStore::Options options;
  options.maxBytes = 3 * fileBytes;
  options.maxAge = 24h * 90;
  options.clock = &clock;
  grv::map::DiskTileStore store(dir.path().toStdString(), options);
  auto put = [&](const std::string& key) {
    EXPECT_TRUE(grv::maptest::finishVoid(store.set(key, {body, clock.now()})));
    clock.advance(1h);
  };
  auto held = [&](const std::string& key) { return std::filesystem::exists(store.fileFor(key)); };
  put("a");
  put("b");
  put("c");
  ASSERT_TRUE(*grv::maptest::finish(store.get("a")).value);  // "a" used again: "b" is now the oldest use
  clock.advance(1h);
  put("d");  // a write past the limit trims at once
  EXPECT_TRUE(held("a"));
  EXPECT_FALSE(held("b"));
  EXPECT_TRUE(held("c"));
  EXPECT_TRUE(held("d"));
  put("e");
  EXPECT_FALSE(held("c"));
  EXPECT_TRUE(held("a") && held("d") && held("e"));

  // Expired files go whenever a trim or a read meets them, also with room to spare.
  grv::map::DiskTileStore::writeTileFile(store.fileFor("old"), {body, clock.now() - 24h * 91});
  grv::map::DiskTileStore::writeTileFile(store.fileFor("older"), {body, clock.now() - 24h * 200});
  EXPECT_FALSE(*grv::maptest::finish(store.get("old")).value);
  EXPECT_FALSE(held("old"));
  const auto trimmed = grv::maptest::finish(store.trim());
  ASSERT_TRUE(trimmed.value);
  EXPECT_EQ(trimmed.value->expired, 1);
  EXPECT_FALSE(held("older"));
  EXPECT_EQ(trimmed.value->bytesLeft, 3 * fileBytes);

  // remove() drops one key.
  EXPECT_TRUE(grv::maptest::finishVoid(store.remove("a")));
  EXPECT_FALSE(held("a"));
  EXPECT_TRUE(grv::maptest::finishVoid(store.remove("never stored")));
}

TEST(DiskTileStore, KeepsOneFilePerKeyWithItsFetchTimeAndNeverTheKeyItself) {
  QTemporaryDir dir;
  grv::map::DiskTileStore store(dir.path().toStdString() + "/map_tiles");
  const std::string key = "https://t.example/1/0/0.png?access_token=secret";
  const auto when = grv::DateTime::utc(2024, 5, 1, 12);
  EXPECT_TRUE(grv::maptest::finishVoid(store.set(key, {"tile bytes", when})));
  auto back = grv::maptest::finish(store.get(key));
  ASSERT_TRUE(back.value && *back.value);
  EXPECT_EQ((*back.value)->body, "tile bytes");
  EXPECT_EQ((*back.value)->fetchedAt.microsecondsSinceEpoch(), when.microsecondsSinceEpoch());
  auto other = grv::maptest::finish(store.get("https://t.example/1/0/1.png"));
  ASSERT_TRUE(other.value);
  EXPECT_FALSE(*other.value);

  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store.folder())) {
    ++files;
    EXPECT_EQ(entry.path().filename().string().find("secret"), std::string::npos);
    std::ifstream in(entry.path(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content.find("secret"), std::string::npos);
  }
  EXPECT_EQ(files, 1);
}

TEST(DiskTileStore, ADamagedFileIsAMissAndTheNextSetReplacesIt) {
  QTemporaryDir dir;
  grv::map::DiskTileStore store(dir.path().toStdString());
  const std::string key = "https://t.example/2/1/1.png";
  ASSERT_TRUE(grv::maptest::finishVoid(store.set(key, {"0123456789", grv::DateTime::utc(2024, 1, 1)})));
  const auto file = store.fileFor(key);
  const auto size = std::filesystem::file_size(file);
  for (const auto cut : {std::uintmax_t{0}, std::uintmax_t{5}, size - 1}) {
    std::filesystem::resize_file(file, cut);
    auto got = grv::maptest::finish(store.get(key));
    ASSERT_TRUE(got.value) << cut;
    EXPECT_FALSE(*got.value) << "a file cut to " << cut << " bytes is served";
  }
  {
    std::ofstream garbage(file, std::ios::binary | std::ios::trunc);
    garbage << "<html>not a tile</html>";
  }
  EXPECT_FALSE(*grv::maptest::finish(store.get(key)).value);
  ASSERT_TRUE(grv::maptest::finishVoid(store.set(key, {"fresh", grv::DateTime::utc(2024, 1, 2)})));
  EXPECT_EQ((*grv::maptest::finish(store.get(key)).value)->body, "fresh");
}

TEST(DiskTileStore, AProcessKilledWhileWritingLeavesNothingHalfWrittenToServe) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  grv::map::DiskTileStore store(folder);
  const std::string key = "https://t.example/3/3/3.png";
  const QByteArray before(1000, 'a');
  ASSERT_TRUE(grv::maptest::finishVoid(store.set(key, {before, grv::DateTime::utc(2024, 1, 1)})));
  const QByteArray big(48 << 20, 'b');  // long enough to be caught in the middle
  const auto file = store.fileFor(key);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) grv::map::DiskTileStore::writeTileFile(file, {big, grv::DateTime::utc(2024, 1, 2)});
  }
  // Kill it once a temporary file exists, i.e. in the middle of a write.
  bool sawTemp = false;
  for (int i = 0; i < 4000 && !sawTemp; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      sawTemp = sawTemp || entry.path().filename().string().find(".tmp-") != std::string::npos;
    }
    if (!sawTemp) ::usleep(500);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(sawTemp);

  grv::map::DiskTileStore reopened(folder);
  auto got = grv::maptest::finish(reopened.get(key));
  ASSERT_TRUE(got.value && *got.value);
  const QByteArray body = (*got.value)->body;
  EXPECT_TRUE(body == before || body == big) << "a half-written tile of " << body.size() << " bytes is served";
  int leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    leftovers += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(leftovers, 0) << "the interrupted write's temporary file is still there";
}

TEST(DiskTileStore, ServesCachingTileFetcherAcrossRestarts) {
  QTemporaryDir dir;
  grv::maptest::TileServer server;
  grv::FakeScheduler clock;
  auto makeFetcher = [&] {
    return grv::map::CachingTileFetcher(std::make_shared<grv::map::NetworkTileFetcher>(fetchClient()),
                                        std::make_shared<grv::map::DiskTileStore>(dir.path().toStdString()),
                                        {30 * 24h, &clock});
  };
  {
    auto fetcher = makeFetcher();
    ASSERT_TRUE(grv::maptest::finish(fetcher.fetch(requestFor(server, {6, 7, 8}), {})).value);
  }
  auto fetcher = makeFetcher();
  auto again = grv::maptest::finish(fetcher.fetch(requestFor(server, {6, 7, 8}), {}));
  ASSERT_TRUE(again.value);
  EXPECT_TRUE(again.value->fromStore);
  EXPECT_EQ(again.value->body, grv::maptest::tilePng(6, 7, 8));
  EXPECT_EQ(server.requests.size(), 1u);
}

}  // namespace

// Plant pictures on disk: which addresses and names are cached, what is stored beside a picture,
// when a stored picture is used, how failures are reported (never with an address's query), and
// the one-time removal of old full-size pictures.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace grv {
namespace {

namespace fs = std::filesystem;
using grv::testing::LocalServer;
using grv::testing::ProcessLogCapture;
using grv::testing::Received;

Task<void> storeCachedPicture(Task<std::optional<fs::path>> task, std::shared_ptr<std::optional<std::optional<fs::path>>> out) {
  *out = co_await std::move(task);
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string pngBytes(QColor color) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

struct CacheFixture {
  QTemporaryDir dir;
  FakeScheduler time;  // the client's time-outs never fire on their own
  LocalServer server;
  std::shared_ptr<PersistentPlantImageCache> cache;
  std::string picture = pngBytes(Qt::darkGreen);

  CacheFixture() {
    cache = std::make_shared<PersistentPlantImageCache>(root(), std::make_shared<HttpClient>(time));
    server.answer = [this](const Received&) {
      return std::optional<std::string>(LocalServer::reply(200, picture, "", "image/png"));
    };
  }
  fs::path folder() const { return fs::path(dir.path().toStdString()); }
  fs::path root() const { return folder() / "plant_images"; }
  std::string url(const std::string& pathAndQuery) const { return server.url(pathAndQuery).toString().toStdString(); }

  std::optional<fs::path> get(std::string imageUrl, std::string plantId, std::string slot, bool optional = false) {
    auto out = std::make_shared<std::optional<std::optional<fs::path>>>();
    spawn(storeCachedPicture(cache->getOrDownloadPriorityImage(std::move(imageUrl), std::move(plantId), std::move(slot), optional), out));
    EXPECT_TRUE(spinUntil([&] { return out->has_value(); })) << "the request did not end";
    return out->value_or(std::nullopt);
  }
  void prune(DateTime cutoff) {
    auto done = std::make_shared<bool>(false);
    spawnFn([this, cutoff, done]() -> Task<void> {
      co_await cache->pruneLegacyOriginals(cutoff);
      *done = true;
    });
    EXPECT_TRUE(spinUntil([&] { return *done; }));
  }
};

TEST(PersistentPlantImageCache, AddressesPlantIdsAndSlotsItCannotUseGiveNothingAndWriteNothing) {
  CacheFixture f;
  struct Case {
    std::string url, plantId, slot;
  };
  const std::string good = f.url("/a.png");
  for (const Case& c : std::vector<Case>{
           {"", "7", "priority"},
           {"ftp://127.0.0.1/a.png", "7", "priority"},
           {"http:///a.png", "7", "priority"},  // no host
           {"not an address", "7", "priority"},
           {good, "../7", "priority"},
           {good, "7a", "priority"},
           {good, "-7", "priority"},
           {good, "", "priority"},
           {good, "1/2", "priority"},
           {good, "7", "../priority"},
           {good, "7", "variety_a/b"},
           {good, "7", "g.leaf"},
           {good, "7", "variety_wei\u00dfer"},
           {good, "7", ""},
       }) {
    SCOPED_TRACE(c.url + " | " + c.plantId + " | " + c.slot);
    EXPECT_EQ(f.get(c.url, c.plantId, c.slot), std::nullopt);
  }
  EXPECT_TRUE(f.server.received.empty());
  EXPECT_EQ(filesBelow(f.folder()), std::vector<std::string>{});
}

TEST(PersistentPlantImageCache, StoresTheBodyAndItsSourceAndReusesItForAddressesThatDifferOnlyInTheQuery) {
  CacheFixture f;
  const std::string signedUrl = f.url("/storage/p/7/fruit.jpg?token=first&expires=1");
  const auto file = f.get(signedUrl, "7", "fruit");
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, f.root() / "7" / "fruit.webp");
  EXPECT_EQ(readWhole(*file), f.picture);  // as received, whatever its format
  const auto meta = parseJson(readWhole(f.root() / "7" / "meta_fruit.json"));
  ASSERT_TRUE(meta && meta->is_object());
  EXPECT_EQ((*meta)["sourceUrl"], signedUrl);  // the full address, query included
  const std::string stamp = (*meta)["lastUpdated"].get<std::string>();
  EXPECT_TRUE(DateTime::parse(stamp)) << stamp;
  EXPECT_FALSE(stamp.ends_with("Z")) << "local time without zone";
  ASSERT_EQ(f.server.received.size(), 1u);
  EXPECT_EQ(f.server.received[0].path, "/storage/p/7/fruit.jpg?token=first&expires=1");

  // A newly signed address of the same picture: the stored file, no download.
  EXPECT_EQ(f.get(f.url("/storage/p/7/fruit.jpg?token=second"), "7", "fruit"), file);
  EXPECT_EQ(f.server.received.size(), 1u);

  // Without metadata the stored picture counts as current for any address.
  fs::remove(f.root() / "7" / "meta_fruit.json");
  EXPECT_EQ(f.get(f.url("/elsewhere.png"), "7", "fruit"), file);
  // Unreadable metadata counts as none.
  std::ofstream(f.root() / "7" / "meta_fruit.json") << "{not json";
  EXPECT_EQ(f.get(f.url("/elsewhere-again.png"), "7", "fruit"), file);
  EXPECT_EQ(f.server.received.size(), 1u);
  EXPECT_EQ(filesBelow(f.folder()),
            (std::vector<std::string>{"plant_images", "plant_images/7", "plant_images/7/fruit.webp",
                                      "plant_images/7/meta_fruit.json"}));
}

TEST(PersistentPlantImageCache, AFailedDownloadKeepsTheStoredPictureAndIsReportedByItsStatus) {
  struct Case {
    int status;
    bool optional;
    bool error;       // "Failed to download plant image"
    bool debugLine;   // "Optional plant image not available: "
  };
  for (const Case& c : std::vector<Case>{{404, false, true, false},
                                         {404, true, false, true},
                                         {403, false, true, false},
                                         {503, false, false, false},
                                         {500, true, false, false},
                                         {408, false, false, false},
                                         {429, false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.status) + (c.optional ? " optional" : ""));
    CacheFixture f;
    const auto stored = f.get(f.url("/old.png"), "12", "priority");
    ASSERT_TRUE(stored);
    const std::string metaBefore = readWhole(f.root() / "12" / "meta_priority.json");
    f.server.answer = [&](const Received&) {
      return std::optional<std::string>(LocalServer::reply(c.status, "{\"error\": \"gone\"}", "", "application/json"));
    };
    ProcessLogCapture log;
    EXPECT_EQ(f.get(f.url("/new.png?token=SECRET1&size=2"), "12", "priority", c.optional), stored);
    EXPECT_EQ(f.server.received.size(), 2u);
    EXPECT_EQ(readWhole(*stored), f.picture);
    EXPECT_EQ(readWhole(f.root() / "12" / "meta_priority.json"), metaBefore);

    const auto errors = log.matching(LogLevel::error, "Failed to download plant image");
    EXPECT_EQ(errors.size(), c.error ? 1u : 0u);
    EXPECT_EQ(log.matching(LogLevel::debug, "Optional plant image not available: ").size(), c.debugLine ? 1u : 0u);
    if (c.error && !errors.empty()) {
      const auto record = parseJson(errors[0].error.value_or(""));
      ASSERT_TRUE(record && record->is_object()) << errors[0].error.value_or("");
      EXPECT_EQ((*record)["status"], c.status);
      EXPECT_EQ((*record)["plantId"], "12");
      EXPECT_EQ((*record)["slot"], "priority");
      EXPECT_EQ((*record)["url"], f.url("/new.png"));
      EXPECT_EQ((*record)["contentType"], "application/json");
      EXPECT_EQ((*record)["body"], "{\"error\": \"gone\"}");
    }
    for (const auto& r : log.records()) {
      EXPECT_EQ(r.message.find("SECRET1"), std::string::npos) << r.message;
      EXPECT_EQ(r.error.value_or("").find("SECRET1"), std::string::npos) << *r.error;
    }
  }

  // Without a stored picture a failure gives nothing.
  CacheFixture f;
  f.server.answer = [](const Received&) { return std::optional<std::string>(LocalServer::reply(404, "")); };
  EXPECT_EQ(f.get(f.url("/missing.png"), "3", "priority_t400", true), std::nullopt);
  EXPECT_FALSE(fs::exists(f.root() / "3" / "priority_t400.webp"));
}

TEST(PersistentPlantImageCache, AnAnswerThatIsNoPictureIsNeitherStoredNorCountedAsCurrent) {
  CacheFixture f;
  const std::string portal = "<html><body>Sign in to the guest network</body></html>";
  f.server.answer = [&](const Received&) {
    return std::optional<std::string>(LocalServer::reply(200, portal, "", "text/html"));
  };
  ProcessLogCapture log;
  EXPECT_EQ(f.get(f.url("/p/7.jpg"), "7", "priority"), std::nullopt);
  EXPECT_EQ(filesBelow(f.root()), std::vector<std::string>{"7"});
  const auto errors = log.matching(LogLevel::error, "Failed to download plant image");
  ASSERT_EQ(errors.size(), 1u);
  const auto record = parseJson(errors[0].error.value_or(""));
  ASSERT_TRUE(record && record->is_object());
  EXPECT_EQ((*record)["status"], 200);
  EXPECT_EQ((*record)["problem"], "no picture");
  EXPECT_EQ((*record)["contentType"], "text/html");

  // The next request for the same address asks the server again and keeps the picture it gives.
  f.server.answer = [&](const Received&) {
    return std::optional<std::string>(LocalServer::reply(200, f.picture, "", "image/png"));
  };
  const auto file = f.get(f.url("/p/7.jpg"), "7", "priority");
  ASSERT_TRUE(file);
  EXPECT_EQ(readWhole(*file), f.picture);
  EXPECT_EQ(f.server.received.size(), 2u);

  // A stored picture outlives a later answer that is no picture, metadata included.
  const std::string metaBefore = readWhole(f.root() / "7" / "meta_priority.json");
  f.server.answer = [&](const Received&) {
    return std::optional<std::string>(LocalServer::reply(200, portal, "", "text/html"));
  };
  EXPECT_EQ(f.get(f.url("/p/7-new.jpg"), "7", "priority"), file);
  EXPECT_EQ(readWhole(*file), f.picture);
  EXPECT_EQ(readWhole(f.root() / "7" / "meta_priority.json"), metaBefore);
}

TEST(PersistentPlantImageCache, AStoredFileThatIsNoPictureIsRemovedAndFetchedAgain) {
  struct Case {
    std::string name;
    std::string content;
  };
  for (const Case& c : std::vector<Case>{{"a stored portal page", "<html>Sign in</html>"},
                                         {"an empty file", ""},
                                         {"a cut picture header", pngBytes(Qt::red).substr(0, 12)}}) {
    SCOPED_TRACE(c.name);
    CacheFixture f;
    const auto file = f.get(f.url("/p/9.png"), "9", "fruit");
    ASSERT_TRUE(file);
    std::ofstream(*file, std::ios::binary | std::ios::trunc) << c.content;

    // Its metadata names the same address, yet the file is fetched again.
    EXPECT_EQ(f.get(f.url("/p/9.png"), "9", "fruit"), file);
    EXPECT_EQ(f.server.received.size(), 2u);
    EXPECT_EQ(readWhole(*file), f.picture);

    // When the download fails too, nothing is left that counts as current.
    std::ofstream(*file, std::ios::binary | std::ios::trunc) << c.content;
    f.server.answer = [](const Received&) { return std::optional<std::string>(LocalServer::reply(404, "")); };
    EXPECT_EQ(f.get(f.url("/p/9.png"), "9", "fruit", true), std::nullopt);
    EXPECT_EQ(filesBelow(f.root()), std::vector<std::string>{"9"});
  }
}

TEST(PersistentPlantImageCache, LogTextsShowAddressesWithoutQueryAndBodiesShortened) {
  struct UrlCase {
    std::string url, shown;
  };
  for (const UrlCase& c : std::vector<UrlCase>{
           {"https://h.example/x/a.jpg?token=abc&size=2", "https://h.example/x/a.jpg"},
           {"https://user:pw@h.example/a.jpg#part", "https://h.example/a.jpg"},
           {"https://h.example/a.jpg", "https://h.example/a.jpg"},
           {"no address?apikey=abc", "no address"},
       }) {
    EXPECT_EQ(PersistentPlantImageCache::redactUrl(std::string_view(c.url)), c.shown) << c.url;
  }

  HttpResponse page;
  page.status = 500;
  page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  std::string html = "<html>\n  <body>\t";
  while (html.size() < 1000) html += "error   page ";
  page.body = QByteArray::fromStdString(html);
  const std::string snippet = PersistentPlantImageCache::bodySnippet(page);
  EXPECT_EQ(snippet, QString::fromStdString(html).simplified().left(200).toStdString() + "…");

  HttpResponse short_;
  short_.headers = {{"content-type", "application/json"}};
  short_.body = " {\"a\":\n 1} ";
  EXPECT_EQ(PersistentPlantImageCache::bodySnippet(short_), "{\"a\": 1}");

  HttpResponse binary;
  binary.headers = {{"Content-Type", "image/png"}};
  binary.body = QByteArray(1234, 'x');
  EXPECT_EQ(PersistentPlantImageCache::bodySnippet(binary), "<1234 bytes, image/png>");
  binary.headers.clear();
  EXPECT_EQ(PersistentPlantImageCache::bodySnippet(binary), "<1234 bytes, >");
}

TEST(PersistentPlantImageCache, AnAnswerThatNeverCameIsAnErrorAndGivesNothingEvenWithAStoredPicture) {
  CacheFixture f;
  ASSERT_TRUE(f.get(f.url("/old.png"), "5", "priority"));
  f.server.answer = [](const Received&) { return std::optional<std::string>(""); };  // hangs up
  ProcessLogCapture log;
  EXPECT_EQ(f.get(f.url("/new.png?token=SECRET2"), "5", "priority"), std::nullopt);
  const auto errors = log.matching(LogLevel::error, "Persistent image cache error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].error.value_or("").find("HttpException"), std::string::npos);
  EXPECT_TRUE(errors[0].stackTrace);
  for (const auto& r : log.records()) EXPECT_EQ(r.error.value_or("").find("SECRET2"), std::string::npos);
}

TEST(PersistentPlantImageCache, PruningRemovesOldFullSizePicturesOnceAndKeepsThumbnailsAndOthers) {
  CacheFixture f;
  const auto now = fs::file_time_type::clock::now();
  auto put = [&](const std::string& name, fs::file_time_type when) {
    const fs::path file = f.root() / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << std::string(1024, 'x');
    fs::last_write_time(file, when);
  };
  const auto old = now - std::chrono::hours(24);
  for (const char* name : {"7/priority.webp", "7/meta_priority.json", "7/priority_t400.webp",
                           "7/meta_priority_t400.json", "7/notes.txt", "8/variety_boskoop.webp",
                           "8/meta_variety_boskoop.json", "8/fruit_t800.webp"}) {
    put(name, old);
  }
  put("8/priority.webp", now + std::chrono::hours(1));  // written during this run
  const DateTime cutoff = DateTime::fromMicrosecondsSinceEpoch(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());

  ProcessLogCapture log;
  f.prune(cutoff);
  EXPECT_EQ(filesBelow(f.root()),
            (std::vector<std::string>{".pruned_originals_v1", "7", "7/meta_priority_t400.json", "7/notes.txt",
                                      "7/priority_t400.webp", "8", "8/fruit_t800.webp", "8/priority.webp"}));
  const auto done = log.matching(LogLevel::debug, "Pruned ");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].message, "Pruned 4 legacy plant image files (0.0 MB)");
  EXPECT_TRUE(DateTime::parse(readWhole(f.root() / ".pruned_originals_v1")));

  // Once per installation: with the marker nothing more goes.
  put("9/priority.webp", old);
  f.prune(cutoff);
  EXPECT_TRUE(fs::exists(f.root() / "9" / "priority.webp"));
  EXPECT_EQ(log.matching(LogLevel::debug, "Pruned ").size(), 1u);

  // No cache folder yet: nothing happens, no marker appears.
  CacheFixture fresh;
  fresh.prune(cutoff);
  EXPECT_FALSE(fs::exists(fresh.root()));
}

TEST(PersistentPlantImageCache, ThumbnailSlotFilesAreToldApart) {
  for (const char* name : {"priority_t400.webp", "meta_priority_t400.json", "variety_x_t800.webp", "g_leaf_t4.json"})
    EXPECT_TRUE(PersistentPlantImageCache::isThumbnailSlotFile(name)) << name;
  for (const char* name : {"priority.webp", "meta_priority.json", "priority_t.webp", "priority_t400.png",
                           "priority_T400.webp", "priority_t400.webp.tmp"})
    EXPECT_FALSE(PersistentPlantImageCache::isThumbnailSlotFile(name)) << name;
}

}  // namespace
}  // namespace grv

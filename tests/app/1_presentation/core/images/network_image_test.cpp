// Web pictures of the image views: what the on-disk cache keeps, how long a kept copy answers
// without the network, and what happens to a kept copy that no longer decodes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "app/1_presentation/core/images/network_image.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "platform/http/http_client.h"
#include "platform/map/disk_tile_store.h"

namespace grv {
namespace {

namespace fs = std::filesystem;
using grv::testing::LocalServer;

std::string networkPicturePng(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(0x55, 0x8B, 0x2F));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

const std::string kPortalPage = "<html><body>Sign in to the guest network</body></html>";

struct NetworkPictureOutcome {
  QImage image;
  std::string error;
};

Task<void> runNetworkPictureFetch(std::string address, std::shared_ptr<std::optional<NetworkPictureOutcome>> out) {
  NetworkPictureOutcome outcome;
  try {
    outcome.image = co_await fetchNetworkImage(std::move(address), DecodeHints{});
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  *out = std::move(outcome);
}

// A picture server on 127.0.0.1 behind the image views' client, with a cache folder of its own.
struct NetworkPictureFixture {
  std::shared_ptr<FakeScheduler> time = std::make_shared<FakeScheduler>();
  QTemporaryDir dir;
  LocalServer server;
  std::string reply = LocalServer::reply(200, networkPicturePng(40, 20), "", "image/png");

  NetworkPictureFixture() {
    setNetworkImageClient(std::shared_ptr<HttpClient>(new HttpClient(*time), [keep = time](HttpClient* c) { delete c; }),
                          folder());
    server.answer = [this](const grv::testing::Received&) { return std::optional<std::string>(reply); };
  }
  ~NetworkPictureFixture() {
    server.close();
    setNetworkImageClient(nullptr);
  }
  fs::path folder() const { return fs::path(dir.path().toStdString()) / "image_cache"; }
  std::string address(const std::string& path) const { return server.url(path).toString().toStdString(); }
  fs::path keptFile(const std::string& path) const { return map::DiskTileStore(folder()).fileFor(address(path)); }
  std::size_t keptCount() const {
    if (!fs::exists(folder())) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()));
  }
  NetworkPictureOutcome fetch(const std::string& path) {
    auto out = std::make_shared<std::optional<NetworkPictureOutcome>>();
    spawn(runNetworkPictureFetch(address(path), out));
    EXPECT_TRUE(spinUntil([&] { return out->has_value(); })) << "the fetch did not end";
    return out->value_or(NetworkPictureOutcome{});
  }
};

TEST(NetworkImage, AnswersThatAreNoPictureAreNeverKeptAndAskedForAgain) {
  struct Case {
    const char* name;
    std::string reply;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"portal page with 200", LocalServer::reply(200, kPortalPage, "", "text/html"), "not a picture"},
           {"portal page called a picture", LocalServer::reply(200, kPortalPage, "", "image/png"), "not a picture"},
           {"missing", LocalServer::reply(404, "gone"), "HTTP 404"},
       }) {
    SCOPED_TRACE(c.name);
    NetworkPictureFixture f;
    f.reply = c.reply;
    EXPECT_EQ(f.fetch("/a.png").error, c.error);
    EXPECT_EQ(f.keptCount(), 0u);
    EXPECT_EQ(f.fetch("/a.png").error, c.error);
    EXPECT_EQ(f.server.received.size(), 2u) << "nothing counts as current";
  }
}

TEST(NetworkImage, APictureIsKeptForADayThenFetchedAgainWithTheKeptCopyAsFallback) {
  NetworkPictureFixture f;
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(40, 20));
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(40, 20));
  EXPECT_EQ(f.server.received.size(), 1u) << "the second answer came from the disk";
  EXPECT_EQ(f.keptCount(), 1u);

  // Older than a day: asked again; a portal page or an outage leaves the kept copy as the answer.
  f.time->advance(kNetworkImageMaxAge + std::chrono::minutes(1));
  f.reply = LocalServer::reply(200, kPortalPage, "", "text/html");
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(40, 20));
  f.reply = LocalServer::reply(503, "busy");
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(40, 20));
  EXPECT_EQ(f.server.received.size(), 3u);

  // A new picture replaces the copy.
  f.reply = LocalServer::reply(200, networkPicturePng(10, 30), "", "image/png");
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(10, 30));
  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(10, 30));
  EXPECT_EQ(f.server.received.size(), 4u);

  // The server may forbid keeping it.
  f.reply = LocalServer::reply(200, networkPicturePng(8, 8), "Cache-Control: no-store\r\n", "image/png");
  EXPECT_EQ(f.fetch("/private.png").image.size(), QSize(8, 8));
  EXPECT_FALSE(fs::exists(f.keptFile("/private.png")));
}

TEST(NetworkImage, AKeptCopyThatDoesNotDecodeIsRemovedAndFetchedAgain) {
  NetworkPictureFixture f;
  ASSERT_FALSE(f.fetch("/p.png").image.isNull());
  const fs::path kept = f.keptFile("/p.png");
  const map::StoredTile portal{QByteArray::fromStdString(kPortalPage), f.time->now()};
  map::DiskTileStore::writeTileFile(kept, portal);

  EXPECT_EQ(f.fetch("/p.png").image.size(), QSize(40, 20));
  EXPECT_EQ(f.server.received.size(), 2u);
  const auto stored = map::DiskTileStore::readTileFile(kept);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->body.toStdString(), networkPicturePng(40, 20));

  // Without the network the broken copy is removed all the same, and the failure reported.
  map::DiskTileStore::writeTileFile(kept, portal);
  f.reply = "";  // hangs up
  EXPECT_NE(f.fetch("/p.png").error.find("HttpException"), std::string::npos);
  EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace grv

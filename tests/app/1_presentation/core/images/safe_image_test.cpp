// Safe image views: the three kinds of reference, fallbacks tried once, decode sizes, and icons
// that take no space when they have no picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app/1_presentation/core/images/network_image.h"
#include "app/1_presentation/core/images/safe_image.h"
#include "app/core/supabase_client.h"
#include "event_loop_support.h"
#include "local_http_server_support.h"
#include "log_capture_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/http/http_client.h"

namespace grv {
namespace {

using grv::testing::LocalServer;

constexpr const char* kRealAsset = "assets/images/mandala_bg_B.png";

std::string safeImagePng() {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(QColor(0x2E, 0x7D, 0x32));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A local picture server behind the image views' client; "/missing..." answers 404 and
// "/silent..." never answers.
struct SafeImageServer {
  std::shared_ptr<FakeScheduler> time = std::make_shared<FakeScheduler>();
  LocalServer server;
  SafeImageServer() {
    setNetworkImageClient(std::shared_ptr<HttpClient>(new HttpClient(*time), [keep = time](HttpClient* c) { delete c; }));
    server.answer = [](const grv::testing::Received& r) -> std::optional<std::string> {
      if (r.path.starts_with("/missing")) return LocalServer::reply(404, "gone");
      if (r.path.starts_with("/silent")) return std::nullopt;
      return LocalServer::reply(200, safeImagePng(), "", "image/png");
    };
  }
  ~SafeImageServer() {
    server.close();
    setNetworkImageClient(nullptr);
  }
  std::string address(const std::string& path) const { return server.url(path).toString().toStdString(); }
};

SafeImageView* shownView(std::optional<std::string> reference, SafeImageOptions options = {}) {
  if (!options.width) options.width = 80;
  if (!options.height) options.height = 60;
  auto* view = new SafeImageView(std::move(reference), std::move(options));
  view->show();
  return view;
}

bool settled(const SafeImageView* view) { return view->shown() != SafeImageView::Shown::loading; }

struct ImageRefCase {
  const char* name;
  std::optional<std::string> reference;
  std::optional<ImageRefKind> kind;
  std::string path;
};

TEST(SafeImage, TellsTheKindOfEveryReference) {
  const ImageRefCase cases[] = {
      {"none", std::nullopt, std::nullopt, ""},
      {"blank", "   ", std::nullopt, ""},
      {"asset", " assets/images/x.png ", ImageRefKind::asset, "assets/images/x.png"},
      {"https", "https://example.org/a.jpg", ImageRefKind::network, "https://example.org/a.jpg"},
      {"http", "http://example.org/a.jpg", ImageRefKind::network, "http://example.org/a.jpg"},
      {"storage", "gardens/12/photo.jpg", ImageRefKind::storage, "gardens/12/photo.jpg"},
      {"asset-like", "assetsx/y.png", ImageRefKind::storage, "assetsx/y.png"},
  };
  for (const auto& c : cases) {
    const auto ref = classifyImageRef(c.reference);
    ASSERT_EQ(ref.has_value(), c.kind.has_value()) << c.name;
    if (!ref) continue;
    EXPECT_EQ(ref->kind, *c.kind) << c.name;
    EXPECT_EQ(ref->path, c.path) << c.name;
  }
}

TEST(SafeImage, StoragePathIsLoadedFromTheBackendsPublicStorageAddress) {
  FakeScheduler time;
  EmbeddedOptions options;
  options.baseUrl = "https://backend.example";
  std::shared_ptr<BackendClient> backend = EmbeddedBackend::inMemory(time, options);
  setSupabaseClient(backend);
  EXPECT_EQ(storageImageAddress("gardens/photo.jpg"), "https://backend.example/storage/v1/object/public/gardens/photo.jpg");
  setSupabaseClient(nullptr);
}

TEST(SafeImage, BothAbsentShowsTheMissingPlaceholderAtTheRequestedSize) {
  CapturedLog log;
  std::unique_ptr<SafeImageView> view(shownView(" ", [] {
    SafeImageOptions o;
    o.fallbackPath = "";
    o.width = 120;
    o.height = 40;
    return o;
  }()));
  EXPECT_EQ(view->shown(), SafeImageView::Shown::missing);
  EXPECT_EQ(view->size(), QSize(120, 40));
  EXPECT_FALSE(view->current().has_value());
}

TEST(SafeImage, FallbacksAreTriedOnceAndEndInThePlaceholder) {
  SafeImageServer web;
  struct Case {
    const char* name;
    std::optional<std::string> reference;
    std::optional<std::string> fallback;
    SafeImageView::Shown shown;
    std::string shownPath;  // "" for none
  };
  const Case cases[] = {
      {"asset", kRealAsset, std::nullopt, SafeImageView::Shown::picture, kRealAsset},
      {"blank reference, asset fallback", "   ", kRealAsset, SafeImageView::Shown::picture, kRealAsset},
      {"blank reference, broken fallback", "   ", "assets/images/none.png", SafeImageView::Shown::missing, ""},
      {"missing asset, asset fallback", "assets/images/none.png", kRealAsset, SafeImageView::Shown::picture, kRealAsset},
      {"web picture", web.address("/a.png"), kRealAsset, SafeImageView::Shown::picture, web.address("/a.png")},
      {"failing web, asset fallback", web.address("/missing.png"), kRealAsset, SafeImageView::Shown::picture, kRealAsset},
      {"failing web, failing fallback", web.address("/missing.png"), web.address("/missing-too.png"),
       SafeImageView::Shown::missing, ""},
  };
  for (const auto& c : cases) {
    CapturedLog log;
    SafeImageOptions options;
    options.fallbackPath = c.fallback;
    std::unique_ptr<SafeImageView> view(shownView(c.reference, options));
    ASSERT_TRUE(spinUntil([&] { return settled(view.get()); })) << c.name;
    EXPECT_EQ(view->shown(), c.shown) << c.name;
    if (!c.shownPath.empty()) {
      ASSERT_TRUE(view->current()) << c.name;
      EXPECT_EQ(view->current()->path, c.shownPath) << c.name;
      EXPECT_FALSE(view->picture().isNull()) << c.name;
    }
  }
  EXPECT_EQ(web.server.received.size(), 4u);  // each web address asked once, no loop
}

TEST(SafeImage, FailingWebPictureShowsTheAssetFallbackWhileItLoads) {
  SafeImageServer web;
  SafeImageOptions options;
  options.fallbackPath = kRealAsset;
  std::unique_ptr<SafeImageView> view(shownView(web.address("/silent.png"), options));
  ASSERT_TRUE(spinUntil([&] { return web.server.received.size() == 1u; }));
  // The web picture never answers: the fallback stands in, the view is still loading it.
  ASSERT_TRUE(spinUntil([&] { return view->grab().toImage().pixelColor(40, 30) != imageLoadingColor(); }));
  EXPECT_EQ(view->shown(), SafeImageView::Shown::loading);
  EXPECT_FALSE(view->showsFallback());
}

TEST(SafeImage, DecodeSizeFollowsTheBoxAndNeverShrinks) {
  SafeImageOptions options;
  options.width = 100;
  options.height = 50;
  SafeImageView view(std::string(kRealAsset), options);
  // Width 100 and height 50 at ratio 2: the larger side, 200, rounded up to a multiple of 32.
  EXPECT_EQ(view.decodeHints().width, 224);
  EXPECT_FALSE(view.decodeHints().height.has_value());

  DecodeHints large;
  large.width = 800;
  DecodeHints small;
  small.width = 224;
  view.updateAsset(kRealAsset, large);
  EXPECT_EQ(view.decodeHints(), large);
  view.updateAsset(kRealAsset, small);  // shrinking keeps the larger decode size
  EXPECT_EQ(view.decodeHints(), large);
  view.updateAsset("assets/images/mandala_bg_K.png", small);  // a new picture takes its own size
  EXPECT_EQ(view.decodeHints(), small);
  EXPECT_EQ(view.current()->path, "assets/images/mandala_bg_K.png");
}

TEST(SafeImage, AssetOrEmptyTakesNoSpaceWithoutAPicture) {
  std::unique_ptr<QWidget> blank(assetOrEmpty("  ", 40, 40));
  EXPECT_EQ(blank->maximumSize(), QSize(0, 0));

  CapturedLog log;
  std::unique_ptr<QWidget> missing(assetOrEmpty("assets/images/none.png", 40, 40));
  missing->show();
  ASSERT_TRUE(spinUntil([&] { return missing->maximumSize() == QSize(0, 0); }));
  EXPECT_FALSE(missing->isVisible());
  EXPECT_FALSE(log.matching("Asset not found: assets/images/none.png").empty());

  std::unique_ptr<QWidget> real(assetOrEmpty(kRealAsset, 40, 40));
  real->show();
  auto* view = static_cast<SafeImageView*>(real.get());
  ASSERT_TRUE(spinUntil([&] { return settled(view); }));
  EXPECT_EQ(view->shown(), SafeImageView::Shown::picture);
  EXPECT_EQ(real->size(), QSize(40, 40));
}

}  // namespace
}  // namespace grv

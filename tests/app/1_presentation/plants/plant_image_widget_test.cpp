// The plant picture views: which picture a view of a size asks for, what it shows while it
// waits and when there is none, one download per picture for all views, and variety pages.
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/1_presentation/core/plant_ui/variety_image_scope.h"
#include "app/1_presentation/plants/plant_image_widget.h"
#include "event_loop_support.h"
#include "plant_image_support.h"
#include "app/4_infrastructure/log_capture_support.h"

namespace grv {
namespace {

using grv::testing::PlantPictureServer;
using grv::testing::ProcessLogCapture;
using Shown = PersistentPlantImage::Shown;

std::unique_ptr<PlantImageWidget> showView(PlantPictureServer& s, const Plant& plant, PlantImageOptions options,
                                           QSize size) {
  options.requests = s.requests;
  auto view = std::make_unique<PlantImageWidget>(plant, std::move(options));
  view->resize(size);
  view->show();
  return view;
}

bool settles(const PlantImageWidget& view, Shown shown) {
  return spinUntil([&] { return view.image()->shown() == shown; });
}

TEST(PlantImageWidget, APlantWithoutAPictureShowsItsPlaceholderAndDownloadsNothing) {
  PlantPictureServer s;
  Plant plant(3, "Comfrey", "Symphytum officinale");
  plant.image_fruit_url = {"null", "not an address"};
  auto view = showView(s, plant, {}, QSize(120, 90));
  EXPECT_TRUE(settles(*view, Shown::placeholder));
  EXPECT_FALSE(view->image()->shownFile());
  EXPECT_TRUE(s.server.received.empty());
}

TEST(PlantImageWidget, TheBoxSizeChoosesTheThumbnailOrTheFullPicture) {
  struct Case {
    const char* name;
    QSize size;
    PlantImageOptions options;
    std::string key;               // the request the layout waits for
    DecodeHints hints;
    std::vector<std::string> paths;  // downloads, in order
  };
  const auto cases = [] {
    PlantImageOptions fixed800, fixed1000, gallery;
    fixed800.fixedPx = 800;
    fixed1000.fixedPx = 1000;
    gallery.fullSize = true;
    const std::string photo = "-priority-";
    return std::vector<Case>{
        {"100 wide at ratio 2: the 400 thumbnail", QSize(100, 80), {}, "small400", {224, std::nullopt},
         {PlantPictureServer::thumbPath(21, 400)}},
        {"400 wide: the full picture, the 800 thumbnail until it comes", QSize(400, 300), {}, "original",
         {800, std::nullopt}, {PlantPictureServer::photoPath(22), PlantPictureServer::thumbPath(22, 800)}},
        {"fixed 800: the 800 thumbnail whatever the layout", QSize(50, 50), fixed800, "small800",
         {800, std::nullopt}, {PlantPictureServer::thumbPath(23, 800)}},
        {"fixed 1000: the full picture", QSize(50, 50), fixed1000, "original", {1000, std::nullopt},
         {PlantPictureServer::photoPath(24), PlantPictureServer::thumbPath(24, 800)}},
        {"gallery: the full picture at 1024", QSize(300, 200), gallery, "original", {1024, std::nullopt},
         {PlantPictureServer::photoPath(25), PlantPictureServer::thumbPath(25, 800)}},
    };
  }();
  std::int64_t id = 21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlantPictureServer s;
    const Plant plant = s.plantWithPhoto(id);
    auto view = showView(s, plant, c.options, c.size);
    ASSERT_TRUE(settles(*view, Shown::picture));
    const std::string thumb400 = s.url(PlantPictureServer::thumbPath(id, 400));
    const std::string thumb800 = s.url(PlantPictureServer::thumbPath(id, 800));
    const std::string expectedKey = c.key == "small400"   ? PlantImageRequests::thumbOrOriginalKey(id, "priority", thumb400)
                                    : c.key == "small800" ? PlantImageRequests::thumbOrOriginalKey(id, "priority", thumb800)
                                                          : PlantImageRequests::originalKey(id, "priority", s.photoUrl(id));
    EXPECT_EQ(view->image()->requestKey(), expectedKey);
    EXPECT_EQ(view->image()->decodeHints(), c.hints);
    ASSERT_TRUE(spinUntil([&] { return s.server.received.size() >= c.paths.size(); }));
    auto paths = s.requestedPaths();
    std::sort(paths.begin(), paths.end());
    auto expected = c.paths;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    ++id;
  }
}

TEST(PlantImageWidget, AMissingThumbnailFallsBackToTheFullPictureWithoutAnErrorReport) {
  PlantPictureServer s;
  s.statusByPath[PlantPictureServer::thumbPath(31, 400)] = 404;
  ProcessLogCapture log;
  auto view = showView(s, s.plantWithPhoto(31), {}, QSize(100, 100));
  ASSERT_TRUE(settles(*view, Shown::picture));
  EXPECT_EQ(view->image()->shownFile(), s.cache->root() / "31" / "priority.webp");
  EXPECT_TRUE(log.matching(LogLevel::error, "").empty());
}

TEST(PlantImageWidget, ViewsOfOnePictureShareOneDownloadAndAFailureShowsThePlaceholder) {
  PlantPictureServer s;
  const Plant plant = s.plantWithPhoto(41);
  auto first = showView(s, plant, {}, QSize(100, 100));
  auto second = showView(s, plant, {}, QSize(110, 100));
  ASSERT_TRUE(settles(*first, Shown::picture));
  ASSERT_TRUE(settles(*second, Shown::picture));
  EXPECT_EQ(s.server.received.size(), 1u);
  // A later view of the same key shows the file at once, without asking again.
  auto third = showView(s, plant, {}, QSize(90, 90));
  EXPECT_TRUE(settles(*third, Shown::picture));
  EXPECT_EQ(s.server.received.size(), 1u);

  // Nothing to be had: thumbnail and picture missing.
  s.statusByPath[PlantPictureServer::thumbPath(42, 400)] = 404;
  s.statusByPath[PlantPictureServer::photoPath(42)] = 404;
  auto missing = showView(s, s.plantWithPhoto(42), {}, QSize(100, 100));
  EXPECT_TRUE(settles(*missing, Shown::placeholder));
}

TEST(PlantImageWidget, InsideAVarietyPageTheSpeciesShowsTheVarietyPicture) {
  PlantPictureServer s;
  const std::string varietyUrl = s.url("/storage/v1/object/public/plant-images/51/varieties/boskoop/1.jpg");
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  VarietyImageScope page({51, varietyUrl, VarietyImageScope::slotForSlug("boskoop")}, body);
  PlantImageOptions own;
  own.imageUrl = s.url("/own.png");
  own.slot = "fruit";
  own.requests = s.requests;
  PlantImageOptions plain;
  plain.requests = s.requests;
  auto* species = new PlantImageWidget(s.plantWithPhoto(51), plain);
  auto* other = new PlantImageWidget(s.plantWithPhoto(52), plain);
  auto* withAddress = new PlantImageWidget(s.plantWithPhoto(51), own);
  layout->addWidget(species);
  layout->addWidget(other);
  layout->addWidget(withAddress);
  page.resize(200, 400);
  page.show();

  EXPECT_EQ(species->image()->address(), varietyUrl);
  EXPECT_EQ(species->image()->slot(), "variety_boskoop");
  EXPECT_EQ(other->image()->address(), s.photoUrl(52));
  EXPECT_EQ(other->image()->slot(), "priority");
  EXPECT_EQ(withAddress->image()->address(), s.url("/own.png"));
  EXPECT_EQ(withAddress->image()->slot(), "fruit");
  ASSERT_TRUE(settles(*species, Shown::picture));
  EXPECT_EQ(species->image()->shownFile()->parent_path().filename(), "51");
  EXPECT_TRUE(species->image()->shownFile()->filename().string().starts_with("variety_boskoop"));

  // A variety without pictures leaves the species' own picture.
  page.setData({51, "", VarietyImageScope::slotForSlug("boskoop")});
  EXPECT_EQ(species->image()->address(), s.photoUrl(51));
  EXPECT_EQ(species->image()->slot(), "priority");
}

TEST(VarietyImageScope, TellsItsDependantsOnlyOfAChangedValue) {
  VarietyImageScope scope({7, "https://x.example/a.jpg", "variety_a"});
  int told = 0;
  auto subscription = scope.listen([&](const VarietyImageScopeData&) { ++told; });
  scope.setData({7, "https://x.example/a.jpg", "variety_a"});
  EXPECT_EQ(told, 0);
  scope.setData({7, "https://x.example/a.jpg", "variety_7"});
  scope.setData({8, "https://x.example/a.jpg", "variety_7"});
  scope.setData({8, "", "variety_7"});
  EXPECT_EQ(told, 3);
  QWidget inner(&scope);
  QWidget deeper(&inner);
  EXPECT_EQ(VarietyImageScope::maybeOf(&deeper), &scope);
  EXPECT_EQ(VarietyImageScope::maybeOf(&scope), nullptr);
  EXPECT_EQ(VarietyImageScope::slotForSlug("weisser-klarapfel"), "variety_weisser-klarapfel");
}

TEST(PersistentPlantImage, PrefetchFillsTheCacheWithThePictureOfThatSize) {
  PlantPictureServer s;
  auto done = std::make_shared<int>(0);
  spawnFn([&s, done]() -> Task<void> {
    co_await PersistentPlantImage::prefetch(61, s.photoUrl(61), "priority", 800, s.requests);
    co_await PersistentPlantImage::prefetch(62, "", "priority", 800, s.requests);  // no picture: nothing
    ++*done;
  });
  ASSERT_TRUE(spinUntil([&] { return *done == 1; }));
  EXPECT_EQ(s.requestedPaths(), std::vector<std::string>{PlantPictureServer::thumbPath(61, 800)});
  EXPECT_TRUE(s.requests->started(PlantImageRequests::thumbOrOriginalKey(61, "priority", s.url(PlantPictureServer::thumbPath(61, 800)))));
  EXPECT_TRUE(std::filesystem::exists(s.cache->root() / "61" / "priority_t800.webp"));
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/1_presentation/garden/screens/garden_header_photos.h"
#include "platform/async/scheduler.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

TEST(GardenHeaderPhotos, SeveralPhotosTurnEveryFifteenSecondsOneStaysAndTheTimerEndsWithTheView) {
  FakeScheduler time;
  struct Case {
    std::vector<std::optional<std::string>> photos;
    int count;
    std::vector<int> indexAfterEachInterval;
  };
  const std::vector<Case> cases = {
      {{}, 1, {0, 0}},                                           // no photo: one empty entry, still
      {{"assets/none-a.jpg"}, 1, {0, 0}},                         // one photo: no auto-play
      {{"assets/none-a.jpg", "assets/none-b.jpg"}, 2, {1, 0}},    // two: every 15 s, round again
      {{"assets/a.jpg", "assets/b.jpg", "assets/c.jpg"}, 3, {1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GardenHeaderPhotoCarousel view(c.photos, SafeImageOptions{}, time);
    EXPECT_EQ(view.count(), c.count);
    EXPECT_EQ(view.currentIndex(), 0);
    time.advance(14s);
    EXPECT_EQ(view.currentIndex(), 0);
    time.advance(1s);
    for (std::size_t i = 0; i < c.indexAfterEachInterval.size(); ++i) {
      EXPECT_EQ(view.currentIndex(), c.indexAfterEachInterval[i]) << "interval " << i + 1;
      time.advance(15s);
    }
  }
  {
    auto view = std::make_unique<GardenHeaderPhotoCarousel>(
        std::vector<std::optional<std::string>>{"assets/a.jpg", "assets/b.jpg"}, SafeImageOptions{}, time);
    view.reset();
    time.advance(60s);  // the view is gone: its timer never runs
  }
}

}  // namespace
}  // namespace grv

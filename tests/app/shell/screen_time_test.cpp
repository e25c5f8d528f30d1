#include <gtest/gtest.h>

#include "app/1_presentation/routes/observer_screen_time_tracker.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/current_screen.h"
#include "shell_services_support.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

// Arguments whose text form is given as it is.
class TextArgs final : public RouteArgs {
 public:
  explicit TextArgs(std::string text) : text_(std::move(text)) {}
  std::string typeName() const override { return "TextArgs"; }
  std::string toString() const override { return text_; }
  bool equals(const RouteArgs& o) const override { return toString() == o.toString(); }
  std::size_t hash() const override { return std::hash<std::string>{}(text_); }

 private:
  std::string text_;
};

PageRouteInfo route(std::string name, std::optional<std::string> argsText = std::nullopt) {
  PageRouteInfo r;
  r.name = std::move(name);
  if (argsText) r.args = std::make_shared<TextArgs>(*argsText);
  return r;
}

struct ObserverFixture {
  FakeScheduler time;
  shelltest::RecordingAnalytics analytics;
  AnalyticsRouteObserver observer{time};
  ObserverFixture() { setCurrentScreenName(std::nullopt); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : *analytics.events) out.push_back(e.name);
    return out;
  }
};

}  // namespace

TEST(ScreenTime, ScreenNamesAreTheRouteNamesInSnakeCase) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"GardenDetailRoute", "garden_detail"},
      {"PlantDeepLinkRoute", "plant_deep_link"},
      {"Step2Route", "step_2"},
      {"My_PlantsRoute", "my__plants"},
      {"RouteRoute", ""},
      {"HomeRoute", "home"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(AnalyticsRouteObserver::formatScreenName(name), expected) << name;
  EXPECT_EQ(AnalyticsRouteObserver::screenName(nullptr), "unknown");
}

TEST(ScreenTime, RouteParametersKeepOnlyShortPlainValues) {
  const std::string v64(64, 'a');
  const std::string v65(65, 'b');
  const Json params = AnalyticsRouteObserver::extractRouteParams(
      route("PlantRoute", "PlantArgs{plantId: 42, garden: Garden(id: 5, name: Bed), tags: [a, b], link: https://x.org/p, "
                          "note: null, empty: , ok: " + v64 + ", tooLong: " + v65 + ", noColon}"));
  EXPECT_EQ(params, (Json{{"plantId", "42"}, {"ok", v64}}));

  EXPECT_EQ(AnalyticsRouteObserver::extractRouteParams(route("PlantRoute")), Json::object());
  EXPECT_EQ(AnalyticsRouteObserver::extractRouteParams(route("PlantRoute", "no braces here")), Json::object());
}

TEST(ScreenTime, OpeningAndLeavingScreensTracksOpensAndSecondsSpent) {
  ObserverFixture f;
  const auto home = route("HomeRoute");
  const auto garden = route("GardenDetailRoute", "GardenDetailRouteArgs{gardenId: 7, key: null}");
  f.observer.didPush(home, nullptr);
  EXPECT_EQ(currentScreenName(), "home");
  f.time.advance(12s);
  f.observer.didPush(garden, &home);
  EXPECT_EQ(currentScreenName(), "garden_detail");
  f.time.advance(30500ms);
  f.observer.didPop(garden, &home);
  EXPECT_EQ(currentScreenName(), "home");

  ASSERT_EQ(f.names(), (std::vector<std::string>{"open_home", "open_garden_detail", "screen_view", "screen_view",
                                                 "open_home"}));
  const auto& events = *f.analytics.events;
  EXPECT_FALSE(events[0].metadata.has_value());
  EXPECT_EQ(events[1].metadata, (Json{{"gardenId", "7"}}));
  EXPECT_EQ(events[2].screen, "home");
  EXPECT_EQ(events[2].seconds, 12);
  EXPECT_EQ(events[3].screen, "garden_detail");
  EXPECT_EQ(events[3].seconds, 30);
  EXPECT_EQ(events[3].metadata, (Json{{"gardenId", "7"}}));

  // Replacing stops the old screen first, then opens the new one.
  f.analytics.events->clear();
  const auto plants = route("PlantsRoute");
  f.observer.didReplace(plants, &home);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"screen_view", "open_plants"}));
}

TEST(ScreenTime, ASecondPushOfTheSameScreenIsNotTrackedButThePreviousStops) {
  ObserverFixture f;
  const auto first = route("GardenDetailRoute", "Args{gardenId: 1}");
  const auto second = route("GardenDetailRoute", "Args{gardenId: 2}");
  f.observer.didPush(first, nullptr);
  f.observer.didPush(second, &first);
  EXPECT_EQ(f.names(), (std::vector<std::string>{"open_garden_detail", "screen_view"}));
  EXPECT_EQ(f.observer.trackedCount(), 0u);

  // A route without name is never tracked.
  f.observer.didPush(PageRouteInfo{}, &second);
  EXPECT_EQ(f.names().size(), 2u);
}

TEST(ScreenTime, TokensInRouteArgumentsNeverReachTheEvents) {
  ObserverFixture f;
  const std::string recoveryToken = "rec-7f3a9c1e55aa";
  const std::string shareToken = "share-0b9d2e61ff";
  const ResetPasswordRoute reset(recoveryToken, "k1");
  const GardenShareClaimRoute claim(shareToken);
  f.observer.didPush(reset, nullptr);
  f.time.advance(3s);
  f.observer.didPush(claim, &reset);
  f.time.advance(3s);
  f.observer.didPop(claim, &reset);

  ASSERT_FALSE(f.analytics.events->empty());
  for (const auto& e : *f.analytics.events) {
    const std::string text = e.name + (e.metadata ? e.metadata->dump() : "") + e.screen.value_or("");
    EXPECT_EQ(text.find(recoveryToken), std::string::npos) << text;
    EXPECT_EQ(text.find(shareToken), std::string::npos) << text;
  }
  EXPECT_EQ(currentScreenName(), "reset_password");
}

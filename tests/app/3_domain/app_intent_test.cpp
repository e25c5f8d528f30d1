#include <gtest/gtest.h>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/3_domain/intents/app_intents.h"

namespace grv {
namespace {

class RecordingIntent : public AppIntent {
 public:
  RecordingIntent(std::string name, std::string tag) : name_(std::move(name)), tag_(std::move(tag)) {}
  std::string name() const override { return name_; }
  void invoke(Json args, Completion<AppIntentResult> done) override {
    received.push_back(args);
    done(AppIntentResult::ok(Json{{"tag", tag_}}));
  }
  std::vector<Json> received;

 private:
  std::string name_, tag_;
};

AppIntentResult run(const AppIntentRegistry& registry, const std::string& name, std::optional<Json> args = {}) {
  std::optional<AppIntentResult> out;
  registry.invoke(name, std::move(args), [&](AppIntentResult r) { out = std::move(r); });
  EXPECT_TRUE(out) << "no answer for " << name;
  return out.value_or(AppIntentResult{});
}

TEST(AppIntentRegistry, LaterIntentOfSameNameWinsAndArgsDefaultToEmptyMap) {
  auto first = std::make_shared<RecordingIntent>("open_profile", "first");
  auto second = std::make_shared<RecordingIntent>("open_profile", "second");
  AppIntentRegistry registry;
  registry.registerAll({first, second});
  auto r = run(registry, "open_profile");
  EXPECT_EQ(r, AppIntentResult::ok(Json{{"tag", "second"}}));
  EXPECT_TRUE(first->received.empty());
  ASSERT_EQ(second->received.size(), 1u);
  EXPECT_EQ(second->received[0], Json::object());
  run(registry, "open_profile", Json{{"x", 1}});
  EXPECT_EQ(second->received[1], (Json{{"x", 1}}));
}

TEST(AppIntentRegistry, UnknownNameAnswersFailureWithoutRunning) {
  auto intent = std::make_shared<RecordingIntent>("open_profile", "p");
  AppIntentRegistry registry;
  registry.registerAll({intent});
  auto r = run(registry, "fly_to_moon");
  EXPECT_FALSE(r.success);
  EXPECT_EQ(r.message, "Unknown intent: fly_to_moon");
  EXPECT_FALSE(r.data);
  EXPECT_TRUE(intent->received.empty());
  EXPECT_EQ(r.toString(), "AppIntentResult(success: false, message: Unknown intent: fly_to_moon, data: null)");
}

class FakeNavigator : public IntentNavigator {
 public:
  void push(IntentPage page, std::function<void()> onClosed) override {
    pages.push_back(page);
    pending = std::move(onClosed);
  }
  std::vector<IntentPage> pages;
  std::function<void()> pending;
};

TEST(PageIntents, AnswerWhenThePageIsClosed) {
  auto nav = std::make_shared<FakeNavigator>();
  AppIntentRegistry registry;
  registry.registerAll({std::make_shared<OpenProfileIntent>(nav), std::make_shared<ShowAchievementsIntent>(nav)});
  std::optional<AppIntentResult> out;
  registry.invoke("show_achievements", std::nullopt, [&](AppIntentResult r) { out = r; });
  EXPECT_EQ(nav->pages, (std::vector<IntentPage>{IntentPage::achievements}));
  EXPECT_FALSE(out);
  nav->pending();
  EXPECT_EQ(out, AppIntentResult::ok());
}

class FakeGarden : public ActiveGardenAccess {
 public:
  std::optional<ActiveGarden> garden;
  std::vector<GardenPlant> added;
  std::vector<std::vector<std::int64_t>> removals;
  std::optional<ActiveGarden> activeGarden() const override { return garden; }
  void addGardenPlant(GardenPlant p) override { added.push_back(std::move(p)); }
  void removeGardenPlants(std::vector<std::int64_t> ids) override { removals.push_back(std::move(ids)); }
};

class FakeCatalogue : public PlantRepository {
 public:
  Result<std::vector<Plant>, DBFailure> all = std::vector<Plant>{};
  void getOneByID(std::int64_t, Completion<Result<Plant, DBFailure>> done) override { done(fail(DBFailure::plantNotFound())); }
  void getAllByIDs(std::vector<std::int64_t>, Completion<Result<std::vector<Plant>, DBFailure>> done) override {
    done(std::vector<Plant>{});
  }
  void getAll(Completion<Result<std::vector<Plant>, DBFailure>> done) override { done(all); }
  void withPlants(int n) {
    std::vector<Plant> plants(n);
    for (int i = 0; i < n; ++i) plants[i].id = 100 + i;
    all = plants;
  }
};

struct DemoFixture : ::testing::Test {
  std::shared_ptr<FakeGarden> garden = std::make_shared<FakeGarden>();
  std::shared_ptr<FakeCatalogue> catalogue = std::make_shared<FakeCatalogue>();
  AppIntentRegistry registry;
  std::vector<DomainLogEntry> logged;
  DomainLogHook previous;
  void SetUp() override {
    registry.registerAll({std::make_shared<AddDemoPlantsIntent>(garden, catalogue),
                          std::make_shared<RemoveDemoPlantsIntent>(garden)});
    previous = setDomainLogHook([this](const DomainLogEntry& e) { logged.push_back(e); });
  }
  void TearDown() override { setDomainLogHook(previous); }
};

TEST(AddDemoPlantsIntent, PickPositionsSpreadOverTheCatalogue) {
  using V = std::vector<std::size_t>;
  EXPECT_EQ(AddDemoPlantsIntent::pickPositions(1000, 3), (V{250, 500, 750}));
  EXPECT_EQ(AddDemoPlantsIntent::pickPositions(2, 3), (V{1, 0, 1}));
  EXPECT_EQ(AddDemoPlantsIntent::pickPositions(20000, 1), (V{9999}));
  EXPECT_EQ(AddDemoPlantsIntent::pickPositions(50, 0), V{});
  EXPECT_EQ(AddDemoPlantsIntent::pickPositions(50, -2), V{});
}

TEST_F(DemoFixture, AddSeedsMarkedPlantsIntoTheActiveGarden) {
  EXPECT_EQ(run(registry, "add_demo_plants").message, "No active garden.");
  garden->garden = ActiveGarden{std::nullopt, {}};
  EXPECT_EQ(run(registry, "add_demo_plants").message, "No active garden.");
  garden->garden = ActiveGarden{7, {}};
  EXPECT_EQ(run(registry, "add_demo_plants").message, "Plant database empty.");
  catalogue->all = fail(DBFailure::unexpected());
  EXPECT_EQ(run(registry, "add_demo_plants").message, "Plant database empty.");
  EXPECT_TRUE(garden->added.empty());

  catalogue->withPlants(1000);
  auto r = run(registry, "add_demo_plants");
  EXPECT_EQ(r, AppIntentResult::ok(Json{{"count", 3}}));
  ASSERT_EQ(garden->added.size(), 3u);
  EXPECT_EQ(garden->added[0].plant->id, 350);
  EXPECT_EQ(garden->added[2].plant->id, 850);
  for (const auto& p : garden->added) {
    EXPECT_EQ(p.gardenId, 7);
    EXPECT_EQ(p.moreInfo, (Json{{"onboarding_demo", true}}));
    EXPECT_EQ(p.diameter, GrowthModel::estimatedWidthAtAge(1, *p.plant));  // the crown of a one-year-old plant
  }
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back().message, "Onboarding: seeded 3 demo plants");

  EXPECT_EQ(run(registry, "add_demo_plants", Json{{"count", 0}}), AppIntentResult::ok(Json{{"count", 0}}));
  EXPECT_FALSE(run(registry, "add_demo_plants", Json{{"count", "2"}}).success);
  EXPECT_EQ(garden->added.size(), 3u);
}

TEST_F(DemoFixture, RemoveTakesOnlyPlantsMarkedWithTrue) {
  EXPECT_EQ(run(registry, "remove_demo_plants").message, "No active garden.");
  auto plant = [](std::optional<std::int64_t> id, std::optional<Json> more) {
    GardenPlant p;
    p.id = id;
    p.moreInfo = std::move(more);
    return p;
  };
  garden->garden = ActiveGarden{7, {plant(1, Json{{"onboarding_demo", true}}), plant(2, Json{{"onboarding_demo", "true"}}),
                                    plant(std::nullopt, Json{{"onboarding_demo", true}}), plant(4, std::nullopt),
                                    plant(5, Json{{"onboarding_demo", true}, {"x", 1}})}};
  EXPECT_EQ(run(registry, "remove_demo_plants"), AppIntentResult::ok(Json{{"removed", 2}}));
  EXPECT_EQ(garden->removals, (std::vector<std::vector<std::int64_t>>{{1, 5}}));
  EXPECT_EQ(logged.back().message, "Onboarding: removed 2 demo plants");

  garden->garden = ActiveGarden{7, {plant(4, std::nullopt)}};
  EXPECT_EQ(run(registry, "remove_demo_plants"), AppIntentResult::ok(Json{{"removed", 0}}));
  EXPECT_EQ(garden->removals.size(), 1u);
}

}  // namespace
}  // namespace grv

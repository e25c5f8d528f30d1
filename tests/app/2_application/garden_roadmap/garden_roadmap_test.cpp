// The garden roadmap: quests derived from a garden's layers, plants, visibility and flags, the
// map buttons they unlock, and the holder that keeps a page's flags.
#include "app/2_application/garden_roadmap/garden_roadmap_cubit.h"

#include <gtest/gtest.h>

#include "app/3_domain/repositories/garden_repository.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using Q = GardenQuest;

// Keeps each garden's roadmap flags; writes can be held back or refused.
class RoadmapFlagGardens final : public GardenRepository {
 public:
  std::map<std::int64_t, Json> roadmaps;
  std::vector<Json> patches;
  std::optional<DBFailure> refuseWrites;
  bool hold = false;
  std::vector<std::function<void()>> held;
  int fetches = 0;

  void release() {
    auto answers = std::move(held);
    held.clear();
    for (auto& a : answers) a();
  }
  void updateGardenRoadmap(std::int64_t id, Json patch, Completion<Result<void, DBFailure>> done) override {
    patches.push_back(patch);
    auto answer = [this, id, patch, done] {
      if (refuseWrites) return done(std::unexpected(*refuseWrites));
      Json& stored = roadmaps[id];
      if (!stored.is_object()) stored = Json::object();
      for (const auto& [k, v] : patch.items()) stored[k] = v;
      done({});
    };
    if (hold) return held.push_back(answer);
    answer();
  }
  void fetchGardenRoadmap(std::int64_t id, Completion<Json> done) override {
    ++fetches;
    const auto it = roadmaps.find(id);
    Json flags = it == roadmaps.end() ? Json::object() : it->second;
    if (hold) return held.push_back([done, flags] { done(flags); });
    done(flags);
  }

  void getGarden(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenLocal(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenRemote(std::int64_t, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void getGardenCount(std::string, Completion<std::int64_t> done) override { done(0); }
  void getGardenPlantCount(std::int64_t, Completion<Result<std::int64_t, DBFailure>> done) override { done(0); }
  NoticeSubscription watchAllGardens(GardenAccessScope, std::optional<std::int64_t>,
                                     std::function<void(const std::vector<Garden>&)>) override {
    return nullptr;
  }
  void whenInitialSyncDone(std::function<void()> done) override { done(); }
  void triggerManualSync(Completion<std::exception_ptr> done) override { done(nullptr); }
  void createGarden(Garden, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void updateGarden(Garden, Completion<Result<Garden, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void removeGarden(std::int64_t, bool, Completion<Result<void, DBFailure>> done) override { done({}); }
  void updateGardenUnlockedAwards(std::int64_t, std::vector<std::string>, Completion<Result<void, DBFailure>> done) override { done({}); }
  void addGardenPlant(GardenPlant, Completion<Result<GardenPlant, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void editGardenPlant(GardenPlant, bool, Completion<Result<GardenPlant, DBFailure>> done) override { done(std::unexpected(DBFailure::unexpected())); }
  void removeGardenPlant(std::int64_t, bool, Completion<Result<void, DBFailure>> done) override { done({}); }
  void removeGardenPlants(std::vector<std::int64_t>, Completion<Result<void, DBFailure>> done) override { done({}); }
  void readGardenPlantLocal(std::int64_t, Completion<std::optional<GardenPlant>> done) override { done(std::nullopt); }
};

GardenLayer questLayer(const std::string& type) {
  GardenLayerFields fields;
  fields.type = type;
  return GardenLayer(fields);
}

Garden questGarden(int plants, std::vector<std::string> layerTypes = {}, Json flags = Json::object()) {
  Garden g;
  g.id = 7;
  g.name = "Quest garden";
  g.roadmap = std::move(flags);
  for (int i = 0; i < plants; ++i) {
    GardenPlant gp;
    gp.id = i + 1;
    g.gardenPlants.push_back(gp);
  }
  if (!layerTypes.empty()) {
    std::vector<GardenLayer> layers;
    for (const auto& type : layerTypes) layers.push_back(questLayer(type));
    g.layers = std::move(layers);
  }
  return g;
}

TEST(GardenQuests, DerivationFromLayersPlantsVisibilityAndFlags) {
  struct Case {
    const char* name;
    Garden garden;
    GardenQuestSet done;
  };
  Garden published = questGarden(0);
  published.publicVisibility = "public2_vision";
  const std::vector<Case> cases = {
      {"a new private garden", questGarden(0), {}},
      {"a plant and an entry: established", questGarden(1, {"entry"}),
       {Q::vision, Q::realityCheck, Q::entry, Q::plants}},
      {"a drawn house without plants", questGarden(0, {"structures"}), {Q::house}},
      {"entry skipped marks entry and paths", questGarden(0, {}, {{"entry_skipped", true}}), {Q::entry, Q::paths}},
      {"the layer type is pathes, not the quest id", questGarden(0, {"paths"}), {}},
      {"pathes", questGarden(0, {"pathes"}), {Q::paths}},
      {"a flag must be true", questGarden(0, {}, {{"vision", "yes"}, {"reality_check", 1}, {"house_skipped", true}}), {Q::house}},
      {"two plants never explore", questGarden(2, {"structures"}, {{"explored_panels", true}}),
       {Q::vision, Q::realityCheck, Q::house, Q::plants}},
      {"three plants and explored panels", questGarden(3, {}, {{"explored_panels", true}}), {Q::plants, Q::explore}},
      {"publish declined", questGarden(0, {}, {{"publish_declined", true}}), {Q::publish}},
      {"a public garden", published, {Q::publish}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deriveGardenQuests(c.garden), c.done);
  }
}

TEST(GardenQuests, GardensCreatedBeforeTheLaunchExploreOnceEstablished) {
  struct Case {
    std::optional<DateTime> created;
    bool explore;
  };
  for (const Case& c : {Case{DateTime::utc(2026, 7, 15), true}, Case{DateTime::utc(2026, 7, 15, 23, 59, 59), true},
                        Case{DateTime::utc(2026, 7, 16), false}, Case{DateTime::utc(2026, 8, 1), false},
                        Case{std::nullopt, false}}) {
    Garden g = questGarden(3, {"structures"});
    g.creationDate = c.created;
    SCOPED_TRACE(c.created ? c.created->toIso8601String() : "no date");
    EXPECT_EQ(deriveGardenQuests(g).contains(Q::explore), c.explore);
  }
  Garden unestablished = questGarden(3);
  unestablished.creationDate = DateTime::utc(2025, 1, 1);
  EXPECT_FALSE(deriveGardenQuests(unestablished).contains(Q::explore)) << "three plants but nothing drawn";
}

TEST(GardenQuests, OrderSkipsAndMapButtons) {
  EXPECT_EQ(gardenQuestOrderFor(GardenType::orchard).size(), 7u);
  EXPECT_EQ(gardenQuestOrderFor(GardenType::orchard).front(), Q::realityCheck);
  for (GardenType t : {GardenType::market, GardenType::agroforest, GardenType::woods, GardenType::nursery,
                       GardenType::extensive})
    EXPECT_EQ(gardenQuestOrderFor(t).size(), 7u);
  EXPECT_EQ(gardenQuestOrderFor(GardenType::private_).size(), 8u);
  EXPECT_EQ(gardenQuestOrderFor(std::nullopt).size(), 8u);
  EXPECT_FALSE(gardenAllowsQuestSkips(GardenType::private_));
  EXPECT_FALSE(gardenAllowsQuestSkips(GardenType::front));
  EXPECT_TRUE(gardenAllowsQuestSkips(GardenType::market));
  EXPECT_TRUE(gardenAllowsQuestSkips(std::nullopt));
  EXPECT_EQ(celebratedFlagFor(Q::realityCheck), "celebrated_reality_check");

  EXPECT_FALSE(GardenUnlocks::mapButtonUnlocked("plantMode", {Q::house, Q::entry}));
  EXPECT_TRUE(GardenUnlocks::mapButtonUnlocked("plantMode", {Q::paths}));
  EXPECT_FALSE(GardenUnlocks::mapButtonUnlocked("shadow", {}));
  EXPECT_TRUE(GardenUnlocks::mapButtonUnlocked("measure", {Q::house}));
  EXPECT_TRUE(GardenUnlocks::mapButtonUnlocked("compass", {})) << "a button outside the table";
}

struct GardenRoadmapFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<RoadmapFlagGardens> gardens = std::make_shared<RoadmapFlagGardens>();
  std::vector<std::pair<std::string, Json>> tracked;
  std::shared_ptr<GardenRoadmapCubit> roadmap = std::make_shared<GardenRoadmapCubit>(
      gardens, [this](std::string event, Json metadata) { tracked.emplace_back(std::move(event), std::move(metadata)); });

  GardenRoadmapFixture() { time.install(); }
  void run(Task<void> task) { accounttest::finish(time, std::move(task)); }
};

TEST_F(GardenRoadmapFixture, HydrateDerivesTheStateOfTheGardenType) {
  Garden orchard = questGarden(1, {"structures"}, {{"celebrated_house", true}, {"celebrated_entry", false}, {"reward_claimed", true}});
  orchard.gardenType = GardenType::orchard;
  roadmap->hydrate(orchard);
  const auto& s = roadmap->state();
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.order.size(), 7u);
  EXPECT_EQ(s.level(), 3) << "realityCheck, house and plants; vision is not in an orchard's order";
  EXPECT_DOUBLE_EQ(s.overallFraction(), 3.0 / 7);
  EXPECT_EQ(s.nextQuest(), Q::entry);
  EXPECT_EQ(s.celebrated, std::set<std::string>{"house"});
  EXPECT_TRUE(s.rewardClaimed);
  EXPECT_TRUE(s.canSkipHouse && s.canSkipEntry && s.canSkipPaths);
  EXPECT_FALSE(s.allDone());

  Garden front = questGarden(0);
  front.gardenType = GardenType::front;
  auto page = std::make_shared<GardenRoadmapCubit>(gardens, [](std::string, Json) {});
  page->hydrate(front);
  EXPECT_FALSE(page->state().canSkipHouse || page->state().canSkipEntry || page->state().canSkipPaths);
  run(page->setFlag("house_skipped"));
  EXPECT_TRUE(page->state().canSkipHouse && page->state().canSkipEntry && page->state().canSkipPaths);
}

TEST_F(GardenRoadmapFixture, SetFlagShowsAtOnceStoresOnceAndTracks) {
  roadmap->hydrate(questGarden(0));
  gardens->hold = true;
  Task<void> pending = roadmap->setFlag("vision");
  EXPECT_TRUE(roadmap->state().done.contains(Q::vision)) << "shown before the write answers";
  EXPECT_TRUE(roadmap->hasFlag("vision"));
  gardens->hold = false;
  gardens->release();
  run(std::move(pending));
  run(roadmap->setFlag("vision"));
  EXPECT_EQ(gardens->patches, (std::vector<Json>{Json{{"vision", true}}})) << "a repeated flag writes once";
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].first, "garden_quest_flag");
  EXPECT_EQ(tracked[0].second, (Json{{"garden_id", 7}, {"flag", "vision"}}));

  run(roadmap->markCelebrated(Q::vision));
  run(roadmap->markCelebrated(Q::vision));
  EXPECT_EQ(roadmap->state().celebrated, std::set<std::string>{"vision"});
  EXPECT_EQ(gardens->patches.size(), 2u);

  run(roadmap->skip());
  EXPECT_TRUE(roadmap->state().skipped);
  EXPECT_TRUE(roadmap->state().retired);
  EXPECT_EQ(gardens->patches.back(), (Json{{"roadmap_retired", true}}));
}

TEST_F(GardenRoadmapFixture, AFailedWriteKeepsTheFlagForThePageAndAGardenWithoutIdWritesNothing) {
  gardens->refuseWrites = DBFailure::unexpected();
  roadmap->hydrate(questGarden(0));
  run(roadmap->setFlag("publish_declined"));
  EXPECT_TRUE(roadmap->state().done.contains(Q::publish));
  EXPECT_EQ(tracked.size(), 1u) << "tracked also when the write failed";
  EXPECT_TRUE(gardens->roadmaps.empty());

  Garden unsaved = questGarden(0);
  unsaved.id.reset();
  auto page = std::make_shared<GardenRoadmapCubit>(gardens, [](std::string, Json) {});
  page->hydrate(unsaved);
  run(page->setFlag("vision"));
  EXPECT_FALSE(page->hasFlag("vision"));
  EXPECT_EQ(gardens->patches.size(), 1u);
}

TEST_F(GardenRoadmapFixture, OwnFlagsSurviveOlderGardensAndReloads) {
  roadmap->hydrate(questGarden(0));
  run(roadmap->setFlag("house_skipped"));
  roadmap->hydrate(questGarden(0, {}, {{"reality_check", true}}));  // an older copy from the list
  EXPECT_TRUE(roadmap->state().done.contains(Q::house));
  EXPECT_TRUE(roadmap->state().done.contains(Q::realityCheck));

  gardens->roadmaps[7] = Json{{"vision", true}};  // the stored flags lack house_skipped
  run(roadmap->reloadFlags());
  EXPECT_TRUE(roadmap->state().done.contains(Q::vision));
  EXPECT_TRUE(roadmap->state().done.contains(Q::house)) << "a flag set during the page's life stays";
}

TEST_F(GardenRoadmapFixture, AReloadWithNothingNewAndAHolderClosedMidLoadPublishNothing) {
  roadmap->hydrate(questGarden(0));
  int emitted = 0;
  auto sub = roadmap->stream().listen([&](const GardenRoadmapState&) { ++emitted; });
  run(roadmap->reloadFlags());
  EXPECT_EQ(gardens->fetches, 1);
  EXPECT_EQ(emitted, 0);

  gardens->roadmaps[7] = Json{{"vision", true}};
  gardens->hold = true;
  Task<void> reload = roadmap->reloadFlags();
  Task<void> write = roadmap->setFlag("entry_skipped");
  const int before = emitted;
  roadmap->close();
  gardens->release();
  run(std::move(reload));
  run(std::move(write));
  EXPECT_EQ(emitted, before);
  EXPECT_FALSE(roadmap->state().done.contains(Q::vision));
  EXPECT_EQ(tracked.size(), 0u) << "nothing tracked after close";
  EXPECT_NO_THROW(roadmap->hydrate(questGarden(3)));
  run(roadmap->setFlag("roadmap_retired"));
}

TEST_F(GardenRoadmapFixture, ReportGardenQuestFlagWritesThroughTheLocatorAndNeverFails) {
  ServiceLocator locator;
  run(reportGardenQuestFlag(7, "vision", locator));  // no repository: logged only
  locator.registerSingleton<GardenRepository>(gardens);
  run(reportGardenQuestFlag(7, "vision", locator));
  EXPECT_EQ(gardens->roadmaps[7], (Json{{"vision", true}}));
  gardens->refuseWrites = DBFailure::unexpected();
  run(reportGardenQuestFlag(7, "paths_skipped", locator));
  EXPECT_EQ(gardens->patches.size(), 2u);
}

}  // namespace
}  // namespace grv

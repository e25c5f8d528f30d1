// The plant of the day (the backend's choice, its copy in the preferences for 24 hours), the
// stored 3D models of gardens, the roadmap reward and the garden vision.
#include "app/4_infrastructure/repositories/garden_backend_services.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/3_domain/services/garden_model_paths.h"
#include "app/4_infrastructure/repositories/day_plants_repositories.h"
#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "app/4_infrastructure/repositories/plant_catalogue_support.h"

namespace grv {
namespace {

using publictest::PublicSide;

struct DayPlantFixture : ::testing::Test, PublicSide {
  std::shared_ptr<DayPlantsRepositoryLocalImpl> local = std::make_shared<DayPlantsRepositoryLocalImpl>(catalogue);
  std::shared_ptr<DayPlantsRepositorySupabaseImpl> remote = std::make_shared<DayPlantsRepositorySupabaseImpl>(backend, catalogue);

  DayPlantFixture() { account("fern"); }
  void addCataloguePlant(std::int64_t id) {
    (void)insertAsSystem("plants", catalogtest::plantRow(id, "Plant " + std::to_string(id), "Planta " + std::to_string(id)));
    catalogue->plants.emplace(id, Plant(id, "Plant " + std::to_string(id), "Planta " + std::to_string(id)));
  }
  std::optional<std::string> cached() const { return UserPreferences::instance().getString(DayPlantPayloadCache::kKey); }
};

TEST_F(DayPlantFixture, TheCopyServesForTwentyFourHoursFromItsStart) {
  catalogue->plants.emplace(7, Plant(7, "Apple", "Malus"));
  const DateTime start = DateTime::utc(2026, 6, 1, 0);
  DayPlantPayload payload;
  payload.id = 3;
  payload.fkPlant = 7;
  payload.startDate = start;
  DayPlantPayloadCache().write(payload);

  struct Case {
    std::chrono::minutes age;
    bool served;
  };
  for (const Case c : {Case{std::chrono::minutes(23 * 60 + 59), true}, Case{std::chrono::minutes(24 * 60), false}}) {
    SCOPED_TRACE(c.age.count());
    clock.set(start.add(c.age));
    const auto day = run(local->load());
    ASSERT_EQ(day.has_value(), c.served);
    if (c.served) {
      EXPECT_EQ(day->id, 3);
      EXPECT_EQ(day->plant->id, 7);
    } else {
      EXPECT_EQ(day.error().kind(), DBFailure::Kind::UnexpectedFailure);
      EXPECT_TRUE(cached()) << "an old copy stays stored";
    }
  }
  (void)UserPreferences::instance().setString(DayPlantPayloadCache::kKey, "");
  clock.set(start);
  EXPECT_FALSE(run(local->load())) << "an empty text is no copy";
}

TEST_F(DayPlantFixture, TheBackendNamesOnePlantPerUtcDayAndTheAnswerIsCached) {
  EXPECT_EQ(run(remote->load()).error().kind(), DBFailure::Kind::UnexpectedFailure) << "an empty catalogue has no plant of the day";
  EXPECT_FALSE(cached());

  for (std::int64_t id : {11, 12, 13}) addCataloguePlant(id);
  clock.set(DateTime::utc(2026, 6, 1, 0, 0, 1));
  const auto morning = run(remote->load());
  ASSERT_TRUE(morning);
  clock.set(DateTime::utc(2026, 6, 1, 23, 59, 59));
  const auto evening = run(remote->load());
  ASSERT_TRUE(evening);
  EXPECT_EQ(morning->plant->id, evening->plant->id);
  EXPECT_EQ(morning->startDate, DateTime::utc(2026, 6, 1));
  ASSERT_TRUE(cached());
  EXPECT_EQ(DayPlantPayloadCache().read()->fkPlant, morning->plant->id);
  clock.set(DateTime::utc(2026, 6, 2, 0, 0, 1));
  EXPECT_NE(run(remote->load())->plant->id, morning->plant->id) << "the next UTC day names the next plant";

  bool cachedFails = false;
  remote->getCached([&](Result<DayPlant, DBFailure> r) { cachedFails = !r; });
  EXPECT_TRUE(cachedFails) << "the backend source keeps no copy";
}

TEST_F(DayPlantFixture, UnreadableOrUnresolvableAnswersAreFailuresAndLeaveTheCopy) {
  catalogue->plants.emplace(7, Plant(7, "Apple", "Malus"));
  const std::string kept = R"({"id":1,"fk_plant":7,"startDate":"2026-06-01T00:00:00.000Z","card_credit":null})";
  (void)UserPreferences::instance().setString(DayPlantPayloadCache::kKey, kept);
  struct Case {
    Json answer;
    DBFailure::Kind failure;
  };
  const std::vector<Case> cases = {
      {Json::array({{{"id", 1}, {"fk_plant", 7}}}), DBFailure::Kind::UnexpectedFailure},
      {{{"id", 2}, {"fk_plant", "7"}, {"startDate", "2026-06-01T00:00:00Z"}}, DBFailure::Kind::UnexpectedFailure},
      {{{"id", 2}, {"fk_plant", 99}, {"startDate", "2026-06-01T00:00:00Z"}}, DBFailure::Kind::PlantNotFoundFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    backend->registerRpc("get_plant_of_the_day", [answer = c.answer](EmbeddedBackend&, const CallContext&, const Json&) { return answer; });
    EXPECT_EQ(run(remote->load()).error().kind(), c.failure);
    EXPECT_EQ(cached(), kept);
  }
  // A credit that is not an object is ignored; one that lacks its fields is logged and ignored.
  for (Json credit : {Json("credit"), Json{{"author", "Ann"}}}) {
    Json answer = {{"id", 5}, {"fk_plant", 7}, {"startDate", "2026-06-01T00:00:00Z"}, {"card_credit", credit}};
    backend->registerRpc("get_plant_of_the_day", [answer](EmbeddedBackend&, const CallContext&, const Json&) { return answer; });
    const auto day = run(remote->load());
    ASSERT_TRUE(day);
    EXPECT_FALSE(day->plant->cardCredit);
  }
}

struct ModelFixture : ::testing::Test, PublicSide {
  std::string owner = account("fern");
  std::int64_t gardenId = garden("Fern's garden");
  GardenModelStorageService service{backend};

  std::vector<std::string> stored() {
    ListOptions options;
    std::vector<std::string> names;
    for (const auto& f : run(backend->storage("garden-models").list(std::to_string(gardenId), options))) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ModelFixture, AModelOfFiftyMebibytesUploadsOneByteMoreIsRefusedBeforeAnyUpload) {
  const std::string url = run(service.uploadGardenModel(QByteArray(GardenModelStorageService::kMaxBytes, 'g'), gardenId));
  EXPECT_EQ(url, backend->storage("garden-models").publicUrl(std::to_string(gardenId) + "/garden.glb"));
  EXPECT_EQ(stored(), std::vector<std::string>{"garden.glb"});
  try {
    run(service.uploadGardenModel(QByteArray(GardenModelStorageService::kMaxBytes + 1, 'g'), gardenId + 1000));
    ADD_FAILURE() << "not refused";
  } catch (const GardenModelTooLargeException& e) {
    EXPECT_EQ(e.bytes(), 52428801);
  }
  EXPECT_THROW(run(service.findGardenModel(0)), std::invalid_argument) << "no folder for id 0";
  EXPECT_THROW(run(service.uploadGardenModel(QByteArray("x"), 0)), std::invalid_argument);
}

TEST_F(ModelFixture, TheCurrentModelWinsOverOlderOnesWhichAnUploadRemoves) {
  auto bucket = backend->storage("garden-models");
  const std::string folder = std::to_string(gardenId);
  for (const char* name : {"9.glb", "17.glb", "notes.txt"}) (void)run(bucket.upload(folder + "/" + name, QByteArray("m")));
  EXPECT_EQ(run(service.findGardenModel(gardenId))->url, bucket.publicUrl(folder + "/17.glb")) << "the largest number";
  (void)run(bucket.upload(folder + "/garden.glb", QByteArray("m")));
  const auto found = run(service.findGardenModel(gardenId));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->url, bucket.publicUrl(folder + "/garden.glb"));
  EXPECT_TRUE(found->updatedAt);
  (void)run(service.uploadGardenModel(QByteArray("new"), gardenId));
  EXPECT_EQ(stored(), (std::vector<std::string>{"garden.glb", "notes.txt"}));
  EXPECT_FALSE(run(service.findGardenModel(gardenId + 1)));

  account("moss");  // another user may not replace the model of Fern's garden
  EXPECT_ANY_THROW(run(GardenModelStorageService(backend).uploadGardenModel(QByteArray("evil"), gardenId)));
}

TEST(GardenModelPaths, FoldersAreGardenIdsAndOldNamesAreDigits) {
  EXPECT_EQ(gardenModelStoragePath(42), "42/garden.glb");
  EXPECT_THROW(gardenModelFolder(-1), std::invalid_argument);
  for (const char* name : {"1.glb", "0017.glb"}) EXPECT_TRUE(isLegacyGardenModelName(name)) << name;
  for (const char* name : {"garden.glb", ".glb", "1.glb.bak", "a1.glb", "1.GLB"}) EXPECT_FALSE(isLegacyGardenModelName(name)) << name;
}

struct RewardFixture : ::testing::Test, PublicSide {
  std::string owner = account("fern");
  std::int64_t gardenId = garden("Fern's garden");
  GardenRoadmapRewardService service{backend};

  void setRoadmap(Json flags) {
    QuerySpec q;
    q.table = "gardens";
    q.action = QuerySpec::Action::update;
    q.values = {{"roadmap", std::move(flags)}};
    q.filters = {Filter::where("id", FilterOp::eq, gardenId)};
    (void)system(q);
  }
  void addPlants(int count) {
    for (int i = 0; i < count; ++i) (void)insertAsSystem("gardenPlants", {{"garden_id", gardenId}, {"plant_id", 7}});
  }
  void addLayer(const char* type) { (void)insertAsSystem("garden_layers", {{"garden_id", gardenId}, {"type", type}}); }
  Json balance() { return selectAsSystem("users", {Filter::where("id", FilterOp::eq, owner)})[0]["quibets"]; }
  Json roadmap() { return selectAsSystem("gardens", {Filter::where("id", FilterOp::eq, gardenId)})[0]["roadmap"]; }
  // Every quest of an open garden done on stored rows: a house layer, three plants, the skips,
  // the explored panels and the declined publication.
  void completeQuests() {
    addLayer("structures");
    addPlants(3);
    setRoadmap({{"entry_skipped", true}, {"explored_panels", true}, {"publish_declined", true}});
  }
};

TEST_F(RewardFixture, OpenQuestsAndFlagsAloneEarnNothing) {
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"quests_open"}));
  // Every flag the client can set, the reward's own among them, but no layer and no plant.
  setRoadmap({{"vision", true}, {"reality_check", true}, {"house_skipped", true}, {"entry_skipped", true},
              {"paths_skipped", true}, {"explored_panels", true}, {"publish_declined", true}, {"reward_claimed", true}});
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"quests_open"}));
  addPlants(2);  // explore needs three plants
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"quests_open"}));
  EXPECT_TRUE(selectAsSystem("garden_roadmap_rewards").empty());
  EXPECT_TRUE(balance().is_null() || balance() == 0);
}

TEST_F(RewardFixture, ADoneRoadmapIsPaidOnceToItsOwnerWhoGetsTheFlagFromTheBackend) {
  completeQuests();
  account("moss");  // another user's claim on Fern's garden
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"not_owner"}));
  EXPECT_TRUE(selectAsSystem("garden_roadmap_rewards").empty());

  signIn("fern");
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardGranted{100}));
  EXPECT_EQ(balance(), 100);
  EXPECT_EQ(roadmap()["reward_claimed"], true);
  EXPECT_EQ(roadmap()["explored_panels"], true) << "the other flags stay";
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"already_claimed"}));
  setRoadmap({{"entry_skipped", true}, {"explored_panels", true}, {"publish_declined", true}});  // the flag wiped
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"already_claimed"}));
  EXPECT_EQ(balance(), 100);
}

TEST_F(RewardFixture, OverlappingClaimsGiveOneGrant) {
  completeQuests();
  std::vector<RoadmapRewardResult> answers;
  for (int i = 0; i < 3; ++i) spawnFn([this, &answers]() -> Task<void> { answers.push_back(co_await service.claim(gardenId)); });
  accounttest::settle(time);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), RoadmapRewardResult(RoadmapRewardGranted{100})), 1);
  EXPECT_EQ(balance(), 100);
  EXPECT_EQ(selectAsSystem("garden_roadmap_rewards").size(), 1u);
}

TEST_F(RewardFixture, OddAnswersAreDenied) {
  struct Case {
    Json answer;
    RoadmapRewardResult result;
  };
  const std::vector<Case> cases = {
      {Json::object(), RoadmapRewardDenied{"unknown"}},
      {Json::array(), RoadmapRewardDenied{"unknown"}},
      {{{"success", true}}, RoadmapRewardGranted{0}},
      {{{"success", true}, {"quibets_awarded", "50"}}, RoadmapRewardDenied{"rpc_failed"}},
      {{{"success", true}, {"quibets_awarded", 5}, {"new_balance", "x"}}, RoadmapRewardDenied{"rpc_failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.dump());
    backend->registerRpc("claim_garden_roadmap_reward", [a = c.answer](EmbeddedBackend&, const CallContext&, const Json&) { return a; });
    EXPECT_EQ(run(service.claim(gardenId)), c.result);
  }
  backend->setUnreachable(true);
  EXPECT_EQ(run(service.claim(gardenId)), RoadmapRewardResult(RoadmapRewardDenied{"rpc_failed"}));
}

TEST(GardenVisionModel, ReadsLenientlyWithTheDocumentedDefaults) {
  const GardenVision v = GardenVisionModel::fromJson({{"id", 4.9},
                                                      {"garden_id", "12"},
                                                      {"weight_sales", "5"},
                                                      {"visibility", "high"},
                                                      {"character", 9},
                                                      {"existing_elements", " pond "},
                                                      {"desired_elements", Json::array({" hedge", nullptr, "", 3})},
                                                      {"updated_at", "2026-05-01T10:00:00Z"}});
  EXPECT_EQ(v.id, 4);
  EXPECT_EQ(v.gardenId, 12);
  EXPECT_EQ(v.sales, 5);
  EXPECT_EQ(v.visibility, 4);
  EXPECT_EQ(v.character, 9) << "not clamped";
  EXPECT_EQ(v.autarky, 3);
  EXPECT_EQ(v.existingElements, std::vector<std::string>{"pond"});
  EXPECT_EQ(v.desiredElements, (std::vector<std::string>{"hedge", "3"}));
  EXPECT_EQ(v.updatedAt, DateTime::utc(2026, 5, 1, 10));
  EXPECT_EQ(GardenVisionModel::fromJson(Json::object()).gardenId, 0);
}

TEST(GardenVisionRepository, TellsAGardenWithoutVisionFromAFailedRead) {
  PublicSide side;
  side.account("fern");
  const auto gardenId = side.garden("Fern's garden");
  GardenVisionRepositoryImpl repo(side.backend);
  auto none = side.run(repo.loadVision(gardenId));
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  Json row = {{"garden_id", gardenId}, {"vision", "A food forest"}, {"weight_sales", 6}};
  (void)side.run(side.backend->from("garden_vision").insert(row).execute());
  const auto vision = side.run(repo.loadVision(gardenId));
  ASSERT_TRUE(vision && *vision);
  EXPECT_EQ((*vision)->vision, "A food forest");
  EXPECT_EQ((*vision)->sales, 6);
  side.backend->failNext("garden_vision", 1);
  EXPECT_EQ(side.run(repo.loadVision(gardenId)).error().kind(), content::Failure::Kind::ServerFailure);

  side.account("moss");  // another user neither reads nor writes Fern's vision
  EXPECT_FALSE(*side.run(repo.loadVision(gardenId)));
  EXPECT_ANY_THROW(side.run(side.backend->from("garden_vision").insert(row).execute()));
}

}  // namespace
}  // namespace grv

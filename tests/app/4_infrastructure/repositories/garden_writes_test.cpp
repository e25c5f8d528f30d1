// Garden writes: create and update backend first, removal local first with everything of the
// garden, awards and roadmap flags local first with a push.
#include <gtest/gtest.h>

#include "garden_store_support.h"
#include "app/4_infrastructure/models/garden_model.h"
#include "json_text_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

Garden gardenNamed(const std::string& name) {
  Garden g;
  g.name = name;
  g.soilConditions = {SoilConditions::S, SoilConditions::K};
  g.size = 250;
  return g;
}

std::int64_t countRows(GardenStore& s, const std::string& table, const std::string& where = "1") {
  auto read = [table, where](sqlite::Connection& c) -> sqlite::DbResult<std::int64_t> {
    auto row = c.selectOne("SELECT COUNT(*) AS n FROM " + table + " WHERE " + where);
    if (!row) return fail(row.error());
    return (*row)->get<std::int64_t>("n");
  };
  return s.run(s.db->connection().read(sqlite::noOwner, std::move(read))).value();
}

}  // namespace

TEST(GardenWrites, CreateAndUpdateWriteTheBackendFirstThenTheLocalRow) {
  GardenStore s;
  s.goOffline();
  auto offline = s.run(s.repo->createGarden(gardenNamed("Orchard")));
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().kind(), Kind::NoInternetFailure);
  EXPECT_TRUE(s.localGardens().empty());

  s.goOnline();
  auto created = s.run(s.repo->createGarden(gardenNamed("Orchard")));
  ASSERT_TRUE(created);
  ASSERT_TRUE(created->id);
  auto local = s.localGardens();
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].id, *created->id);
  EXPECT_EQ(local[0].userId, s.alice);
  EXPECT_EQ(local[0].soilConditions, "S,K");
  EXPECT_EQ(local[0].lastActivityAt->secondsSinceEpoch(), s.time.now().secondsSinceEpoch());
  EXPECT_EQ(local[0].roadmap, std::nullopt);

  // An update never clears the contest link the device holds.
  s.execute("UPDATE gardens SET contest_id = 'c1', contest_kept = 1");
  Garden change = *created;
  change.name = "Food forest";
  auto updated = s.run(s.repo->updateGarden(change));
  ASSERT_TRUE(updated);
  EXPECT_EQ(s.localGardens()[0].name, "Food forest");
  EXPECT_EQ(s.localGardens()[0].contestId, "c1");
  EXPECT_TRUE(s.localGardens()[0].contestKept);
  EXPECT_EQ(s.backendRows("gardens")[0]["name"], "Food forest");

  // Another user's garden matches nothing.
  s.run(s.backend->auth().signUp("bob@example.org", "secret-1"));
  auto bobs = s.backendGarden({{"name", "Bob's"}})["id"].get<std::int64_t>();
  s.run(s.backend->auth().signInWithPassword("alice@example.org", "secret-1"));
  s.time.advance(200ms);
  Garden foreign = gardenNamed("Not mine");
  foreign.id = bobs;
  auto refused = s.run(s.repo->updateGarden(foreign));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind(), Kind::NotFoundFailure);
  EXPECT_EQ(*refused.error().text(), "garden:" + std::to_string(bobs));
}

TEST(GardenWrites, UpdateFailuresAndTheirResults) {
  struct Case {
    const char* name;
    std::function<void(GardenStore&)> arrange;
    Kind expected;
  } cases[] = {
      {"row-level security",
       [](GardenStore& s) {
         s.backend->failNext("gardens", 1, BackendException::service(403, "42501", "permission denied"));
       },
       Kind::NotFoundFailure},
      {"other backend error",
       [](GardenStore& s) {
         s.backend->failNext("gardens", 1, BackendException::service(400, "22P02", "invalid input syntax"));
       },
       Kind::UpdateFailure},
      {"connection lost", [](GardenStore& s) { s.backend->setUnreachable(true); }, Kind::NoInternetFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GardenStore s;
    auto created = s.run(s.repo->createGarden(gardenNamed("Orchard"))).value();
    created.name = "Changed";
    c.arrange(s);
    auto updated = s.run(s.repo->updateGarden(created));
    ASSERT_FALSE(updated);
    EXPECT_EQ(updated.error().kind(), c.expected);
    EXPECT_EQ(s.localGardens()[0].name, "Orchard");
    s.backend->setUnreachable(false);
  }
}

TEST(GardenWrites, OnceTheBackendStoredTheGardenAFailedLocalWriteIsNoFailure) {
  GardenStore s;
  auto created = s.run(s.repo->createGarden(gardenNamed("Orchard")));
  ASSERT_TRUE(created);
  s.execute("CREATE TRIGGER refuse_gardens BEFORE INSERT ON gardens BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  s.execute("CREATE TRIGGER refuse_garden_updates BEFORE UPDATE ON gardens BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  LogCapture log;
  ASSERT_TRUE(s.run(s.repo->createGarden(gardenNamed("Second"))));
  Garden change = *created;
  change.name = "Changed";
  ASSERT_TRUE(s.run(s.repo->updateGarden(change)));
  EXPECT_EQ(s.backendRows("gardens").size(), 2u);
  EXPECT_EQ(s.backendRows("gardens")[0]["name"], "Changed");
  EXPECT_EQ(s.localGardens()[0].name, "Orchard");
  EXPECT_EQ(log.count("the next sync brings it", LogLevel::error), 2);
  EXPECT_TRUE(s.queued().empty());
}

TEST(GardenWrites, RemovingAGardenTakesEverythingOfItOnTheDeviceInOneGo) {
  GardenStore s;
  const auto gardenId = s.run(s.repo->createGarden(gardenNamed("Orchard")))->id.value();
  const auto otherId = s.run(s.repo->createGarden(gardenNamed("Other")))->id.value();
  for (auto [garden, plant, group] : {std::tuple{gardenId, 10, 20}, std::tuple{otherId, 11, 21}}) {
    const std::string g = std::to_string(garden), p = std::to_string(plant), gr = std::to_string(group);
    s.storeLocalPlant(plant, garden);
    s.execute("INSERT INTO groups (id, name, garden_id) VALUES (" + gr + ", 'Row', " + g + ")");
    s.execute("INSERT INTO groups_of_garden_plants (gardenplant_id, group_id) VALUES (" + p + ", " + gr + ")");
    s.execute("INSERT INTO garden_plant_events (id, gardenplant_id, type, event_date) VALUES (" + p + ", " + p +
              ", 'harvest', 1)");
    s.execute("INSERT INTO garden_layers (id, garden_id, type) VALUES (" + gr + ", " + g + ", 'bed')");
  }
  s.goOffline();
  ASSERT_TRUE(s.run(s.repo->removeGarden(gardenId)));
  EXPECT_EQ(s.queued(), std::vector<std::string>{"removeGarden:" + std::to_string(gardenId)});
  for (const char* table : {"gardens", "garden_plants", "groups", "groups_of_garden_plants", "garden_plant_events",
                            "garden_layers"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(countRows(s, table), 1) << "only the other garden's row is left";
  }
  auto replay = s.run(s.repo->removeGarden(gardenId, false));
  ASSERT_FALSE(replay);
  EXPECT_EQ(replay.error().kind(), Kind::NoInternetFailure);

  s.goOnline();
  ASSERT_TRUE(s.run(s.repo->removeGarden(gardenId, false)));
  EXPECT_EQ(s.backendRows("gardens").size(), 1u);
  s.backend->failNext("gardenPlants", 1);
  ASSERT_TRUE(s.run(s.repo->removeGarden(otherId)));
  EXPECT_EQ(s.queued().back(), "removeGarden:" + std::to_string(otherId));
}

TEST(GardenWrites, AwardsAndRoadmapFlagsAreWrittenLocallyAndPushedWithoutWaiting) {
  GardenStore s;
  const auto gardenId = s.run(s.repo->createGarden(gardenNamed("Orchard")))->id.value();
  s.execute("UPDATE gardens SET roadmap = '{\"a\":false,\"b\":true}'");
  s.run(s.backend->from("gardens").update({{"roadmap", {{"z", 1}}}}).eq("id", gardenId).execute());

  ASSERT_TRUE(s.run(s.repo->updateGardenRoadmap(gardenId, Json::object())));
  ASSERT_TRUE(s.run(s.repo->updateGardenRoadmap(gardenId, {{"a", true}})));
  EXPECT_EQ(parseJson(*s.localGardens()[0].roadmap), J(R"({"a": true, "b": true})"));
  s.time.advance(10ms);
  EXPECT_EQ(s.backendRows("gardens")[0]["roadmap"], J(R"({"z": 1, "a": true})")) << "only the patch is sent";

  s.goOffline();
  ASSERT_TRUE(s.run(s.repo->updateGardenUnlockedAwards(gardenId, {"first_bed"})));
  EXPECT_EQ(s.localGardens()[0].unlockedAwards, std::vector<std::string>{"first_bed"});
  s.backend->setUnreachable(false);
  s.time.advance(10ms);
  EXPECT_EQ(s.backendRows("gardens")[0]["unlocked_awards"], Json::array()) << "offline: nothing sent, nothing queued";
  EXPECT_TRUE(s.queued().empty());

  s.user->id.clear();
  auto signedOut = s.run(s.repo->updateGardenRoadmap(gardenId, {{"a", 1}}));
  ASSERT_FALSE(signedOut);
  EXPECT_EQ(signedOut.error().kind(), Kind::EmptyDataFailure);
}

TEST(GardenWrites, ACreationTheBackendFailsLeavesNoGardenAndOneThatLandsLeavesAWholeRow) {
  struct Case {
    const char* name;
    std::function<void(GardenStore&)> arrange;
  } cases[] = {
      {"refused by row-level security",
       [](GardenStore& s) { s.backend->failNext("gardens", 1, BackendException::service(403, "42501", "permission denied")); }},
      {"server error", [](GardenStore& s) { s.backend->failNext("gardens", 1); }},
      {"connection lost during the insert", [](GardenStore& s) { s.backend->setUnreachable(true); }},
  };
  Garden garden = gardenNamed("Orchard");
  garden.gardenType = GardenType::forestgarden;
  garden.geoData = Json{{"type", "Polygon"}, {"coordinates", Json::array({Json::array({9.5, 48.1})})}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GardenStore s;
    c.arrange(s);
    auto created = s.run(s.repo->createGarden(garden));
    ASSERT_FALSE(created);
    s.backend->setUnreachable(false);
    EXPECT_EQ(countRows(s, "gardens"), 0);
    EXPECT_TRUE(s.backendRows("gardens").empty());
  }

  GardenStore s;
  auto created = s.run(s.repo->createGarden(garden));
  ASSERT_TRUE(created && created->id);
  const auto local = s.localGardens();
  ASSERT_EQ(local.size(), 1u);
  EXPECT_EQ(local[0].id, *created->id);
  EXPECT_EQ(local[0].name, "Orchard");
  EXPECT_EQ(local[0].gardenType, GardenType::forestgarden);
  ASSERT_TRUE(local[0].geoData);
  EXPECT_EQ(parseJson(*local[0].geoData), garden.geoData);
  const Json remote = s.backendRows("gardens");
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0]["id"], *created->id);
  EXPECT_EQ(remote[0]["name"], "Orchard");
  EXPECT_EQ(remote[0]["garden_type"], GardenModel::fromEntity(garden).toMap()["garden_type"]);
  EXPECT_EQ(remote[0]["geo_data"], *garden.geoData);
}

// The roadmap reward in the app's wiring: the locator's reward service claims through the app's
// backend tables, which pay a done roadmap once, only to its owner, and mark it claimed; the
// planning guide's visibility lives in the app's preferences store.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/1_presentation/garden/utils/garden_planning_visibility_service.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/garden_backend_services.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

struct RewardApp : shelltest::RegisteredApp {
  RewardApp() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}

  std::string account(const std::string& name) {
    return shelltest::drive(time, backend->auth().signUp(name + "@example.org", "secret-pass-1")).user->id;
  }
  Json system(QuerySpec q) {
    CallContext service;
    service.service = true;
    return backend->query(service, q).data;
  }
  Json insert(const char* table, Json row) {
    QuerySpec q;
    q.table = table;
    q.action = QuerySpec::Action::insert;
    q.values = std::move(row);
    q.returning = true;
    return system(q);
  }
  Json row(const char* table, const std::string& column, Json value) {
    QuerySpec q;
    q.table = table;
    q.filters = {Filter::where(column, FilterOp::eq, std::move(value))};
    return system(q)[0];
  }
};

std::string rewardText(const RoadmapRewardResult& r) {
  if (const auto* granted = std::get_if<RoadmapRewardGranted>(&r)) return "granted " + std::to_string(granted->amount);
  return std::get<RoadmapRewardDenied>(r).error;
}

[[noreturn]] void rewardWiringInChild() {
  RewardApp app;
  std::string line;
  const std::string fern = app.account("fern");  // signed in
  const std::int64_t gardenId =
      app.insert("gardens", {{"name", "Fern's garden"}, {"user_id", fern}, {"garden_type", "orchard"},
                             {"roadmap", {{"entry_skipped", true}, {"explored_panels", true}, {"publish_declined", true}}}})[0]["id"]
          .get<std::int64_t>();
  auto rewards = app.locator.get<GardenRoadmapRewardService>();
  line += "open: " + rewardText(shelltest::drive(app.time, rewards->claim(gardenId))) + "; ";
  app.insert("garden_layers", {{"garden_id", gardenId}, {"type", "structures"}});
  for (int i = 0; i < 3; ++i) app.insert("gardenPlants", {{"garden_id", gardenId}, {"plant_id", 7}});
  line += "done: " + rewardText(shelltest::drive(app.time, rewards->claim(gardenId))) + "; ";
  line += "again: " + rewardText(shelltest::drive(app.time, rewards->claim(gardenId))) + "; ";
  line += "balance " + app.row("users", "id", fern)["quibets"].dump() + "; ";
  line += "flag " + app.row("gardens", "id", gardenId)["roadmap"]["reward_claimed"].dump() + "; ";

  shelltest::drive(app.time, GardenPlanningVisibilityService::hide());
  line += std::string("guide hidden in the app's store: ") + (app.prefs->getBool("garden_planning_hidden").value_or(false) ? "yes" : "no");
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(GardenRoadmapRewardWiringDeathTest, TheLocatorsServiceIsPaidOnceForADoneRoadmapThroughTheAppsTables) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(rewardWiringInChild(), ::testing::ExitedWithCode(0),
              "open: quests_open; done: granted 100; again: already_claimed; balance 100; flag true; guide hidden in the app's store: yes");
}

}  // namespace

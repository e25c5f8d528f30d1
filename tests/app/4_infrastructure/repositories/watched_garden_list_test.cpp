// The watched list of gardens: when it starts, its quiet time, what it repeats and leaves out.
#include <gtest/gtest.h>

#include "garden_store_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

// What one listener of the watched list received, with the time of each list.
struct Lists {
  std::vector<std::vector<Garden>> received;
  std::vector<DateTime> at;
  bool done = false;
  Subscription sub;
  void listen(GardenStore& s, Stream<WatchedGardens> stream) {
    sub = stream.listen(
        [this, &s](const WatchedGardens& gardens) {
          received.push_back(*gardens);
          at.push_back(s.time.now());
        },
        [](std::exception_ptr e) { ADD_FAILURE() << describeException(e); }, [this] { done = true; });
  }
  std::size_t count() const { return received.size(); }
  const std::vector<Garden>& last() const { return received.back(); }
};

std::vector<std::int64_t> gardenIds(const std::vector<Garden>& gardens) {
  std::vector<std::int64_t> out;
  for (const auto& g : gardens) out.push_back(g.id.value_or(0));
  return out;
}

}  // namespace

TEST(GardenWatch, BeforeTheFirstSyncItWaitsUnlessTheUsersGardensAreCached) {
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "not cached");
    GardenStore s(StoreOptions{.makeRepository = false});
    s.backendGarden({{"name", "From the backend"}});
    GardenMultisourceRepositoryImpl::Options options;
    options.locator = &s.locator;
    options.scheduler = &s.time;
    s.repo = GardenMultisourceRepositoryImpl::create(s.db, s.backend, s.user, options);
    ASSERT_FALSE(s.repo->initialSyncDone());  // the run waits 100 ms after its merge
    // The embedded backend answers at once, so the merge has stored the user's garden already;
    // without it the device holds nothing of the user's.
    if (!cached) s.execute("DELETE FROM gardens");
    Lists lists;
    lists.listen(s, s.repo->watchAllGardens());
    s.time.advance(60ms);
    EXPECT_EQ(lists.count(), cached ? 1u : 0u);
    s.time.advance(200ms);
    ASSERT_EQ(lists.count(), 1u);
    EXPECT_EQ(lists.last().size(), cached ? 1u : 0u);
  }
}

TEST(GardenWatch, BurstsMakeOneListEqualListsAreNotRepeatedAndGroupLinksAloneAreSilent) {
  GardenStore s;
  s.storeLocalGarden(3);
  Lists lists;
  lists.listen(s, s.repo->watchAllGardens());
  s.time.advance(100ms);
  ASSERT_EQ(lists.count(), 1u);
  EXPECT_TRUE(lists.last()[0].gardenPlants.empty()) << "a garden without plants is listed";

  s.storeLocalPlant(30, 3);
  s.time.advance(10ms);
  s.storeLocalPlant(31, 3);
  s.time.advance(49ms);
  EXPECT_EQ(lists.count(), 1u);
  s.time.advance(2ms);
  ASSERT_EQ(lists.count(), 2u) << "two writes 10 ms apart: one list, 50 ms after the last";
  EXPECT_EQ(lists.last()[0].gardenPlants.size(), 2u);
  EXPECT_FALSE(s.repo->isSyncing());

  s.execute("UPDATE gardens SET name = name");
  s.time.advance(200ms);
  EXPECT_EQ(lists.count(), 2u) << "the same list again is not passed on";
  s.execute("INSERT INTO groups_of_garden_plants (gardenplant_id, group_id) VALUES (30, 4)");
  s.time.advance(200ms);
  EXPECT_EQ(lists.count(), 2u) << "a group link alone changes no watched table";
  s.execute("UPDATE garden_plants SET copies = 2 WHERE id = 31");
  s.time.advance(200ms);
  ASSERT_EQ(lists.count(), 3u);
  EXPECT_EQ(lists.last()[0].gardenPlants[0].groupIds, std::vector<std::int64_t>{4});
}

TEST(GardenWatch, ScopesSpecificGardensAndSurvivalGardens) {
  GardenStore s;
  s.storeLocalGarden(3);
  s.storeLocalGarden(4, "UPDATE gardens SET survival_run_id = 'run' WHERE id = 4");
  s.execute("INSERT INTO gardens (id, user_id, name) VALUES (5, 'someone else', 'Theirs')");
  struct Case {
    GardenAccessScope scope;
    std::optional<std::int64_t> id;
    std::vector<std::int64_t> expected;
  } cases[] = {{GardenAccessScope::own, std::nullopt, {3}},
               {GardenAccessScope::adminAll, std::nullopt, {3, 5}},
               {GardenAccessScope::own, 4, {4}},
               {GardenAccessScope::own, 5, {}},
               {GardenAccessScope::adminAll, 5, {5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(toCode(c.scope)) + " " + std::to_string(c.id.value_or(0)));
    Lists lists;
    lists.listen(s, s.repo->watchAllGardens(c.scope, c.id));
    s.time.advance(100ms);
    ASSERT_EQ(lists.count(), 1u);
    EXPECT_EQ(gardenIds(lists.last()), c.expected);
  }
}

TEST(GardenWatch, AnUnmappablePlantIsLeftOutAndReportedOnceTheRestIsListed) {
  GardenStore s;
  s.storeLocalGarden(3);
  s.storeLocalPlant(30, 3);
  s.storeLocalPlant(31, 3);
  s.storeLocalPlant(32, 3);
  s.execute("UPDATE garden_plants SET plant_status = 'sleeping' WHERE id = 31");
  s.execute("UPDATE garden_plants SET plant_id = 8 WHERE id = 32");  // no catalogue row: left out silently
  LogCapture log;
  Lists lists;
  lists.listen(s, s.repo->watchAllGardens());
  s.time.advance(100ms);
  s.execute("UPDATE garden_plants SET copies = 3 WHERE id = 30");
  s.time.advance(100ms);
  ASSERT_EQ(lists.count(), 2u);
  ASSERT_EQ(lists.last()[0].gardenPlants.size(), 1u);
  EXPECT_EQ(lists.last()[0].gardenPlants[0].id, 30);
  EXPECT_EQ(log.count("garden plant 31 left out", LogLevel::error), 1);
}

TEST(GardenWatch, MoreThanFiveHundredCataloguePlantsAreAllFound) {
  GardenStore s;
  s.storeLocalGarden(3);
  for (std::int64_t id = 1000; id < 1600; ++id) {
    s.storeCataloguePlant(id);
    s.storeLocalPlant(id, 3);
    s.execute("UPDATE garden_plants SET plant_id = " + std::to_string(id) + " WHERE id = " + std::to_string(id));
  }
  Lists lists;
  lists.listen(s, s.repo->watchAllGardens());
  s.time.advance(100ms);
  ASSERT_EQ(lists.count(), 1u);
  ASSERT_EQ(lists.last()[0].gardenPlants.size(), 600u);
  EXPECT_EQ(lists.last()[0].gardenPlants[599].plant->id, 1599);
}

TEST(GardenWatch, WithoutASessionItGivesOneEmptyListAndEnds) {
  GardenStore s(StoreOptions{.signedIn = false});
  Lists lists;
  lists.listen(s, s.repo->watchAllGardens());
  ASSERT_EQ(lists.count(), 1u);
  EXPECT_TRUE(lists.last().empty());
  EXPECT_TRUE(lists.done);
}

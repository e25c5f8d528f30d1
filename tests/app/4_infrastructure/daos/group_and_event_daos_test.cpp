#include <gtest/gtest.h>

#include <set>

#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/log_capture_support.h"

namespace grv {
namespace {

using db::testing::await;

struct GroupStore {
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<GroupDao> groups = std::make_shared<GroupDao>(db);
  std::shared_ptr<GardenPlantEventsDao> events = std::make_shared<GardenPlantEventsDao>(db);

  void execute(const std::string& sql) {
    ASSERT_TRUE(await(db->connection().write(sqlite::noOwner, [sql](sqlite::Connection& c) { return c.executeScript(sql); })));
  }
  void addPlant(std::int64_t id) {
    auto row = db::testing::fullRecord<db::PlantsRow>();
    row.id = id;
    ASSERT_TRUE(await(db->connection().write(sqlite::noOwner, [this, row](sqlite::Connection& c) { return db::insert(c, db->plants(), row); })));
  }
  void addGardenPlant(std::int64_t id, std::int64_t plantId, std::optional<std::string> geoData = std::nullopt) {
    auto row = db::testing::fullRecord<db::GardenPlant>();
    row.id = id;
    row.plantId = plantId;
    row.gardenId = 1;
    row.geoData = std::move(geoData);
    row.layer = "A";
    row.plantStatus = "planted";
    ASSERT_TRUE(await(
        db->connection().write(sqlite::noOwner, [this, row](sqlite::Connection& c) { return db::insert(c, db->gardenPlants(), row); })));
  }
};

TEST(LocalIds, TemporaryIdsLieBelowTheTableAndBelowEveryIdHandedOut) {
  struct Case {
    const char* rows;  // ids already stored
    std::vector<std::int64_t> handedOut;
  };
  for (const Case& c : std::vector<Case>{{"", {-1, -2, -3}},
                                         {"-1, -2, 17", {-3, -4, -5}},
                                         {"-1, -5", {-6, -7, -8}},
                                         {"4, 17", {-1, -2, -3}}}) {
    SCOPED_TRACE(c.rows);
    GroupStore s;
    std::string groups, events;
    std::string ids = c.rows;
    for (std::size_t start = 0; !ids.empty() && start <= ids.size();) {
      const auto end = std::min(ids.find(',', start), ids.size());
      const std::string id = ids.substr(start, end - start);
      groups += "INSERT INTO groups (id, name) VALUES (" + id + ", 'g');";
      events += "INSERT INTO garden_plant_events (id, gardenplant_id, type, event_date) VALUES (" + id + ", 1, 'water', 0);";
      start = end + 1;
    }
    s.execute(groups + events);
    // Three quick creations, none stored before the next asks: never the same id.
    for (auto* source : {static_cast<void*>(s.groups.get()), static_cast<void*>(s.events.get())}) {
      std::vector<std::int64_t> got;
      for (int i = 0; i < 3; ++i)
        got.push_back(source == s.groups.get() ? await(s.groups->getNextLocalId()).value()
                                               : await(s.events->getNextLocalId()).value());
      EXPECT_EQ(got, c.handedOut);
    }
  }
  // After a restart the table alone seeds the counter.
  GroupStore s;
  s.execute("INSERT INTO groups (id, name) VALUES (-9, 'g');");
  EXPECT_EQ(await(std::make_shared<GroupDao>(s.db)->getNextLocalId()).value(), -10);
}

TEST(GroupDao, MembersComeInOrderWithAllTheirGroupsAndBrokenRowsAreSkippedAndReported) {
  GroupStore s;
  s.addPlant(100);
  s.addPlant(101);
  s.addGardenPlant(1, 100);
  s.addGardenPlant(2, 100, "not json");  // cannot become a garden plant
  s.addGardenPlant(3, 999);              // its catalogue plant is not on the device
  s.addGardenPlant(4, 101);
  for (auto [gp, order] : std::vector<std::pair<int, int>>{{4, 0}, {1, 1}, {2, 2}, {3, 3}})
    ASSERT_TRUE(await(s.groups->addOrUpdatePlantInGroup(gp, 9, order)));
  ASSERT_TRUE(await(s.groups->addOrUpdatePlantInGroup(1, 8, 5)));
  ASSERT_TRUE(await(s.groups->addOrUpdatePlantInGroup(1, 8, 6)));  // the same pair: one row, last position

  testing::ProcessLogCapture log;
  auto members = await(s.groups->getPlantsInGroup(9));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].gardenPlant.id, 4);
  EXPECT_EQ(members[0].order, 0);
  EXPECT_EQ(members[1].gardenPlant.id, 1);
  EXPECT_EQ(members[1].gardenPlant.plant->id, 100);
  EXPECT_EQ(std::set<std::int64_t>(members[1].gardenPlant.groupIds.begin(), members[1].gardenPlant.groupIds.end()),
            (std::set<std::int64_t>{8, 9}));
  EXPECT_EQ(log.matching(LogLevel::error, "⛔ Failed mapping row 2").size(), 1u);
  EXPECT_EQ(await(s.groups->getPlantsInGroup(8)).at(0).order, 6);

  ASSERT_TRUE(await(s.groups->replaceGroup(GroupEntityMapper::toCompanion(GardenPlantGroup{9, "Row", 1, "row", std::nullopt}))));
  ASSERT_TRUE(await(s.groups->removeGroup(9)));
  EXPECT_TRUE(await(s.groups->getPlantsInGroup(9)).empty());
  EXPECT_TRUE(await(s.groups->getGroupsForGarden(1)).value().empty());
  EXPECT_EQ(await(s.groups->getPlantsInGroup(8)).size(), 1u) << "garden plants and other groups stay";
}

TEST(GardenPlantEventsDao, KeepsTheLatestTwentyAndAnswersTheEditedEvent) {
  GroupStore s;
  for (int day = 1; day <= 25; ++day) {
    GardenPlantEvent e{day, 3, "water", DateTime::local(2024, 1, day), std::nullopt};
    ASSERT_TRUE(await(s.events->replaceEvent(GardenPlantEventEntityMapper::toCompanion(e))));
  }
  auto latest = await(s.events->getEventsForPlant(3)).value();
  ASSERT_EQ(latest.size(), 20u);
  EXPECT_EQ(latest.front().id, 25);
  EXPECT_EQ(latest.back().id, 6);

  // A row another build wrote with a date this one cannot read: left out, named, kept.
  s.execute("UPDATE garden_plant_events SET event_date = 'soon' WHERE id = 24;");
  testing::ProcessLogCapture log;
  latest = await(s.events->getEventsForPlant(3)).value();
  EXPECT_EQ(latest.size(), 19u);
  EXPECT_EQ(latest.front().id, 25);
  EXPECT_EQ(log.matching(LogLevel::error, "Skipped an unreadable row of garden_plant_events (id 24)").size(), 1u);
  EXPECT_FALSE(await(s.events->getEventById(24))) << "a single read still reports it";

  auto edited = await(s.events->updateEventNote(7, "pruned"));
  ASSERT_TRUE(edited);
  EXPECT_EQ(GardenPlantEventRowMapper::toEntity(*edited).note, "pruned");
  EXPECT_EQ(await(s.events->updateEventNote(7, std::nullopt)).value().note, std::nullopt);
  auto unknown = await(s.events->updateEventNote(999, "x"));
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "Event not found");
  EXPECT_TRUE(await(s.events->updateEventDate(999, DateTime::local(2024, 2, 1))));
  EXPECT_EQ(await(s.events->removeEvent(7)).value(), 1);
  EXPECT_EQ(await(s.events->removeEvent(7)).value(), 0);
}

}  // namespace
}  // namespace grv

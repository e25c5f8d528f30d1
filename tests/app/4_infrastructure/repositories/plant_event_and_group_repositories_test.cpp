// Plant events and groups: written locally first, mirrored to the backend, temporary negative ids
// replaced by the backend's, backend failures logged while the local copy stays.
#include <gtest/gtest.h>

#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/repositories/garden_plant_event_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_plant_group_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_store_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::GardenStore;
using gardenstoretest::LogCapture;

struct PlantContent {
  PlantContent() {
    gardenId = store.backendGarden()["id"].get<std::int64_t>();
    plantId = store.backendPlant(gardenId)["id"].get<std::int64_t>();
  }
  GardenStore store{[] {
    gardenstoretest::StoreOptions o;
    o.makeRepository = false;
    return o;
  }()};
  std::shared_ptr<GardenPlantEventsDao> eventsDao = std::make_shared<GardenPlantEventsDao>(store.db);
  std::shared_ptr<GroupDao> groupDao = std::make_shared<GroupDao>(store.db);
  std::shared_ptr<GardenPlantEventRepositoryImpl> events =
      std::make_shared<GardenPlantEventRepositoryImpl>(eventsDao, store.backend);
  std::shared_ptr<GardenPlantGroupRepositoryImpl> groups =
      std::make_shared<GardenPlantGroupRepositoryImpl>(groupDao, store.backend, store.db);
  std::int64_t gardenId = 0;
  std::int64_t plantId = 0;

  GardenPlantEvent event(std::int64_t id, int day, std::optional<std::string> note = std::nullopt) {
    return GardenPlantEvent{id, plantId, "pruning", DateTime::utc(2025, 3, day, 10), std::move(note)};
  }
  std::vector<std::int64_t> localEventIds() {
    auto rows = store.run(eventsDao->getEventsForPlant(plantId)).value();
    std::vector<std::int64_t> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    return ids;
  }
};

TEST(PlantEventRepository, TemporaryIdsGiveWayToTheBackendsAndStayWhenItFails) {
  PlantContent c;
  ASSERT_TRUE(c.store.run(c.eventsDao->replaceEvent(GardenPlantEventEntityMapper::toCompanion(c.event(-1, 1)))));
  ASSERT_TRUE(c.store.run(c.eventsDao->replaceEvent(GardenPlantEventEntityMapper::toCompanion(c.event(-2, 2)))));
  EXPECT_EQ(c.store.run(c.events->nextLocalId()), -3);

  // Online: the temporary row -3 becomes the backend's row, with the empty note the backend keeps.
  auto stored = c.store.run(c.events->add(c.event(-3, 3)));
  ASSERT_TRUE(stored);
  EXPECT_GT(stored->id, 0);
  EXPECT_EQ(stored->note, "");
  EXPECT_EQ(c.store.backendRows("gardenPlant_events").size(), 1u);
  EXPECT_EQ(c.localEventIds(), (std::vector<std::int64_t>{stored->id, -2, -1}));

  // Offline: a failure, and the temporary row stays.
  c.store.backend->setUnreachable(true);
  LogCapture log;
  EXPECT_FALSE(c.store.run(c.events->add(c.event(-4, 4))));
  EXPECT_TRUE(log.has("⛔ Failed to add event", LogLevel::error));
  EXPECT_EQ(c.localEventIds().front(), -4);
  // Removing offline removes locally and still succeeds.
  EXPECT_TRUE(c.store.run(c.events->remove(-4)));
  EXPECT_EQ(c.localEventIds().front(), stored->id);
}

TEST(PlantEventRepository, SyncSkipsUnreadableRowsAndTheLocalReadStopsAtTwenty) {
  PlantContent c;
  for (int day = 1; day <= 25; ++day)
    c.store.run(c.store.backend->from("gardenPlant_events")
                    .insert(Json{{"gardenplant_id", c.plantId}, {"type", "pruning"},
                                 {"event_date", DateTime::utc(2025, 1, day).toIso8601String()}})
                    .execute());
  LogCapture log;
  auto list = c.store.run(c.events->eventsForPlant(c.plantId, 200, 0, true));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 20u);
  EXPECT_EQ(list->front().eventDate.microsecondsSinceEpoch(), DateTime::utc(2025, 1, 25).microsecondsSinceEpoch());
  EXPECT_TRUE(log.has("✅ Synced 25 events from Supabase"));
  auto page = c.store.run(c.events->eventsForPlant(c.plantId, 5, 18, false));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->size(), 2u);

  auto bad = gardenPlantEventFromRow(Json{{"id", 9}, {"gardenplant_id", c.plantId}, {"type", "x"}, {"event_date", "soon"}});
  EXPECT_FALSE(bad);
}

TEST(PlantEventRepository, UpdatingTheNoteOfAnUnknownEventFailsAndSendsNothing) {
  PlantContent c;
  auto stored = c.store.run(c.events->add(c.event(-1, 1, "first")));
  ASSERT_TRUE(stored);
  c.store.backend->failNext("gardenPlant_events", 1);  // would be used by a backend update
  EXPECT_FALSE(c.store.run(c.events->setNote(999, std::string("x"))));
  // The refusal waiting for the next request is still there: nothing was sent.
  auto changed = c.store.run(c.events->setNote(stored->id, std::string("second")));
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->note, "second");
  EXPECT_EQ(c.store.backendRows("gardenPlant_events")[0]["note"], "first");
}

TEST(PlantGroupRepository, NewGroupsTakeTheBackendsIdOrKeepATemporaryOne) {
  PlantContent c;
  GardenPlantGroup row{-1, "Hedge row", c.gardenId, std::string("row"), std::nullopt};
  auto online = c.store.run(c.groups->add(row));
  ASSERT_TRUE(online);
  EXPECT_GT(online->id, 0);

  c.store.backend->setUnreachable(true);
  auto first = c.store.run(c.groups->add(row));
  auto second = c.store.run(c.groups->add(row));
  ASSERT_TRUE(first && second);
  // Temporary ids are never handed out twice, also after the backend renamed an earlier one.
  EXPECT_LT(first->id, 0);
  EXPECT_EQ(second->id, first->id - 1);

  c.store.backend->setUnreachable(false);
  auto listed = c.store.run(c.groups->groupsForGarden(c.gardenId));
  ASSERT_TRUE(listed);
  std::vector<std::int64_t> ids;
  for (const auto& g : *listed) ids.push_back(g.id);
  std::sort(ids.begin(), ids.end());
  // Local groups the backend does not have are kept.
  EXPECT_EQ(ids, (std::vector<std::int64_t>{second->id, first->id, online->id}));
}

TEST(PlantGroupRepository, MembershipsAreLocalFirstAndBackendFailuresAreOnlyLogged) {
  PlantContent c;
  auto group = c.store.run(c.groups->add(GardenPlantGroup{-1, "Guild", c.gardenId, std::nullopt, std::nullopt}));
  ASSERT_TRUE(group);
  EXPECT_TRUE(c.store.run(c.groups->addMember(c.plantId, group->id, 2)));
  EXPECT_EQ(c.store.backendRows("groups_of_gardenplants").size(), 1u);
  c.store.backend->setUnreachable(true);
  EXPECT_TRUE(c.store.run(c.groups->removeMember(c.plantId, group->id)));
  EXPECT_TRUE(c.store.run(c.groups->remove(group->id)));
  c.store.backend->setUnreachable(false);
  EXPECT_EQ(c.store.backendRows("groups").size(), 1u);
}

}  // namespace
}  // namespace grv

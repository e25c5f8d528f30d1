// Garden-plant writes: temporary ids, the offline add and its replay, refusals and outages of
// adds and edits, and removals.
#include <gtest/gtest.h>

#include "app/4_infrastructure/backend/garden_store_tables.h"
#include "garden_store_support.h"
#include "platform/i18n/translations.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

BackendException serviceError(const std::string& code, const std::string& message, int status = 400) {
  return BackendException::service(status, code, message);
}

// A store with one backend garden, synced to the device.
struct OneGarden : GardenStore {
  std::int64_t gardenId = 0;
  explicit OneGarden(bool online = true) : GardenStore(StoreOptions{.makeRepository = false}) {
    gardenId = backendGarden()["id"].get<std::int64_t>();
    makeRepository();
    if (!online) goOffline();
  }
  std::vector<std::int64_t> backendPlantIds() {
    std::vector<std::int64_t> ids;
    for (const auto& row : backendRows("gardenPlants")) ids.push_back(row["id"].get<std::int64_t>());
    return ids;
  }
  std::optional<std::string> noteLink(const std::string& noteId) {
    auto read = [noteId](sqlite::Connection& c) {
      return c.selectOne("SELECT garden_plant_id FROM notes WHERE id = ?", {sqlite::Value(noteId)});
    };
    auto row = run(db->connection().read(sqlite::noOwner, std::move(read))).value();
    return (*row).get<std::optional<std::string>>("garden_plant_id").value();
  }
};

}  // namespace

TEST(GardenPlantWrites, ANewPlantGetsOneBelowTheSmallestNegativeIdElseMinusOne) {
  struct Case {
    std::vector<std::int64_t> stored;
    std::int64_t expected;
  } cases[] = {{{}, -1}, {{12, 40}, -1}, {{-1, -4, 12}, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    GardenStore s(StoreOptions{.online = false});
    s.storeLocalGarden(3);
    for (auto id : c.stored) s.storeLocalPlant(id, 3, id > 0);
    auto added = s.run(s.repo->addGardenPlant(s.newPlant(3)));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->id, c.expected);
    auto row = s.localPlant(c.expected);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isSynced);
  }
}

TEST(GardenPlantWrites, AnOfflineAddIsQueuedAndItsReplaySwapsRemapsAndRelinks) {
  OneGarden s(false);
  auto added = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId)));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->id, -1);
  EXPECT_EQ(s.queued(), std::vector<std::string>{"addGardenPlant"});
  // What points at the temporary plant: a note, a group link, an event; and a note of plant -10.
  s.execute("INSERT INTO notes (id, user_id, created_at, garden_plant_id) VALUES ('n1', 'x', 1, '-1'), "
            "('n2', 'x', 1, '-10')");
  s.execute("INSERT INTO groups_of_garden_plants (gardenplant_id, group_id) VALUES (-1, 5)");
  s.execute("INSERT INTO garden_plant_events (id, gardenplant_id, type, event_date) VALUES (-2, -1, 'pruned', 1)");

  s.goOnline();
  s.run(s.replayer->processQueue());
  EXPECT_TRUE(s.queued().empty());
  const auto ids = s.backendPlantIds();
  ASSERT_EQ(ids.size(), 1u);
  const std::int64_t serverId = ids[0];
  auto row = s.localPlant(serverId);
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->isSynced);
  EXPECT_FALSE(s.localPlant(-1));
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-1), serverId);
  EXPECT_EQ(s.noteLink("n1"), std::to_string(serverId));
  EXPECT_EQ(s.noteLink("n2"), "-10");
  auto local = s.run(s.repo->readGardenPlantLocal(-1));  // through the remap, group links moved along
  ASSERT_TRUE(local);
  EXPECT_EQ(local->id, serverId);
  EXPECT_EQ(local->groupIds, std::vector<std::int64_t>{5});

  // An edit that still holds the temporary id writes the server's row.
  GardenPlant stale = *added;
  stale.variant = "Boskoop";
  auto edited = s.run(s.repo->editGardenPlant(stale));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->id, serverId);
  EXPECT_EQ(s.backendRows("gardenPlants")[0]["nickname"], "Boskoop");
}

TEST(GardenPlantWrites, AfterARestartATemporaryIdIsFoundByGardenPlantAndTimeAdded) {
  OneGarden s;
  auto added = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId)));
  ASSERT_TRUE(added);
  const std::int64_t serverId = *added->id;
  ASSERT_GT(serverId, 0);
  s.makeRepository();  // the remap is gone
  EXPECT_TRUE(s.repo->gardenPlantIdRemap().empty());

  GardenPlant stale = s.newPlant(s.gardenId);
  stale.id = -1;
  stale.variant = "Topaz";
  auto edited = s.run(s.repo->editGardenPlant(stale));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->id, serverId);
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-1), serverId);

  GardenPlant undated = stale;
  undated.id = -7;
  undated.addedOn.reset();  // no natural key: the id is used as it came, and matches nothing
  auto lost = s.run(s.repo->editGardenPlant(undated));
  ASSERT_FALSE(lost);
  EXPECT_EQ(lost.error().kind(), Kind::NotFoundFailure);
}

TEST(GardenPlantWrites, APermanentRefusalOfAnAddDropsTheLocalRowAndQueuesNothing) {
  struct Case {
    const char* name;
    bool replay;
    Kind expected;
  } cases[] = {{"42501", false, Kind::InsufficientPermissionsFailure},
               {"42501", true, Kind::InsufficientPermissionsFailure},
               {"P0001", false, Kind::RuleDeniedFailure},
               {"P0001", true, Kind::RuleDeniedFailure}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.replay ? " replay" : " new"));
    OneGarden s(!c.replay);
    GardenPlant plant = s.newPlant(s.gardenId);
    if (c.replay) {
      plant = s.run(s.repo->addGardenPlant(plant)).value();  // queued offline
      s.goOnline();
    }
    if (std::string(c.name) == "42501") {
      s.backend->failNext("gardenPlants", 1, serviceError("42501", "permission denied for table gardenPlants", 403));
    } else {
      s.run(s.backend->from("gardens").update({{"survival_run_id", "run-1"}, {"survival_plant_cap", 0}}).eq("id", s.gardenId).execute());
    }
    auto added = s.run(s.repo->addGardenPlant(plant));
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().kind(), c.expected);
    if (c.expected == Kind::RuleDeniedFailure) {
      EXPECT_TRUE(added.error().text()->starts_with(kSurvivalGardenFull));
    }
    EXPECT_TRUE(s.localPlants().empty());
    EXPECT_TRUE(s.queued().empty()) << "the refused plant goes with its queued add";
    EXPECT_TRUE(s.backendPlantIds().empty());
  }
}

TEST(GardenPlantWrites, AnOutageOnAnAddQueuesTheTemporaryRowAndItsReplayReportsNoInternet) {
  OneGarden s;
  s.backend->failNext("gardenPlants", 1);  // 503
  auto added = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId)));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->id, -1);
  EXPECT_EQ(s.queued(), std::vector<std::string>{"addGardenPlant"});

  s.backend->failNext("gardenPlants", 1);
  auto replayed = s.run(s.repo->addGardenPlant(*added));
  ASSERT_FALSE(replayed);
  EXPECT_EQ(replayed.error().kind(), Kind::NoInternetFailure);
  EXPECT_EQ(s.queued().size(), 1u);  // not queued a second time
  EXPECT_TRUE(s.localPlant(-1));

  // The replay of a plant whose local row is gone sends nothing.
  s.execute("DELETE FROM garden_plants");
  auto gone = s.run(s.repo->addGardenPlant(*added));
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->id, -1);
  EXPECT_TRUE(s.backendPlantIds().empty());
}

TEST(GardenPlantWrites, OnceTheBackendHoldsANewPlantItIsNeverQueuedAgainEvenWhenTheLocalSwapFails) {
  OneGarden s;
  s.execute("CREATE TRIGGER refuse_swap BEFORE UPDATE OF id ON garden_plants "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  s.execute("INSERT INTO notes (id, user_id, created_at, garden_plant_id) VALUES ('n1', 'x', 1, '-1')");
  LogCapture log;
  auto added = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId)));
  ASSERT_TRUE(added);
  const auto ids = s.backendPlantIds();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(added->id, ids[0]);
  EXPECT_TRUE(s.queued().empty());
  EXPECT_TRUE(s.localPlants().empty());  // the temporary row went; the next sync brings the backend's
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-1), ids[0]);
  EXPECT_EQ(s.noteLink("n1"), std::to_string(ids[0]));
  EXPECT_EQ(log.count("local id swap -1", LogLevel::error), 2);
}

TEST(GardenPlantWrites, EditsOnlineOfflineAndOfRowsWhoseInsertIsStillQueued) {
  OneGarden s;
  auto synced = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId))).value();
  GardenPlant change = synced;
  change.copies = 3;
  auto edited = s.run(s.repo->editGardenPlant(change));
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->copies, 3);
  EXPECT_EQ(s.backendRows("gardenPlants")[0]["copies"], 3);
  EXPECT_TRUE(s.localPlant(*synced.id)->isSynced);

  // Offline: written locally, queued once per plant; a replay offline fails without queueing.
  s.goOffline();
  change.copies = 4;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(change)));
  change.copies = 5;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(change)));
  EXPECT_EQ(s.queued(), std::vector<std::string>{"editGardenPlant:" + std::to_string(*synced.id)});
  EXPECT_EQ(s.localPlant(*synced.id)->copies, 5);
  EXPECT_FALSE(s.localPlant(*synced.id)->isSynced);
  auto replay = s.run(s.repo->editGardenPlant(change, false));
  ASSERT_FALSE(replay);
  EXPECT_EQ(replay.error().kind(), Kind::NoInternetFailure);

  // Online again, an edit of a row whose own change still waits is queued without a backend call.
  auto temporary = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId))).value();
  ASSERT_EQ(temporary.id, -2);  // -1 named the first plant, which the remap still resolves
  s.goOnline();
  s.backend->failNext("gardenPlants", 1, serviceError("XX000", "must not be called"));
  temporary.variant = "Elstar";
  auto queued = s.run(s.repo->editGardenPlant(temporary));
  ASSERT_TRUE(queued);
  EXPECT_EQ(s.localPlant(-2)->variant, "Elstar");
  EXPECT_EQ(s.queued().back(), "editGardenPlant:-2");
  EXPECT_THROW(s.backendRows("gardenPlants"), BackendException) << "the backend was called";
}

TEST(GardenPlantWrites, EditFailuresTheirResultAndWhatIsKept) {
  const std::string nicknameCheck =
      "new row for relation \"gardenPlants\" violates check constraint \"gardenPlants_nickname_check\"";
  struct Case {
    const char* name;
    std::optional<BackendException> error;
    bool queueOnFailure;
    std::optional<Kind> expected;  // none: success, the edit queued
  } cases[] = {
      {"nickname check", serviceError("23514", nicknameCheck), true, Kind::UnexpectedWithMessageFailure},
      {"other check", serviceError("23514", "violates check constraint \"gardenPlants_copies_check\""), true,
       Kind::UnexpectedFailure},
      {"row-level security", serviceError("42501", "permission denied", 403), true, Kind::UnexpectedFailure},
      {"outage", std::nullopt, true, std::nullopt},
      {"outage during a replay", std::nullopt, false, Kind::NoInternetFailure},
      {"statement time-out", serviceError("57014", "canceling statement due to statement timeout", 500), false,
       Kind::NoInternetFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneGarden s;
    auto plant = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId))).value();
    plant.variant = "changed";
    s.backend->failNext("gardenPlants", 1, c.error);
    auto edited = s.run(s.repo->editGardenPlant(plant, c.queueOnFailure));
    const auto local = s.localPlant(*plant.id);
    ASSERT_TRUE(local);
    if (!c.expected) {
      ASSERT_TRUE(edited);
      EXPECT_EQ(local->variant, "changed");
      EXPECT_FALSE(local->isSynced);
      EXPECT_EQ(s.queued(), std::vector<std::string>{"editGardenPlant:" + std::to_string(*plant.id)});
      continue;
    }
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().kind(), c.expected);
    EXPECT_EQ(local->variant, std::nullopt) << "the local row stays as it was";
    EXPECT_TRUE(s.queued().empty());
    if (c.expected == Kind::UnexpectedWithMessageFailure) {
      EXPECT_EQ(*edited.error().text(), tr("tNICKNAME_TOO_LONG"));
    }
  }
}

TEST(GardenPlantWrites, AnEditThatMatchesNoBackendRowDropsOnlyASyncedGhost) {
  OneGarden s;
  s.storeLocalPlant(900, s.gardenId, true);   // synced, gone on the backend
  s.storeLocalPlant(-3, s.gardenId, false);   // local only
  for (std::int64_t id : {900, -3}) {
    GardenPlant plant = s.newPlant(s.gardenId);
    plant.id = id;
    auto edited = s.run(s.repo->editGardenPlant(plant, false));
    ASSERT_FALSE(edited);
    EXPECT_EQ(edited.error().kind(), Kind::NotFoundFailure);
  }
  EXPECT_FALSE(s.localPlant(900));
  EXPECT_TRUE(s.localPlant(-3));
}

TEST(GardenPlantWrites, RemovalsGoLocallyFirstAndQueueTheBackendDeleteWhenItCannotBeDone) {
  OneGarden s;
  auto a = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId))).value();
  auto b = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId))).value();  // -2: -1 is still remapped
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-2), *b.id);
  ASSERT_TRUE(s.run(s.repo->removeGardenPlant(-1)));  // a stale temporary id: a's server row goes
  EXPECT_FALSE(s.localPlant(*a.id));
  EXPECT_EQ(s.backendPlantIds(), std::vector<std::int64_t>{*b.id});

  s.backend->failNext("gardenPlants", 1);
  auto replay = s.run(s.repo->removeGardenPlant(*b.id, false));
  ASSERT_FALSE(replay);
  EXPECT_EQ(replay.error().kind(), Kind::NoInternetFailure);
  EXPECT_TRUE(s.queued().empty());
  EXPECT_FALSE(s.localPlant(*b.id)) << "a removal never restores the local row";

  ASSERT_TRUE(s.run(s.repo->removeGardenPlants({})));
  s.goOffline();
  ASSERT_TRUE(s.run(s.repo->removeGardenPlants({*b.id, 31, 32})));
  EXPECT_EQ(s.queued(), (std::vector<std::string>{"removeGardenPlant:" + std::to_string(*b.id), "removeGardenPlant:31",
                                                  "removeGardenPlant:32"}));
  auto offlineReplay = s.run(s.repo->removeGardenPlant(40, false));
  ASSERT_FALSE(offlineReplay);
  EXPECT_EQ(offlineReplay.error().kind(), Kind::NoInternetFailure);
}

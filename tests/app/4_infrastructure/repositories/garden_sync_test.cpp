// Sync runs: the initial merge, what it keeps, when runs start, and the realtime merges after.
#include <gtest/gtest.h>

#include "garden_store_support.h"
#include "json_text_support.h"
#include "platform/async/completer.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

std::vector<std::int64_t> storedIdsOf(const std::vector<db::GardenPlant>& rows) {
  std::vector<std::int64_t> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}
std::vector<std::int64_t> storedIdsOf(const std::vector<db::Garden>& rows) {
  std::vector<std::int64_t> out;
  for (const auto& r : rows) out.push_back(r.id);
  return out;
}

// A store whose backend holds one garden with one plant and one group link, synced.
struct SyncedStore : GardenStore {
  std::int64_t gardenId = 0, plantId = 0;
  SyncedStore() : GardenStore(StoreOptions{.makeRepository = false}) {
    gardenId = backendGarden({{"name", "Orchard"}, {"roadmap", {{"b", "backend"}, {"c", true}}},
                              {"unlocked_awards", {"first_bed"}}})["id"]
                   .get<std::int64_t>();
    plantId = backendPlant(gardenId)["id"].get<std::int64_t>();
    run(backend->from("groups_of_gardenplants").insert({{"gardenplantid", plantId}, {"groupid", 8}}).execute());
  }
};

}  // namespace

TEST(GardenSync, AFullSyncReplacesTheTablesButKeepsWhatTheBackendHasNotConfirmed) {
  SyncedStore s;
  // The device before the sync: roadmap flags and an award the backend lacks, a garden the
  // backend no longer has, a synced plant it no longer has, and two changes it has not confirmed.
  s.storeLocalGarden(s.gardenId, "UPDATE gardens SET roadmap = '{\"a\":1,\"b\":\"local\"}', "
                                 "unlocked_awards = '[\"first_bed\",\"pond\"]' WHERE id = " + std::to_string(s.gardenId));
  s.storeLocalGarden(99);
  s.storeLocalPlant(500, 99, true);
  s.storeLocalPlant(-2, s.gardenId, false, 1'700'000'000);
  s.storeLocalPlant(s.plantId, s.gardenId, false);
  s.execute("UPDATE garden_plants SET variant = 'mine' WHERE id = " + std::to_string(s.plantId));

  s.makeRepository();
  EXPECT_TRUE(s.repo->initialSyncDone());
  const auto gardens = s.localGardens();
  EXPECT_EQ(storedIdsOf(gardens), std::vector<std::int64_t>{s.gardenId});
  EXPECT_EQ(parseJson(*gardens[0].roadmap), J(R"({"a": 1, "b": "backend", "c": true})"));
  EXPECT_EQ(gardens[0].unlockedAwards, (std::vector<std::string>{"first_bed", "pond"}));
  const auto plants = s.localPlants();
  EXPECT_EQ(storedIdsOf(plants), (std::vector<std::int64_t>{-2, s.plantId}));
  EXPECT_EQ(plants[1].variant, "mine");
  EXPECT_FALSE(plants[1].isSynced);
  EXPECT_EQ(s.run(s.repo->readGardenPlantLocal(s.plantId))->groupIds, std::vector<std::int64_t>{8});
  // The backend lacked an award: the union is pushed.
  s.time.advance(10ms);
  EXPECT_EQ(s.backendRows("gardens")[0]["unlocked_awards"], J(R"(["first_bed", "pond"])"));
}

TEST(GardenSync, AUserWithoutGardensFetchesNoPlantsAndAFailedFetchChangesNothing) {
  GardenStore s(StoreOptions{.makeRepository = false});
  s.storeLocalGarden(5);
  s.storeLocalPlant(-1, 5, false);
  s.backend->failNext("gardenPlants", 1, BackendException::service(500, "XX000", "plants must not be fetched"));
  s.makeRepository();
  EXPECT_TRUE(s.localGardens().empty());
  EXPECT_EQ(storedIdsOf(s.localPlants()), std::vector<std::int64_t>{-1});
  EXPECT_THROW(s.backendRows("gardenPlants"), BackendException) << "the planted failure was not used";

  // A run whose fetch fails leaves the tables as they were and still releases the waiters.
  s.storeLocalGarden(6);
  LogCapture log;
  s.backend->failNext("gardens", 1);
  s.run(s.repo->triggerManualSync());
  EXPECT_EQ(storedIdsOf(s.localGardens()), std::vector<std::int64_t>{6});
  EXPECT_TRUE(log.has("⛔ Sync failed", LogLevel::error));
  s.run(s.repo->initialSync());
}

TEST(GardenSync, AMalformedBackendRowFailsTheMergeWithAClearLineAndLosesNoStoredRow) {
  SyncedStore s;
  s.storeLocalGarden(s.gardenId);
  s.storeLocalPlant(s.plantId, s.gardenId, true);
  db::InitialSyncRows rows;
  rows.userId = s.alice;
  rows.gardens = J(R"([{"id": 1, "name": "Ok"}, {"id": 2, "name": "Broken", "size": "large"}])");
  auto tables = s.db.get();
  auto merge = [tables, rows](sqlite::Connection& c) { return db::mergeInitialSync(c, *tables, rows); };
  auto merged = s.run(s.db->connection().transaction(sqlite::noOwner, std::move(merge)));
  ASSERT_FALSE(merged);
  EXPECT_NE(merged.error().toString().find("row 1 of \"gardens\" (id 2): \"size\" should be integer but is text"),
            std::string::npos)
      << merged.error().toString();
  EXPECT_EQ(storedIdsOf(s.localGardens()), std::vector<std::int64_t>{s.gardenId});
  EXPECT_EQ(storedIdsOf(s.localPlants()), std::vector<std::int64_t>{s.plantId});
}

TEST(GardenSync, ComingBackOnlineSyncsOnlyWhenTheLastSyncIsTwentySecondsOld) {
  for (auto [after, syncs] : {std::pair{10s, false}, std::pair{25s, true}}) {
    SCOPED_TRACE(std::to_string(after.count()) + " s");
    SyncedStore s;
    s.makeRepository();
    const auto firstSync = s.repo->lastSyncAt();
    ASSERT_TRUE(firstSync);
    s.goOffline();
    auto queuedAdd = s.run(s.repo->addGardenPlant(s.newPlant(s.gardenId)));
    ASSERT_TRUE(queuedAdd);
    s.time.advance(after - (s.time.now().microsecondsSinceEpoch() - firstSync->microsecondsSinceEpoch()) * 1us);
    s.goOnline();
    s.time.advance(500ms);
    EXPECT_EQ(s.queued().empty(), syncs) << "the outbox is drained first";
    EXPECT_EQ(s.repo->lastSyncAt() != firstSync, syncs);
  }
}

TEST(GardenSync, InitialSyncWaitsForASignedInRunAndAReplacedWaiterIsReleased) {
  GardenStore s(StoreOptions{.signedIn = false});
  bool first = false;
  spawnFn([&]() -> Task<void> {
    co_await s.repo->initialSync();
    first = true;
  });
  s.time.advance(1s);
  EXPECT_FALSE(first) << "nobody signed in: no run";
  s.run(s.backend->auth().signInWithPassword("alice@example.org", "secret-1"));
  s.time.advance(200ms);
  EXPECT_TRUE(first);

  s.run(s.backend->auth().signOut());
  EXPECT_FALSE(s.repo->initialSyncDone());
  bool second = false;
  spawnFn([&]() -> Task<void> {
    co_await s.repo->initialSync();
    second = true;
  });
  s.time.advance(1s);
  EXPECT_FALSE(second);
  s.run(s.repo->triggerManualSync());  // a run without a session replaces the completer
  EXPECT_TRUE(second);
}

TEST(GardenRealtime, SnapshotsMergeFollowNewGardensAndNeverDeleteTemporaryOrUnconfirmedRows) {
  SyncedStore s;
  s.makeRepository();
  EXPECT_EQ(s.repo->followedGardenIds(), std::set<std::int64_t>{s.gardenId});
  s.storeLocalPlant(-5, s.gardenId, false);

  // A plant added and one removed on the backend.
  const auto added = s.backendPlant(s.gardenId, {{"copies", 2}})["id"].get<std::int64_t>();
  s.run(s.backend->from("gardenPlants").remove().eq("id", s.plantId).execute());
  s.time.advance(2s);
  EXPECT_EQ(storedIdsOf(s.localPlants()), (std::vector<std::int64_t>{-5, added}));

  // A plant whose local change is not confirmed keeps its local values until its replay.
  s.execute("UPDATE garden_plants SET copies = 9, is_synced = 0 WHERE id = " + std::to_string(added));
  s.run(s.backend->from("gardenPlants").update({{"copies", 3}}).eq("id", added).execute());
  s.time.advance(2s);
  EXPECT_EQ(s.localPlant(added)->copies, 9);

  // A new garden: its plants are loaded and the plant stream covers it from then on.
  const auto second = s.backendGarden({{"name", "Second"}})["id"].get<std::int64_t>();
  s.time.advance(2s);
  EXPECT_EQ(s.repo->followedGardenIds(), (std::set<std::int64_t>{s.gardenId, second}));
  const auto later = s.backendPlant(second)["id"].get<std::int64_t>();
  s.time.advance(2s);
  EXPECT_TRUE(s.localPlant(later));
  EXPECT_TRUE(s.localPlant(-5));
}

TEST(GardenRealtime, AnEmptyGardensSnapshotAppliesOnlyWhileOnlineAndTakesTheSyncedPlantsAlong) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    SyncedStore s;
    s.makeRepository();
    s.storeLocalPlant(-5, s.gardenId, false);
    if (!online) {
      s.goOffline();
      s.backend->setUnreachable(false);  // the status stays offline until the next probe
    }
    s.run(s.backend->from("gardenPlants").remove().eq("garden_id", s.gardenId).execute());
    s.run(s.backend->from("gardens").remove().eq("id", s.gardenId).execute());
    s.time.advance(3s);
    EXPECT_EQ(s.localGardens().empty(), online);
    EXPECT_EQ(s.localPlant(s.plantId).has_value(), !online);
    EXPECT_TRUE(s.localPlant(-5)) << "a plant whose insert waits is never deleted by a merge";
  }
}

TEST(GardenRealtime, AnEmptySnapshotOfAnotherUsersStreamChangesNothing) {
  SyncedStore s;
  s.makeRepository();
  // Another user signs in on the device and that user's first sync fails: the streams of the
  // first user stay open and now read with the new user's session, which sees none of the rows.
  s.backend->failNext("gardens", 1);
  s.run(s.backend->auth().signUp("bob@example.org", "secret-1"));
  LogCapture log;
  s.backend->failJoinedChannels();  // they join again, and read again, with that session
  s.time.advance(30s);
  EXPECT_TRUE(log.has("empty result for gardens confirmed")) << "the old stream did see an empty list";
  EXPECT_EQ(storedIdsOf(s.localGardens()), std::vector<std::int64_t>{s.gardenId});
  EXPECT_TRUE(s.localPlant(s.plantId));
}

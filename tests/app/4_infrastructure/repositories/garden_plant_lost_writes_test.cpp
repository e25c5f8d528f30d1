// Garden-plant writes that must never be lost: across a sign-out and another user's session,
// across a crash at any step of an add (a child process killed with SIGKILL, then a restart over
// the same files), and in the time added that the crash recovery compares.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <csignal>
#include <map>

#include "garden_store_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

// Kills the process when a log line holding `text` is written.
struct KillAtLogLine final : LogSink {
  explicit KillAtLogLine(std::string text) : text(std::move(text)) {}
  void write(const LogRecord& record) override {
    if (!text.empty() && record.message.find(text) != std::string::npos) std::raise(SIGKILL);
  }
  bool isLocal() const override { return true; }
  std::string text;
};

// The milliseconds of a backend time.
std::int64_t lostWriteMs(const Json& time) {
  auto parsed = time.is_string() ? DateTime::parse(time.get<std::string>()) : std::nullopt;
  return parsed ? parsed->millisecondsSinceEpoch() : -1;
}

void lostWriteKillNow(sqlite3_context* context, int, sqlite3_value**) {
  std::raise(SIGKILL);
  sqlite3_result_null(context);
}

// Where the child dies.
enum class KillPoint {
  afterLocalWrite,     // the temporary row is written, the backend not yet called
  backendInFlight,     // inside the backend's insert, before it commits
  afterBackendCommit,  // the backend answered, the device has not swapped ids
  insideSwap,          // inside the local id swap, before it commits
  betweenReplays,      // after the add's replay swapped ids, before the edit's replay
};

struct LostWriteCase {
  const char* name;
  KillPoint kill;
  bool online;     // the add is made online (else offline, then replayed)
  bool withEdit;   // an offline edit of the new plant follows the add
};

// The child: the same files, one add (and edit), killed at the case's point. Exits normally only
// when the kill never came.
void addUntilKilled(const std::string& folder, std::int64_t gardenId, const LostWriteCase& c) {
  GardenStore s(StoreOptions{.folder = folder});
  auto sink = std::make_shared<KillAtLogLine>("");
  logger().setLevel(LogLevel::trace);
  logger().addSink(sink);
  switch (c.kill) {
    case KillPoint::afterLocalWrite: sink->text = "Local gardenPlant inserted with temporary id"; break;
    case KillPoint::afterBackendCommit: sink->text = "Supabase gardenPlant created with id"; break;
    case KillPoint::betweenReplays: sink->text = "Local gardenPlant id updated from"; break;
    case KillPoint::backendInFlight: {
      TableDef plants = *s.backend->table("gardenPlants");
      plants.afterChange([](EmbeddedBackend&, const CallContext&, const RowChange& change) {
        if (change.type == "INSERT") std::raise(SIGKILL);
      });
      s.backend->declareTable(std::move(plants));
      break;
    }
    case KillPoint::insideSwap: {
      auto trigger = [](sqlite::Connection& conn) -> sqlite::DbResult<void> {
        sqlite3_create_function(conn.handle(), "kill_now", 0, SQLITE_UTF8, nullptr, lostWriteKillNow, nullptr, nullptr);
        return conn.execute("CREATE TEMP TRIGGER kill_at_swap BEFORE UPDATE OF id ON main.garden_plants "
                            "BEGIN SELECT kill_now(); END");
      };
      (void)s.run(s.db->connection().write(sqlite::noOwner, std::move(trigger)));
      break;
    }
  }
  if (!c.online) s.goOffline();
  auto added = s.run(s.repo->addGardenPlant(s.newPlant(gardenId)));
  if (added && c.withEdit) {
    GardenPlant edited = *added;
    edited.variant = "Boskoop";
    (void)s.run(s.repo->editGardenPlant(edited));
  }
  if (!c.online) {
    s.goOnline();
    (void)s.run(s.replayer->processQueue());
  }
  std::exit(0);
}

}  // namespace

TEST(GardenPlantLostWrites, AnAddKilledAtAnyStepEndsAsExactlyOneBackendRowAfterARestart) {
  const LostWriteCase cases[] = {
      {"online, killed after the local write", KillPoint::afterLocalWrite, true, false},
      {"offline, killed after the local write", KillPoint::afterLocalWrite, false, false},
      {"online, killed inside the backend insert", KillPoint::backendInFlight, true, false},
      {"online, killed after the backend committed", KillPoint::afterBackendCommit, true, false},
      {"online, killed inside the id swap", KillPoint::insideSwap, true, false},
      {"replayed, killed inside the id swap", KillPoint::insideSwap, false, true},
      {"replayed, killed between the add's and the edit's replay", KillPoint::betweenReplays, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::int64_t gardenId = 0;
    {
      GardenStore s(StoreOptions{.makeRepository = false, .folder = folder});
      gardenId = s.backendGarden()["id"].get<std::int64_t>();
    }
    const auto style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");  // the child must write the same files
    EXPECT_EXIT(addUntilKilled(folder, gardenId, c), ::testing::KilledBySignal(SIGKILL), "");
    GTEST_FLAG_SET(death_test_style, style);

    // The restart: replay what is queued, then a full sync.
    GardenStore s(StoreOptions{.folder = folder});
    s.run(s.replayer->processQueue());
    s.run(s.repo->triggerManualSync());
    s.run(s.replayer->processQueue());
    const Json rows = s.backendRows("gardenPlants");
    EXPECT_EQ(rows.size(), 1u);
    if (rows.size() != 1u) continue;
    EXPECT_EQ(lostWriteMs(rows[0]["created_at"]), DateTime::utc(2025, 3, 1, 10).millisecondsSinceEpoch());
    if (c.withEdit) {
      EXPECT_EQ(rows[0]["nickname"], "Boskoop");
    }
    EXPECT_TRUE(s.queued().empty());
    const auto local = s.localPlants();
    EXPECT_EQ(local.size(), 1u);
    if (local.size() != 1u) continue;
    EXPECT_EQ(local[0].id, rows[0]["id"].get<std::int64_t>());
    EXPECT_TRUE(local[0].isSynced);
  }
}

TEST(GardenPlantLostWrites, QueuedPlantWritesOutliveASignOutStayHiddenFromTheNextUserAndReachTheBackend) {
  GardenStore s(StoreOptions{.makeRepository = false});
  s.db->setUserDataClearStep("client_records", OutboxRepository::clearClientRecordsNotQueued);  // as wired at start-up
  s.db->setUserDataClearStep("garden_plants", db::clearGardenPlantsNotQueued);
  const auto gardenId = s.backendGarden()["id"].get<std::int64_t>();
  const auto keptId = s.backendPlant(gardenId)["id"].get<std::int64_t>();
  const auto goneId = s.backendPlant(gardenId)["id"].get<std::int64_t>();
  s.makeRepository();
  ASSERT_TRUE(s.localPlant(keptId));

  // Offline: a new plant, edited; an edit of a synced plant.
  s.goOffline();
  GardenPlant fresh = s.newPlant(gardenId);
  fresh.addedOn = DateTime::utc(2025, 4, 1, 9).toLocal();  // not the backend plants' time added
  auto added = s.run(s.repo->addGardenPlant(fresh)).value();
  added.variant = "Boskoop";
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(added)));
  auto kept = s.run(s.repo->readGardenPlantLocal(keptId)).value();
  kept.copies = 4;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(kept)));

  auto signOut = [&s](const std::string& userId) {
    s.user->id = "";
    ASSERT_TRUE(s.run(s.db->clearAllUserData(userId)));
    s.run(s.backend->auth().signOut());
  };
  signOut(s.alice);
  EXPECT_TRUE(s.localGardens().empty());
  EXPECT_FALSE(s.localPlant(goneId)) << "a synced plant without a queued write goes";

  // Another user's session, with a full sync, meanwhile.
  s.goOnline();
  s.user->id = s.accountOf("bob@example.org", false);
  s.time.advance(1s);
  s.run(s.repo->triggerManualSync());
  EXPECT_TRUE(s.queued().empty());
  auto bobsList = s.run(s.repo->watchAllGardens().first());
  EXPECT_TRUE(bobsList->empty());
  EXPECT_TRUE(s.localPlant(*added.id)) << "the full sync keeps what a queued write needs";
  EXPECT_TRUE(s.localPlant(keptId));
  signOut(s.user->id);

  // Alice again: her queue reaches the backend (the edit of the new plant in a pass of its own,
  // since the add's swap moved it to the server id).
  s.user->id = s.accountOf("alice@example.org", true);
  s.time.advance(1s);
  s.run(s.replayer->processQueue());
  s.time.advance(31s);
  s.run(s.repo->triggerManualSync());
  EXPECT_TRUE(s.queued().empty());
  std::map<std::int64_t, Json> byId;
  for (const auto& row : s.backendRows("gardenPlants")) byId[row["id"].get<std::int64_t>()] = row;
  ASSERT_EQ(byId.size(), 3u);
  EXPECT_EQ(byId[keptId]["copies"], 4);
  EXPECT_EQ(byId[goneId]["copies"], 1);
  const auto newId = byId.rbegin()->first;
  EXPECT_EQ(byId[newId]["nickname"], "Boskoop");
  auto alicesList = s.run(s.repo->watchAllGardens().first());
  ASSERT_EQ(alicesList->size(), 1u);
  EXPECT_EQ((*alicesList)[0].gardenPlants.size(), 3u);
  EXPECT_TRUE(s.localPlant(newId)->isSynced);
}

TEST(GardenPlantLostWrites, TheTimeAddedKeepsItsMillisecondsThroughAddsEditsAndSyncs) {
  GardenStore s(StoreOptions{.makeRepository = false});
  const auto gardenId = s.backendGarden()["id"].get<std::int64_t>();
  s.makeRepository();
  GardenPlant plant = s.newPlant(gardenId);
  plant.addedOn = DateTime::utc(2025, 3, 1, 10, 0, 0, 123).toLocal();
  auto added = s.run(s.repo->addGardenPlant(plant)).value();
  // An edit of the plant as the device reads it back, online and replayed from the outbox.
  auto local = s.run(s.repo->readGardenPlantLocal(*added.id)).value();
  EXPECT_EQ(local.addedOn->millisecondsSinceEpoch(), plant.addedOn->millisecondsSinceEpoch());
  local.copies = 2;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(local)));
  s.goOffline();
  local.copies = 3;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(local)));
  s.goOnline();
  s.run(s.replayer->processQueue());
  s.run(s.repo->triggerManualSync());
  const Json rows = s.backendRows("gardenPlants");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["copies"], 3);
  EXPECT_EQ(lostWriteMs(rows[0]["created_at"]), plant.addedOn->millisecondsSinceEpoch());
  EXPECT_EQ(s.localPlant(*added.id)->addedOn->millisecondsSinceEpoch(), plant.addedOn->millisecondsSinceEpoch());

  // A row stored in whole seconds by an earlier version still edits without cutting the
  // backend's milliseconds, and is still found by its natural key.
  s.execute("UPDATE garden_plants SET added_on = CAST(added_on AS INTEGER)");
  auto older = s.run(s.repo->readGardenPlantLocal(*added.id)).value();
  older.copies = 5;
  ASSERT_TRUE(s.run(s.repo->editGardenPlant(older)));
  EXPECT_EQ(lostWriteMs(s.backendRows("gardenPlants")[0]["created_at"]), plant.addedOn->millisecondsSinceEpoch());
  s.makeRepository();  // no remap: a stale temporary id is found by garden, plant and time added
  GardenPlant stale = plant;
  stale.id = -1;
  stale.copies = 6;
  auto found = s.run(s.repo->editGardenPlant(stale));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, added.id);
}

// What a crash may not do to the garden store: leave half a merge behind, or send a new garden
// plant to the backend twice.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <csignal>

#include "garden_store_support.h"
#include "app/4_infrastructure/models/garden_plant_model.h"
#include "json_text_support.h"

using namespace grv;
using namespace grv::gardenstoretest;

namespace {

db::LocalDriftDatabase::Options storeFileOptions(const QTemporaryDir& dir) {
  db::LocalDriftDatabase::Options o;
  o.documentsDir = dir.path().toStdString();
  o.inlineMode = true;
  return o;
}

std::vector<std::int64_t> storedIds(db::LocalDriftDatabase& database, const std::string& table) {
  auto read = [table](sqlite::Connection& c) -> sqlite::DbResult<std::vector<std::int64_t>> {
    auto rows = c.select("SELECT id FROM " + table + " ORDER BY id");
    if (!rows) return fail(rows.error());
    std::vector<std::int64_t> ids;
    for (const auto& r : *rows) ids.push_back(r.get<std::int64_t>("id").value());
    return ids;
  };
  return QCoro::waitFor(database.connection().read(sqlite::noOwner, std::move(read))).value();
}

int killAfterSteps(void* steps) {
  if (--*static_cast<int*>(steps) == 0) std::raise(SIGKILL);
  return 0;
}

// Runs the merge on the file in `dir` and kills the process inside it, well within its thousands
// of inserts. Exits normally only when the kill came too late.
void mergeUntilKilled(const QTemporaryDir& dir, const db::InitialSyncRows& rows) {
  db::LocalDriftDatabase writer(storeFileOptions(dir));
  db::LocalDriftDatabase* tables = &writer;
  auto merge = [tables, rows](sqlite::Connection& c) {
    static int steps = 200;
    sqlite3_progress_handler(c.handle(), 1000, killAfterSteps, &steps);
    return db::mergeInitialSync(c, *tables, rows);
  };
  (void)QCoro::waitFor(writer.connection().transaction(sqlite::noOwner, std::move(merge)));
  std::exit(0);
}

}  // namespace

TEST(GardenStoreDataSafety, AMergeWhoseWriterIsKilledLeavesTheTablesAsTheyWere) {
  QTemporaryDir dir;
  {
    db::LocalDriftDatabase before(storeFileOptions(dir));
    auto write = [](sqlite::Connection& c) {
      return c.execute("INSERT INTO gardens (id, user_id, name) VALUES (1, 'u1', 'Kept'), (2, 'u1', 'Kept too')");
    };
    ASSERT_TRUE(QCoro::waitFor(before.connection().write(sqlite::noOwner, std::move(write))));
  }
  db::InitialSyncRows rows;
  rows.userId = "u1";
  for (int i = 100; i < 2100; ++i) rows.gardens.push_back(Json{{"id", i}, {"name", "New " + std::to_string(i)}});

  const auto style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");  // the child must write the same file
  EXPECT_EXIT(mergeUntilKilled(dir, rows), ::testing::KilledBySignal(SIGKILL), "");
  GTEST_FLAG_SET(death_test_style, style);

  db::LocalDriftDatabase after(storeFileOptions(dir));
  EXPECT_EQ(storedIds(after, "gardens"), (std::vector<std::int64_t>{1, 2}));

  // Without the kill the same merge lands whole.
  auto merge = [&after, &rows](sqlite::Connection& c) { return db::mergeInitialSync(c, after, rows); };
  ASSERT_TRUE(QCoro::waitFor(after.connection().transaction(sqlite::noOwner, std::move(merge))));
  EXPECT_EQ(storedIds(after, "gardens").size(), 2000u);
}

TEST(GardenStoreDataSafety, AReplayAfterACrashBetweenBackendInsertAndLocalSwapSendsNoSecondRow) {
  GardenStore s(StoreOptions{.makeRepository = false});
  const auto gardenId = s.backendGarden()["id"].get<std::int64_t>();
  s.makeRepository();
  s.goOffline();
  auto queued = s.run(s.repo->addGardenPlant(s.newPlant(gardenId)));
  ASSERT_TRUE(queued);
  // The replay's insert reached the backend, then the app stopped before the local swap.
  s.goOnline();
  Json sent = GardenPlantModel::fromEntity(*queued).toDbMap();
  sent.erase("id");
  const auto serverId = s.run(s.backend->from("gardenPlants").insert(sent).select().single())["id"].get<std::int64_t>();

  s.goOffline();
  s.makeRepository();  // restarted offline: the temporary row and its queued insert are there
  ASSERT_TRUE(s.localPlant(-1));
  LogCapture log;
  s.goOnline();  // back online: the outbox is drained, then a sync runs
  s.time.advance(1s);
  EXPECT_TRUE(log.has("the backend already holds local row -1"));
  EXPECT_EQ(s.backendRows("gardenPlants").size(), 1u);
  EXPECT_TRUE(s.queued().empty());
  EXPECT_FALSE(s.localPlant(-1));
  ASSERT_TRUE(s.localPlant(serverId));
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-1), serverId);
}

TEST(GardenStoreDataSafety, AnOnlineAddCutShortAfterTheBackendInsertIsRecoveredByTheNextSync) {
  GardenStore s(StoreOptions{.makeRepository = false});
  const auto gardenId = s.backendGarden()["id"].get<std::int64_t>();
  s.makeRepository();
  // The temporary row of an online add whose insert reached the backend; nothing was queued.
  s.storeLocalPlant(-1, gardenId, false, DateTime::utc(2025, 3, 1, 10).secondsSinceEpoch());
  s.execute("INSERT INTO notes (id, user_id, created_at, garden_plant_id) VALUES ('n1', 'x', 1, '-1')");
  s.storeLocalPlant(-2, gardenId, false, DateTime::utc(2025, 3, 2).secondsSinceEpoch());  // not on the backend
  const auto serverId = s.backendPlant(gardenId)["id"].get<std::int64_t>();  // created 2025-03-01 10:00

  s.run(s.repo->triggerManualSync());
  EXPECT_FALSE(s.localPlant(-1));
  EXPECT_TRUE(s.localPlant(-2));
  EXPECT_TRUE(s.localPlant(serverId));
  EXPECT_EQ(s.repo->gardenPlantIdRemap().at(-1), serverId);
  auto read = [](sqlite::Connection& c) { return c.selectOne("SELECT garden_plant_id FROM notes"); };
  auto note = s.run(s.db->connection().read(sqlite::noOwner, std::move(read))).value();
  EXPECT_EQ((*note).get<std::string>("garden_plant_id").value(), std::to_string(serverId));
}

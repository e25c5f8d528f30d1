#include "app/4_infrastructure/datasources/client_local_data_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/log_capture_support.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"

namespace grv {
namespace {

using db::testing::await;

struct RecordStore {
  std::shared_ptr<db::LocalDriftDatabase> db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions());
  std::shared_ptr<ClientLocalDataSource> records = std::make_shared<ClientLocalDataSource>(db);

  void put(const std::string& id, bool synced, Json data = {{"v", "local"}}, const std::string& scope = "c1") {
    ASSERT_TRUE(await(records->put("client_notes", id, scope, std::move(data), synced)));
  }
  std::vector<std::string> ids(const std::string& scope = "c1") {
    auto ids = await(records->idsInScope("client_notes", scope)).value();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  ClientRecord record(const std::string& id) { return await(records->get("client_notes", id)).value().value(); }
  void execute(const std::string& sql) {
    ASSERT_TRUE(await(db->connection().write(sqlite::noOwner, [sql](sqlite::Connection& c) { return c.execute(sql); })));
  }
};

TEST(ClientLocalDataSource, ReplacingAScopeKeepsEveryLocalChange) {
  RecordStore s;
  s.put("synced-gone", true);     // the backend no longer lists it: deleted
  s.put("synced-listed", true);   // overwritten by the backend's row
  s.put("unsynced", false);       // a local edit: kept as it is
  s.put("unsynced-gone", false);  // kept although the backend does not list it
  s.put("deleted", true);
  ASSERT_TRUE(await(s.records->softDelete("client_notes", "deleted")));  // stays soft-deleted
  s.put("other-scope", true, {{"v", "local"}}, "c2");                     // moved into c1 by the backend

  ASSERT_TRUE(await(s.records->replaceScope("client_notes", "c1",
                                            {{"synced-listed", {{"v", "server"}}},
                                             {"unsynced", {{"v", "server"}}},
                                             {"deleted", {{"v", "server"}}},
                                             {"new", {{"v", "server"}}},
                                             {"other-scope", {{"v", "server"}}}})));

  EXPECT_EQ(s.ids(), (std::vector<std::string>{"deleted", "new", "other-scope", "synced-listed", "unsynced", "unsynced-gone"}));
  EXPECT_TRUE(s.ids("c2").empty());
  struct Case {
    const char* id;
    const char* value;
    bool deleted;
  };
  for (const Case& c : std::vector<Case>{{"synced-listed", "server", false}, {"unsynced", "local", false},
                                         {"unsynced-gone", "local", false}, {"deleted", "local", true},
                                         {"new", "server", false}, {"other-scope", "server", false}}) {
    SCOPED_TRACE(c.id);
    const ClientRecord r = s.record(c.id);
    EXPECT_EQ(r.data["v"], c.value);
    EXPECT_EQ(r.deleted, c.deleted);
    EXPECT_EQ(r.scope, "c1");
  }
  auto live = await(s.records->list("client_notes", "c1")).value();
  EXPECT_EQ(live.size(), 5u) << "the soft-deleted record is not listed";

  ASSERT_TRUE(await(s.records->replaceScope("client_notes", "c1", {})));
  EXPECT_EQ(s.ids(), (std::vector<std::string>{"deleted", "unsynced", "unsynced-gone"}));
}

TEST(ClientLocalDataSource, ARecordThatIsNoObjectIsLoggedLeftOutOfListsAndKept) {
  RecordStore s;
  s.put("good", true);
  s.put("bad", true);
  s.execute("UPDATE client_records SET json = '[1, 2]' WHERE id = 'bad'");
  testing::ProcessLogCapture log;
  auto live = await(s.records->list("client_notes", "c1"));
  ASSERT_TRUE(live);
  ASSERT_EQ(live->size(), 1u);
  EXPECT_EQ(live->front().id, "good");
  EXPECT_EQ(log.matching(LogLevel::error, "Skipped an unreadable row of client_records (id bad)").size(), 1u);
  EXPECT_FALSE(await(s.records->get("client_notes", "bad")));
  EXPECT_EQ(s.ids(), (std::vector<std::string>{"bad", "good"}));
  EXPECT_FALSE(await(s.records->put("client_notes", "x", "c1", Json::array(), true))) << "data must be an object";
}

TEST(ClientLocalDataSource, SignOutKeepsTheRecordsThatQueuedWritesStillNeed) {
  RecordStore s;
  s.db->setUserDataClearStep("client_records", OutboxRepository::clearClientRecordsNotQueued);  // as wired at start-up
  s.put("queued-upsert", false);
  s.put("plain", true);
  s.execute("INSERT INTO pending_ops (op_type, payload_json, created_at) VALUES "
            "('clientUpsert', '{\"entity\":\"client_notes\",\"id\":\"queued-upsert\"}', 1), "
            "('clientUpsert', '{broken', 2), ('addNote', '{\"id\":\"plain\"}', 3)");
  ASSERT_TRUE(await(s.db->clearAllUserData("alice")));
  EXPECT_EQ(s.ids(), std::vector<std::string>{"queued-upsert"});
}

}  // namespace
}  // namespace grv

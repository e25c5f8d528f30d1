// The client register: writes stored first and sent or queued, loads from the local copy, and the
// replay of queued writes with the backend's refusals sorted into drops and retries.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/4_infrastructure/datasources/client_local_data_source.h"
#include "app/4_infrastructure/datasources/supabase_client_remote.h"
#include "app/4_infrastructure/repositories/client_repository_impl.h"
#include "app/4_infrastructure/repositories/garden_store_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using gardenstoretest::LogCapture;

// The embedded backend, a local database (in memory, or a file in `folder`), connectivity, the
// outbox with its replayer, and the client register over them.
class ClientRegister {
 public:
  explicit ClientRegister(const QTemporaryDir* folder = nullptr) : folder_(folder) {
    declareEmbeddedBackendTables(*backend);
    user->id = run(backend->auth().signUp("designer@example.org", "secret-1")).user->id;
    connectivity = ConnectivityService::create(backend, nullptr, time);
    time.flush();
    locator.registerSingleton(connectivity);
    locator.registerFactory<OutboxRepository>([this] { return outbox; });
    locator.registerFactory<ClientRecordReplay>([this] { return std::static_pointer_cast<ClientRecordReplay>(repo); });
    open();
  }
  ~ClientRegister() { time.advance(1s); }

  // (Re)opens the local database and builds the outbox and the register on it.
  void open() {
    repo.reset();
    outbox.reset();
    store.reset();
    db.reset();
    if (folder_) {
      db::LocalDriftDatabase::Options o;
      o.documentsDir = folder_->path().toStdString();
      o.inlineMode = true;
      o.scheduler = &time;
      db = std::make_shared<db::LocalDriftDatabase>(std::move(o));
    } else {
      db = std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions(&time));
    }
    outbox = std::make_shared<OutboxRepository>(db, user);
    store = std::make_shared<ClientLocalDataSource>(db);
    ClientRepositoryImpl::Options options;
    options.locator = &locator;
    options.scheduler = &time;
    repo = std::make_shared<ClientRepositoryImpl>(store, std::make_shared<SupabaseClientRemote>(backend), backend, options);
  }

  template <class T>
  T run(Task<T> task) {
    return testing::runAdvancing(std::move(task), time, 60'000);
  }
  // The replay's outcome: "done", "retry: <message>" or "drop: <message>".
  std::string replay(Task<void> task) {
    auto wrap = [](Task<void> t) -> Task<std::string> {
      try {
        co_await std::move(t);
      } catch (const OutboxRetryException& e) {
        co_return "retry: " + e.message();
      } catch (const OutboxDropException& e) {
        co_return "drop: " + e.message();
      }
      co_return "done";
    };
    return run(wrap(std::move(task)));
  }

  void goOffline() {
    backend->setUnreachable(true);
    (void)run(connectivity->probe());
  }
  void goOnline() {
    backend->setUnreachable(false);
    (void)run(connectivity->probe());
  }
  Json backendRows(const std::string& table) { return run(backend->from(table).select("*").execute()); }
  std::size_t queued() { return run(outbox->getAll()).value().size(); }

  ClientTimeEntry entry(std::string id, DateTime day, double hours = 2) {
    ClientTimeEntry e;
    e.id = std::move(id);
    e.clientId = "c1";
    e.userId = user->id;
    e.date = day;
    e.hours = hours;
    e.createdAt = DateTime::utc(2025, 3, 5, 9);
    return e;
  }
  Client client(std::string id, std::vector<std::int64_t> gardens = {}) {
    Client c;
    c.id = std::move(id);
    c.userId = user->id;
    c.clientName = "Meyer";
    c.clientGardens = std::move(gardens);
    c.createdAt = DateTime::utc(2025, 1, 2);
    return c;
  }

  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<gardenstoretest::TestUser> user = std::make_shared<gardenstoretest::TestUser>();
  ServiceLocator locator;
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<db::LocalDriftDatabase> db;
  std::shared_ptr<OutboxRepository> outbox;
  std::shared_ptr<ClientLocalDataSource> store;
  std::shared_ptr<ClientRepositoryImpl> repo;

 private:
  const QTemporaryDir* folder_;
};

TEST(ClientRepository, ReplaySortsBackendRefusalsIntoDropsAndRetries) {
  struct Case {
    const char* name;
    BackendException error;
    bool deleting;
    const char* outcome;
  };
  const Case cases[] = {
      {"invalid text", BackendException::service(400, "22P02", "invalid input syntax"), false, "drop"},
      {"check", BackendException::service(400, "23514", "violates check constraint"), false, "drop"},
      {"unique key", BackendException::service(409, "23505", "duplicate key value"), false, "retry"},
      {"network", BackendException(BackendException::Kind::network, "HttpException: Connection refused (POST x)"), false,
       "retry"},
      {"handshake", BackendException::service(400, "22P02", "upstream failed with code: 525, handshake"), false, "retry"},
      {"row security on delete", BackendException::service(403, "42501", "permission denied"), true, "drop"},
      {"network on delete", BackendException(BackendException::Kind::network, "HttpException: Connection refused (x)"),
       true, "retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRegister reg;
    const Json row = reg.entry("t1", DateTime::local(2025, 3, 5)).toRowMap();
    ASSERT_TRUE(reg.run(reg.store->put("client_time_entries", "t1", "c1", row, false)));
    reg.backend->failNext("client_time_entries", 1, c.error);
    const std::string outcome = c.deleting ? reg.replay(reg.repo->replayDeleteAsync("client_time_entries", "t1"))
                                           : reg.replay(reg.repo->replayUpsertAsync("client_time_entries", "t1"));
    EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.outcome) << outcome;
    auto local = reg.run(reg.store->get("client_time_entries", "t1")).value();
    // A permanent refusal of a delete removes the local record; every other outcome keeps it.
    EXPECT_EQ(local.has_value(), !(c.deleting && std::string(c.outcome) == "drop"));
  }
}

TEST(ClientRepository, ReplayOfARecordDeletedLocallyMeanwhileIsDropped) {
  ClientRegister reg;
  ASSERT_TRUE(reg.run(reg.store->put("client_notes", "n1", "c1", Json{{"id", "n1"}}, false)));
  ASSERT_TRUE(reg.run(reg.store->softDelete("client_notes", "n1")));
  EXPECT_EQ(reg.replay(reg.repo->replayUpsertAsync("client_notes", "n1")), "drop: client_notes n1 no longer exists locally");
}

TEST(ClientRepository, WritesNamingAGardenWithoutServerIdWaitInTheOutbox) {
  ClientRegister reg;
  GardenLogEntry log;
  log.id = "l1";
  log.gardenId = -3;
  log.userId = reg.user->id;
  log.date = DateTime::local(2025, 3, 5);
  log.title = "Mulched";
  log.createdAt = DateTime::utc(2025, 3, 5);
  EXPECT_EQ(reg.run(reg.repo->write("garden_log", log.id, "-3", log.toRowMap())).value(), ClientWrite::queued);
  EXPECT_TRUE(reg.backendRows("garden_log").empty());
  EXPECT_EQ(reg.replay(reg.repo->replayUpsertAsync("garden_log", "l1")),
            "retry: garden_log upsert: garden -3 has no server id yet");

  const Client waiting = reg.client("c-wait", {12, -4});
  EXPECT_EQ(reg.run(reg.repo->write("clients", waiting.id, waiting.userId, waiting.toRowMap())).value(),
            ClientWrite::queued);
  const Client ready = reg.client("c-ready", {12, 0});
  EXPECT_EQ(reg.run(reg.repo->write("clients", ready.id, ready.userId, ready.toRowMap())).value(), ClientWrite::synced);
  const Json rows = reg.backendRows("clients");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["id"], "c-ready");
  EXPECT_EQ(reg.queued(), 2u);
}

TEST(ClientRepository, RecordsWrittenOfflineSurviveReopeningAndReachTheBackendOnce) {
  QTemporaryDir folder;
  ClientRegister reg(&folder);
  reg.goOffline();
  const Client c = reg.client("c1");
  EXPECT_EQ(reg.run(reg.repo->write("clients", c.id, c.userId, c.toRowMap())).value(), ClientWrite::queued);
  const ClientTimeEntry e = reg.entry("t1", DateTime::local(2025, 3, 5));
  EXPECT_EQ(reg.run(reg.repo->write("client_time_entries", e.id, e.clientId, e.toRowMap())).value(), ClientWrite::queued);
  auto offline = reg.run(reg.repo->loadTimeEntriesAsync("c1")).value();
  EXPECT_TRUE(offline.isLocalOnly);
  ASSERT_EQ(offline.items.size(), 1u);

  reg.open();  // the program starts again on the same files
  EXPECT_EQ(reg.queued(), 2u);
  reg.goOnline();
  auto replayer = std::make_shared<OutboxReplayer>(reg.connectivity, &reg.locator, reg.outbox, reg.time);
  reg.run(replayer->processQueue());
  EXPECT_EQ(reg.queued(), 0u);
  EXPECT_EQ(reg.backendRows("clients").size(), 1u);
  const Json entries = reg.backendRows("client_time_entries");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["date"], "2025-03-05");
  auto online = reg.run(reg.repo->loadTimeEntriesAsync("c1")).value();
  EXPECT_FALSE(online.isLocalOnly);
  EXPECT_EQ(online.items, std::vector<ClientTimeEntry>{e});
}

TEST(ClientRepository, UnreadableRowsAreSkippedAndLoggedTheRestLoad) {
  ClientRegister reg;
  reg.goOffline();
  const ClientTimeEntry good = reg.entry("good", DateTime::local(2025, 3, 5));
  ASSERT_TRUE(reg.run(reg.store->put("client_time_entries", "good", "c1", good.toRowMap(), true)));
  Json bad = reg.entry("bad", DateTime::local(2025, 3, 6)).toRowMap();
  bad["hours"] = "two";
  ASSERT_TRUE(reg.run(reg.store->put("client_time_entries", "bad", "c1", bad, true)));
  LogCapture log;
  auto list = reg.run(reg.repo->loadTimeEntriesAsync("c1")).value();
  EXPECT_EQ(list.items, std::vector<ClientTimeEntry>{good});
  EXPECT_TRUE(log.has("Client area: unreadable client_time_entries row bad"));
}

TEST(ClientRepository, RefreshKeepsUnsyncedLocalEditsAndOrdersNotesByUpdate) {
  ClientRegister reg;
  ClientNote older;
  older.id = "n1";
  older.clientId = "c1";
  older.userId = reg.user->id;
  older.content = "first";
  older.createdAt = older.updatedAt = DateTime::utc(2025, 1, 1);
  ClientNote newer = older;
  newer.id = "n2";
  newer.updatedAt = DateTime::utc(2025, 2, 1);
  for (const ClientNote& n : {older, newer})
    ASSERT_EQ(reg.run(reg.repo->write("client_notes", n.id, n.clientId, n.toRowMap())).value(), ClientWrite::synced);
  reg.goOffline();
  ClientNote edited = older;
  edited.content = "edited offline";
  edited.updatedAt = DateTime::utc(2025, 3, 1);
  ASSERT_EQ(reg.run(reg.repo->write("client_notes", "n1", "c1", edited.toRowMap())).value(), ClientWrite::queued);
  reg.goOnline();
  auto list = reg.run(reg.repo->loadNotesAsync("c1")).value();
  EXPECT_FALSE(list.isLocalOnly);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].content, "edited offline");
  EXPECT_EQ(list.items[1].id, "n2");
}

TEST(ClientRepository, SignedOutLoadsNoClients) {
  ClientRegister reg;
  reg.run(reg.backend->auth().signOut());
  auto list = reg.run(reg.repo->loadClientsAsync()).value();
  EXPECT_TRUE(list.isLocalOnly);
  EXPECT_TRUE(list.items.empty());
}

}  // namespace
}  // namespace grv

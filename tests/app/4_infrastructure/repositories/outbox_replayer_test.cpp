// The outbox replayer: what each outcome does to its row, the attempt limit, the back-off while
// the backend is down, and where a pass stops.
#include "app/4_infrastructure/repositories/outbox_replayer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/3_domain/core/failures/data_exceptions.h"
#include "app/3_domain/repositories/client_record_replay.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/services/connectivity_service.h"
#include "outbox_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using outboxtest::finish;

class FailingRecords final : public ClientRecordReplay {
 public:
  std::exception_ptr error;
  int calls = 0;
  void replayUpsert(std::string, std::string, Completion<std::exception_ptr> done) override {
    ++calls;
    done(error);
  }
  void replayDelete(std::string, std::string, Completion<std::exception_ptr> done) override {
    ++calls;
    done(error);
  }
};

struct ReplayerFixture {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  std::shared_ptr<ConnectivityService> connectivity;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<outboxtest::SettableUser> user = std::make_shared<outboxtest::SettableUser>("u1");
  outboxtest::RecordingLog log;
  std::shared_ptr<OutboxRepository> outbox;
  ServiceLocator locator;
  std::shared_ptr<outboxtest::ScriptedGardenRepository> gardens = std::make_shared<outboxtest::ScriptedGardenRepository>();
  std::shared_ptr<FailingRecords> records = std::make_shared<FailingRecords>();
  std::shared_ptr<OutboxReplayer> replayer;
  std::vector<SyncStatus> statuses;
  Subscription statusWatch;

  // `folder`: the database file's folder (none: memory); `ownerAtStart`: who was signed in when
  // the program started.
  explicit ReplayerFixture(std::optional<std::filesystem::path> folder = std::nullopt,
                           OutboxRepository::OwnerAtStart ownerAtStart = {}) {
    time.install();
    backend = EmbeddedBackend::inMemory(time);
    connectivity = ConnectivityService::create(backend, nullptr, time);  // the embedded backend answers: online
    db::LocalDriftDatabase::Options options = db::testing::memoryOptions(&time);
    if (folder) {
      options.inMemory = false;
      options.documentsDir = *folder;
    }
    database = std::make_shared<db::LocalDriftDatabase>(options);
    outbox = std::make_shared<OutboxRepository>(database, user, &log.log, std::move(ownerAtStart));
    locator.registerSingleton<GardenRepository>(gardens);
    locator.registerSingleton<ClientRecordReplay>(records);
    replayer = std::make_shared<OutboxReplayer>(connectivity, &locator, outbox, time, &log.log);
    statusWatch = replayer->statusStream().listen([this](const SyncStatus& s) { statuses.push_back(s); });
  }

  std::int64_t enqueue(PendingOperationPtr op) { return finish(outbox->enqueue(std::move(op))).value(); }
  void pass() { finish(replayer->processQueue(), &time); }
  std::vector<db::PendingOp> rows() {
    auto r = finish(database->connection().read(sqlite::noOwner,
        [table = &database->pendingOps()](sqlite::Connection& c) { return db::selectRows(c, *table, "1 ORDER BY id"); }));
    return r.value_or(std::vector<db::PendingOp>{});
  }
  void goOffline() {
    backend->setUnreachable(true);
    EXPECT_FALSE(finish(connectivity->probe()));
  }
};

TEST(OutboxReplayer, EachOutcomeLeavesItsRowAsItShould) {
  struct Case {
    const char* name;
    std::optional<DBFailure> gardenFailure;
    std::exception_ptr recordError;
    bool removed;
    std::int64_t attempts;
    SyncStatus end;
    std::size_t errorEvents;
  };
  const std::vector<Case> cases = {
      {"done", std::nullopt, nullptr, true, 0, SyncStatus::idle, 0},
      {"dropped", DBFailure::notFound(), nullptr, true, 0, SyncStatus::idle, 0},
      {"counted retry", DBFailure::unexpected(), nullptr, false, 1, SyncStatus::error, 0},
      {"backend outage", DBFailure::noInternet(), nullptr, false, 0, SyncStatus::error, 0},
      {"local fault", std::nullopt, std::make_exception_ptr(OutboxRetryException("course upsert: no signed-in user")),
       false, 0, SyncStatus::error, 0},
      {"unexpected failure", std::nullopt, std::make_exception_ptr(std::logic_error("bad record")), false, 1,
       SyncStatus::error, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayerFixture f;
    f.gardens->failure = [&](const std::string&) { return c.gardenFailure; };
    f.records->error = c.recordError;
    f.enqueue(c.recordError ? PendingOperationPtr(std::make_shared<PendingClientUpsertOperation>("course", "c-1"))
                            : PendingOperationPtr(std::make_shared<PendingRemoveGardenOperation>(5)));
    f.pass();
    const auto rows = f.rows();
    EXPECT_EQ(rows.empty(), c.removed);
    if (!rows.empty()) {
      EXPECT_EQ(rows[0].attemptCount, c.attempts);
      EXPECT_EQ(rows[0].lastError.has_value(), c.attempts > 0);
    }
    EXPECT_EQ(f.statuses, (std::vector<SyncStatus>{SyncStatus::idle, SyncStatus::syncing, c.end}));
    EXPECT_EQ(f.log.errors().size(), c.errorEvents);
  }
}

TEST(OutboxReplayer, TheFifthCountedRetryRemovesTheRowWithOneErrorEvent) {
  ReplayerFixture f;
  f.gardens->failure = [](const std::string&) { return std::optional(DBFailure::unexpected()); };
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  for (std::int64_t pass = 1; pass <= 4; ++pass) {
    f.pass();
    ASSERT_EQ(f.rows().size(), 1u);
    EXPECT_EQ(f.rows()[0].attemptCount, pass);
    EXPECT_EQ(f.rows()[0].lastError, "OutboxRetryException: Unexpected");
    EXPECT_TRUE(f.rows()[0].lastAttemptAt);
  }
  EXPECT_TRUE(f.log.errors().empty());
  f.pass();
  EXPECT_TRUE(f.rows().empty());
  const auto errors = f.log.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message,
            "OutboxReplayer: ❌ giving up on removeGarden (id=1, attempts=4) after 5 attempts — payload dropped: Unexpected");
  EXPECT_EQ(f.gardens->calls.size(), 5u);
}

TEST(OutboxReplayer, AnUnexpectedFailureIsCountedEveryPassNeverRemovedAndReportedOnce) {
  ReplayerFixture f;
  f.records->error = std::make_exception_ptr(std::logic_error("bad record"));
  f.enqueue(std::make_shared<PendingClientUpsertOperation>("course", "c-1"));
  for (int i = 0; i < 6; ++i) f.pass();
  ASSERT_EQ(f.rows().size(), 1u);
  EXPECT_EQ(f.rows()[0].attemptCount, 6);
  EXPECT_EQ(f.rows()[0].lastError, "bad record");
  ASSERT_EQ(f.log.errors().size(), 1u);
  EXPECT_EQ(f.log.errors()[0].message, "OutboxReplayer: unexpected failure on clientUpsert (id=1, attempts=0)");
}

TEST(OutboxReplayer, ABackendOutageBacksOffFrom30To300SecondsAndACleanPassResetsIt) {
  ReplayerFixture f;
  bool down = true;
  f.gardens->failure = [&](const std::string&) { return down ? std::optional(DBFailure::noInternet()) : std::nullopt; };
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  f.pass();
  ASSERT_EQ(f.gardens->calls.size(), 1u);
  for (int seconds : {30, 60, 120, 240, 300, 300}) {
    SCOPED_TRACE(seconds);
    const std::size_t before = f.gardens->calls.size();
    f.time.advance(std::chrono::seconds(seconds - 1));
    EXPECT_EQ(f.gardens->calls.size(), before);
    f.time.advance(1s);
    EXPECT_EQ(f.gardens->calls.size(), before + 1);
    f.replayer->retrySoon();  // one timer at most: this changes nothing
  }
  EXPECT_EQ(f.rows()[0].attemptCount, 0);  // outages cost no attempt

  down = false;
  f.time.advance(300s);  // a clean pass
  EXPECT_TRUE(f.rows().empty());
  down = true;
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(6));
  f.pass();
  const std::size_t before = f.gardens->calls.size();
  f.time.advance(30s);
  EXPECT_EQ(f.gardens->calls.size(), before + 1) << "the series starts again at 30 s";
}

TEST(OutboxReplayer, APassStopsWhereTheConnectionIsLostAndLeavesTheRestUntouched) {
  ReplayerFixture f;
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(1));
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(2));
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(3));
  f.gardens->failure = [&](const std::string&) {
    f.goOffline();  // the connection drops while the first write is sent
    return std::optional<DBFailure>();
  };
  f.pass();
  EXPECT_EQ(f.gardens->calls, std::vector<std::string>{"removeGarden:1"});
  const auto rows = f.rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    EXPECT_EQ(row.attemptCount, 0);
    EXPECT_FALSE(row.lastError);
  }
  EXPECT_EQ(f.replayer->status(), SyncStatus::idle);
}

TEST(OutboxReplayer, AnEmptyQueueSendsNoProbeAndAQueueWhileOfflineProbesOnceAndStays) {
  ReplayerFixture f;
  const auto probed = f.connectivity->lastProbeAt();
  f.time.advance(1s);
  f.pass();
  EXPECT_EQ(f.statuses, std::vector<SyncStatus>{SyncStatus::idle});
  EXPECT_EQ(f.connectivity->lastProbeAt(), probed);

  f.goOffline();
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(5));
  f.time.advance(1s);
  f.pass();
  EXPECT_EQ(f.statuses, (std::vector<SyncStatus>{SyncStatus::idle, SyncStatus::syncing, SyncStatus::idle}));
  EXPECT_EQ(f.connectivity->lastProbeAt(), f.time.now());  // one probe, now
  EXPECT_TRUE(f.gardens->calls.empty());
  EXPECT_EQ(f.rows().size(), 1u);
}

TEST(OutboxReplayer, APassReplaysOnlyTheSignedInUsersRows) {
  ReplayerFixture f;
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(1));
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(2));
  f.user->set("u2");
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(9));
  f.pass();
  EXPECT_EQ(f.gardens->calls, std::vector<std::string>{"removeGarden:9"});

  // The user changes during a pass: the rest waits for its own user.
  f.user->set("u1");
  f.gardens->failure = [&](const std::string&) {
    f.user->set("u2");
    return std::optional<DBFailure>();
  };
  f.pass();
  EXPECT_EQ(f.gardens->calls, (std::vector<std::string>{"removeGarden:9", "removeGarden:1"}));
  ASSERT_EQ(f.rows().size(), 1u);
  EXPECT_EQ(f.rows()[0].userId, "u1");
}

TEST(OutboxReplayer, CallersShareThePassInProgressAndANewerPayloadWaitsForTheNextPass) {
  ReplayerFixture f;
  Garden garden;
  garden.id = 5;
  garden.name = "Old name";
  f.enqueue(std::make_shared<PendingUpdateGardenOperation>(garden));
  f.gardens->hold = true;
  bool firstDone = false, secondDone = false;
  spawnFn([&]() -> Task<void> {
    co_await f.replayer->processQueue();
    firstDone = true;
  });
  spawnFn([&]() -> Task<void> {
    co_await f.replayer->processQueue();
    secondDone = true;
  });
  EXPECT_EQ(f.gardens->calls.size(), 1u) << "one pass for both callers";
  garden.name = "New name";
  f.enqueue(std::make_shared<PendingUpdateGardenOperation>(garden));  // queued while the old one is sent
  f.gardens->hold = false;
  f.gardens->release();
  finish(f.replayer->processQueue(), &f.time);  // the pass in progress has ended: a new one
  EXPECT_TRUE(firstDone && secondDone);
  EXPECT_EQ(f.gardens->calls.size(), 2u);
  EXPECT_TRUE(f.rows().empty());
}

TEST(OutboxReplayer, StartingDrainsTheQueueWhenOnlineAndAgainAtEachReconnect) {
  ReplayerFixture f;
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(1));
  f.replayer->start();
  f.replayer->start();
  f.time.flush();
  EXPECT_EQ(f.gardens->calls, std::vector<std::string>{"removeGarden:1"});

  f.goOffline();
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(2));
  f.backend->setUnreachable(false);
  f.time.advance(15s);  // the connectivity service's re-probe finds the backend again
  EXPECT_TRUE(f.connectivity->isOnline());
  EXPECT_EQ(f.gardens->calls, (std::vector<std::string>{"removeGarden:1", "removeGarden:2"}));
  EXPECT_TRUE(f.rows().empty());
}

// After a restart the kept session is restored in the background: the pass at the first online
// status may come before its user is known and sees none of that user's writes.
TEST(OutboxReplayer, AUserSignedInAfterTheFirstOnlinePassGetsItsWritesSentWithoutAReconnect) {
  ReplayerFixture f;
  f.user->set("u1");
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(1));
  f.user->set("");
  f.replayer->userSignedIn();  // before the start: nothing
  f.replayer->start();
  f.time.flush();
  EXPECT_TRUE(f.gardens->calls.empty());
  ASSERT_EQ(f.rows().size(), 1u);

  f.user->set("u1");
  f.replayer->userSignedIn();
  f.time.flush();
  EXPECT_EQ(f.gardens->calls, std::vector<std::string>{"removeGarden:1"});
  EXPECT_TRUE(f.rows().empty());

  // The user is known while the pass of a reconnect is under way: its writes still go out.
  f.enqueue(std::make_shared<PendingRemoveGardenOperation>(2));
  f.user->set("");
  f.goOffline();
  f.backend->setUnreachable(false);
  f.time.advance(15s);
  f.user->set("u1");
  f.replayer->userSignedIn();
  f.time.flush();
  EXPECT_EQ(f.gardens->calls, (std::vector<std::string>{"removeGarden:1", "removeGarden:2"}));
}

// Writes queued by a version whose rows recorded no user: the account signed in when the new
// version first started owns them; another account never replays them, and with nobody signed in
// at that start they are held, listed in the sync sheet and removable, never replayed.
TEST(OutboxReplayer, WritesOfAnEarlierVersionWaitForTheAccountSignedInAtTheStart) {
  struct Case {
    const char* name;
    std::optional<std::string> ownerAtStart;
  };
  for (const Case& c : {Case{"the stored session is u1's", "u1"}, Case{"nobody was signed in", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    {
      // A file of schema 38: its outbox has no user column.
      db::LocalDriftDatabase::Options options;
      options.documentsDir = folder;
      options.inlineMode = true;
      db::LocalDriftDatabase old(options);
      auto made = finish(old.connection().write(sqlite::noOwner, [](sqlite::Connection& c) {
        return c.executeScript(
            // (set aside, not dropped: the connection's authorizer turns a DROP into nothing)
            "ALTER TABLE pending_ops RENAME TO pending_ops_of_today;"
            "CREATE TABLE pending_ops (id INTEGER PRIMARY KEY AUTOINCREMENT, op_type TEXT NOT NULL, payload_json TEXT "
            "NOT NULL, attempt_count INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, last_attempt_at INTEGER, "
            "last_error TEXT);"
            "INSERT INTO pending_ops (op_type, payload_json, created_at) VALUES ('removeGarden', '{\"gardenId\": 7}', 1);"
            "PRAGMA user_version = 38;");
      }));
      ASSERT_TRUE(made) << made.error().toString();
    }
    int ownerReads = 0;
    OutboxRepository::OwnerAtStart owner = [&ownerReads, who = c.ownerAtStart]() -> Task<std::optional<std::string>> {
      ++ownerReads;
      co_return who;
    };
    ReplayerFixture f(folder, owner);
    auto listed = [&] { return finish(f.outbox->listQueued()).value(); };
    std::vector<std::int64_t> counts;
    f.user->set("u2");  // another account signs in first
    auto watch = f.outbox->watchPendingCount().listen([&](const std::int64_t& n) { counts.push_back(n); });
    f.pass();
    f.time.flush();
    EXPECT_TRUE(f.gardens->calls.empty()) << "never replayed by another account";
    ASSERT_EQ(f.rows().size(), 1u);
    const auto shown = listed();
    EXPECT_EQ(counts.back(), static_cast<std::int64_t>(shown.size()));
    if (c.ownerAtStart) {
      EXPECT_TRUE(shown.empty()) << "u1's write";
      EXPECT_EQ(f.rows()[0].userId, "u1");
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0].held);
      EXPECT_EQ(shown[0].opType, "removeGarden");
    }

    f.user->set("u1");
    f.pass();
    if (c.ownerAtStart) {
      EXPECT_EQ(f.gardens->calls, std::vector<std::string>{"removeGarden:7"}) << "released to its owner";
      EXPECT_TRUE(f.rows().empty());
    } else {
      EXPECT_TRUE(f.gardens->calls.empty());
      ASSERT_EQ(listed().size(), 1u);
      ASSERT_TRUE(finish(f.outbox->remove(listed()[0].id)));
      EXPECT_TRUE(f.rows().empty());
    }
    EXPECT_EQ(ownerReads, 1) << "settled once";
  }
}

}  // namespace
}  // namespace grv

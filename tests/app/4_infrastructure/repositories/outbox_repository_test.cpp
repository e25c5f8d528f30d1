// The outbox store: replacing by key, queue order, unreadable rows, each user's own queue, and
// that nothing queued is lost (a restart, a killed writer, a sign-out).
#include "app/4_infrastructure/repositories/outbox_repository.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <map>
#include <set>

#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "outbox_support.h"
#include "platform/sqlite/database.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using outboxtest::finish;

struct OutboxFixture {
  FakeScheduler time;
  std::shared_ptr<db::LocalDriftDatabase> database;
  std::shared_ptr<outboxtest::SettableUser> user = std::make_shared<outboxtest::SettableUser>("u1");
  outboxtest::RecordingLog log;
  std::shared_ptr<OutboxRepository> outbox;

  explicit OutboxFixture(std::optional<std::filesystem::path> folder = std::nullopt) {
    time.install();
    db::LocalDriftDatabase::Options options = db::testing::memoryOptions(&time);
    if (folder) {
      options.inMemory = false;
      options.documentsDir = *folder;
    }
    database = std::make_shared<db::LocalDriftDatabase>(options);
    outbox = std::make_shared<OutboxRepository>(database, user, &log.log);
  }

  std::int64_t enqueue(PendingOperationPtr op) {
    auto id = finish(outbox->enqueue(std::move(op)));
    EXPECT_TRUE(id) << id.error().toString();
    return id.value_or(0);
  }
  std::vector<OutboxItem> all() {
    auto items = finish(outbox->getAll());
    EXPECT_TRUE(items) << items.error().toString();
    return items.value_or(std::vector<OutboxItem>{});
  }
  std::vector<db::PendingOp> rows() {
    auto r = finish(database->connection().read(sqlite::noOwner,
        [table = &database->pendingOps()](sqlite::Connection& c) { return db::selectRows(c, *table, "1 ORDER BY id"); }));
    return r.value_or(std::vector<db::PendingOp>{});
  }
  void sql(const std::string& statement) {
    auto r = finish(database->connection().write(sqlite::noOwner, [statement](sqlite::Connection& c) { return c.execute(statement); }));
    ASSERT_TRUE(r) << r.error().toString();
  }
};

std::vector<std::int64_t> idsOf(const std::vector<OutboxItem>& items) {
  std::vector<std::int64_t> ids;
  for (const auto& i : items) ids.push_back(i.id);
  return ids;
}

PendingOperationPtr outboxScore(std::int64_t points) {
  return std::make_shared<PendingUpdateHighscoreOperation>(points, "memory", DateTime::utc(2024, 3, 1));
}

TEST(OutboxRepository, ANewerOperationWithTheSameKeyReplacesTheQueuedOneInItsPlace) {
  OutboxFixture f;
  const auto edit = f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(42));
  f.time.advance(10s);
  const auto score = f.enqueue(outboxScore(10));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(finish(f.outbox->markAttemptFailed(edit, "OutboxRetryException: Unexpected")));
  auto failed = f.rows().front();
  EXPECT_EQ(failed.attemptCount, 3);
  EXPECT_TRUE(failed.lastAttemptAt && failed.lastError);

  f.time.advance(10s);
  EXPECT_EQ(f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(42)), edit);
  EXPECT_EQ(f.enqueue(outboxScore(20)), score);
  const auto rows = f.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].attemptCount, 0);
  EXPECT_FALSE(rows[0].lastAttemptAt);
  EXPECT_FALSE(rows[0].lastError);
  EXPECT_EQ(rows[0].createdAt, failed.createdAt);
  EXPECT_EQ(parseJson(rows[1].payloadJson).value()["points"], 20);
  EXPECT_EQ(rows[0].userId, "u1");

  // Kinds without a key are never replaced.
  NotePhotoUpload photo;
  photo.photoId = "p1";
  const auto first = f.enqueue(std::make_shared<PendingAddNotePhotoOperation>(photo));
  const auto second = f.enqueue(std::make_shared<PendingAddNotePhotoOperation>(photo));
  EXPECT_NE(first, second);
  EXPECT_EQ(idsOf(f.all()), (std::vector<std::int64_t>{edit, score, first, second}));
}

TEST(OutboxRepository, TheQueueIsOrderedByCreationTimeThenId) {
  OutboxFixture f;
  f.sql("INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
        "('removeGarden', '{\"gardenId\": 1}', 200, 'u1'), ('removeGarden', '{\"gardenId\": 2}', 100, 'u1'), "
        "('removeGarden', '{\"gardenId\": 3}', 100, 'u1')");
  EXPECT_EQ(idsOf(f.all()), (std::vector<std::int64_t>{2, 3, 1}));
}

TEST(OutboxRepository, AnUnreadableRowIsKeptReportedOnceAndSkipped) {
  OutboxFixture f;
  f.sql("INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
        "('editGardenPlant', '{not json', 1, 'u1'), ('createGardenV2', '{}', 2, 'u1'), "
        "('editGardenPlant', '{\"gardenPlantId\": \"42\"}', 3, 'u1')");
  const auto good = f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(42));  // none is replaced
  EXPECT_EQ(idsOf(f.all()), std::vector<std::int64_t>{good});
  EXPECT_EQ(idsOf(f.all()), std::vector<std::int64_t>{good});
  const auto errors = f.log.errors();
  ASSERT_EQ(errors.size(), 3u);  // each bad row once
  std::map<std::string, std::string> reported;
  for (const auto& e : errors) reported[e.message] = e.error.value_or("");
  EXPECT_EQ(reported["Outbox: queued row 1 cannot be read; it is kept and skipped"],
            "editGardenPlant: the payload is not a JSON object");
  EXPECT_EQ(reported["Outbox: queued row 2 cannot be read; it is kept and skipped"],
            "createGardenV2: Unknown pending op type: createGardenV2");
  EXPECT_EQ(reported["Outbox: queued row 3 cannot be read; it is kept and skipped"],
            "editGardenPlant: \"gardenPlantId\" should be integer but is text");
  EXPECT_EQ(f.rows().size(), 4u);  // nothing stored is lost
}

TEST(OutboxRepository, EachUserSeesCountsAndClearsOnlyTheirOwnQueuedWrites) {
  OutboxFixture f;
  std::vector<std::int64_t> counts;
  auto watch = f.outbox->watchPendingCount().listen([&](const std::int64_t& n) { counts.push_back(n); });
  const auto mine = f.enqueue(outboxScore(10));
  f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(1));
  f.time.flush();
  EXPECT_EQ(counts.back(), 2);

  f.user->set("u2");
  EXPECT_TRUE(f.all().empty());
  const auto theirs = f.enqueue(outboxScore(99));  // the same key, another user: a row of its own
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(idsOf(f.all()), std::vector<std::int64_t>{theirs});
  EXPECT_EQ(finish(f.outbox->clear()).value_or(-1), 1);

  f.user->set("");  // nobody: sees nothing; what is queued now belongs to nobody and is held
  EXPECT_TRUE(f.all().empty());
  const auto signedOut = f.enqueue(std::make_shared<PendingRemoveGardenOperation>(3));
  EXPECT_EQ(f.rows().back().userId, "");

  f.user->set("u1");
  const auto items = f.all();
  EXPECT_EQ(idsOf(items), (std::vector<std::int64_t>{mine, mine + 1})) << "a held write is replayed by nobody";
  EXPECT_EQ(parseJson(items[0].payloadJson).value()["points"], 10);
  const auto listed = finish(f.outbox->listQueued()).value();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2].id, signedOut);
  EXPECT_TRUE(listed[2].held);
  EXPECT_FALSE(listed[0].held);
}

// The sheet lists every row the count counts: a row that cannot be read too, so that it can be
// removed; other users' rows are in neither.
TEST(OutboxRepository, TheCountIsWhatTheSheetListsUnreadableRowsIncluded) {
  OutboxFixture f;
  f.sql("INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
        "('editGardenPlant', '{not json', 1, 'u1'), ('createGardenV2', '{}', 2, 'u1'), "
        "('removeGarden', '{\"gardenId\": 1}', 3, 'u1'), ('removeGarden', '{\"gardenId\": 2}', 4, 'u2'), "
        "('removeGarden', '{\"gardenId\": 3}', 5, '')");
  std::vector<std::int64_t> counts;
  auto watch = f.outbox->watchPendingCount().listen([&](const std::int64_t& n) { counts.push_back(n); });
  f.time.flush();
  auto listed = finish(f.outbox->listQueued()).value();
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.back(), static_cast<std::int64_t>(listed.size()));
  ASSERT_EQ(listed.size(), 4u);
  std::vector<std::pair<std::string, bool>> readable;
  for (const auto& item : listed) readable.emplace_back(item.opType, item.readable);
  EXPECT_EQ(readable, (std::vector<std::pair<std::string, bool>>{
                          {"editGardenPlant", false}, {"createGardenV2", false}, {"removeGarden", true}, {"removeGarden", true}}));
  EXPECT_EQ(idsOf(f.all()), std::vector<std::int64_t>{3}) << "a replay runs only what it can read";

  for (const auto& item : listed) {
    if (!item.readable) {
      ASSERT_TRUE(finish(f.outbox->remove(item.id)));
    }
  }
  f.time.flush();
  EXPECT_EQ(counts.back(), 2);
  EXPECT_EQ(finish(f.outbox->listQueued()).value().size(), 2u);
}

TEST(OutboxRepository, TheQueueSurvivesARestart) {
  QTemporaryDir dir;
  std::int64_t id = 0;
  {
    OutboxFixture f(std::filesystem::path(dir.path().toStdString()));
    id = f.enqueue(std::make_shared<PendingAddGardenPlantOperation>(GardenPlant{}));
    f.database->close();
  }
  OutboxFixture again(std::filesystem::path(dir.path().toStdString()));
  const auto items = again.all();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, id);
  EXPECT_EQ(items[0].operation->type(), "addGardenPlant");
  EXPECT_EQ(items[0].userId, "u1");
}

TEST(OutboxRepository, RowsQueuedBeforeKeysWereStoredGetTheirKeyAtTheUpgradeAndAreReplacedByIt) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  {
    // The queue as the version before kept it: no key column.
    auto opened = sqlite::Connection::open(db::LocalDriftDatabase::filePath(folder).string());
    ASSERT_TRUE(opened);
    sqlite::Connection& c = **opened;
    ASSERT_TRUE(c.executeScript(
        "CREATE TABLE pending_ops (id INTEGER PRIMARY KEY AUTOINCREMENT, op_type TEXT NOT NULL, payload_json TEXT NOT "
        "NULL, attempt_count INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, last_attempt_at INTEGER, "
        "last_error TEXT, user_id TEXT);"));
    ASSERT_TRUE(c.execute(
        "INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
        "('editGardenPlant', '{\"gardenPlantId\": 42}', 1, 'u1'), ('removeGarden', '{\"gardenId\": 7}', 2, 'u2'), "
        "('addGardenPlant', '{}', 3, 'u1'), ('editGardenPlant', '{not json', 4, 'u1'), "
        "('updateHighscore', '{\"points\": 5, \"gameType\": \"memory\", \"earnedAt\": \"2024-03-01T00:00:00.000Z\"}', 5, NULL)"));
    ASSERT_TRUE(c.setUserVersion(40));
  }
  OutboxFixture f(folder);
  auto rows = f.rows();
  ASSERT_EQ(rows.size(), 5u);
  std::vector<std::optional<std::string>> keys;
  for (const auto& row : rows) keys.push_back(row.opKey);
  EXPECT_EQ(keys, (std::vector<std::optional<std::string>>{"editGardenPlant:42", "removeGarden:7", std::nullopt,
                                                          std::nullopt, "updateHighscore:memory"}));

  EXPECT_EQ(f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(42)), rows[0].id);
  f.user->set("u2");
  EXPECT_EQ(f.enqueue(std::make_shared<PendingRemoveGardenOperation>(7)), rows[1].id);
  rows = f.rows();
  ASSERT_EQ(rows.size(), 5u);  // replaced in place, the unreadable row kept
  EXPECT_EQ(rows[3].payloadJson, "{not json");
  // A new row carries its key; a kind without one carries none.
  f.enqueue(std::make_shared<PendingEditGardenPlantOperation>(43));
  f.enqueue(std::make_shared<PendingAddGardenPlantOperation>(GardenPlant{}));
  rows = f.rows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[5].opKey, "editGardenPlant:43");
  EXPECT_EQ(rows[6].opKey, std::nullopt);
}

TEST(OutboxRepository, AWriterKilledWhileEnqueueingLeavesWholeRowsAndOneRowPerKey) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  { OutboxFixture f(folder); }  // the file with its schema
  const pid_t pid = fork();
  if (pid == 0) {
    // The child enqueues until it is killed; every call runs to its end at once (inline mode).
    db::LocalDriftDatabase::Options options;
    options.documentsDir = folder;
    options.inlineMode = true;
    auto database = std::make_shared<db::LocalDriftDatabase>(options);
    auto outbox = std::make_shared<OutboxRepository>(database, std::make_shared<outboxtest::SettableUser>("u1"));
    for (std::int64_t i = 0;; ++i) {
      (void)outbox->enqueue(std::make_shared<PendingEditGardenPlantOperation>(i % 50));
      (void)outbox->enqueue(std::make_shared<PendingUpdateHighscoreOperation>(i, std::to_string(i % 7), DateTime::utc(2024, 1, 1)));
    }
  }
  ASSERT_GT(pid, 0);
  usleep(300 * 1000);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  OutboxFixture f(folder);
  auto check = finish(f.database->connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.selectOne("PRAGMA integrity_check"); }));
  EXPECT_EQ((*check)->get<std::string>(std::size_t{0}).value(), "ok");
  const auto items = f.all();
  EXPECT_GT(items.size(), 0u);
  EXPECT_EQ(items.size(), f.rows().size()) << "every row reads back";
  std::set<std::string> keys;
  for (const auto& item : items) EXPECT_TRUE(keys.insert(*item.operation->key()).second) << *item.operation->key();
  EXPECT_LE(items.size(), 57u);
}

TEST(OutboxRepository, AReplayRemovesOrCountsOnlyThePayloadThatRan) {
  OutboxFixture f;
  const auto id = f.enqueue(outboxScore(10));
  const std::string ran = f.all().front().payloadJson;
  f.enqueue(outboxScore(20));  // queued while the first payload was replayed
  EXPECT_EQ(finish(f.outbox->removeIfUnchanged(id, ran)).value_or(true), false);
  ASSERT_TRUE(finish(f.outbox->markAttemptFailed(id, "late", ran)));
  ASSERT_EQ(f.rows().size(), 1u);
  EXPECT_EQ(f.rows()[0].attemptCount, 0);
  EXPECT_EQ(finish(f.outbox->removeIfUnchanged(id, f.rows()[0].payloadJson)).value_or(false), true);
  EXPECT_TRUE(f.rows().empty());
}

TEST(OutboxRepository, SigningOutKeepsTheRecordsThatAQueuedUpsertStillSends) {
  OutboxFixture f;
  f.database->setUserDataClearStep("client_records", OutboxRepository::clearClientRecordsNotQueued);
  f.sql("INSERT INTO client_records (entity, id, scope, json) VALUES ('course', 'c-1', 's', '{}'), "
        "('course', 'c-2', 's', '{}'), ('kids', 'k-1', 's', '{}')");
  f.enqueue(std::make_shared<PendingClientUpsertOperation>("course", "c-1"));
  f.enqueue(std::make_shared<PendingClientDeleteOperation>("kids", "k-1"));
  ASSERT_TRUE(finish(f.database->clearAllUserData("u1")));
  auto left = finish(f.database->connection().read(sqlite::noOwner, [](sqlite::Connection& c) {
    return c.select("SELECT entity || ':' || id FROM client_records ORDER BY id");
  }));
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ((*left)[0].get<std::string>(std::size_t{0}).value(), "course:c-1");
  EXPECT_EQ(f.rows().size(), 2u);
}

}  // namespace
}  // namespace grv

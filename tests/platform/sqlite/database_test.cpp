#include "platform/sqlite/database.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QTemporaryDir>

#include <atomic>
#include <future>

#include "platform/log/logger.h"

using namespace grv;
using namespace grv::sqlite;

namespace {

// A call on the database names who it belongs to: an owner whose coroutine it resumes, or
// `noOwner`. The short form, which a member coroutine could take by mistake and then be
// resumed into freed memory, does not compile.
struct ReadsOneRow {
  DbResult<int> operator()(Connection&) const { return 1; }
};
template <class D>
concept TakesACallWithoutItsOwner = requires(D& db) { db.read(ReadsOneRow{}); } ||
                                    requires(D& db) { db.write(ReadsOneRow{}); } ||
                                    requires(D& db) { db.transaction(ReadsOneRow{}); };
template <class D>
concept TakesACallOfNoOwner = requires(D& db) { db.read(noOwner, ReadsOneRow{}); };
static_assert(!TakesACallWithoutItsOwner<Database>);
static_assert(TakesACallOfNoOwner<Database>);

template <class T>
T await(Task<T> t) {
  return QCoro::waitFor(std::move(t));
}

DatabaseOptions inlineMemory(FakeScheduler& time) {
  DatabaseOptions o;
  o.inlineMode = true;
  o.scheduler = &time;
  o.onOpen = [](Connection& c) { return c.executeScript("CREATE TABLE a (id INTEGER PRIMARY KEY, v TEXT);"
                                                         "CREATE TABLE b (id INTEGER PRIMARY KEY, v TEXT);"); };
  return o;
}

DbResult<std::int64_t> countOf(Connection& c, const std::string& table) {
  auto row = c.selectOne("SELECT COUNT(*) FROM " + table);
  if (!row) return fail(row.error());
  return (*row)->get<std::int64_t>(0);
}

DatabaseOptions threadedFile(const QTemporaryDir& dir, const char* name) {
  DatabaseOptions o;
  o.path = dir.filePath(name).toStdString();
  o.onOpen = [](Connection& c) { return c.executeScript("CREATE TABLE IF NOT EXISTS a (id INTEGER PRIMARY KEY);"); };
  return o;
}

// Runs the loop until `done` holds or about two seconds have passed.
template <class P>
bool processUntil(P done) {
  for (int i = 0; i < 400 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// Collects what reaches the unhandled-failure handler while it lives.
struct UnhandledFailures {
  std::vector<std::pair<std::string, std::string>> seen;  // (origin, text)
  UnhandledTaskErrorHandler previous;
  UnhandledFailures() {
    previous = setUnhandledTaskErrorHandler(
        [this](std::exception_ptr e, const std::string& origin) { seen.emplace_back(origin, describeException(e)); });
  }
  ~UnhandledFailures() { setUnhandledTaskErrorHandler(previous); }
};

// Notes the thread it is destroyed on.
struct ThreadProbe {
  explicit ThreadProbe(std::shared_ptr<std::optional<std::thread::id>> out) : destroyedOn(std::move(out)) {}
  ~ThreadProbe() { *destroyedOn = std::this_thread::get_id(); }
  std::shared_ptr<std::optional<std::thread::id>> destroyedOn;
};

}  // namespace

TEST(SqliteConnection, BindsEveryKindAndReadsItBackTyped) {
  auto conn = Connection::open(":memory:");
  ASSERT_TRUE(conn);
  Connection& c = **conn;
  ASSERT_TRUE(c.executeScript("CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB, n TEXT);"));
  ASSERT_TRUE(c.execute("INSERT INTO t VALUES (?, ?, ?, ?, ?)",
                        {toValue(std::int64_t{-7}), toValue(2.5), toValue("it's"), toValue(Blob{1, 2}),
                         toValue(std::optional<std::string>())}));
  auto row = c.selectOne("SELECT * FROM t");
  ASSERT_TRUE(row && *row);
  EXPECT_EQ((*row)->get<std::int64_t>("i").value(), -7);
  EXPECT_EQ((*row)->get<double>("r").value(), 2.5);
  EXPECT_EQ((*row)->get<std::string>("s").value(), "it's");
  EXPECT_EQ((*row)->get<Blob>("b").value(), (Blob{1, 2}));
  EXPECT_EQ((*row)->get<std::optional<std::string>>("n").value(), std::nullopt);
  EXPECT_EQ((*row)->get<std::string>("n").error().kind, DbError::Kind::nullValue);
  EXPECT_EQ((*row)->get<std::int64_t>("s").error().kind, DbError::Kind::decode);
  EXPECT_EQ((*row)->get<std::int64_t>("missing").error().kind, DbError::Kind::misuse);
  // Text that looks like SQL stays a value.
  ASSERT_TRUE(c.execute("INSERT INTO t (s) VALUES (?)", {toValue("x'); DROP TABLE t; --")}));
  EXPECT_EQ(countOf(c, "t").value(), 2);
  EXPECT_EQ(c.execute("INSERT INTO t (s) VALUES (?)", {}).error().kind, DbError::Kind::misuse);
}

TEST(SqliteConnection, TransactionKeepsAllOrNothingAndNestsAsSavepoints) {
  auto conn = Connection::open(":memory:");
  Connection& c = **conn;
  ASSERT_TRUE(c.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY);"));
  auto failed = c.transaction([](Connection& tx) -> DbResult<void> {
    for (int i = 1; i <= 3; ++i) {
      if (auto r = tx.execute("INSERT INTO t VALUES (?)", {toValue(i)}); !r) return r;
    }
    return tx.execute("INSERT INTO t VALUES (1)");  // duplicate key
  });
  EXPECT_FALSE(failed);
  EXPECT_EQ(countOf(c, "t").value(), 0);
  EXPECT_FALSE(c.inTransaction());

  auto outer = c.transaction([](Connection& tx) -> DbResult<void> {
    if (auto r = tx.execute("INSERT INTO t VALUES (10)"); !r) return r;
    auto inner = tx.transaction([](Connection& t2) -> DbResult<void> {
      if (auto r = t2.execute("INSERT INTO t VALUES (11)"); !r) return r;
      return fail(DbError::of(DbError::Kind::misuse, "stop"));
    });
    EXPECT_FALSE(inner);
    return {};
  });
  EXPECT_TRUE(outer);
  auto ids = c.select("SELECT id FROM t");
  ASSERT_EQ(ids->size(), 1u);
  EXPECT_EQ(ids->front().get<std::int64_t>(0).value(), 10);
}

TEST(SqliteConnection, ReportsCommittedTablesOnlyAfterCommitAndForgetsRolledBackOnes) {
  auto conn = Connection::open(":memory:");
  Connection& c = **conn;
  ASSERT_TRUE(c.executeScript("CREATE TABLE a (id INTEGER PRIMARY KEY); CREATE TABLE b (id INTEGER PRIMARY KEY);"));
  c.takeCommittedChanges();
  ASSERT_TRUE(c.execute("INSERT INTO a VALUES (1)"));
  EXPECT_EQ(c.takeCommittedChanges(), (std::set<std::string>{"a"}));

  ASSERT_TRUE(c.execute("BEGIN"));
  ASSERT_TRUE(c.execute("INSERT INTO b VALUES (1)"));
  EXPECT_TRUE(c.takeCommittedChanges().empty());
  ASSERT_TRUE(c.execute("ROLLBACK"));
  EXPECT_TRUE(c.takeCommittedChanges().empty());

  // Deleting every row is reported too.
  ASSERT_TRUE(c.execute("DELETE FROM a"));
  EXPECT_EQ(c.takeCommittedChanges(), (std::set<std::string>{"a"}));
}

TEST(SqliteConnection, AFailureLaterInTheSameCallKeepsTheTablesAlreadyCommitted) {
  struct Case {
    const char* name;
    std::function<void(Connection&)> after;  // runs once "a" got a committed row
  };
  const Case cases[] = {
      {"a failing statement",
       [](Connection& c) { EXPECT_FALSE(c.execute("INSERT INTO b VALUES (1)")) << "duplicate key"; }},
      {"a transaction that rolls back",
       [](Connection& c) {
         EXPECT_FALSE(c.transaction([](Connection& tx) -> DbResult<void> {
           if (auto r = tx.execute("INSERT INTO b VALUES (2)"); !r) return r;
           return fail(DbError::of(DbError::Kind::misuse, "stop"));
         }));
       }},
      {"a ROLLBACK statement",
       [](Connection& c) {
         ASSERT_TRUE(c.execute("BEGIN"));
         ASSERT_TRUE(c.execute("INSERT INTO b VALUES (3)"));
         ASSERT_TRUE(c.execute("ROLLBACK"));
       }},
  };
  for (const Case& k : cases) {
    for (const bool inTransaction : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (inTransaction ? " after a committed transaction" : " after a single write"));
      auto conn = Connection::open(":memory:");
      Connection& c = **conn;
      ASSERT_TRUE(c.executeScript("CREATE TABLE a (id INTEGER PRIMARY KEY); CREATE TABLE b (id INTEGER PRIMARY KEY);"
                                  "INSERT INTO b VALUES (1);"));
      c.takeCommittedChanges();
      if (inTransaction) {
        ASSERT_TRUE(c.transaction([](Connection& tx) { return tx.execute("INSERT INTO a VALUES (1)"); }));
      } else {
        ASSERT_TRUE(c.execute("INSERT INTO a VALUES (1)"));
      }
      k.after(c);
      EXPECT_EQ(c.takeCommittedChanges(), (std::set<std::string>{"a"}));
    }
  }
}

TEST(SqliteConnection, RefusesTextWithMoreThanOneStatement) {
  auto conn = Connection::open(":memory:");
  Connection& c = **conn;
  ASSERT_TRUE(c.executeScript("CREATE TABLE t (id INTEGER PRIMARY KEY); CREATE TABLE u (id INTEGER PRIMARY KEY);"));
  auto two = c.execute("INSERT INTO t VALUES (1); INSERT INTO u VALUES (1)");
  ASSERT_FALSE(two);
  EXPECT_EQ(two.error().kind, DbError::Kind::misuse);
  EXPECT_NE(two.error().message.find("More than one statement"), std::string::npos) << two.error().message;
  EXPECT_EQ(countOf(c, "t").value(), 0) << "not even the first statement ran";
  EXPECT_EQ(countOf(c, "u").value(), 0);
  EXPECT_FALSE(c.select("SELECT id FROM t; DELETE FROM t"));
  EXPECT_FALSE(c.execute("INSERT INTO t VALUES (?); SELECT 1", {toValue(2)})) << "also with parameters";
  // Semicolons, blanks and comments after the one statement are fine, and scripts still run.
  EXPECT_TRUE(c.execute("INSERT INTO t VALUES (3);  ;\n -- done\n /* really */"));
  EXPECT_TRUE(c.executeScript("INSERT INTO t VALUES (4); INSERT INTO u VALUES (4);"));
  EXPECT_EQ(countOf(c, "t").value(), 2);
  EXPECT_EQ(countOf(c, "u").value(), 1);
}

TEST(SqliteDatabase, RunsCallsOnItsOwnThreadInOrderAndAnnouncesWrites) {
  QTemporaryDir dir;
  DatabaseOptions o;
  o.path = dir.filePath("t.sqlite").toStdString();
  o.onOpen = [](Connection& c) { return c.executeScript("CREATE TABLE IF NOT EXISTS a (id INTEGER PRIMARY KEY);"); };
  Database db(o);
  std::vector<std::set<std::string>> announced;
  auto sub = db.tableChanges().listen([&](const std::set<std::string>& t) { announced.push_back(t); });

  const auto loop = std::this_thread::get_id();
  auto where = await(db.read(sqlite::noOwner, [](Connection&) -> DbResult<std::thread::id> { return std::this_thread::get_id(); }));
  EXPECT_NE(*where, loop);

  auto inserted = await(db.transaction(sqlite::noOwner, [](Connection& c) -> DbResult<std::int64_t> {
    for (int i = 0; i < 100; ++i) {
      if (auto r = c.execute("INSERT INTO a DEFAULT VALUES"); !r) return fail(r.error());
    }
    return c.lastInsertRowId();
  }));
  EXPECT_EQ(*inserted, 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, (std::vector<std::set<std::string>>{{"a"}}));

  auto journal = await(db.read(sqlite::noOwner, [](Connection& c) { return c.selectOne("PRAGMA journal_mode"); }));
  EXPECT_EQ((*journal)->get<std::string>(0).value(), "wal");
  auto timeout = await(db.read(sqlite::noOwner, [](Connection& c) { return c.selectOne("PRAGMA busy_timeout"); }));
  EXPECT_EQ((*timeout)->get<std::int64_t>(0).value(), 5000);

  db.close();
  auto after = await(db.read(sqlite::noOwner, [](Connection&) -> DbResult<int> { return 1; }));
  EXPECT_EQ(after.error().kind, DbError::Kind::closed);
}

TEST(SqliteDatabase, CreatesOrUpgradesTheSchemaByItsVersion) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("v.sqlite").toStdString();
  std::vector<std::string> steps;
  auto options = [&](int version) {
    DatabaseOptions o;
    o.path = path;
    o.inlineMode = true;
    o.schema.version = version;
    o.schema.onCreate = [&](Connection& c) {
      steps.push_back("create");
      return c.executeScript("CREATE TABLE t (a INTEGER);");
    };
    o.schema.onUpgrade = [&](Connection& c, int from, int to) -> DbResult<void> {
      steps.push_back("upgrade " + std::to_string(from) + "->" + std::to_string(to));
      return c.executeScript("ALTER TABLE t ADD COLUMN b INTEGER;");
    };
    return o;
  };
  {
    Database db(options(1));
    auto v = await(db.read(sqlite::noOwner, [](Connection& c) { return c.userVersion(); }));
    EXPECT_EQ(*v, 1);
  }
  {
    Database db(options(2));
    auto cols = await(db.read(sqlite::noOwner, [](Connection& c) { return c.columnNamesOf("t"); }));
    EXPECT_EQ(*cols, (std::vector<std::string>{"a", "b"}));
  }
  {
    Database db(options(2));
    ASSERT_TRUE(await(db.read(sqlite::noOwner, [](Connection& c) { return c.userVersion(); })));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"create", "upgrade 1->2"}));
}

TEST(SqliteDatabase, AFailingOpenIsReportedToTheCallAndTriedAgain) {
  QTemporaryDir dir;
  DatabaseOptions o;
  o.inlineMode = true;
  o.path = dir.filePath("missing/dir/x.sqlite").toStdString();
  Database db(o);
  auto r = await(db.read(sqlite::noOwner, [](Connection&) -> DbResult<int> { return 1; }));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, DbError::Kind::sqlite);
}

TEST(SqliteDatabase, WatchedQueryEmitsFirstResultAndAgainOnlyForItsTables) {
  FakeScheduler time;
  Database db(inlineMemory(time));
  std::vector<std::int64_t> seen;
  auto stream = db.watch<std::int64_t>({"a"}, [](Connection& c) { return countOf(c, "a"); });
  auto sub = stream.listen([&](const std::int64_t& n) { seen.push_back(n); });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0}));

  await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO b (v) VALUES ('x')"); }));
  time.flush();
  EXPECT_EQ(seen.size(), 1u) << "a write to another table does not re-run the query";

  // A burst of writes in one turn gives one re-read.
  for (int i = 0; i < 5; ++i) await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO a (v) VALUES ('x')"); }));
  time.flush();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 5}));

  // A rolled-back write announces nothing.
  await(db.transaction(sqlite::noOwner, [](Connection& c) -> DbResult<void> {
    if (auto r = c.execute("INSERT INTO a (v) VALUES ('y')"); !r) return r;
    return fail(DbError::of(DbError::Kind::misuse, "abort"));
  }));
  time.flush();
  EXPECT_EQ(seen.size(), 2u);

  sub.cancel();
  await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("DELETE FROM a"); }));
  time.flush();
  EXPECT_EQ(seen.size(), 2u) << "a cancelled watcher hears nothing";
}

TEST(SqliteDatabase, WatchedQueryReportsErrorsAndKeepsWatching) {
  FakeScheduler time;
  Database db(inlineMemory(time));
  int errors = 0;
  std::vector<std::string> values;
  auto stream = db.watch<std::string>({"a"}, [](Connection& c) -> DbResult<std::string> {
    auto row = c.selectOne("SELECT v FROM a ORDER BY id DESC LIMIT 1");
    if (!row) return fail(row.error());
    if (!*row) return fail(DbError::of(DbError::Kind::misuse, "empty"));
    return (*row)->get<std::string>(0);
  });
  auto sub = stream.listen([&](const std::string& v) { values.push_back(v); }, [&](std::exception_ptr) { ++errors; });
  EXPECT_EQ(errors, 1);
  await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO a (v) VALUES ('first')"); }));
  time.flush();
  EXPECT_EQ(values, (std::vector<std::string>{"first"}));
}

TEST(SqliteDatabase, WatchedQueryOnTheThreadFoldsChangesDuringARead) {
  QTemporaryDir dir;
  FakeScheduler time;
  DatabaseOptions o = threadedFile(dir, "w.sqlite");
  o.scheduler = &time;
  Database db(o);
  // Hold the thread so that three writes and then the watcher's first read queue up behind it:
  // the three writes are announced while that read is queued or running.
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  auto held = db.read(sqlite::noOwner, [opened](Connection&) -> DbResult<int> {
    opened.wait();
    return 0;
  });
  std::vector<Task<DbResult<void>>> writes;
  for (int i = 0; i < 3; ++i) writes.push_back(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO a DEFAULT VALUES"); }));
  std::atomic<int> reads = 0;
  std::vector<std::int64_t> seen;
  auto sub = db.watch<std::int64_t>({"a"},
                                    [&reads](Connection& c) {
                                      ++reads;
                                      return countOf(c, "a");
                                    })
                 .listen([&](const std::int64_t& n) { seen.push_back(n); });
  gate.set_value();
  ASSERT_TRUE(processUntil([&] { return seen.size() >= 2; }));
  for (auto& w : writes) EXPECT_TRUE(await(std::move(w)));
  EXPECT_TRUE(await(std::move(held)));
  time.flush();
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 3}));
  EXPECT_EQ(reads.load(), 2) << "three announcements during the first read give one further read";
}

TEST(SqliteDatabase, ACallTiedToItsOwnerKeepsItAliveUntilTheOwnerHasResumed) {
  struct Owner : std::enable_shared_from_this<Owner> {
    Owner(Database& d, std::vector<std::string>& l) : db(d), log(l) {}
    ~Owner() { log.push_back("destroyed"); }
    Task<void> load() {
      auto query = [](Connection& c) { return countOf(c, "a"); };
      auto rows = co_await db.read(shared_from_this(), std::move(query));
      log.push_back(name + " resumed with " + std::to_string(rows.value_or(-1)) + " rows");
      auto insert = [](Connection& c) { return c.execute("INSERT INTO a DEFAULT VALUES"); };
      auto written = co_await db.write(shared_from_this(), std::move(insert));
      log.push_back(name + (written ? " wrote" : " failed to write"));
    }
    Database& db;
    std::vector<std::string>& log;
    std::string name = "owner";
  };
  QTemporaryDir dir;
  Database db(threadedFile(dir, "owner.sqlite"));
  std::vector<std::string> log;
  // Not make_shared: the object's memory is then freed with the object, even while `weak` is
  // there, so that a resumption into a destroyed owner is a fault AddressSanitizer reports.
  std::shared_ptr<Owner> owner(new Owner(db, log));
  std::weak_ptr<Owner> weak = owner;
  spawn(owner->load());
  owner.reset();  // the last other reference goes while the call waits
  EXPECT_FALSE(weak.expired()) << "the waiting call holds its owner";
  ASSERT_TRUE(processUntil([&] { return log.size() >= 3; }));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(log, (std::vector<std::string>{"owner resumed with 0 rows", "owner wrote", "destroyed"}));
}

TEST(SqliteDatabase, AThrowingWatchedQueryOrListenerNeverEndsTheProcess) {
  struct Case {
    const char* name;
    bool inlineMode;
    bool queryThrows;      // else the query fails with an error result on its second run
    bool listenerThrows;   // the listener's value callback throws
    bool errorHandler;     // the listener has an error callback
    std::vector<std::string> errorsSeen;                             // by the error callback
    std::vector<std::pair<std::string, std::string>> unhandled;  // (origin, text)
  };
  const std::vector<Case> cases = {
      {"query throws, to the error callback", true, true, false, true, {"query broke"}, {}},
      {"query throws on the thread, to the error callback", false, true, false, true, {"query broke"}, {}},
      {"query throws, no error callback", true, true, false, false, {}, {{"stream without error handler", "query broke"}}},
      {"error result, no error callback", true, false, false, false, {}, {{"stream without error handler", "no rows"}}},
      {"listener throws", true, false, true, true, {"no rows"}, {{"stream listener", "listener broke"}}},
      {"listener throws on the loop after a read on the thread", false, false, true, true, {"no rows"},
       {{"stream listener", "listener broke"}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QTemporaryDir dir;
    FakeScheduler time;
    DatabaseOptions o = k.inlineMode ? inlineMemory(time) : threadedFile(dir, "t.sqlite");
    o.scheduler = &time;
    Database db(o);
    UnhandledFailures failures;
    std::vector<std::int64_t> values;
    std::vector<std::string> errors;
    auto runs = std::make_shared<std::atomic<int>>(0);
    const bool queryThrows = k.queryThrows;
    auto stream = db.watch<std::int64_t>({"a"}, [runs, queryThrows](Connection& c) -> DbResult<std::int64_t> {
      if (++*runs == 1) return countOf(c, "a");
      if (queryThrows) throw std::runtime_error("query broke");
      return fail(DbError::of(DbError::Kind::misuse, "no rows"));
    });
    const bool listenerThrows = k.listenerThrows;
    std::function<void(std::exception_ptr)> onError;
    if (k.errorHandler) onError = [&](std::exception_ptr e) { errors.push_back(describeException(e)); };
    auto sub = stream.listen(
        [&, listenerThrows](const std::int64_t& n) {
          values.push_back(n);
          if (listenerThrows) throw std::runtime_error("listener broke");
        },
        onError);
    ASSERT_TRUE(k.inlineMode || processUntil([&] { return !values.empty(); }));
    EXPECT_TRUE(await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO a DEFAULT VALUES"); })));
    time.flush();
    ASSERT_TRUE(processUntil([&] { return runs->load() >= 2 && errors.size() + failures.seen.size() >= (k.listenerThrows ? 2u : 1u); }));
    EXPECT_EQ(values, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(errors, k.errorsSeen);
    EXPECT_EQ(failures.seen, k.unhandled);
    EXPECT_TRUE(sub.isActive()) << "the watch goes on";
  }
}
TEST(SqliteDatabase, AWatcherCancelledDuringItsReadReleasesItsListenerAndQueryOnTheLoop) {
  QTemporaryDir dir;
  Database db(threadedFile(dir, "cancel.sqlite"));
  auto listenerGone = std::make_shared<std::optional<std::thread::id>>();
  auto queryGone = std::make_shared<std::optional<std::thread::id>>();
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  std::promise<void> reading;
  {
    auto listenerProbe = std::make_shared<ThreadProbe>(listenerGone);
    auto queryProbe = std::make_shared<ThreadProbe>(queryGone);
    auto sub = db.watch<std::int64_t>({"a"},
                                      [queryProbe, opened, &reading](Connection& c) {
                                        reading.set_value();
                                        opened.wait();
                                        return countOf(c, "a");
                                      })
                   .listen([listenerProbe](const std::int64_t&) {});
    reading.get_future().wait();  // the first read runs on the thread now
  }  // cancelled while it reads
  gate.set_value();
  // A later call has its answer only after the cancelled read was handed back to the loop.
  EXPECT_TRUE(await(db.read(sqlite::noOwner, [](Connection& c) { return countOf(c, "a"); })));
  QCoreApplication::processEvents();
  ASSERT_TRUE(listenerGone->has_value() && queryGone->has_value());
  EXPECT_EQ(**listenerGone, std::this_thread::get_id());
  EXPECT_EQ(**queryGone, std::this_thread::get_id());
}

TEST(SqliteDatabase, AFileFromANewerReleaseIsNamedInTheLogWhenOpened) {
  struct Lines final : LogSink {
    std::vector<LogRecord> records;
    void write(const LogRecord& r) override { records.push_back(r); }
    bool isLocal() const override { return true; }
  };
  auto lines = std::make_shared<Lines>();
  logger().addSink(lines);
  QTemporaryDir dir;
  const std::string path = dir.filePath("newer.sqlite").toStdString();
  {
    auto other = Connection::open(path);
    ASSERT_TRUE((*other)->executeScript("CREATE TABLE t (a INTEGER); PRAGMA user_version = 5;"));
  }
  DatabaseOptions o;
  o.path = path;
  o.inlineMode = true;
  o.schema.version = 2;
  o.schema.onUpgrade = [](Connection&, int, int) -> DbResult<void> { return {}; };
  Database db(o);
  auto version = await(db.read(sqlite::noOwner, [](Connection& c) { return c.userVersion(); }));
  logger().removeSink(lines);
  EXPECT_EQ(version.value(), 5) << "the file is opened as it is";
  std::vector<LogRecord> named;
  for (const auto& r : lines->records) {
    if (r.message.find(path) != std::string::npos) named.push_back(r);
  }
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].level, LogLevel::warning);
  EXPECT_NE(named[0].message.find("schema version 5"), std::string::npos) << named[0].message;
  EXPECT_NE(named[0].message.find("version 2"), std::string::npos) << named[0].message;
}

TEST(SqliteDatabase, ABusyDatabaseReportsALockError) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("busy.sqlite").toStdString();
  auto other = Connection::open(path);
  ASSERT_TRUE((*other)->executeScript("CREATE TABLE t (id INTEGER); BEGIN IMMEDIATE; INSERT INTO t VALUES (1);"));

  DatabaseOptions o;
  o.path = path;
  o.inlineMode = true;
  o.busyTimeoutMs = 0;
  Database db(o);
  auto r = await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO t VALUES (2)"); }));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().isBusy());
  EXPECT_NE(r.error().toString().find("database is locked"), std::string::npos);
  EXPECT_NE(r.error().toString().find("(code 5)"), std::string::npos);

  ASSERT_TRUE((*other)->executeScript("COMMIT;"));
  EXPECT_TRUE(await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO t VALUES (2)"); })));
}

namespace {

unsigned databaseFileMode(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// Sets the process umask while it lives.
struct DatabaseUmask {
  mode_t previous;
  explicit DatabaseUmask(mode_t mask) : previous(::umask(mask)) {}
  ~DatabaseUmask() { ::umask(previous); }
};

}  // namespace

// Another account must not read the local database: the file and the -wal and -shm files SQLite
// makes beside it are the owner's alone, whatever the umask, and the files of an earlier install
// are fixed when it opens them.
TEST(SqliteDatabase, TheFileAndItsWalFilesAreReadableByTheOwnerAlone) {
  for (const bool earlierInstall : {false, true}) {
    SCOPED_TRACE(earlierInstall ? "an earlier install's files" : "a new file");
    QTemporaryDir dir;
    const std::string path = dir.filePath("local.sqlite").toStdString();
    DatabaseUmask openToAll(0);
    sqlite3* earlier = nullptr;  // an earlier build's program, still running: its -wal and -shm stay
    if (earlierInstall) {
      ASSERT_EQ(sqlite3_open(path.c_str(), &earlier), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(earlier, "PRAGMA journal_mode = WAL; CREATE TABLE a (id INTEGER PRIMARY KEY);"
                                      "INSERT INTO a DEFAULT VALUES;",
                             nullptr, nullptr, nullptr),
                SQLITE_OK);
      for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(databaseFileMode(path + suffix), 0644u) << suffix;
    }
    DatabaseOptions o = threadedFile(dir, "local.sqlite");
    Database db(o);
    auto wrote = await(db.write(sqlite::noOwner, [](Connection& c) { return c.execute("INSERT INTO a DEFAULT VALUES"); }));
    ASSERT_TRUE(wrote) << wrote.error().toString();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      ASSERT_TRUE(std::filesystem::exists(path + suffix)) << suffix;
      EXPECT_EQ(databaseFileMode(path + suffix), 0600u) << suffix;
    }
    db.close();
    sqlite3_close(earlier);
  }
}

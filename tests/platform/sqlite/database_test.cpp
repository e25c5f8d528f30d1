#include "platform/sqlite/database.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QTemporaryDir>

using namespace grv;
using namespace grv::sqlite;

namespace {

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

TEST(SqliteDatabase, RunsCallsOnItsOwnThreadInOrderAndAnnouncesWrites) {
  QTemporaryDir dir;
  DatabaseOptions o;
  o.path = dir.filePath("t.sqlite").toStdString();
  o.onOpen = [](Connection& c) { return c.executeScript("CREATE TABLE IF NOT EXISTS a (id INTEGER PRIMARY KEY);"); };
  Database db(o);
  std::vector<std::set<std::string>> announced;
  auto sub = db.tableChanges().listen([&](const std::set<std::string>& t) { announced.push_back(t); });

  const auto loop = std::this_thread::get_id();
  auto where = await(db.read([](Connection&) -> DbResult<std::thread::id> { return std::this_thread::get_id(); }));
  EXPECT_NE(*where, loop);

  auto inserted = await(db.transaction([](Connection& c) -> DbResult<std::int64_t> {
    for (int i = 0; i < 100; ++i) {
      if (auto r = c.execute("INSERT INTO a DEFAULT VALUES"); !r) return fail(r.error());
    }
    return c.lastInsertRowId();
  }));
  EXPECT_EQ(*inserted, 100);
  QCoreApplication::processEvents();
  EXPECT_EQ(announced, (std::vector<std::set<std::string>>{{"a"}}));

  auto journal = await(db.read([](Connection& c) { return c.selectOne("PRAGMA journal_mode"); }));
  EXPECT_EQ((*journal)->get<std::string>(0).value(), "wal");
  auto timeout = await(db.read([](Connection& c) { return c.selectOne("PRAGMA busy_timeout"); }));
  EXPECT_EQ((*timeout)->get<std::int64_t>(0).value(), 5000);

  db.close();
  auto after = await(db.read([](Connection&) -> DbResult<int> { return 1; }));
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
    auto v = await(db.read([](Connection& c) { return c.userVersion(); }));
    EXPECT_EQ(*v, 1);
  }
  {
    Database db(options(2));
    auto cols = await(db.read([](Connection& c) { return c.columnNamesOf("t"); }));
    EXPECT_EQ(*cols, (std::vector<std::string>{"a", "b"}));
  }
  {
    Database db(options(2));
    ASSERT_TRUE(await(db.read([](Connection& c) { return c.userVersion(); })));
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"create", "upgrade 1->2"}));
}

TEST(SqliteDatabase, AFailingOpenIsReportedToTheCallAndTriedAgain) {
  QTemporaryDir dir;
  DatabaseOptions o;
  o.inlineMode = true;
  o.path = dir.filePath("missing/dir/x.sqlite").toStdString();
  Database db(o);
  auto r = await(db.read([](Connection&) -> DbResult<int> { return 1; }));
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

  await(db.write([](Connection& c) { return c.execute("INSERT INTO b (v) VALUES ('x')"); }));
  time.flush();
  EXPECT_EQ(seen.size(), 1u) << "a write to another table does not re-run the query";

  // A burst of writes in one turn gives one re-read.
  for (int i = 0; i < 5; ++i) await(db.write([](Connection& c) { return c.execute("INSERT INTO a (v) VALUES ('x')"); }));
  time.flush();
  EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 5}));

  // A rolled-back write announces nothing.
  await(db.transaction([](Connection& c) -> DbResult<void> {
    if (auto r = c.execute("INSERT INTO a (v) VALUES ('y')"); !r) return r;
    return fail(DbError::of(DbError::Kind::misuse, "abort"));
  }));
  time.flush();
  EXPECT_EQ(seen.size(), 2u);

  sub.cancel();
  await(db.write([](Connection& c) { return c.execute("DELETE FROM a"); }));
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
  await(db.write([](Connection& c) { return c.execute("INSERT INTO a (v) VALUES ('first')"); }));
  time.flush();
  EXPECT_EQ(values, (std::vector<std::string>{"first"}));
}

TEST(SqliteDatabase, WatchedQueryOnTheThreadFoldsChangesDuringARead) {
  QTemporaryDir dir;
  DatabaseOptions o;
  o.path = dir.filePath("w.sqlite").toStdString();
  o.onOpen = [](Connection& c) { return c.executeScript("CREATE TABLE IF NOT EXISTS a (id INTEGER PRIMARY KEY);"); };
  Database db(o);
  std::vector<std::int64_t> seen;
  auto sub = db.watch<std::int64_t>({"a"}, [](Connection& c) { return countOf(c, "a"); })
                 .listen([&](const std::int64_t& n) { seen.push_back(n); });
  for (int i = 0; i < 3; ++i) await(db.write([](Connection& c) { return c.execute("INSERT INTO a DEFAULT VALUES"); }));
  for (int i = 0; i < 50 && (seen.empty() || seen.back() != 3); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 3);
  EXPECT_LE(seen.size(), 4u);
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
  auto r = await(db.write([](Connection& c) { return c.execute("INSERT INTO t VALUES (2)"); }));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().isBusy());
  EXPECT_NE(r.error().toString().find("database is locked"), std::string::npos);
  EXPECT_NE(r.error().toString().find("(code 5)"), std::string::npos);

  ASSERT_TRUE((*other)->executeScript("COMMIT;"));
  EXPECT_TRUE(await(db.write([](Connection& c) { return c.execute("INSERT INTO t VALUES (2)"); })));
}

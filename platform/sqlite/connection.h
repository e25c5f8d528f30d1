#pragma once
// A thin layer over one SQLite connection: prepared statements with bound parameters only,
// result rows, transactions (savepoints when nested) and the bookkeeping of which tables a
// committed write touched.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/result/result.h"
#include "platform/sqlite/row.h"
#include "platform/sqlite/value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace grv::sqlite {

template <class T>
using DbResult = Result<T, DbError>;

class Connection;

// A prepared statement. Bind values, then step through the rows or run it to the end.
// Reusable: run() and rows() reset it and clear the bindings first.
class Statement {
 public:
  Statement(Statement&& o) noexcept;
  Statement& operator=(Statement&& o) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  int parameterCount() const;
  DbResult<void> bind(const std::vector<Value>& params);
  // Runs the statement to its end with these parameters (rows are discarded).
  DbResult<void> run(const std::vector<Value>& params = {});
  // Runs it and collects every row.
  DbResult<std::vector<Row>> rows(const std::vector<Value>& params = {});
  // Runs it and passes each row to `each` (stops at the first error it returns).
  DbResult<void> forEach(const std::vector<Value>& params, const std::function<DbResult<void>(const Row&)>& each);

 private:
  friend class Connection;
  Statement(Connection* c, sqlite3_stmt* s, bool cached) : conn_(c), stmt_(s), cached_(cached) {}
  void release();
  std::shared_ptr<const ColumnNames> columnNames();
  Connection* conn_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  bool cached_ = false;
  std::shared_ptr<const ColumnNames> names_;
};

struct OpenOptions {
  int busyTimeoutMs = 5000;
  bool writeAheadLog = true;
};

class Connection {
 public:
  // Opens (and creates) the file; ":memory:" gives a private in-memory database. Switches the
  // journal to write-ahead logging and sets the busy time-out.
  static DbResult<std::unique_ptr<Connection>> open(const std::string& path, OpenOptions options = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Prepares one statement. Statements prepared through the cache are kept and reused. Text
  // that holds a second statement after the first is refused (misuse error) rather than
  // running only the first: scripts go through executeScript.
  DbResult<Statement> prepare(std::string_view sql, bool cache = true);
  // One statement with bound parameters, no rows.
  DbResult<void> execute(std::string_view sql, const std::vector<Value>& params = {});
  // Several statements separated by semicolons, without parameters (schema text).
  DbResult<void> executeScript(std::string_view sql);
  DbResult<std::vector<Row>> select(std::string_view sql, const std::vector<Value>& params = {});
  DbResult<std::optional<Row>> selectOne(std::string_view sql, const std::vector<Value>& params = {});
  // Rows mapped one by one; the first mapping error ends the select with that error.
  template <class F, class R = std::invoke_result_t<F, const Row&>>
  DbResult<std::vector<typename R::value_type>> selectMapped(std::string_view sql, const std::vector<Value>& params,
                                                             F map) {
    using T = typename R::value_type;
    auto stmt = prepare(sql);
    if (!stmt) return fail(stmt.error());
    std::vector<T> out;
    auto done = stmt->forEach(params, [&](const Row& row) -> DbResult<void> {
      auto v = map(row);
      if (!v) return fail(v.error());
      out.push_back(std::move(*v));
      return {};
    });
    if (!done) return fail(done.error());
    return out;
  }

  // Runs fn inside a transaction (a savepoint when one is already open). An error result or
  // an exception rolls back everything fn did; the error is returned (the exception rethrown).
  template <class F, class R = std::invoke_result_t<F, Connection&>>
  R transaction(F fn) {
    auto begun = begin();
    if (!begun) return fail(begun.error());
    const bool outer = *begun;
    try {
      R r = fn(*this);
      if (!r) {
        rollback(outer);
        return r;
      }
      auto committed = commit(outer);
      if (!committed) {
        rollback(outer);
        return fail(committed.error());
      }
      return r;
    } catch (...) {
      rollback(outer);
      throw;
    }
  }

  std::int64_t lastInsertRowId() const;
  int changes() const;
  bool inTransaction() const;
  DbResult<int> userVersion();
  DbResult<void> setUserVersion(int version);
  // Names of the tables of the schema (user tables only) and of its indexes.
  DbResult<std::vector<std::string>> tableNames();
  DbResult<std::vector<std::string>> indexNames();
  DbResult<std::vector<std::string>> columnNamesOf(const std::string& table);

  // Tables written since the last call whose changes are committed (empty inside an open
  // transaction: its writes are reported once it commits). A rollback forgets only the tables
  // of the transaction it ends; tables of writes committed before it stay listed.
  std::set<std::string> takeCommittedChanges();
  sqlite3* handle() const { return db_; }
  DbError lastError(int code) const;

 private:
  friend class Statement;
  explicit Connection(sqlite3* db);
  DbResult<bool> begin();  // true when this began the outer transaction
  DbResult<void> commit(bool outer);
  void rollback(bool outer);
  void returnToCache(sqlite3_stmt* stmt);

  sqlite3* db_ = nullptr;
  int savepointDepth_ = 0;
  std::set<std::string> uncommittedChanges_;  // written by the open transaction
  std::set<std::string> committedChanges_;    // committed, not taken yet
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
  std::unordered_map<sqlite3_stmt*, std::string> inUse_;

  static void onUpdate(void* self, int op, const char* dbName, const char* table, long long rowid);
  static int onCommit(void* self);
  static void onRollback(void* self);
  static int onAuthorize(void* self, int action, const char* a, const char* b, const char* c, const char* d);
};

}  // namespace grv::sqlite

#include "platform/sqlite/connection.h"

#include <sqlite3.h>

#include <cstring>

namespace grv::sqlite {

std::string describe(const Value& v) {
  struct V {
    std::string operator()(const Null&) const { return "NULL"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return std::to_string(d); }
    std::string operator()(const std::string& s) const { return "'" + s + "'"; }
    std::string operator()(const Blob& b) const { return "<blob of " + std::to_string(b.size()) + " bytes>"; }
  };
  return std::visit(V{}, v);
}

std::string DbError::toString() const {
  if (kind == Kind::sqlite) return message + " (code " + std::to_string(code) + ")";
  return message;
}

bool DbError::isBusy() const {
  const int primary = code & 0xff;
  return kind == Kind::sqlite && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

// ---- ColumnNames / Row ----

ColumnNames::ColumnNames(std::vector<std::string> names) : names_(std::move(names)) {
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) index_.try_emplace(names_[i], i);
}

int ColumnNames::indexOf(std::string_view name) const {
  auto it = index_.find(name);
  return it == index_.end() ? -1 : it->second;
}

Row Row::of(std::vector<std::pair<std::string, Value>> entries) {
  std::vector<std::string> names;
  std::vector<Value> values;
  for (auto& [n, v] : entries) {
    names.push_back(std::move(n));
    values.push_back(std::move(v));
  }
  return Row(std::make_shared<const ColumnNames>(std::move(names)), std::move(values));
}

const std::vector<std::string>& Row::columnNames() const {
  static const std::vector<std::string> none;
  return names_ ? names_->names() : none;
}

const Value* Row::find(std::string_view name) const {
  if (!names_) return nullptr;
  int i = names_->indexOf(name);
  return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)];
}

// ---- Statement ----

Statement::Statement(Statement&& o) noexcept
    : conn_(o.conn_), stmt_(std::exchange(o.stmt_, nullptr)), cached_(o.cached_), names_(std::move(o.names_)) {}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    release();
    conn_ = o.conn_;
    stmt_ = std::exchange(o.stmt_, nullptr);
    cached_ = o.cached_;
    names_ = std::move(o.names_);
  }
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  if (!stmt_) return;
  if (cached_) {
    conn_->returnToCache(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

DbResult<void> Statement::bind(const std::vector<Value>& params) {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  if (static_cast<int>(params.size()) != parameterCount()) {
    return fail(DbError::of(DbError::Kind::misuse, "Statement takes " + std::to_string(parameterCount()) +
                                                       " parameters, " + std::to_string(params.size()) + " given"));
  }
  for (int i = 0; i < static_cast<int>(params.size()); ++i) {
    const Value& v = params[static_cast<std::size_t>(i)];
    int rc = SQLITE_OK;
    if (std::holds_alternative<Null>(v)) {
      rc = sqlite3_bind_null(stmt_, i + 1);
    } else if (auto* n = std::get_if<std::int64_t>(&v)) {
      rc = sqlite3_bind_int64(stmt_, i + 1, *n);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(stmt_, i + 1, *d);
    } else if (auto* s = std::get_if<std::string>(&v)) {
      rc = sqlite3_bind_text64(stmt_, i + 1, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (auto* b = std::get_if<Blob>(&v)) {
      rc = sqlite3_bind_blob64(stmt_, i + 1, b->data(), b->size(), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return fail(conn_->lastError(rc));
  }
  return {};
}

std::shared_ptr<const ColumnNames> Statement::columnNames() {
  if (!names_) {
    std::vector<std::string> names;
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) names.emplace_back(sqlite3_column_name(stmt_, i));
    names_ = std::make_shared<const ColumnNames>(std::move(names));
  }
  return names_;
}

DbResult<void> Statement::forEach(const std::vector<Value>& params,
                                  const std::function<DbResult<void>(const Row&)>& each) {
  if (auto b = bind(params); !b) return b;
  for (;;) {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      auto err = conn_->lastError(rc);
      sqlite3_reset(stmt_);
      return fail(err);
    }
    if (!each) continue;
    auto names = columnNames();
    std::vector<Value> values;
    values.reserve(names->size());
    for (int i = 0; i < static_cast<int>(names->size()); ++i) {
      switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
          values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, i)));
          break;
        case SQLITE_FLOAT:
          values.emplace_back(sqlite3_column_double(stmt_, i));
          break;
        case SQLITE_TEXT: {
          auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
          values.emplace_back(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))));
          break;
        }
        case SQLITE_BLOB: {
          auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
          values.emplace_back(Blob(p, p + sqlite3_column_bytes(stmt_, i)));
          break;
        }
        default:
          values.emplace_back(Null{});
      }
    }
    auto r = each(Row(names, std::move(values)));
    if (!r) {
      sqlite3_reset(stmt_);
      return r;
    }
  }
  sqlite3_reset(stmt_);
  return {};
}

DbResult<void> Statement::run(const std::vector<Value>& params) { return forEach(params, nullptr); }

DbResult<std::vector<Row>> Statement::rows(const std::vector<Value>& params) {
  std::vector<Row> out;
  auto r = forEach(params, [&](const Row& row) -> DbResult<void> {
    out.push_back(row);
    return {};
  });
  if (!r) return fail(r.error());
  return out;
}

// ---- Connection ----

Connection::Connection(sqlite3* db) : db_(db) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_update_hook(db_, &Connection::onUpdate, this);
  sqlite3_commit_hook(db_, &Connection::onCommit, this);
  sqlite3_rollback_hook(db_, &Connection::onRollback, this);
  sqlite3_set_authorizer(db_, &Connection::onAuthorize, this);
}

Connection::~Connection() {
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  for (auto& [stmt, sql] : inUse_) sqlite3_finalize(stmt);
  // An open transaction is rolled back by closing.
  sqlite3_close_v2(db_);
}

DbResult<std::unique_ptr<Connection>> Connection::open(const std::string& path, OpenOptions options) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db) sqlite3_close_v2(db);
    return fail(DbError::engine(rc, "Cannot open " + path + ": " + msg));
  }
  std::unique_ptr<Connection> c(new Connection(db));
  if (options.writeAheadLog) {
    if (auto r = c->executeScript("PRAGMA journal_mode = WAL;"); !r) return fail(r.error());
  }
  const std::string timeout = "PRAGMA busy_timeout = " + std::to_string(options.busyTimeoutMs) + ";";
  if (auto r = c->executeScript(timeout); !r) return fail(r.error());
  return c;
}

DbError Connection::lastError(int code) const {
  const int ext = sqlite3_extended_errcode(db_);
  const int used = (ext & 0xff) == (code & 0xff) ? ext : code;
  const char* msg = sqlite3_errmsg(db_);
  return DbError::engine(used, msg && *msg ? msg : sqlite3_errstr(used));
}

DbResult<Statement> Connection::prepare(std::string_view sql, bool cache) {
  if (cache) {
    auto it = cache_.find(std::string(sql));
    if (it != cache_.end()) {
      sqlite3_stmt* s = it->second;
      inUse_.emplace(s, std::move(it->first));
      cache_.erase(it);
      return Statement(this, s, true);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    cache ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, &tail);
  if (rc != SQLITE_OK) return fail(lastError(rc));
  if (!stmt) return fail(DbError::of(DbError::Kind::misuse, "Empty statement"));
  // What follows the first statement may only be blanks, comments and semicolons: preparing it
  // gives no statement then.
  const char* end = sql.data() + sql.size();
  if (tail && tail < end) {
    sqlite3_stmt* next = nullptr;
    const int nextRc = sqlite3_prepare_v3(db_, tail, static_cast<int>(end - tail), 0, &next, nullptr);
    const bool more = nextRc != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (more) {
      sqlite3_finalize(stmt);
      return fail(DbError::of(DbError::Kind::misuse,
                              "More than one statement in: " + std::string(sql) + " (use executeScript for scripts)"));
    }
  }
  if (cache) inUse_.emplace(stmt, std::string(sql));
  return Statement(this, stmt, cache);
}

void Connection::returnToCache(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  auto it = inUse_.find(stmt);
  if (it == inUse_.end()) {
    sqlite3_finalize(stmt);
    return;
  }
  std::string sql = std::move(it->second);
  inUse_.erase(it);
  if (cache_.size() >= 128 || cache_.contains(sql)) {
    sqlite3_finalize(stmt);
    return;
  }
  cache_.emplace(std::move(sql), stmt);
}

DbResult<void> Connection::execute(std::string_view sql, const std::vector<Value>& params) {
  auto stmt = prepare(sql);
  if (!stmt) return fail(stmt.error());
  return stmt->run(params);
}

DbResult<void> Connection::executeScript(std::string_view sql) {
  std::string text(sql);
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    const int ext = sqlite3_extended_errcode(db_);
    return fail(DbError::engine((ext & 0xff) == (rc & 0xff) ? ext : rc, msg));
  }
  return {};
}

DbResult<std::vector<Row>> Connection::select(std::string_view sql, const std::vector<Value>& params) {
  auto stmt = prepare(sql);
  if (!stmt) return fail(stmt.error());
  return stmt->rows(params);
}

DbResult<std::optional<Row>> Connection::selectOne(std::string_view sql, const std::vector<Value>& params) {
  auto rows = select(sql, params);
  if (!rows) return fail(rows.error());
  if (rows->empty()) return std::optional<Row>();
  return std::optional<Row>(std::move(rows->front()));
}

std::int64_t Connection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
int Connection::changes() const { return sqlite3_changes(db_); }
bool Connection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

DbResult<int> Connection::userVersion() {
  auto row = selectOne("PRAGMA user_version");
  if (!row) return fail(row.error());
  if (!*row) return 0;
  auto v = (*row)->get<std::int64_t>(0);
  if (!v) return fail(v.error());
  return static_cast<int>(*v);
}

DbResult<void> Connection::setUserVersion(int version) {
  // PRAGMA takes no bound parameters; the value is a number formatted here.
  return executeScript("PRAGMA user_version = " + std::to_string(version) + ";");
}

namespace {
DbResult<std::vector<std::string>> names(Connection& c, const char* sql, const std::vector<Value>& params = {}) {
  auto rows = c.select(sql, params);
  if (!rows) return fail(rows.error());
  std::vector<std::string> out;
  for (auto& r : *rows) {
    auto n = r.get<std::string>(0);
    if (!n) return fail(n.error());
    out.push_back(*n);
  }
  return out;
}
}  // namespace

DbResult<std::vector<std::string>> Connection::tableNames() {
  return names(*this,
               "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

DbResult<std::vector<std::string>> Connection::indexNames() {
  return names(*this,
               "SELECT name FROM sqlite_schema WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
}

DbResult<std::vector<std::string>> Connection::columnNamesOf(const std::string& table) {
  return names(*this, "SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
}

DbResult<bool> Connection::begin() {
  if (!inTransaction()) {
    // Take the write lock at once so that a busy database is reported before any work.
    if (auto r = execute("BEGIN IMMEDIATE"); !r) return fail(r.error());
    savepointDepth_ = 0;
    return true;
  }
  ++savepointDepth_;
  if (auto r = executeScript("SAVEPOINT sp" + std::to_string(savepointDepth_) + ";"); !r) {
    --savepointDepth_;
    return fail(r.error());
  }
  return false;
}

DbResult<void> Connection::commit(bool outer) {
  if (outer) return execute("COMMIT");
  auto r = executeScript("RELEASE sp" + std::to_string(savepointDepth_) + ";");
  if (r) --savepointDepth_;
  return r;
}

void Connection::rollback(bool outer) {
  if (outer) {
    // The rollback hook forgets the tables of this transaction only.
    if (inTransaction()) executeScript("ROLLBACK;");
    return;
  }
  const std::string sp = "sp" + std::to_string(savepointDepth_);
  executeScript("ROLLBACK TO " + sp + "; RELEASE " + sp + ";");
  --savepointDepth_;
  // Tables the savepoint wrote may also have been written before it; keep them listed. A
  // spurious notice only makes a watcher read again.
}

std::set<std::string> Connection::takeCommittedChanges() {
  if (inTransaction()) return {};
  return std::exchange(committedChanges_, {});
}

void Connection::onUpdate(void* self, int, const char*, const char* table, long long) {
  static_cast<Connection*>(self)->uncommittedChanges_.insert(table);
}

int Connection::onCommit(void* self) {
  // Called for every commit, also of the implicit transaction of a single statement. Should the
  // commit itself then fail, the notice is spurious, which only makes a watcher read again.
  auto* c = static_cast<Connection*>(self);
  c->committedChanges_.merge(c->uncommittedChanges_);
  c->uncommittedChanges_.clear();
  return 0;  // go on with the commit
}

void Connection::onRollback(void* self) { static_cast<Connection*>(self)->uncommittedChanges_.clear(); }

int Connection::onAuthorize(void*, int action, const char*, const char*, const char*, const char*) {
  // Deleting every row of a table takes a shortcut that skips the change hook; answering
  // "ignore" for deletes turns the shortcut off, and the rows are still deleted.
  return action == SQLITE_DELETE ? SQLITE_IGNORE : SQLITE_OK;
}

}  // namespace grv::sqlite

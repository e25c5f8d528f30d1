#include "platform/backend/embedded_backend.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <variant>

#include "platform/log/logger.h"
#include "platform/prefs/owner_only.h"

namespace grv {

// ---- table declarations ----

TableDef& TableDef::key(std::string column, ColumnType type, ColumnDef::Default d) {
  primaryKey = column;
  columns.push_back(ColumnDef{std::move(column), type, d, nullptr, false, "", "id"});
  return *this;
}
TableDef& TableDef::col(std::string column, ColumnType type, ColumnDef::Default d, Json value) {
  columns.push_back(ColumnDef{std::move(column), type, d, std::move(value), false, "", "id"});
  return *this;
}
TableDef& TableDef::ref(std::string column, ColumnType type, std::string table, std::string refColumn) {
  columns.push_back(ColumnDef{std::move(column), type, ColumnDef::Default::none, nullptr, false, std::move(table),
                              std::move(refColumn)});
  return *this;
}
TableDef& TableDef::required() {
  if (!columns.empty()) columns.back().notNull = true;
  return *this;
}
TableDef& TableDef::owner(std::string column) {
  ownerColumn = column;
  columns.push_back(ColumnDef{std::move(column), ColumnType::uuid, ColumnDef::Default::currentUser, nullptr, false, "", "id"});
  return *this;
}
TableDef& TableDef::ownedBy(std::string column) {
  for (auto& c : columns)
    if (c.name == column) c.defaultKind = ColumnDef::Default::currentUser;
  ownerColumn = std::move(column);
  return *this;
}
const ColumnDef* TableDef::column(std::string_view c) const {
  for (const auto& col : columns)
    if (col.name == c) return &col;
  return nullptr;
}

namespace {

using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

BackendException err(int status, std::string code, std::string message, std::optional<std::string> details = std::nullopt,
                     std::optional<std::string> hint = std::nullopt) {
  return BackendException::service(status, std::move(code), std::move(message), std::move(details), std::move(hint));
}

std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

BackendException sqlFailure(sqlite3* db, int rc) {
  const int ext = sqlite3_extended_errcode(db);
  const std::string msg = sqlite3_errmsg(db);
  if (rc == SQLITE_INTERRUPT || ext == SQLITE_INTERRUPT)
    return err(500, "57014", "canceling statement due to statement timeout");
  switch (ext) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return err(409, "23505", "duplicate key value violates unique constraint", msg);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return err(409, "23503", "insert or update on table violates foreign key constraint", msg);
    case SQLITE_CONSTRAINT_NOTNULL: {
      const auto dot = msg.rfind('.');
      const std::string column = dot == std::string::npos ? msg : msg.substr(dot + 1);
      return err(400, "23502", "null value in column \"" + column + "\" violates not-null constraint", msg);
    }
    case SQLITE_CONSTRAINT_CHECK:
      return err(400, "23514", "new row violates check constraint", msg);
    default:
      break;
  }
  if (msg.find("ON CONFLICT clause does not match") != std::string::npos)
    return err(400, "42P10", "there is no unique or exclusion constraint matching the ON CONFLICT target");
  return err(500, "XX000", "database error: " + msg + " (" + std::to_string(rc) + ")");
}

class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s_, nullptr);
    if (rc != SQLITE_OK) throw sqlFailure(db, rc);
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  void bindAll(const std::vector<SqlValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i + 1), values[i]);
  }
  void bind(int i, const SqlValue& v) {
    if (std::holds_alternative<std::monostate>(v)) sqlite3_bind_null(s_, i);
    else if (auto n = std::get_if<std::int64_t>(&v)) sqlite3_bind_int64(s_, i, *n);
    else if (auto d = std::get_if<double>(&v)) sqlite3_bind_double(s_, i, *d);
    else {
      const auto& t = std::get<std::string>(v);
      sqlite3_bind_text(s_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
  }
  bool step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw sqlFailure(db_, rc);
  }
  void reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  std::int64_t int64(int i) const { return sqlite3_column_int64(s_, i); }
  std::string text(int i) const {
    const auto* t = sqlite3_column_text(s_, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s_, i))) : "";
  }
  bool isNull(int i) const { return sqlite3_column_type(s_, i) == SQLITE_NULL; }
  Json value(int i, ColumnType type) const {
    if (isNull(i)) return nullptr;
    switch (type) {
      case ColumnType::integer: return sqlite3_column_int64(s_, i);
      case ColumnType::real: return sqlite3_column_double(s_, i);
      case ColumnType::boolean: return sqlite3_column_int64(s_, i) != 0;
      case ColumnType::json: {
        auto parsed = parseJson(text(i));
        return parsed ? *parsed : Json(text(i));
      }
      default: return text(i);
    }
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

void exec(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  if (msg) sqlite3_free(msg);
  if (rc != SQLITE_OK) throw sqlFailure(db, rc);
}

std::string sqlType(ColumnType t) {
  switch (t) {
    case ColumnType::integer:
    case ColumnType::boolean: return "INTEGER";
    case ColumnType::real: return "REAL";
    default: return "TEXT";
  }
}

std::string typeName(ColumnType t) {
  switch (t) {
    case ColumnType::integer: return "bigint";
    case ColumnType::real: return "double precision";
    case ColumnType::boolean: return "boolean";
    case ColumnType::json: return "jsonb";
    case ColumnType::timestamp: return "timestamp with time zone";
    case ColumnType::uuid: return "uuid";
    default: return "text";
  }
}

std::string timestampText(const DateTime& t) {
  const DateTime u = t.toUtc();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06d+00:00", u.year(), u.month(), u.day(), u.hour(),
                u.minute(), u.second(), u.millisecond() * 1000 + u.microsecond());
  return buf;
}

BackendException badInput(const ColumnDef& c, const Json& v) {
  const std::string shown = v.is_string() ? v.get<std::string>() : v.dump();
  return err(400, c.type == ColumnType::timestamp ? "22007" : "22P02",
             "invalid input syntax for type " + typeName(c.type) + ": \"" + shown + "\"");
}

// A JSON value as the column stores it.
SqlValue toSql(const ColumnDef& c, const Json& v) {
  if (v.is_null()) return std::monostate{};
  switch (c.type) {
    case ColumnType::integer: {
      if (v.is_number()) {
        // A whole number beyond the 64-bit range (2^63 up, 1e19) fails as on the server.
        const bool whole = v.is_number_integer() || std::floor(v.get<double>()) == v.get<double>();
        if (!whole) throw badInput(c, v);
        const auto i = v.is_number_integer() ? int64Of(v) : truncateToInt64(v.get<double>());
        if (!i) throw err(400, "22003", "value \"" + v.dump() + "\" is out of range for type bigint");
        return *i;
      }
      if (v.is_string()) {
        const std::string s = v.get<std::string>();
        try {
          std::size_t used = 0;
          const long long n = std::stoll(s, &used);
          if (used == s.size()) return static_cast<std::int64_t>(n);
        } catch (...) {
        }
      }
      throw badInput(c, v);
    }
    case ColumnType::real: {
      if (v.is_number()) return v.get<double>();
      if (v.is_string()) {
        const std::string s = v.get<std::string>();
        try {
          std::size_t used = 0;
          const double d = std::stod(s, &used);
          if (used == s.size()) return d;
        } catch (...) {
        }
      }
      throw badInput(c, v);
    }
    case ColumnType::boolean: {
      if (v.is_boolean()) return static_cast<std::int64_t>(v.get<bool>() ? 1 : 0);
      if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "true" || s == "t" || s == "1") return std::int64_t{1};
        if (s == "false" || s == "f" || s == "0") return std::int64_t{0};
      }
      if (const auto i = int64Of(v); i == 0 || i == 1) return *i;
      throw badInput(c, v);
    }
    case ColumnType::json: return v.dump();
    case ColumnType::timestamp: {
      if (!v.is_string()) throw badInput(c, v);
      const std::string s = v.get<std::string>();
      auto parsed = DateTime::parse(s);
      if (!parsed) throw badInput(c, v);
      DateTime t = *parsed;
      if (!t.isUtc())  // a time without zone counts as UTC, as on the server
        t = DateTime::utc(t.year(), t.month(), t.day(), t.hour(), t.minute(), t.second(), t.millisecond(), t.microsecond());
      return timestampText(t);
    }
    default:
      if (v.is_string()) return v.get<std::string>();
      return v.dump();
  }
}

// ---- SQL functions for the operators SQLite lacks ----

// A LIKE pattern as a sequence of characters to match and wildcards: "%" and its alias "*" (as the
// hosted service reads patterns) match any run of characters, "_" one character, and "\" makes the
// character after it (these three and "\" itself) match only itself.
constexpr char32_t kLikeAnyRun = 0x110000;  // beyond every code point
constexpr char32_t kLikeAnyOne = 0x110001;

std::u32string likeTokens(const std::u32string& pattern) {
  std::u32string out;
  out.reserve(pattern.size());
  for (std::size_t j = 0; j < pattern.size(); ++j) {
    const char32_t c = pattern[j];
    if (c == U'\\' && j + 1 < pattern.size()) out += pattern[++j];
    else if (c == U'%' || c == U'*') out += kLikeAnyRun;
    else if (c == U'_') out += kLikeAnyOne;
    else out += c;
  }
  return out;
}

// Without recursion: on a mismatch, the last run wildcard takes one character more.
bool likeMatch(const std::u32string& s, const std::u32string& p) {
  std::size_t i = 0, j = 0;
  std::size_t runAt = std::u32string::npos, runFrom = 0;
  while (i < s.size()) {
    if (j < p.size() && p[j] == kLikeAnyRun) {
      runAt = j++;
      runFrom = i;
    } else if (j < p.size() && (p[j] == kLikeAnyOne || p[j] == s[i])) {
      ++i;
      ++j;
    } else if (runAt != std::u32string::npos) {
      j = runAt + 1;
      i = ++runFrom;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == kLikeAnyRun) ++j;
  return j == p.size();
}

// The whole text of an argument, NUL bytes included.
QString sqlArgumentText(sqlite3_value* v) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
  return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const bool fold = sqlite3_value_int(argv[2]) != 0;
  QString text = sqlArgumentText(argv[0]);
  QString pattern = sqlArgumentText(argv[1]);
  if (fold) {
    text = text.toCaseFolded();
    pattern = pattern.toCaseFolded();
  }
  sqlite3_result_int(ctx, likeMatch(text.toStdU32String(), likeTokens(pattern.toStdU32String())) ? 1 : 0);
}

bool jsonContains(const Json& a, const Json& b) {
  if (b.is_object()) {
    if (!a.is_object()) return false;
    for (const auto& [k, v] : b.items()) {
      auto it = a.find(k);
      if (it == a.end() || !jsonContains(*it, v)) return false;
    }
    return true;
  }
  if (b.is_array()) {
    if (!a.is_array()) return false;
    for (const auto& x : b) {
      bool found = false;
      for (const auto& y : a)
        if (jsonContains(y, x)) {
          found = true;
          break;
        }
      if (!found) return false;
    }
    return true;
  }
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  return a == b;
}

Json sqlJson(sqlite3_value* v) {
  auto parsed = parseJson(reinterpret_cast<const char*>(sqlite3_value_text(v)));
  return parsed ? *parsed : Json();
}

void containsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int(ctx, jsonContains(sqlJson(argv[0]), sqlJson(argv[1])) ? 1 : 0);
}

void overlapsFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const Json a = sqlJson(argv[0]), b = sqlJson(argv[1]);
  bool any = false;
  if (a.is_array() && b.is_array())
    for (const auto& x : a)
      for (const auto& y : b)
        if (jsonContains(x, y)) any = true;
  sqlite3_result_int(ctx, any ? 1 : 0);
}

std::string randomToken(std::size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return QByteArray::fromStdString(raw).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::string digest(const std::string& token) {
  return QCryptographicHash::hash(QByteArray::fromStdString(token), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// An e-mail address in the one form accounts are kept and compared in: without blanks around it
// and in lower case; nullopt when it is no address. An address has at most 254 characters: a
// local part of letters, digits and !#$%&'*+/=?^_`{|}~.- , an "@", then two or more labels joined
// by dots, each of 1 to 63 letters, digits or hyphens and no hyphen at either end (the app's own
// check of the sign-in form reads the same). Control characters (a NUL among them), blanks inside
// and letters beyond ASCII are refused.
std::optional<std::string> accountAddress(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > 254) return std::nullopt;
  const auto at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return std::nullopt;
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  constexpr std::string_view kLocalMarks = ".!#$%&'*+/=?^_`{|}~-";
  for (char c : text.substr(0, at))
    if (!alnum(c) && kLocalMarks.find(c) == std::string_view::npos) return std::nullopt;
  std::string_view domain = text.substr(at + 1);
  int labels = 0;
  while (true) {
    const auto dot = domain.find('.');
    const std::string_view label = domain.substr(0, dot);
    if (label.empty() || label.size() > 63 || !alnum(label.front()) || !alnum(label.back())) return std::nullopt;
    for (char c : label)
      if (!alnum(c) && c != '-') return std::nullopt;
    ++labels;
    if (dot == std::string_view::npos) break;
    domain.remove_prefix(dot + 1);
  }
  if (labels < 2) return std::nullopt;
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

using Change = RowChange;

}  // namespace

// ---- the engine ----

class EmbeddedChannel;

class EmbeddedBackend::Impl {
 public:
  Impl(EmbeddedBackend& owner, Scheduler& s, EmbeddedOptions o) : self(owner), scheduler(s), options(std::move(o)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    // The accounts' password hashes and every user's rows: readable by the owner alone, also the
    // -wal and -shm files, which SQLite makes in the mode of the database file.
    if (auto ownerOnly = makeDatabaseFilesOwnerOnly(options.databasePath); !ownerOnly)
      logger().warning("Other accounts may open the embedded backend's database", ownerOnly.error());
    if (sqlite3_open_v2(options.databasePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK) {
      const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("cannot open the embedded backend database: " + msg);
    }
    exec(db, "PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
    sqlite3_progress_handler(db, 1000, &Impl::pastDeadline, this);
    sqlite3_create_function(db, "grv_like", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "grv_contains", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, containsFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "grv_overlaps", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, overlapsFunction, nullptr,
                            nullptr);
    exec(db,
         "CREATE TABLE IF NOT EXISTS _auth_users (id TEXT PRIMARY KEY, email TEXT UNIQUE, password_hash TEXT, "
         "email_confirmed_at TEXT, new_email TEXT, is_anonymous INTEGER NOT NULL DEFAULT 0, user_metadata TEXT NOT NULL "
         "DEFAULT '{}', app_metadata TEXT NOT NULL DEFAULT '{}', created_at TEXT NOT NULL);"
         "CREATE TABLE IF NOT EXISTS _auth_access (token_hash TEXT PRIMARY KEY, session_id TEXT NOT NULL, user_id TEXT "
         "NOT NULL, expires_at INTEGER NOT NULL);"
         "CREATE TABLE IF NOT EXISTS _auth_refresh (token_hash TEXT PRIMARY KEY, session_id TEXT NOT NULL, user_id TEXT "
         "NOT NULL, revoked INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE IF NOT EXISTS _storage_objects (bucket TEXT NOT NULL, name TEXT NOT NULL, content_type TEXT, "
         "cache_control TEXT, size INTEGER, owner TEXT, updated_at TEXT, PRIMARY KEY (bucket, name));");
    if (!options.storageDir.empty()) {
      if (auto ownerOnly = makeOwnerOnlyFolder(options.storageDir); !ownerOnly)
        logger().warning("Other accounts may open the embedded backend's storage", ownerOnly.error());
    } else {
      QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
      if (base.isEmpty()) base = QDir::tempPath();
      options.storageDir = (base + "/embedded-storage").toStdString();
    }
  }
  ~Impl() { sqlite3_close(db); }

  // The end of the running table request's time (none: no limit or no request running).
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // Long statements are cut short by the progress handler; a write of many short statements
  // checks between its rows.
  void checkDeadline() const {
    if (deadline && std::chrono::steady_clock::now() >= *deadline)
      throw err(500, "57014", "canceling statement due to statement timeout");
  }
  static int pastDeadline(void* self) {
    const auto& d = static_cast<Impl*>(self)->deadline;
    return d && std::chrono::steady_clock::now() >= *d ? 1 : 0;
  }

  EmbeddedBackend& self;
  Scheduler& scheduler;
  EmbeddedOptions options;
  sqlite3* db = nullptr;
  std::map<std::string, TableDef, std::less<>> tables;
  std::map<std::string, BucketDef, std::less<>> buckets;
  std::map<std::string, RpcHandler> rpcs;
  std::map<std::string, FunctionHandler> functions;
  IdTokenVerifier idTokenVerifier;
  std::map<std::string, std::pair<int, std::optional<BackendException>>> failures;
  bool unreachable = false;
  // While the backend plays unreachable, every request fails as a refused connection does.
  void refuseIfUnreachable(const std::string& method, const std::string& path) const {
    if (unreachable)
      throw BackendException(BackendException::Kind::network,
                             "HttpException: Connection refused (" + method + " " + options.baseUrl + path + ")");
  }
  // A failure asked for by failNext (a table's name or an auth route) is thrown.
  void failIfAsked(const std::string& key) {
    auto it = failures.find(key);
    if (it == failures.end() || it->second.first <= 0) return;
    --it->second.first;
    if (it->second.second) throw *it->second.second;
    throw err(503, "503", "Service Unavailable");
  }
  // Work on files that a transaction() leaves behind: undone when it is undone, finished once the
  // outermost one is kept (see handOverStorageObjects).
  std::vector<std::function<void()>> undoOnRollback;
  std::vector<std::function<void()>> afterCommit;
  void undoFileWorkSince(std::size_t undoMark, std::size_t commitMark) {
    while (undoOnRollback.size() > undoMark) {
      auto undo = std::move(undoOnRollback.back());
      undoOnRollback.pop_back();
      undo();
    }
    afterCommit.resize(std::min(afterCommit.size(), commitMark));
  }
  std::vector<std::weak_ptr<EmbeddedChannel>> channels;
  struct Otp {
    std::string userId, type, email, tokenHash;
    std::int64_t expiresAt;
  };
  std::vector<Otp> otps;
  struct AuthCode {
    std::string userId, challenge, redirectType;
    std::int64_t expiresAt;
  };
  std::map<std::string, AuthCode> authCodes;
  std::map<std::string, std::int64_t> lastMailAt;  // email+type -> seconds
  std::vector<SentMail> mails;
  AuthUserHook userHook;
  int shortLivedClients = 0;
  // Browser sign-in with a provider: refused unless a test enables it; the latest one begun
  // waits for completeProviderSignIn.
  bool providerSignIn = false;
  struct ProviderFlow {
    std::string provider, challenge;
    std::optional<std::string> linkUserId;  // an identity link of this (guest) account
  };
  std::optional<ProviderFlow> pendingFlow;
  std::unique_ptr<QTemporaryDir> tempDir;

  void refuseProviderSignIn(const std::string& provider) const {
    if (!providerSignIn)
      throw err(400, "provider_disabled",
                "Sign-in with " + provider + " in the browser needs the hosted backend; this build has no backend "
                "address and uses the embedded backend, which has no sign-in providers");
  }

  // A feature's own row of each account follows the account (see AuthUserHook).
  void userChanged(const std::string& id, bool created) {
    if (userHook) userHook(self, userJson(id), created);
  }

  std::int64_t nowSeconds() const { return scheduler.now().secondsSinceEpoch(); }

  const TableDef& requireTable(const std::string& name) const {
    auto it = tables.find(name);
    if (it == tables.end()) throw err(404, "42P01", "relation \"public." + name + "\" does not exist");
    return it->second;
  }

  static const ColumnDef& requireColumn(const TableDef& t, const std::string& name) {
    if (const ColumnDef* c = t.column(name)) return *c;
    throw err(400, "42703", "column " + t.name + "." + name + " does not exist");
  }

  [[noreturn]] static void refuseNoSession(const TableDef& t) {
    throw err(401, "42501", "permission denied for table " + t.name);
  }

  // Rows of `t` that the caller may see (write: may change). Appends its parameters.
  std::string visibility(const TableDef& t, const CallContext& ctx, bool write, std::vector<SqlValue>& params,
                         int depth = 0) const {
    if (ctx.service) return "1";
    if (depth > 8) return "0";
    if (!write && (t.readAnon || (t.readAll && ctx.userId))) return "1";
    if (!ctx.userId) return "0";
    if (write && changesEveryRow(t, ctx)) return "1";
    if (!t.ownerColumn.empty()) {
      params.emplace_back(*ctx.userId);
      if (!write && !t.publicFlagColumn.empty())
        return "(" + quoteIdent(t.ownerColumn) + " = ? OR " + quoteIdent(t.publicFlagColumn) + " = 1)";
      return quoteIdent(t.ownerColumn) + " = ?";
    }
    if (!t.parentColumn.empty()) {
      const TableDef& parent = requireTable(t.parentTable);
      const ColumnDef& pc = requireColumn(t, t.parentColumn);
      return quoteIdent(t.parentColumn) + " IN (SELECT " + quoteIdent(pc.referencesColumn) + " FROM " +
             quoteIdent(parent.name) + " WHERE " + visibility(parent, ctx, write, params, depth + 1) + ")";
    }
    if (t.writeAll) return "1";
    return "0";
  }

  void checkSession(const TableDef& t, const CallContext& ctx, bool write) const {
    if (ctx.service || ctx.userId) return;
    if (!write && t.readAnon) return;
    refuseNoSession(t);
  }

  std::vector<SqlValue> filterValues(const ColumnDef& c, const Json& v) const {
    std::vector<SqlValue> out;
    if (v.is_array())
      for (const auto& e : v) out.push_back(toSql(c, e));
    return out;
  }

  std::string filterSql(const TableDef& t, const Filter& f, std::vector<SqlValue>& params) const {
    switch (f.kind) {
      case Filter::Kind::all:
      case Filter::Kind::any: {
        if (f.children.empty()) return f.kind == Filter::Kind::all ? "1" : "0";
        std::string out = "(";
        for (std::size_t i = 0; i < f.children.size(); ++i) {
          if (i) out += f.kind == Filter::Kind::all ? " AND " : " OR ";
          out += filterSql(t, f.children[i], params);
        }
        return out + ")";
      }
      case Filter::Kind::negate:
        return "NOT (" + filterSql(t, f.children.at(0), params) + ")";
      case Filter::Kind::condition:
        break;
    }
    const ColumnDef& c = requireColumn(t, f.column);
    const std::string col = quoteIdent(c.name);
    auto cmp = [&](const char* op) {
      params.push_back(toSql(c, f.value));
      return col + " " + op + " ?";
    };
    switch (f.op) {
      case FilterOp::eq: return cmp("=");
      case FilterOp::neq: return cmp("<>");
      case FilterOp::gt: return cmp(">");
      case FilterOp::gte: return cmp(">=");
      case FilterOp::lt: return cmp("<");
      case FilterOp::lte: return cmp("<=");
      case FilterOp::like:
      case FilterOp::ilike: {
        params.emplace_back(f.value.is_string() ? f.value.get<std::string>() : f.value.dump());
        return std::string("grv_like(") + col + ", ?, " + (f.op == FilterOp::ilike ? "1" : "0") + ")";
      }
      case FilterOp::is:  // null-safe, so that not.is.true keeps the NULL rows
        if (f.value.is_boolean()) return col + (f.value.get<bool>() ? " IS 1" : " IS 0");
        return col + " IS NULL";
      case FilterOp::in: {
        if (!f.value.is_array()) throw err(400, "PGRST100", "in. takes a list of values");
        std::string out;
        bool null = false;
        for (const auto& v : f.value) {
          if (v.is_null()) {
            null = true;
            continue;
          }
          out += out.empty() ? "?" : ",?";
          params.push_back(toSql(c, v));
        }
        out = out.empty() ? "0" : col + " IN (" + out + ")";
        return null ? "(" + out + " OR " + col + " IS NULL)" : out;
      }
      case FilterOp::contains:
      case FilterOp::containedBy:
      case FilterOp::overlaps: {
        if (c.type != ColumnType::json)
          throw err(400, "42883", "operator does not exist: " + typeName(c.type) + " " + std::string(filterOpCode(f.op)));
        params.emplace_back(f.value.dump());
        if (f.op == FilterOp::contains) return "grv_contains(" + col + ", ?)";
        if (f.op == FilterOp::containedBy) return "grv_contains(?, " + col + ")";
        return "grv_overlaps(" + col + ", ?)";
      }
    }
    return "1";
  }

  std::string whereSql(const TableDef& t, const CallContext& ctx, bool write, const std::vector<Filter>& filters,
                       std::vector<SqlValue>& params) const {
    std::string where = visibility(t, ctx, write, params);
    for (const auto& f : filters) where += " AND " + filterSql(t, f, params);
    return where;
  }

  std::string columnList(const TableDef& t) const {
    std::string out = t.isView() ? "NULL" : "rowid";  // a view has no row ids
    for (const auto& c : t.columns) out += ", " + quoteIdent(c.name);
    return out;
  }

  Json readRow(const TableDef& t, const Stmt& s) const {
    Json row = Json::object();
    for (std::size_t i = 0; i < t.columns.size(); ++i) row[t.columns[i].name] = s.value(static_cast<int>(i + 1), t.columns[i].type);
    return row;
  }

  // Rows (full) with their rowids.
  std::vector<std::pair<std::int64_t, Json>> fetch(const TableDef& t, const std::string& where,
                                                   const std::vector<SqlValue>& params, const std::string& tail = "") const {
    Stmt s(db, "SELECT " + columnList(t) + " FROM " + quoteIdent(t.name) + " WHERE " + where + tail);
    s.bindAll(params);
    std::vector<std::pair<std::int64_t, Json>> out;
    while (s.step()) out.emplace_back(s.int64(0), readRow(t, s));
    return out;
  }

  // ---- columns others may not see ----

  static bool isPublicColumn(const TableDef& t, const std::string& column) {
    return std::find(t.publicColumnNames.begin(), t.publicColumnNames.end(), column) != t.publicColumnNames.end();
  }

  static bool seesAllColumns(const TableDef& t, const Json& row, const CallContext& ctx) {
    if (t.publicColumnNames.empty() || ctx.service) return true;
    return ctx.userId && !t.ownerColumn.empty() && row.value(t.ownerColumn, Json()) == Json(*ctx.userId);
  }

  // Another user's row shows its public columns only; the others read as null.
  static Json maskedFor(const TableDef& t, Json row, const CallContext& ctx) {
    if (seesAllColumns(t, row, ctx)) return row;
    for (const auto& c : t.columns)
      if (!isPublicColumn(t, c.name) && row.contains(c.name)) row[c.name] = nullptr;
    return row;
  }

  static bool readsHiddenColumn(const TableDef& t, const Filter& f) {
    if (f.kind == Filter::Kind::condition) return !isPublicColumn(t, f.column);
    return std::any_of(f.children.begin(), f.children.end(), [&](const Filter& c) { return readsHiddenColumn(t, c); });
  }

  // A filter or order on a column that others may not see keeps the caller to their own rows, so
  // that no filter tells what another user's hidden columns hold.
  std::string hiddenColumnGuard(const TableDef& t, const std::vector<Filter>& filters, const std::vector<OrderSpec>& orders,
                                const CallContext& ctx, std::vector<SqlValue>& params) const {
    if (t.publicColumnNames.empty() || ctx.service) return "";
    const bool hidden =
        std::any_of(filters.begin(), filters.end(), [&](const Filter& f) { return readsHiddenColumn(t, f); }) ||
        std::any_of(orders.begin(), orders.end(), [&](const OrderSpec& o) { return !isPublicColumn(t, o.column); });
    if (!hidden) return "";
    if (!ctx.userId || t.ownerColumn.empty()) return " AND 0";
    params.emplace_back(*ctx.userId);
    return " AND " + quoteIdent(t.ownerColumn) + " = ?";
  }

  // ---- embedding ----

  // How an embedded item reaches its table: through a column of t (to one) or a column of the
  // related table pointing at t (to many).
  struct Relation {
    const TableDef* table;
    bool toOne;
    std::string localKey;   // column of t
    std::string remoteKey;  // column of the related table
  };

  Relation relation(const TableDef& t, const SelectItem& item, const CallContext& ctx) const {
    const TableDef& r = [&]() -> const TableDef& {
      auto it = tables.find(item.name);
      if (it == tables.end())
        throw err(400, "PGRST200", "Could not find a relationship between '" + t.name + "' and '" + item.name +
                                       "' in the schema cache");
      return it->second;
    }();
    checkSession(r, ctx, false);
    const ColumnDef* toOne = nullptr;   // column of t pointing at r
    const ColumnDef* toMany = nullptr;  // column of r pointing at t
    for (const auto& c : t.columns)
      if (c.referencesTable == r.name && (item.hint.empty() || item.hint == c.name)) toOne = &c;
    for (const auto& c : r.columns)
      if (c.referencesTable == t.name && (item.hint.empty() || item.hint == c.name)) toMany = &c;
    if (toOne && toMany && item.hint.empty())
      throw err(300, "PGRST201", "Could not embed because more than one relationship was found for '" + t.name +
                                     "' and '" + r.name + "'");
    if (!toOne && !toMany)
      throw err(400, "PGRST200", "Could not find a relationship between '" + t.name + "' and '" + r.name +
                                     "' in the schema cache");
    const std::string localKey = toOne ? toOne->name : toMany->referencesColumn;
    const std::string remoteKey = toOne ? toOne->referencesColumn : toMany->name;
    requireColumn(r, remoteKey);
    requireColumn(t, localKey);
    return Relation{&r, toOne != nullptr, localKey, remoteKey};
  }

  // Filters on embedded columns, by the key of their embedded item, with that key taken off.
  using NestedFilters = std::map<std::string, std::vector<Filter>, std::less<>>;

  // Splits filters into those on t's own columns and those on columns of embedded items
  // ("relation.column", also negated).
  static std::pair<std::vector<Filter>, NestedFilters> splitFilters(const std::vector<SelectItem>& items,
                                                                    const std::vector<Filter>& filters) {
    std::vector<Filter> own;
    NestedFilters nested;
    for (const auto& f : filters) {
      const bool negated = f.kind == Filter::Kind::negate && f.children.at(0).kind == Filter::Kind::condition;
      const Filter* condition = f.kind == Filter::Kind::condition ? &f : negated ? &f.children[0] : nullptr;
      const auto dot = condition ? condition->column.find('.') : std::string::npos;
      const std::string key = dot == std::string::npos ? std::string() : condition->column.substr(0, dot);
      const bool embedded = !key.empty() && std::any_of(items.begin(), items.end(), [&](const SelectItem& i) {
        return i.kind == SelectItem::Kind::embed && i.key() == key;
      });
      if (!embedded) {
        own.push_back(f);
        continue;
      }
      Filter moved = f;
      Filter& c = negated ? moved.children[0] : moved;
      c.column = c.column.substr(dot + 1);
      nested[key].push_back(std::move(moved));
    }
    return {std::move(own), std::move(nested)};
  }

  static const std::vector<Filter>& filtersOf(const NestedFilters& nested, const SelectItem& item) {
    static const std::vector<Filter> none;
    auto it = nested.find(item.key());
    return it == nested.end() ? none : it->second;
  }

  // SQL that holds for rows of t (named `outer` in the statement) that have at least one visible
  // related row (passing the filters on its columns) for every "!inner" item, nested ones
  // included; so the inner join filters before limit, range and count, as on the server.
  std::string innerJoinSql(const TableDef& t, const std::string& outer, const std::vector<SelectItem>& items,
                           const NestedFilters& nested, const CallContext& ctx, std::vector<SqlValue>& params,
                           int& aliasCounter) const {
    std::string out;
    for (const auto& item : items) {
      if (item.kind != SelectItem::Kind::embed || !item.inner) continue;
      const Relation rel = relation(t, item, ctx);
      const auto [own, deeper] = splitFilters(item.children, filtersOf(nested, item));
      const std::string alias = "grv_inner_" + std::to_string(++aliasCounter);
      std::string sub = "EXISTS (SELECT 1 FROM " + quoteIdent(rel.table->name) + " AS " + alias + " WHERE " + alias + "." +
                        quoteIdent(rel.remoteKey) + " = " + outer + "." + quoteIdent(rel.localKey) + " AND " +
                        visibility(*rel.table, ctx, false, params);
      for (const auto& f : own) sub += " AND " + filterSql(*rel.table, f, params);
      sub += innerJoinSql(*rel.table, alias, item.children, deeper, ctx, params, aliasCounter) + ")";
      out += " AND " + sub;
    }
    return out;
  }

  void embed(const TableDef& t, std::vector<Json>& rows, const SelectItem& item, const std::vector<Filter>& filters,
             const CallContext& ctx) const {
    const Relation rel = relation(t, item, ctx);
    const TableDef& r = *rel.table;
    const bool toOne = rel.toOne;
    const std::string localKey = rel.localKey;
    const std::string remoteKey = rel.remoteKey;
    const auto [own, deeper] = splitFilters(item.children, filters);
    Json keys = Json::array();
    for (const auto& row : rows)
      if (const Json* v = field(row, localKey); v && !v->is_null()) keys.push_back(*v);
    std::vector<Json> related;
    if (!keys.empty()) {
      std::vector<SqlValue> params;
      std::string where = visibility(r, ctx, false, params);
      where += " AND " + filterSql(r, Filter::where(remoteKey, FilterOp::in, keys), params);
      for (const auto& f : own) where += " AND " + filterSql(r, f, params);
      where += hiddenColumnGuard(r, own, {}, ctx, params);
      int aliases = 0;
      where += innerJoinSql(r, quoteIdent(r.name), item.children, deeper, ctx, params, aliases);
      for (auto& [rowid, row] : fetch(r, where, params)) related.push_back(std::move(row));
    }
    std::vector<Json> shown;
    shown.reserve(related.size());
    for (const auto& row : related) shown.push_back(maskedFor(r, row, ctx));
    std::vector<Json> projected = project(r, std::move(shown), item.children, ctx, deeper);
    const std::string key = item.key();
    for (auto& row : rows) {
      const Json mine = row.value(localKey, Json());  // a copy: adding keys moves the row's values
      Json found = toOne ? Json(nullptr) : Json::array();
      if (!mine.is_null())
        for (std::size_t i = 0; i < related.size(); ++i)
          if (related[i][remoteKey] == mine) {
            if (toOne) {
              found = projected[i];
              break;
            }
            found.push_back(projected[i]);
          }
      row["__embed_" + key] = std::move(found);
    }
  }

  std::vector<Json> project(const TableDef& t, std::vector<Json> rows, const std::vector<SelectItem>& items,
                            const CallContext& ctx, const NestedFilters& nested = {}) const {
    for (const auto& item : items)
      if (item.kind == SelectItem::Kind::embed) embed(t, rows, item, filtersOf(nested, item), ctx);
      else if (item.kind == SelectItem::Kind::column) requireColumn(t, item.name);
    std::vector<Json> out;
    out.reserve(rows.size());
    for (auto& row : rows) {
      bool keep = true;
      Json o = Json::object();
      for (const auto& item : items) {
        switch (item.kind) {
          case SelectItem::Kind::star:
            for (const auto& c : t.columns) o[c.name] = row[c.name];
            break;
          case SelectItem::Kind::column:
            o[item.key()] = row[item.name];
            break;
          case SelectItem::Kind::embed: {
            Json& e = row["__embed_" + item.key()];
            if (item.inner && (e.is_null() || (e.is_array() && e.empty()))) keep = false;
            o[item.key()] = std::move(e);
            break;
          }
        }
      }
      if (keep) out.push_back(std::move(o));
    }
    return out;
  }

  // ---- requests ----

  QueryResult shaped(std::vector<Json> rows, QuerySpec::Shape shape, std::optional<std::int64_t> count) const {
    QueryResult r;
    r.count = count;
    if (shape == QuerySpec::Shape::many) {
      r.data = Json::array();
      for (auto& row : rows) r.data.push_back(std::move(row));
      return r;
    }
    if (rows.size() > 1 || (shape == QuerySpec::Shape::single && rows.empty()))
      throw err(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                "The result contains " + std::to_string(rows.size()) + " rows");
    r.data = rows.empty() ? Json(nullptr) : std::move(rows.front());
    return r;
  }

  QueryResult select(const CallContext& ctx, const QuerySpec& spec) {
    const TableDef& t = requireTable(spec.table);
    checkSession(t, ctx, false);
    const auto items = parseSelect(spec.columns);
    const auto [own, nested] = splitFilters(items, spec.filters);
    std::vector<SqlValue> params;
    int aliases = 0;
    // two statements: the parameters must be appended in the order of the text
    std::string where = whereSql(t, ctx, false, own, params);
    where += hiddenColumnGuard(t, own, spec.orders, ctx, params);
    where += innerJoinSql(t, quoteIdent(t.name), items, nested, ctx, params, aliases);
    std::string tail;
    for (std::size_t i = 0; i < spec.orders.size(); ++i) {
      const auto& o = spec.orders[i];
      requireColumn(t, o.column);
      const bool nullsFirst = o.nullsFirst.value_or(!o.ascending);
      tail += (i ? ", " : " ORDER BY ") + quoteIdent(o.column) + (o.ascending ? " ASC" : " DESC") +
              (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }
    std::vector<SqlValue> pageParams = params;
    if (spec.limit || spec.offset) {
      tail += " LIMIT ? OFFSET ?";
      pageParams.emplace_back(spec.limit.value_or(-1));
      pageParams.emplace_back(spec.offset.value_or(0));
    }
    std::vector<Json> rows;
    for (auto& [rowid, row] : fetch(t, where, pageParams, tail)) rows.push_back(maskedFor(t, std::move(row), ctx));
    std::optional<std::int64_t> count;
    if (spec.count) {
      Stmt s(db, "SELECT COUNT(*) FROM " + quoteIdent(t.name) + " WHERE " + where);
      s.bindAll(params);
      s.step();
      count = s.int64(0);
    }
    return shaped(project(t, std::move(rows), items, ctx, nested), spec.shape, count);
  }

  Json defaultFor(const ColumnDef& c, const CallContext& ctx) const {
    switch (c.defaultKind) {
      case ColumnDef::Default::value: return c.defaultValue;
      case ColumnDef::Default::now: return timestampText(scheduler.now());
      case ColumnDef::Default::uuid: return newUuid();
      case ColumnDef::Default::currentUser: return ctx.userId ? Json(*ctx.userId) : Json(nullptr);
      default: return nullptr;
    }
  }

  void checkKeys(const TableDef& t, const Json& row) const {
    if (!row.is_object()) throw err(400, "PGRST102", "Empty or invalid json");
    for (const auto& [k, v] : row.items())
      if (!t.column(k))
        throw err(400, "PGRST204", "Could not find the '" + k + "' column of '" + t.name + "' in the schema cache");
  }

  [[noreturn]] static void refuseRow(const TableDef& t) {
    throw err(403, "42501", "new row violates row-level security policy for table \"" + t.name + "\"");
  }

  // The stored form of a row as read back (types normalised), for checks.
  Json normalised(const TableDef& t, const Json& row) const {
    Json out = Json::object();
    for (const auto& c : t.columns) {
      const Json* v = field(row, c.name);
      if (!v) {
        out[c.name] = nullptr;
        continue;
      }
      const SqlValue s = toSql(c, *v);
      if (std::holds_alternative<std::monostate>(s)) out[c.name] = nullptr;
      else if (auto n = std::get_if<std::int64_t>(&s)) out[c.name] = c.type == ColumnType::boolean ? Json(*n != 0) : Json(*n);
      else if (auto d = std::get_if<double>(&s)) out[c.name] = *d;
      else if (c.type == ColumnType::json) out[c.name] = parseJson(std::get<std::string>(s)).value_or(Json());
      else out[c.name] = std::get<std::string>(s);
    }
    return out;
  }

  // A user's write may not change a column that only the backend sets (`before`: the stored row,
  // or null for a new one, which must keep the defaults).
  // given: a new row's values as the caller sent them; a column it leaves to a generated
  // default (a uuid, the time) keeps what the backend made.
  void checkBackendColumns(const TableDef& t, const Json& after, const Json& before, const CallContext& ctx,
                           const Json* given = nullptr) const {
    if (ctx.service) return;
    for (const auto& name : t.backendColumns) {
      const ColumnDef& c = requireColumn(t, name);
      if (!before.is_object() && given && !given->contains(name) && c.defaultKind != ColumnDef::Default::none &&
          c.defaultKind != ColumnDef::Default::value)
        continue;
      const Json was = before.is_object() ? before.value(name, Json())
                       : c.defaultKind == ColumnDef::Default::value ? normalised(t, Json{{name, c.defaultValue}})[name]
                                                                  : Json(nullptr);
      if (after.value(name, Json()) != was)
        throw err(403, "42501", "permission denied for column " + name + " of table " + t.name + ": the backend sets it");
    }
  }

  // Staff of a table with changeableBy: they change every row.
  bool changesEveryRow(const TableDef& t, const CallContext& ctx) const {
    return t.changesAll && ctx.userId && t.changesAll(self, ctx);
  }

  void checkRow(const TableDef& t, const Json& stored, const CallContext& ctx) const {
    if (!ctx.service) {
      if (!t.ownerColumn.empty() && stored[t.ownerColumn] != Json(*ctx.userId) && !changesEveryRow(t, ctx))
        refuseRow(t);
      if (!t.parentColumn.empty()) {
        const Json& parentKey = stored[t.parentColumn];
        if (!parentKey.is_null()) {
          const TableDef& parent = requireTable(t.parentTable);
          const ColumnDef& pc = requireColumn(t, t.parentColumn);
          std::vector<SqlValue> params;
          std::string where = visibility(parent, ctx, true, params);
          where += " AND " + filterSql(parent, Filter::where(pc.referencesColumn, FilterOp::eq, parentKey), params);
          if (fetch(parent, where, params, " LIMIT 1").empty()) refuseRow(t);
        }
      }
    }
    for (const auto& [name, fn] : t.checks)
      if (!fn(stored))
        throw err(400, "23514", "new row for relation \"" + t.name + "\" violates check constraint \"" + name + "\"");
    for (const auto& rule : t.rules) rule(self, ctx, stored);
  }

  std::vector<std::string> conflictColumns(const TableDef& t, const QuerySpec& spec) const {
    std::vector<std::string> cols;
    if (spec.onConflict.empty()) return {t.primaryKey};
    for (const auto& part : parseSelect(spec.onConflict)) {
      requireColumn(t, part.name);
      cols.push_back(part.name);
    }
    return cols;
  }

  QueryResult write(const CallContext& ctx, const QuerySpec& spec, std::vector<Change>& changes) {
    const TableDef& t = requireTable(spec.table);
    if (t.isView())
      throw err(405, "55000", "cannot change view \"" + t.name + "\"", "Views are read-only.");
    checkSession(t, ctx, true);
    if (!ctx.service && t.ownerColumn.empty() && t.parentColumn.empty() && !t.writeAll) refuseRow(t);
    std::vector<std::pair<std::int64_t, Json>> result;  // written rows with rowids
    exec(db, "SAVEPOINT grv_write");
    try {
      if (spec.action == QuerySpec::Action::insert || spec.action == QuerySpec::Action::upsert)
        insertRows(t, ctx, spec, result, changes);
      else if (spec.action == QuerySpec::Action::update)
        updateRows(t, ctx, spec, result, changes);
      else
        deleteRows(t, ctx, spec, result, changes);
      exec(db, "RELEASE grv_write");
    } catch (...) {
      const auto limit = std::exchange(deadline, std::nullopt);  // the rollback itself must not be cut short
      exec(db, "ROLLBACK TO grv_write; RELEASE grv_write");
      deadline = limit;
      throw;
    }
    std::vector<Json> rows;
    if (spec.returning)
      for (auto& [rowid, row] : result) rows.push_back(row);
    std::vector<Json> projected = spec.returning ? project(t, std::move(rows), parseSelect(spec.columns), ctx) : std::vector<Json>{};
    std::optional<std::int64_t> count;
    if (spec.count) count = static_cast<std::int64_t>(result.size());
    if (!spec.returning && spec.shape == QuerySpec::Shape::many) return QueryResult{Json::array(), count};
    return shaped(std::move(projected), spec.shape, count);
  }

  Json rowByRowid(const TableDef& t, std::int64_t rowid) const {
    auto rows = fetch(t, "rowid = ?", {SqlValue(rowid)});
    return rows.empty() ? Json(nullptr) : rows.front().second;
  }

  // When the request lists every key of its rows (writeColumns, the hosted service's columns=),
  // a row takes the column default for a key it lacks (an auto-increment key is left to the
  // table), also where an upsert updates a row. Otherwise each row is written with its own keys.
  void completeRows(const TableDef& t, const CallContext& ctx, const QuerySpec& spec, std::vector<Json>& rows) const {
    if (spec.writeColumns.empty()) return;
    for (auto& row : rows) {
      checkKeys(t, row);
      for (const auto& [k, v] : row.items())
        if (std::find(spec.writeColumns.begin(), spec.writeColumns.end(), k) == spec.writeColumns.end())
          throw err(400, "PGRST102", "The key \"" + k + "\" is not among the listed columns");
      for (const auto& name : spec.writeColumns) {
        const ColumnDef& c = requireColumn(t, name);
        if (row.contains(name) || c.defaultKind == ColumnDef::Default::autoIncrement) continue;
        row[name] = defaultFor(c, ctx);
      }
    }
  }

  void insertRows(const TableDef& t, const CallContext& ctx, const QuerySpec& spec,
                  std::vector<std::pair<std::int64_t, Json>>& result, std::vector<Change>& changes) {
    std::vector<Json> input;
    if (spec.values.is_array())
      for (const auto& r : spec.values) input.push_back(r);
    else
      input.push_back(spec.values);
    completeRows(t, ctx, spec, input);
    const bool upsert = spec.action == QuerySpec::Action::upsert;
    const auto conflict = upsert ? conflictColumns(t, spec) : std::vector<std::string>{};
    for (const auto& given : input) {
      checkDeadline();
      checkKeys(t, given);
      Json row = given;
      for (const auto& c : t.columns)
        if (!row.contains(c.name) && c.defaultKind != ColumnDef::Default::none &&
            c.defaultKind != ColumnDef::Default::autoIncrement)
          row[c.name] = defaultFor(c, ctx);
      // an existing row hit by the upsert must be the caller's to change
      std::optional<std::pair<std::int64_t, Json>> existing;
      if (upsert) {
        bool allKeys = true;
        std::vector<Filter> match;
        for (const auto& k : conflict) {
          if (!given.contains(k) || given[k].is_null()) allKeys = false;
          else match.push_back(Filter::where(k, FilterOp::eq, given[k]));
        }
        if (allKeys) {
          std::vector<SqlValue> params;
          std::string where = "1";
          for (const auto& f : match) where += " AND " + filterSql(t, f, params);
          auto found = fetch(t, where, params, " LIMIT 1");
          if (!found.empty()) {
            existing = found.front();
            if (spec.ignoreDuplicates) continue;
            std::vector<SqlValue> vp;
            const std::string vis = visibility(t, ctx, true, vp);
            vp.emplace_back(existing->first);
            if (fetch(t, vis + " AND rowid = ?", vp).empty())
              throw err(403, "42501", "new row violates row-level security policy (USING expression) for table \"" +
                                          t.name + "\"");
          }
        }
      }
      Json merged = existing ? existing->second : Json::object();
      for (const auto& [k, v] : (existing ? given : row).items()) merged[k] = v;
      const Json after = normalised(t, merged);
      checkBackendColumns(t, after, existing ? existing->second : Json(nullptr), ctx, &given);
      checkRow(t, after, ctx);

      std::string names, marks;
      std::vector<SqlValue> params;
      for (const auto& [k, v] : row.items()) {
        const ColumnDef& c = requireColumn(t, k);
        names += (names.empty() ? "" : ", ") + quoteIdent(k);
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(toSql(c, v));
      }
      std::string sql = "INSERT INTO " + quoteIdent(t.name) +
                        (names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
      if (upsert) {
        std::string target;
        for (const auto& k : conflict) target += (target.empty() ? "" : ", ") + quoteIdent(k);
        std::string set;
        for (const auto& [k, v] : given.items())
          if (std::find(conflict.begin(), conflict.end(), k) == conflict.end())
            set += (set.empty() ? "" : ", ") + quoteIdent(k) + " = excluded." + quoteIdent(k);
        if (set.empty()) set = quoteIdent(conflict.front()) + " = excluded." + quoteIdent(conflict.front());
        sql += " ON CONFLICT (" + target + ") " + (spec.ignoreDuplicates ? "DO NOTHING" : "DO UPDATE SET " + set);
      }
      sql += " RETURNING rowid";
      Stmt s(db, sql);
      s.bindAll(params);
      if (!s.step()) continue;
      const std::int64_t rowid = s.int64(0);
      while (s.step()) {
      }
      Json stored = rowByRowid(t, rowid);
      result.emplace_back(rowid, stored);
      changes.push_back(Change{existing ? "UPDATE" : "INSERT", t.name, stored, existing ? existing->second : Json::object()});
      afterChange(t, ctx, changes.back());
    }
  }

  void updateRows(const TableDef& t, const CallContext& ctx, const QuerySpec& spec,
                  std::vector<std::pair<std::int64_t, Json>>& result, std::vector<Change>& changes) {
    checkKeys(t, spec.values);
    std::vector<SqlValue> params;
    const std::string where = whereSql(t, ctx, true, spec.filters, params);
    auto old = fetch(t, where, params);
    if (old.empty() || spec.values.empty()) {
      for (auto& o : old) result.push_back(o);
      return;
    }
    std::string set;
    std::vector<SqlValue> values;
    for (const auto& [k, v] : spec.values.items()) {
      set += (set.empty() ? "" : ", ") + quoteIdent(k) + " = ?";
      values.push_back(toSql(requireColumn(t, k), v));
    }
    Stmt s(db, "UPDATE " + quoteIdent(t.name) + " SET " + set + " WHERE rowid = ?");
    for (auto& [rowid, before] : old) {
      checkDeadline();
      if (!t.backendColumns.empty()) {
        Json after = before;
        const Json changed = normalised(t, spec.values);
        for (const auto& [k, v] : spec.values.items()) after[k] = changed[k];
        checkBackendColumns(t, after, before, ctx);
      }
      s.reset();
      s.bindAll(values);
      s.bind(static_cast<int>(values.size() + 1), rowid);
      s.step();
      Json after = rowByRowid(t, rowid);
      checkRow(t, after, ctx);
      result.emplace_back(rowid, after);
      changes.push_back(Change{"UPDATE", t.name, after, before});
      afterChange(t, ctx, changes.back());
    }
  }

  void deleteRows(const TableDef& t, const CallContext& ctx, const QuerySpec& spec,
                  std::vector<std::pair<std::int64_t, Json>>& result, std::vector<Change>& changes) {
    std::vector<SqlValue> params;
    const std::string where = whereSql(t, ctx, true, spec.filters, params);
    auto old = fetch(t, where, params);
    Stmt s(db, "DELETE FROM " + quoteIdent(t.name) + " WHERE rowid = ?");
    for (auto& [rowid, before] : old) {
      checkDeadline();
      s.reset();
      s.bind(1, rowid);
      s.step();
      result.emplace_back(rowid, before);
      changes.push_back(Change{"DELETE", t.name, Json::object(), before});
      afterChange(t, ctx, changes.back());
    }
  }

  // The table's after-change hooks, on a copy of the change (a hook's own writes may add
  // changes while it runs).
  void afterChange(const TableDef& t, const CallContext& ctx, const Change& change) {
    if (t.changeHooks.empty()) return;
    const Change copy = change;
    for (const auto& hook : t.changeHooks) hook(self, ctx, copy);
  }

  // Writes made inside another write (by its rules and hooks): their changes wait for the
  // outermost write and are published with it, or dropped when it fails.
  int writeDepth = 0;
  std::vector<Change> innerChanges;

  bool rowVisibleTo(const TableDef& t, const Json& row, const CallContext& ctx) const {
    if (ctx.service || t.readAnon || (t.readAll && ctx.userId) || (t.writeAll && ctx.userId)) return true;
    if (!ctx.userId) return false;
    if (!t.publicFlagColumn.empty() && row.value(t.publicFlagColumn, Json()) == Json(true)) return true;
    if (!t.ownerColumn.empty()) return row.value(t.ownerColumn, Json()) == Json(*ctx.userId);
    if (!t.parentColumn.empty()) {
      const Json parentKey = row.value(t.parentColumn, Json());
      if (parentKey.is_null()) return false;
      const TableDef& parent = requireTable(t.parentTable);
      const ColumnDef& pc = requireColumn(t, t.parentColumn);
      std::vector<SqlValue> params;
      std::string where = visibility(parent, ctx, false, params);
      where += " AND " + filterSql(parent, Filter::where(pc.referencesColumn, FilterOp::eq, parentKey), params);
      return !fetch(parent, where, params, " LIMIT 1").empty();
    }
    return false;
  }

  void publish(const std::vector<Change>& changes);
  bool channelAuthorised(EmbeddedChannel& channel);

  // ---- auth ----

  Json userJson(const std::string& id) const {
    Stmt s(db, "SELECT id, email, email_confirmed_at, new_email, is_anonymous, user_metadata, app_metadata, created_at "
               "FROM _auth_users WHERE id = ?");
    s.bind(1, SqlValue(id));
    if (!s.step()) throw err(404, "user_not_found", "User not found");
    Json u = Json::object();
    u["id"] = s.text(0);
    u["aud"] = "authenticated";
    u["role"] = "authenticated";
    u["email"] = s.isNull(1) ? Json("") : Json(s.text(1));
    u["email_confirmed_at"] = s.isNull(2) ? Json(nullptr) : Json(s.text(2));
    u["new_email"] = s.isNull(3) ? Json(nullptr) : Json(s.text(3));
    u["is_anonymous"] = s.int64(4) != 0;
    u["user_metadata"] = parseJson(s.text(5)).value_or(Json::object());
    u["app_metadata"] = parseJson(s.text(6)).value_or(Json::object());
    u["created_at"] = s.text(7);
    return u;
  }

  std::string hashPassword(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    const auto ops = options.pwhashOpsLimit ? options.pwhashOpsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = options.pwhashMemLimit ? options.pwhashMemLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0)
      throw err(500, "unexpected_failure", "password hashing failed");
    return out;
  }

  static bool checkPassword(const std::string& hash, const std::string& password) {
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
  }

  Json issueSession(const std::string& userId, std::string sessionId = "") {
    if (sessionId.empty()) sessionId = newUuid();
    const std::string access = randomToken(32);
    const std::string refresh = randomToken(24);
    const std::int64_t expiresAt = nowSeconds() + options.accessTokenSeconds;
    {
      Stmt s(db, "INSERT INTO _auth_access (token_hash, session_id, user_id, expires_at) VALUES (?, ?, ?, ?)");
      s.bindAll({digest(access), sessionId, userId, expiresAt});
      s.step();
    }
    {
      Stmt s(db, "INSERT INTO _auth_refresh (token_hash, session_id, user_id) VALUES (?, ?, ?)");
      s.bindAll({digest(refresh), sessionId, userId});
      s.step();
    }
    return Json{{"access_token", access},  {"token_type", "bearer"},       {"expires_in", options.accessTokenSeconds},
                {"expires_at", expiresAt}, {"refresh_token", refresh}, {"user", userJson(userId)}};
  }

  struct TokenOwner {
    std::string userId, sessionId;
  };
  TokenOwner requireToken(const std::optional<std::string>& bearer, bool forTables) const {
    if (!bearer) throw BackendException::sessionMissing();
    Stmt s(db, "SELECT user_id, session_id, expires_at FROM _auth_access WHERE token_hash = ?");
    s.bind(1, SqlValue(digest(*bearer)));
    if (!s.step()) throw err(401, forTables ? "PGRST301" : "bad_jwt", "JWT invalid: the token is not known");
    if (s.int64(2) <= nowSeconds()) throw err(401, forTables ? "PGRST301" : "bad_jwt", "JWT expired");
    return {s.text(0), s.text(1)};
  }

  // Accounts are found by their address in its one form (accountAddress); rows stored before
  // addresses were kept in that form are read in it too, so "Ann@Example.org" still signs in.
  // Should two old rows read alike, the one stored exactly so wins, then the older one.
  static constexpr const char* kAccountByAddress =
      "SELECT id, password_hash, email_confirmed_at FROM _auth_users WHERE lower(trim(email)) = ?1 "
      "ORDER BY email = ?1 DESC, created_at LIMIT 1";
  std::optional<std::string> userIdByEmail(const std::string& address) const {
    Stmt s(db, kAccountByAddress);
    s.bind(1, SqlValue(address));
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }
  // The address of a request, in its one form; a missing one, or text that is no address, is
  // refused as the hosted service does.
  static std::string requiredAddress(const Json& body, const char* key) {
    const auto address = accountAddress(requiredText(body, key));
    if (!address) throw err(400, "validation_failed", "Unable to validate email address: invalid format");
    return *address;
  }

  std::string createUser(const std::optional<std::string>& email, const std::optional<std::string>& password,
                         const Json& metadata, bool anonymous, bool confirmed) {
    const std::string id = newUuid();
    Stmt s(db, "INSERT INTO _auth_users (id, email, password_hash, email_confirmed_at, is_anonymous, user_metadata, "
               "app_metadata, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.bindAll({id, email ? SqlValue(*email) : SqlValue(), password ? SqlValue(hashPassword(*password)) : SqlValue(),
               confirmed ? SqlValue(timestampText(scheduler.now())) : SqlValue(), std::int64_t{anonymous ? 1 : 0},
               (metadata.is_object() ? metadata : Json::object()).dump(),
               Json{{"provider", anonymous ? "anonymous" : "email"}}.dump(), timestampText(scheduler.now())});
    s.step();
    return id;
  }

  SentMail& mail(const std::string& to, const std::string& type, const std::string& userId, const Json& body) {
    std::string token(6, '0');
    for (auto& c : token) c = static_cast<char>('0' + randombytes_uniform(10));
    SentMail m{to, type, token, randomToken(18), ""};
    otps.push_back(Otp{userId, type, to, digest(token), nowSeconds() + 3600});
    otps.push_back(Otp{userId, type, to, digest(m.tokenHash), nowSeconds() + 3600});
    if (const Json* challenge = field(body, "code_challenge"); challenge && challenge->is_string()) {
      m.authCode = newUuid();
      authCodes[m.authCode] = AuthCode{userId, challenge->get<std::string>(), type, nowSeconds() + 600};
    }
    mails.push_back(m);
    lastMailAt[to + "|" + type] = nowSeconds();
    return mails.back();
  }

  // At most kWrongCodesPerHour wrong codes per address in an hour; then even the right one waits.
  // Codes that came in a link ("/verify?via=link") are counted apart: a forged link names any
  // address, and must not use up the tries of the person who types the code from the mail.
  static constexpr std::size_t kWrongCodesPerHour = 5;
  std::map<std::string, std::vector<std::int64_t>> wrongCodes;      // address -> times of wrong typed codes
  std::map<std::string, std::vector<std::int64_t>> wrongLinkCodes;  // address -> times of wrong codes in links
  void limitWrongCodes(std::map<std::string, std::vector<std::int64_t>>& counted, const std::string& email) {
    auto it = counted.find(email);
    if (it == counted.end()) return;
    std::erase_if(it->second, [&](std::int64_t at) { return at <= nowSeconds() - 3600; });
    if (it->second.size() < kWrongCodesPerHour) return;
    const std::int64_t wait = it->second.front() + 3600 - nowSeconds();
    throw err(429, "over_request_rate_limit",
              "Too many wrong codes for this address. For security purposes, you can only try again after " +
                  std::to_string(wait) + " seconds.");
  }

  // Failed password sign-ins within a minute: at most kFailedSignInsPerAddress for one address
  // and kFailedSignInsInAll for all addresses together (guessing many addresses at once); past
  // either, password sign-ins (for that address, or for every address) are refused with 429
  // "over_request_rate_limit" until the oldest failure counted is a minute old, the right
  // password too. An address without an account counts like one with an account.
  static constexpr std::size_t kFailedSignInsPerAddress = 5;
  static constexpr std::size_t kFailedSignInsInAll = 20;
  static constexpr std::int64_t kSignInWindowSeconds = 60;
  std::map<std::string, std::vector<std::int64_t>> failedSignIns;  // address -> times
  std::vector<std::int64_t> allFailedSignIns;
  void limitSignIns(const std::string& address) {
    const std::int64_t now = nowSeconds();
    auto recent = [&](std::vector<std::int64_t>& times, std::size_t limit) -> std::optional<std::int64_t> {
      std::erase_if(times, [&](std::int64_t at) { return at <= now - kSignInWindowSeconds; });
      if (times.size() < limit) return std::nullopt;
      return times.front() + kSignInWindowSeconds - now;
    };
    std::optional<std::int64_t> wait = recent(allFailedSignIns, kFailedSignInsInAll);
    if (auto it = failedSignIns.find(address); !wait && it != failedSignIns.end()) {
      wait = recent(it->second, kFailedSignInsPerAddress);
      if (it->second.empty()) failedSignIns.erase(it);
    }
    if (wait)
      throw err(429, "over_request_rate_limit",
                "Too many sign-in attempts. For security purposes, you can only try again after " +
                    std::to_string(*wait) + " seconds.");
  }
  void countFailedSignIn(const std::string& address) {
    failedSignIns[address].push_back(nowSeconds());
    allFailedSignIns.push_back(nowSeconds());
  }
  // A hash of a password nobody has, made with this backend's limits: an address without an
  // account is checked against it, so that the answer takes as long as for an account.
  std::string unknownAccountHash;
  const std::string& hashForUnknownAccounts() {
    if (unknownAccountHash.empty()) unknownAccountHash = hashPassword(randomToken(24));
    return unknownAccountHash;
  }

  void rateLimit(const std::string& to, const std::string& type) const {
    auto it = lastMailAt.find(to + "|" + type);
    if (it == lastMailAt.end()) return;
    const std::int64_t wait = it->second + options.resendIntervalSeconds - nowSeconds();
    if (wait > 0)
      throw err(429, "over_email_send_rate_limit",
                "For security purposes, you can only request this after " + std::to_string(wait) + " seconds.");
  }

  static std::string requiredText(const Json& body, const char* key) {
    const Json* v = field(body, key);
    if (!v || !v->is_string() || v->get<std::string>().empty())
      throw err(400, "validation_failed", std::string("Missing ") + key);
    return v->get<std::string>();
  }

  void checkPasswordStrength(const std::string& password) const {
    const QString text = QString::fromStdString(password);
    if (text.size() < 6) throw err(422, "weak_password", "Password should be at least 6 characters.");
    if (text.trimmed().isEmpty()) throw err(422, "weak_password", "Password should not consist of blanks only.");
  }

  Json auth(const std::string& method, const std::string& fullPath, const Json& body, const std::optional<std::string>& bearer);
};

Json EmbeddedBackend::Impl::auth(const std::string& method, const std::string& fullPath, const Json& body,
                                 const std::optional<std::string>& bearer) {
  const auto q = fullPath.find('?');
  const std::string path = fullPath.substr(0, q);
  const QUrlQuery query(QString::fromStdString(q == std::string::npos ? "" : fullPath.substr(q + 1)));
  const std::string grant = query.queryItemValue("grant_type").toStdString();
  const std::string now = timestampText(scheduler.now());

  if (path == "/health") return Json{{"name", "embedded"}, {"description", "embedded auth"}};

  if (path == "/signup" && method == "POST") {
    const Json* email = field(body, "email");
    const Json data = body.value("data", Json::object());
    if (!email) {  // anonymous sign-in
      const std::string id = createUser(std::nullopt, std::nullopt, data, true, false);
      userChanged(id, true);
      return issueSession(id);
    }
    const std::string address = requiredAddress(body, "email");
    const std::string password = requiredText(body, "password");
    checkPasswordStrength(password);
    if (userIdByEmail(address)) throw err(422, "user_already_exists", "User already registered");
    const std::string id = createUser(address, password, data, false, options.autoConfirm);
    userChanged(id, true);
    if (options.autoConfirm) return issueSession(id);
    mail(address, "signup", id, body);
    return userJson(id);
  }

  if (path == "/token" && method == "POST") {
    if (grant == "password") {
      const std::string address = requiredAddress(body, "email");
      const std::string password = requiredText(body, "password");
      limitSignIns(address);
      const std::string& unknown = hashForUnknownAccounts();  // made before the look-up: no first-time difference
      Stmt s(db, kAccountByAddress);
      s.bind(1, SqlValue(address));
      const bool found = s.step();
      // Without an account the password is checked all the same, so that the answer takes as long.
      const bool matches = checkPassword(found ? s.text(1) : unknown, password) && found;
      if (!matches) {
        countFailedSignIn(address);
        throw err(400, "invalid_credentials", "Invalid login credentials");
      }
      failedSignIns.erase(address);
      if (s.isNull(2)) throw err(400, "email_not_confirmed", "Email not confirmed");
      return issueSession(s.text(0));
    }
    if (grant == "refresh_token") {
      const std::string token = requiredText(body, "refresh_token");
      Stmt s(db, "SELECT user_id, session_id, revoked FROM _auth_refresh WHERE token_hash = ?");
      s.bind(1, SqlValue(digest(token)));
      if (!s.step()) throw err(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
      if (s.int64(2) != 0) throw err(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
      const std::string userId = s.text(0), sessionId = s.text(1);
      Stmt revoke(db, "UPDATE _auth_refresh SET revoked = 1 WHERE token_hash = ?");
      revoke.bind(1, SqlValue(digest(token)));
      revoke.step();
      return issueSession(userId, sessionId);
    }
    if (grant == "pkce") {
      const std::string code = requiredText(body, "auth_code");
      const std::string verifier = requiredText(body, "code_verifier");
      auto it = authCodes.find(code);
      if (it == authCodes.end() || it->second.expiresAt < nowSeconds())
        throw err(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
      const std::string challenge =
          QCryptographicHash::hash(QByteArray::fromStdString(verifier), QCryptographicHash::Sha256)
              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
              .toStdString();
      if (challenge != it->second.challenge) throw err(400, "bad_code_verifier", "code challenge does not match previously saved code verifier");
      const AuthCode ac = it->second;
      authCodes.erase(it);
      Json session = issueSession(ac.userId);
      session["redirect_type"] = ac.redirectType;
      return session;
    }
    if (grant == "id_token") {
      if (!idTokenVerifier) throw err(400, "provider_disabled", "Id token sign-in is not set up on this backend");
      const std::string provider = requiredText(body, "provider");
      auto given = idTokenVerifier(provider, requiredText(body, "id_token"), body.value("nonce", std::string()));
      const auto email = given ? accountAddress(*given) : std::nullopt;
      if (!email) throw err(400, "bad_oidc_token", "Bad ID token");
      auto id = userIdByEmail(*email);
      if (!id) {
        id = createUser(*email, std::nullopt, Json::object(), false, true);
        userChanged(*id, true);
      }
      return issueSession(*id);
    }
    throw err(400, "unsupported_grant_type", "unsupported grant type");
  }

  if (path == "/user/identities/authorize" && method == "GET") {
    const TokenOwner owner = requireToken(bearer, false);
    const std::string provider = query.queryItemValue("provider").toStdString();
    const std::string challenge = query.queryItemValue("code_challenge").toStdString();
    if (provider.empty() || challenge.empty()) throw err(400, "validation_failed", "Missing provider or code challenge");
    refuseProviderSignIn(provider);
    pendingFlow = ProviderFlow{provider, challenge, owner.userId};
    return Json{{"url", options.baseUrl + "/auth/v1/authorize?provider=" + query.queryItemValue("provider", QUrl::FullyEncoded).toStdString() +
                            "&code_challenge=" + challenge + "&code_challenge_method=s256"}};
  }

  if (path == "/user") {
    const TokenOwner owner = requireToken(bearer, false);
    if (method == "GET") return userJson(owner.userId);
    if (method == "PUT") {
      Json user = userJson(owner.userId);
      // What is refused is refused before anything changes.
      const Json* pw = field(body, "password");
      if (pw && pw->is_string()) checkPasswordStrength(pw->get<std::string>());
      std::optional<std::string> newAddress;
      if (const Json* email = field(body, "email"); email && email->is_string()) {
        const std::string address = requiredAddress(body, "email");
        if (accountAddress(user["email"].get<std::string>()) != address) newAddress = address;
        if (auto other = userIdByEmail(address); newAddress && other && *other != owner.userId)
          throw err(422, "email_exists", "A user with this email address has already been registered");
      }
      if (const Json* data = field(body, "data"); data && data->is_object()) {
        Json meta = user["user_metadata"];
        for (const auto& [k, v] : data->items()) meta[k] = v;
        Stmt s(db, "UPDATE _auth_users SET user_metadata = ? WHERE id = ?");
        s.bindAll({meta.dump(), owner.userId});
        s.step();
      }
      if (pw && pw->is_string()) {
        Stmt s(db, "UPDATE _auth_users SET password_hash = ? WHERE id = ?");
        s.bindAll({hashPassword(pw->get<std::string>()), owner.userId});
        s.step();
      }
      if (newAddress) {
        const std::string& address = *newAddress;
        if (options.autoConfirm) {
          Stmt s(db, "UPDATE _auth_users SET email = ?, email_confirmed_at = ?, new_email = NULL, is_anonymous = 0 WHERE id = ?");
          s.bindAll({address, now, owner.userId});
          s.step();
        } else {
          Stmt s(db, "UPDATE _auth_users SET new_email = ? WHERE id = ?");
          s.bindAll({address, owner.userId});
          s.step();
          mail(address, "email_change", owner.userId, body);
        }
      }
      // a guest with e-mail and password is a registered user
      Stmt s(db, "UPDATE _auth_users SET is_anonymous = 0 WHERE id = ? AND email IS NOT NULL AND password_hash IS NOT NULL");
      s.bind(1, SqlValue(owner.userId));
      s.step();
      if (field(body, "email")) userChanged(owner.userId, false);
      return userJson(owner.userId);
    }
  }

  if (path == "/verify" && method == "POST") {
    const std::string type = requiredText(body, "type");
    // A six-digit code counts only with its address; a link's token hash stands alone.
    const bool byHash = field(body, "token_hash") != nullptr;
    const std::string hashed = digest(requiredText(body, byHash ? "token_hash" : "token"));
    const std::string email = byHash ? std::string() : requiredAddress(body, "email");
    auto& counted = query.queryItemValue("via") == "link" ? wrongLinkCodes : wrongCodes;
    if (!byHash) limitWrongCodes(counted, email);
    auto it = std::find_if(otps.begin(), otps.end(), [&](const Otp& o) {
      const bool typeOk = o.type == type || (type == "email" && (o.type == "signup" || o.type == "magiclink"));
      return typeOk && o.tokenHash == hashed && (byHash || o.email == email);
    });
    if (it == otps.end() || it->expiresAt < nowSeconds()) {
      if (!byHash) counted[email].push_back(nowSeconds());
      throw err(403, "otp_expired", "Token has expired or is invalid");
    }
    if (!byHash) counted.erase(email);
    const Otp otp = *it;
    std::erase_if(otps, [&](const Otp& o) { return o.userId == otp.userId && o.type == otp.type; });
    if (otp.type == "signup") {
      Stmt s(db, "UPDATE _auth_users SET email_confirmed_at = ? WHERE id = ?");
      s.bindAll({now, otp.userId});
      s.step();
    } else if (otp.type == "email_change") {
      Stmt s(db, "UPDATE _auth_users SET email = new_email, new_email = NULL, email_confirmed_at = ?, "
                 "is_anonymous = CASE WHEN password_hash IS NULL THEN is_anonymous ELSE 0 END WHERE id = ?");
      s.bindAll({now, otp.userId});
      s.step();
      userChanged(otp.userId, false);
    }
    return issueSession(otp.userId);
  }

  if (path == "/resend" && method == "POST") {
    const std::string type = requiredText(body, "type");
    const std::string email = requiredAddress(body, "email");
    rateLimit(email, type);
    if (type == "signup") {
      Stmt s(db, "SELECT id FROM _auth_users WHERE lower(trim(email)) = ? AND email_confirmed_at IS NULL");
      s.bind(1, SqlValue(email));
      if (s.step()) mail(email, type, s.text(0), body);
    } else if (type == "email_change") {
      Stmt s(db, "SELECT id FROM _auth_users WHERE lower(trim(new_email)) = ?");
      s.bind(1, SqlValue(email));
      if (s.step()) mail(email, type, s.text(0), body);
    }
    return Json::object();
  }

  if (path == "/recover" && method == "POST") {
    const std::string email = requiredAddress(body, "email");
    rateLimit(email, "recovery");
    if (auto id = userIdByEmail(email)) mail(email, "recovery", *id, body);
    return Json::object();  // the same answer whether the account exists or not
  }

  if (path == "/logout" && method == "POST") {
    const TokenOwner owner = requireToken(bearer, false);
    Stmt a(db, "DELETE FROM _auth_access WHERE session_id = ?");
    a.bind(1, SqlValue(owner.sessionId));
    a.step();
    Stmt r(db, "DELETE FROM _auth_refresh WHERE session_id = ?");
    r.bind(1, SqlValue(owner.sessionId));
    r.step();
    return Json::object();
  }

  throw err(404, "not_found", "no auth route " + method + " " + path);
}

// ---- realtime ----

class EmbeddedChannel final : public RealtimeChannel {
 public:
  EmbeddedChannel(std::string name, EmbeddedBackend::Impl* impl, EmbeddedBackend* owner)
      : RealtimeChannel(std::move(name)), impl_(impl), owner_(owner) {}

  bool joined = false;
  CallContext caller;
  std::optional<std::string> token;  // the access token the channel joined with (or took over)
  std::string presenceKey = newUuid();
  std::optional<Json> presenceMeta;
  EmbeddedBackend::Impl* impl_;
  EmbeddedBackend* owner_;  // the client whose session the channel uses

 protected:
  void doJoin(Duration) override;
  Task<void> doLeave() override;
  Task<void> doSend(std::string kind, Json payload) override;
};


namespace {

std::vector<std::shared_ptr<EmbeddedChannel>> liveChannels(EmbeddedBackend::Impl* impl) {
  std::vector<std::shared_ptr<EmbeddedChannel>> out;
  std::erase_if(impl->channels, [](const std::weak_ptr<EmbeddedChannel>& w) { return w.expired(); });
  for (auto& w : impl->channels)
    if (auto c = w.lock(); c && c->joined) out.push_back(c);
  return out;
}

void refreshPresence(EmbeddedBackend::Impl* impl, const std::string& topic) {
  Json state = Json::object();
  auto members = liveChannels(impl);
  for (auto& c : members)
    if (c->topic() == topic && c->presenceMeta) state[c->presenceKey] = Json::array({*c->presenceMeta});
  for (auto& c : members)
    if (c->topic() == topic) c->setPresence(state);
}

}  // namespace

void EmbeddedChannel::doJoin(Duration) {
  std::weak_ptr<EmbeddedChannel> weak = std::static_pointer_cast<EmbeddedChannel>(shared_from_this());
  const bool known = std::any_of(impl_->channels.begin(), impl_->channels.end(),
                                 [this](const std::weak_ptr<EmbeddedChannel>& w) { return w.lock().get() == this; });
  if (!known) impl_->channels.push_back(weak);  // a channel joined again is listed once
  if (impl_->unreachable) {
    impl_->scheduler.post([weak, base = impl_->options.baseUrl] {
      if (auto self = weak.lock())
        self->reportStatus(ChannelStatus::channelError,
                           BackendException(BackendException::Kind::realtime,
                                            "RealtimeSubscribeException: channelError HttpException: Connection refused (GET " +
                                                base + "/realtime/v1/websocket)"));
    });
    return;
  }
  const auto& session = owner_->auth().currentSession();
  caller = CallContext{};
  token.reset();
  if (session) {
    try {
      caller = owner_->callerFor(session->accessToken);
      token = session->accessToken;
    } catch (const BackendException& e) {
      impl_->scheduler.post([weak, e] {
        if (auto self = weak.lock()) self->reportStatus(ChannelStatus::channelError,
                                                        BackendException(BackendException::Kind::realtime,
                                                                         "RealtimeSubscribeException: channelError " + e.message(),
                                                                         e.statusCode(), e.code()));
      });
      return;
    }
  }
  impl_->scheduler.post([weak] {
    auto self = weak.lock();
    if (!self || self->state() != State::joining) return;
    self->joined = true;
    self->reportStatus(ChannelStatus::subscribed);
  });
}

Task<void> EmbeddedChannel::doLeave() {
  const bool hadPresence = presenceMeta.has_value();
  joined = false;
  presenceMeta.reset();
  if (hadPresence) refreshPresence(impl_, topic());
  co_return;
}

Task<void> EmbeddedChannel::doSend(std::string kind, Json payload) {
  if (!joined) throw BackendException(BackendException::Kind::realtime, "RealtimeSubscribeException: channel not joined");
  if (kind == "broadcast") {
    const std::string event = payload.value("event", std::string());
    const Json body = payload.value("payload", Json::object());
    std::vector<std::weak_ptr<EmbeddedChannel>> targets;
    for (auto& c : liveChannels(impl_))
      if (c.get() != this && c->topic() == topic()) targets.push_back(c);
    impl_->scheduler.post([targets, event, body] {
      for (auto& w : targets)
        if (auto c = w.lock(); c && c->joined) c->deliverBroadcast(event, body);
    });
  } else if (kind == "track") {
    presenceMeta = payload.value("payload", Json::object());
    refreshPresence(impl_, topic());
  } else if (kind == "untrack") {
    presenceMeta.reset();
    refreshPresence(impl_, topic());
  }
  co_return;
}

// A channel of a signed-in user hears rows only while its access token is valid. When the
// session has moved on to a fresh token of the same user, the channel takes it over (as the
// hosted client hands refreshed tokens to its channels); otherwise (expired, signed out,
// another user) the channel fails with "Token has expired" and stops hearing rows until it is
// subscribed again.
bool EmbeddedBackend::Impl::channelAuthorised(EmbeddedChannel& c) {
  if (!c.caller.userId || c.caller.service) return true;
  auto valid = [&](const std::optional<std::string>& token) {
    if (!token) return false;
    Stmt s(db, "SELECT user_id, expires_at FROM _auth_access WHERE token_hash = ?");
    s.bind(1, SqlValue(digest(*token)));
    return s.step() && s.text(0) == *c.caller.userId && s.int64(1) > nowSeconds();
  };
  if (valid(c.token)) return true;
  if (const auto& session = c.owner_->auth().currentSession(); session && valid(session->accessToken)) {
    c.token = session->accessToken;
    return true;
  }
  c.joined = false;
  std::weak_ptr<EmbeddedChannel> weak = std::static_pointer_cast<EmbeddedChannel>(c.shared_from_this());
  scheduler.post([weak] {
    if (auto self = weak.lock())
      self->reportStatus(ChannelStatus::channelError,
                         BackendException(BackendException::Kind::realtime,
                                          "RealtimeSubscribeException: channelError Token has expired", 401));
  });
  return false;
}

void EmbeddedBackend::Impl::publish(const std::vector<Change>& changes) {
  if (changes.empty()) return;
  std::vector<std::pair<std::weak_ptr<EmbeddedChannel>, PostgresChange>> deliveries;
  const std::string when = timestampText(scheduler.now());
  for (auto& c : liveChannels(this)) {
    bool listensToAny = false;
    for (const auto& ch : changes)
      for (const auto& [f, cb] : c->changeListeners())
        if (f.table == ch.table || f.table == "*") listensToAny = true;
    if (!listensToAny || !channelAuthorised(*c)) continue;
    for (const auto& ch : changes) {
      const TableDef& t = requireTable(ch.table);
      const Json& row = ch.type == "DELETE" ? ch.oldRow : ch.newRow;
      bool listens = false;
      for (const auto& [f, cb] : c->changeListeners())
        if (f.table == ch.table || f.table == "*") listens = true;
      if (!listens || !rowVisibleTo(t, row, c->caller)) continue;
      deliveries.emplace_back(c, PostgresChange{ch.type, "public", ch.table, when, maskedFor(t, ch.newRow, c->caller),
                                                maskedFor(t, ch.oldRow, c->caller)});
    }
  }
  if (deliveries.empty()) return;
  scheduler.post([deliveries] {
    for (const auto& [w, change] : deliveries)
      if (auto c = w.lock(); c && c->joined) c->deliverChange(change);
  });
}

// ---- EmbeddedBackend ----

EmbeddedBackend::EmbeddedBackend(Scheduler& scheduler, EmbeddedOptions options) : BackendClient(scheduler) {
  impl_ = std::make_shared<Impl>(*this, scheduler, options);
  setAuth(std::make_unique<AuthClient>(scheduler, static_cast<AuthTransport&>(*this), options.auth));
  sessionWatch_ = this->auth().authStateChanges().listen([this](const AuthState& state) { leaveChannelsAtSignOut(state.session); });
}

EmbeddedBackend::EmbeddedBackend(SharingDatabase, Scheduler& scheduler, std::shared_ptr<Impl> impl, AuthOptions auth)
    : BackendClient(scheduler), impl_(std::move(impl)), shortLived_(true) {
  ++impl_->shortLivedClients;
  setAuth(std::make_unique<AuthClient>(scheduler, static_cast<AuthTransport&>(*this), std::move(auth)));
  sessionWatch_ = this->auth().authStateChanges().listen([this](const AuthState& state) { leaveChannelsAtSignOut(state.session); });
}

void EmbeddedBackend::leaveChannelsAtSignOut(const std::optional<Session>& session) {
  if (session) return;
  std::vector<std::shared_ptr<EmbeddedChannel>> leaving;
  for (auto& w : impl_->channels) {
    auto c = w.lock();
    if (!c || c->owner_ != this || !c->caller.userId || c->caller.service) continue;
    if (c->state() == RealtimeChannel::State::joining || c->state() == RealtimeChannel::State::joined)
      leaving.push_back(std::move(c));
  }
  // the user the channel joined for has signed out of this client: its private rows stop now
  for (auto& c : leaving) spawn(c->unsubscribe());
}

EmbeddedBackend::~EmbeddedBackend() {
  if (shortLived_) --impl_->shortLivedClients;
}

std::unique_ptr<BackendClient> EmbeddedBackend::createShortLivedClient() {
  AuthOptions own;
  own.autoRefresh = false;
  return std::make_unique<EmbeddedBackend>(SharingDatabase{}, impl_->scheduler, impl_, std::move(own));
}

int EmbeddedBackend::shortLivedClientCount() const { return impl_->shortLivedClients; }

const std::vector<SentMail>& EmbeddedBackend::sentMails() const { return impl_->mails; }

void EmbeddedBackend::recordMail(SentMail mail) { impl_->mails.push_back(std::move(mail)); }

void EmbeddedBackend::setAuthUserHook(AuthUserHook hook) { impl_->userHook = std::move(hook); }

std::optional<std::string> EmbeddedBackend::authUserIdByEmail(const std::string& email) const {
  const auto address = accountAddress(email);
  return address ? impl_->userIdByEmail(*address) : std::nullopt;
}

std::optional<Json> EmbeddedBackend::authUser(const std::string& id) const {
  try {
    return impl_->userJson(id);
  } catch (const BackendException&) {
    return std::nullopt;
  }
}

void EmbeddedBackend::deleteAuthUser(const std::string& id) {
  for (const char* sql : {"DELETE FROM _auth_access WHERE user_id = ?", "DELETE FROM _auth_refresh WHERE user_id = ?",
                          "DELETE FROM _auth_users WHERE id = ?"}) {
    Stmt s(impl_->db, sql);
    s.bind(1, SqlValue(id));
    s.step();
  }
  std::erase_if(impl_->otps, [&](const Impl::Otp& o) { return o.userId == id; });
  std::erase_if(impl_->authCodes, [&](const auto& entry) { return entry.second.userId == id; });
}

std::vector<std::string> EmbeddedBackend::tableNames() const {
  std::vector<std::string> names;
  for (const auto& [name, def] : impl_->tables) names.push_back(name);
  return names;
}

void EmbeddedBackend::enableProviderSignInForTests(bool enabled) { impl_->providerSignIn = enabled; }

std::string EmbeddedBackend::completeProviderSignIn(const std::string& given) {
  Impl& impl = *impl_;
  if (!impl.pendingFlow) throw err(400, "flow_state_not_found", "no browser sign-in is waiting");
  const auto address = accountAddress(given);
  if (!address) throw err(400, "validation_failed", "Unable to validate email address: invalid format");
  const std::string& email = *address;
  const Impl::ProviderFlow flow = *impl.pendingFlow;
  impl.pendingFlow.reset();
  const std::string provider = Json{{"provider", flow.provider}, {"providers", Json::array({flow.provider})}}.dump();
  std::string userId;
  if (flow.linkUserId) {
    if (auto other = authUserIdByEmail(email); other && *other != *flow.linkUserId)
      throw err(422, "identity_already_exists", "Identity is already linked to another user");
    Stmt s(impl.db, "UPDATE _auth_users SET email = ?, email_confirmed_at = ?, is_anonymous = 0, app_metadata = ? WHERE id = ?");
    s.bindAll({email, nowText(), provider, *flow.linkUserId});
    s.step();
    userId = *flow.linkUserId;
    impl.userChanged(userId, false);
  } else if (auto known = authUserIdByEmail(email)) {
    userId = *known;
  } else {
    userId = impl.createUser(email, std::nullopt, Json::object(), false, true);
    Stmt s(impl.db, "UPDATE _auth_users SET app_metadata = ? WHERE id = ?");
    s.bindAll({provider, userId});
    s.step();
    impl.userChanged(userId, true);
  }
  const std::string code = newUuid();
  impl.authCodes[code] = Impl::AuthCode{userId, flow.challenge, "", impl.nowSeconds() + 600};
  return code;
}

std::unique_ptr<EmbeddedBackend> EmbeddedBackend::inMemory(Scheduler& scheduler, EmbeddedOptions options) {
  options.databasePath = ":memory:";
  if (!options.pwhashOpsLimit) options.pwhashOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
  if (!options.pwhashMemLimit) options.pwhashMemLimit = crypto_pwhash_MEMLIMIT_MIN;
  auto temp = std::make_unique<QTemporaryDir>();
  if (options.storageDir.empty()) options.storageDir = temp->path().toStdString();
  auto backend = std::make_unique<EmbeddedBackend>(scheduler, options);
  backend->impl_->tempDir = std::move(temp);
  return backend;
}

void EmbeddedBackend::declareTable(TableDef t) {
  auto validName = [](const std::string& n) {
    return !n.empty() && n.size() < 64 && n.front() != '_' &&
           std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  };
  if (!validName(t.name)) throw std::invalid_argument("invalid table name: " + t.name);
  for (const auto& c : t.columns)
    if (!validName(c.name) && !(std::isdigit(static_cast<unsigned char>(c.name.front())) && validName("x" + c.name)))
      throw std::invalid_argument("invalid column name: " + t.name + "." + c.name);
  if (!t.column(t.primaryKey)) throw std::invalid_argument("table " + t.name + " has no primary key column");
  if (t.isView()) {
    // Made anew, so that a changed SELECT takes effect; the column list names what it gives.
    std::string names;
    for (const auto& c : t.columns) names += (names.empty() ? "" : ", ") + quoteIdent(c.name);
    exec(impl_->db, "DROP VIEW IF EXISTS " + quoteIdent(t.name));
    exec(impl_->db, "CREATE VIEW " + quoteIdent(t.name) + " (" + names + ") AS " + t.viewSelect);
    impl_->tables.insert_or_assign(t.name, std::move(t));
    return;
  }
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoteIdent(t.name) + " (";
  bool first = true;
  for (const auto& c : t.columns) {
    sql += (first ? "" : ", ") + quoteIdent(c.name) + " " + sqlType(c.type);
    first = false;
    if (c.name == t.primaryKey) sql += " PRIMARY KEY";
    if (c.notNull) sql += " NOT NULL";
    if (!c.referencesTable.empty() && impl_->tables.count(c.referencesTable))
      sql += " REFERENCES " + quoteIdent(c.referencesTable) + " (" + quoteIdent(c.referencesColumn) + ") ON DELETE CASCADE";
  }
  sql += ")";
  exec(impl_->db, sql);
  // columns declared later than the stored table
  std::set<std::string> existing;
  {
    Stmt s(impl_->db, "SELECT name FROM pragma_table_info(?)");
    s.bind(1, SqlValue(t.name));
    while (s.step()) existing.insert(s.text(0));
  }
  for (const auto& c : t.columns)
    if (!existing.count(c.name))
      exec(impl_->db, "ALTER TABLE " + quoteIdent(t.name) + " ADD COLUMN " + quoteIdent(c.name) + " " + sqlType(c.type));
  for (std::size_t i = 0; i < t.uniqueKeys.size(); ++i) {
    std::string cols;
    for (const auto& c : t.uniqueKeys[i]) cols += (cols.empty() ? "" : ", ") + quoteIdent(c);
    exec(impl_->db, "CREATE UNIQUE INDEX IF NOT EXISTS " + quoteIdent(t.name + "_unique_" + std::to_string(i)) + " ON " +
                        quoteIdent(t.name) + " (" + cols + ")");
  }
  for (const auto& c : t.columns)
    if (!c.referencesTable.empty() || c.name == t.ownerColumn)
      exec(impl_->db, "CREATE INDEX IF NOT EXISTS " + quoteIdent(t.name + "_" + c.name + "_idx") + " ON " +
                          quoteIdent(t.name) + " (" + quoteIdent(c.name) + ")");
  impl_->tables.insert_or_assign(t.name, std::move(t));
}

const TableDef* EmbeddedBackend::table(std::string_view name) const {
  auto it = impl_->tables.find(name);
  return it == impl_->tables.end() ? nullptr : &it->second;
}

void EmbeddedBackend::declareBucket(BucketDef bucket) {
  std::string name = bucket.name;
  impl_->buckets.insert_or_assign(std::move(name), std::move(bucket));
}

void EmbeddedBackend::registerRpc(std::string name, RpcHandler handler) { impl_->rpcs[std::move(name)] = std::move(handler); }
void EmbeddedBackend::registerFunction(std::string name, FunctionHandler handler) {
  impl_->functions[std::move(name)] = std::move(handler);
}
void EmbeddedBackend::setIdTokenVerifier(IdTokenVerifier verifier) { impl_->idTokenVerifier = std::move(verifier); }

void EmbeddedBackend::failNext(std::string table, int count, std::optional<BackendException> error) {
  impl_->failures.insert_or_assign(std::move(table), std::make_pair(count, std::move(error)));
}

void EmbeddedBackend::setUnreachable(bool unreachable) { impl_->unreachable = unreachable; }
bool EmbeddedBackend::isUnreachable() const { return impl_->unreachable; }

int EmbeddedBackend::failJoinedChannels(const std::string& name, const std::string& reason) {
  int failed = 0;
  for (auto& c : liveChannels(impl_.get())) {
    if (!name.empty() && c->name() != name) continue;
    c->joined = false;
    ++failed;
    std::weak_ptr<EmbeddedChannel> weak = c;
    impl_->scheduler.post([weak, reason] {
      if (auto self = weak.lock())
        self->reportStatus(ChannelStatus::channelError,
                           BackendException(BackendException::Kind::realtime, "RealtimeSubscribeException: channelError " + reason));
    });
  }
  return failed;
}

Task<int> EmbeddedBackend::runHealth(Duration) {
  impl_->refuseIfUnreachable("GET", "/auth/v1/health");
  co_return 200;
}

std::string EmbeddedBackend::nowText() const { return timestampText(impl_->scheduler.now()); }

CallContext EmbeddedBackend::callerFor(const std::optional<std::string>& accessToken) {
  CallContext ctx;
  if (!accessToken) return ctx;
  const auto owner = impl_->requireToken(accessToken, true);
  ctx.userId = owner.userId;
  Stmt s(impl_->db, "SELECT is_anonymous FROM _auth_users WHERE id = ?");
  s.bind(1, SqlValue(owner.userId));
  ctx.isAnonymous = s.step() && s.int64(0) != 0;
  return ctx;
}

QueryResult EmbeddedBackend::query(const CallContext& caller, const QuerySpec& spec) {
  impl_->failIfAsked(spec.table);
  // the outermost request sets the time limit; requests made by rules inside it share it
  struct Limit {
    Impl& impl;
    bool owns = false;
    ~Limit() {
      if (owns) impl.deadline.reset();
    }
  } limit{*impl_};
  if (!impl_->deadline && impl_->options.statementTimeout.count() > 0) {
    impl_->deadline = std::chrono::steady_clock::now() + impl_->options.statementTimeout;
    limit.owns = true;
  }
  if (spec.action == QuerySpec::Action::select) return impl_->select(caller, spec);
  std::vector<Change> changes;
  const bool outermost = impl_->writeDepth == 0;
  ++impl_->writeDepth;
  QueryResult r;
  try {
    r = impl_->write(caller, spec, changes);
  } catch (...) {
    --impl_->writeDepth;
    if (outermost) impl_->innerChanges.clear();  // undone with the write
    throw;
  }
  --impl_->writeDepth;
  if (!outermost) {  // published with the outermost write
    for (auto& c : changes) impl_->innerChanges.push_back(std::move(c));
    return r;
  }
  if (limit.owns) impl_->deadline.reset();
  for (auto& c : impl_->innerChanges) changes.push_back(std::move(c));
  impl_->innerChanges.clear();
  impl_->publish(changes);
  return r;
}

void EmbeddedBackend::transaction(const std::function<void()>& work) {
  const bool outermost = impl_->writeDepth == 0;
  const std::size_t undoMark = impl_->undoOnRollback.size();
  const std::size_t commitMark = impl_->afterCommit.size();
  exec(impl_->db, "SAVEPOINT grv_transaction");
  ++impl_->writeDepth;
  auto undo = [&] {
    --impl_->writeDepth;
    try {
      exec(impl_->db, "ROLLBACK TO grv_transaction; RELEASE grv_transaction");
    } catch (const BackendException&) {
      // the transaction has ended with the failure that brought us here
    }
    impl_->undoFileWorkSince(undoMark, commitMark);
    if (outermost) impl_->innerChanges.clear();
  };
  try {
    work();
  } catch (...) {
    undo();
    throw;
  }
  try {
    exec(impl_->db, "RELEASE grv_transaction");
  } catch (...) {
    undo();
    throw;
  }
  --impl_->writeDepth;
  if (!outermost) return;
  impl_->undoOnRollback.clear();
  auto finish = std::move(impl_->afterCommit);
  impl_->afterCommit.clear();
  for (auto& f : finish) f();
  std::vector<Change> changes = std::move(impl_->innerChanges);
  impl_->innerChanges.clear();
  impl_->publish(changes);
}

Task<QueryResult> EmbeddedBackend::runQuery(QuerySpec spec) {
  impl_->refuseIfUnreachable(spec.action == QuerySpec::Action::select ? "GET" : "POST", "/rest/v1/" + spec.table);
  // As the hosted service: the rows of one request have the same keys unless it lists them all.
  if (spec.values.is_array() && spec.writeColumns.empty()) {
    auto keysOf = [](const Json& row) {
      std::set<std::string> keys;
      if (row.is_object())
        for (const auto& [k, v] : row.items()) keys.insert(k);
      return keys;
    };
    for (const auto& row : spec.values)
      if (keysOf(row) != keysOf(spec.values.front())) throw err(400, "PGRST102", "All object keys must match");
  }
  auto token = co_await auth().accessTokenForRequest();
  co_return query(callerFor(token), spec);
}

Task<Json> EmbeddedBackend::runRpc(std::string name, Json params) {
  impl_->refuseIfUnreachable("POST", "/rest/v1/rpc/" + name);
  auto token = co_await auth().accessTokenForRequest();
  const CallContext caller = callerFor(token);
  auto it = impl_->rpcs.find(name);
  if (it == impl_->rpcs.end())
    throw err(404, "PGRST202", "Could not find the function public." + name + " in the schema cache");
  co_return it->second(*this, caller, params);
}

Task<FunctionResponse> EmbeddedBackend::runFunction(std::string name, Json body) {
  impl_->refuseIfUnreachable("POST", "/functions/v1/" + name);
  auto token = co_await auth().accessTokenForRequest();
  const CallContext caller = callerFor(token);
  auto it = impl_->functions.find(name);
  if (it == impl_->functions.end()) throw err(404, "NOT_FOUND", "Requested function was not found");
  FunctionResponse r = it->second(*this, caller, body);
  if (r.raw.isEmpty() && !r.data.is_null())
    r.raw = QByteArray::fromStdString(r.data.is_string() ? r.data.get<std::string>() : r.data.dump());
  if (r.status < 200 || r.status >= 300) {
    const std::string code = r.data.is_object() && r.data.contains("error") && r.data["error"].is_string()
                                 ? r.data["error"].get<std::string>()
                                 : std::to_string(r.status);
    throw BackendException::service(r.status, code, "Edge function returned a non-2xx status code", r.raw.toStdString());
  }
  co_return r;
}

Task<HttpResponse> EmbeddedBackend::runAuthorizedPost(std::string path, QByteArray body) {
  impl_->refuseIfUnreachable("POST", path);
  HttpResponse response;
  const std::string prefix = "/functions/v1/";
  if (!path.starts_with(prefix)) {
    response.status = 404;
    co_return response;
  }
  const std::string name = path.substr(prefix.size());
  auto token = co_await auth().accessTokenForRequest();
  CallContext caller;
  try {
    caller = callerFor(token);
  } catch (const BackendException& e) {
    response.status = e.statusCode().value_or(401);
    response.body = QByteArray::fromStdString(Json{{"error", e.message()}}.dump());
    co_return response;
  }
  auto it = impl_->functions.find(name);
  if (it == impl_->functions.end()) {
    response.status = 404;
    response.body = "Requested function was not found";
    co_return response;
  }
  FunctionResponse r = it->second(*this, caller, parseJson(body.toStdString()).value_or(Json()));
  response.status = r.status;
  response.body = !r.raw.isEmpty() ? r.raw
                  : r.data.is_null() ? QByteArray()
                                     : QByteArray::fromStdString(r.data.is_string() ? r.data.get<std::string>() : r.data.dump());
  co_return response;
}

// ---- storage ----

namespace {

bool validBucket(const std::string& b) {
  return !b.empty() && b.size() <= 63 && b != "." && b != ".." &&
         std::all_of(b.begin(), b.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'; });
}

// Refuses names that could leave their bucket: "..", ".", empty parts, absolute paths,
// backslashes and control characters.
void checkObjectPath(const std::string& bucket, const std::string& path) {
  auto refuse = [&](const std::string& why) {
    throw BackendException::service(400, "InvalidKey", "Invalid key: " + why);
  };
  if (!validBucket(bucket)) refuse("bucket name");
  if (path.empty() || path.size() > 1024) refuse("empty or too long");
  if (path.front() == '/') refuse("absolute path");
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\') refuse("control character or backslash");
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty() || part == "." || part == "..") refuse("\"" + path + "\"");
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

}  // namespace

// The address that signs one object until `expiresAt` (seconds since the epoch).
static std::string signedObjectUrl(const EmbeddedOptions& o, std::int64_t expiresAt, const std::string& bucket,
                                   const std::string& path) {
  return o.baseUrl + "/storage/v1/object/sign/" + bucket + "/" +
         QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString() + "?token=" + randomToken(24) +
         "&expires=" + std::to_string(expiresAt);
}

static QString objectFile(const EmbeddedOptions& o, const std::string& bucket, const std::string& path) {
  checkObjectPath(bucket, path);
  const QString root = QDir(QString::fromStdString(o.storageDir)).absoluteFilePath(QString::fromStdString(bucket));
  const QString file = QDir::cleanPath(root + "/" + QString::fromStdString(path));
  if (!file.startsWith(root + "/")) throw BackendException::service(400, "InvalidKey", "Invalid key: outside the bucket");
  return file;
}

namespace {

// What storage knows of one object: whether it is there, and who created it.
struct ObjectInfo {
  bool exists = false;
  std::optional<std::string> owner;
};

}  // namespace

class EmbeddedBackend::StorageAccess {
 public:
  StorageAccess(EmbeddedBackend& backend, const std::string& bucket, CallContext caller)
      : backend_(backend), bucket_(requireBucket(backend, bucket)), caller_(std::move(caller)) {}

  const CallContext& caller() const { return caller_; }
  const BucketDef& bucket() const { return bucket_; }

  ObjectInfo info(const std::string& path, const QString& file) const {
    ObjectInfo out;
    Stmt s(backend_.impl_->db, "SELECT owner FROM _storage_objects WHERE bucket = ? AND name = ?");
    s.bindAll({bucket_.name, path});
    if (s.step()) {
      out.exists = true;
      if (!s.isNull(0)) out.owner = s.text(0);
    }
    out.exists = out.exists || QFile::exists(file);
    return out;
  }

  bool owns(const ObjectInfo& o) const { return caller_.userId && o.owner == caller_.userId; }

  bool mayRead(const std::string& path, const ObjectInfo& o) const {
    if (bucket_.isPublic || caller_.service || owns(o)) return true;
    return caller_.userId && bucket_.mayRead && bucket_.mayRead(backend_, caller_, path);
  }

  bool mayChange(const std::string& path, const ObjectInfo& o) const {
    if (caller_.service) return true;
    if (!caller_.userId) return false;
    if (o.exists && owns(o)) return true;
    if (bucket_.mayWrite) return bucket_.mayWrite(backend_, caller_, path);
    return !o.exists;
  }

 private:
  static const BucketDef& requireBucket(EmbeddedBackend& backend, const std::string& name) {
    if (!validBucket(name)) throw err(400, "InvalidKey", "Invalid key: bucket name");
    auto it = backend.impl_->buckets.find(name);
    if (it == backend.impl_->buckets.end()) throw err(404, "Bucket not found", "Bucket not found");
    return it->second;
  }

  EmbeddedBackend& backend_;
  const BucketDef& bucket_;
  CallContext caller_;
};

Task<EmbeddedBackend::StorageAccess> EmbeddedBackend::storageAccess(std::string bucket) {
  impl_->refuseIfUnreachable("GET", "/storage/v1/object/" + bucket);
  auto token = co_await auth().accessTokenForRequest();
  co_return StorageAccess(*this, bucket, callerFor(token));
}

Task<std::string> EmbeddedBackend::storageUpload(std::string bucket, std::string path, QByteArray data, UploadOptions options) {
  const StorageAccess access = co_await storageAccess(bucket);
  if (!access.caller().userId) throw err(403, "Unauthorized", "new row violates row-level security policy");
  const QString file = objectFile(impl_->options, bucket, path);
  const ObjectInfo info = access.info(path, file);
  if (info.exists && !options.upsert) throw err(409, "Duplicate", "The resource already exists");
  if (!access.mayChange(path, info)) throw err(403, "Unauthorized", "new row violates row-level security policy");
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size())
    throw err(500, "InternalError", "could not store the object");
  out.close();
  // a replaced object keeps its owner
  const std::string owner = info.owner.value_or(*access.caller().userId);
  Stmt s(impl_->db, "INSERT OR REPLACE INTO _storage_objects (bucket, name, content_type, cache_control, size, owner, "
                    "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
  s.bindAll({bucket, path, options.contentType, options.cacheControl, static_cast<std::int64_t>(data.size()), owner,
             nowText()});
  s.step();
  co_return bucket + "/" + path;
}

Task<QByteArray> EmbeddedBackend::storageDownload(std::string bucket, std::string path) {
  const StorageAccess access = co_await storageAccess(bucket);
  const QString file = objectFile(impl_->options, bucket, path);
  // an object the caller may not read is not there for them
  if (!access.mayRead(path, access.info(path, file))) throw err(404, "not_found", "Object not found");
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) throw err(404, "not_found", "Object not found");
  co_return in.readAll();
}

Task<std::vector<std::string>> EmbeddedBackend::storageRemove(std::string bucket, std::vector<std::string> paths) {
  const StorageAccess access = co_await storageAccess(bucket);
  if (!access.caller().userId) throw err(403, "Unauthorized", "new row violates row-level security policy");
  std::vector<std::string> removed;
  for (const auto& p : paths) {
    const QString file = objectFile(impl_->options, bucket, p);
    const ObjectInfo info = access.info(p, file);
    if (!info.exists || !access.mayChange(p, info)) continue;  // like a row the caller may not delete
    QFile::remove(file);
    removed.push_back(p);
    Stmt s(impl_->db, "DELETE FROM _storage_objects WHERE bucket = ? AND name = ?");
    s.bindAll({bucket, p});
    s.step();
  }
  co_return removed;
}

Task<std::vector<StoredFile>> EmbeddedBackend::storageList(std::string bucket, std::string prefix, ListOptions options) {
  const StorageAccess access = co_await storageAccess(bucket);
  std::string dir = prefix;
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  Stmt s(impl_->db, "SELECT name, content_type, cache_control, size, updated_at, owner FROM _storage_objects "
                    "WHERE bucket = ? ORDER BY name");
  s.bind(1, SqlValue(bucket));
  std::vector<StoredFile> out;
  std::set<std::string> folders;
  while (s.step()) {
    const std::string name = s.text(0);
    if (!dir.empty() && !name.starts_with(dir + "/")) continue;
    ObjectInfo info{true, s.isNull(5) ? std::nullopt : std::optional<std::string>(s.text(5))};
    if (!access.mayRead(name, info)) continue;  // neither the object nor a folder it alone fills
    std::string rest = dir.empty() ? name : name.substr(dir.size() + 1);
    const auto slash = rest.find('/');
    if (!options.search.empty() && rest.find(options.search) == std::string::npos) continue;
    if (slash != std::string::npos) {
      const std::string folder = rest.substr(0, slash);
      if (folders.insert(folder).second) out.push_back(StoredFile{folder, nullptr, ""});
      continue;
    }
    out.push_back(StoredFile{rest, Json{{"size", s.int64(3)}, {"mimetype", s.text(1)}, {"cacheControl", s.text(2)}},
                             s.text(4)});
  }
  std::sort(out.begin(), out.end(), [](const StoredFile& a, const StoredFile& b) { return a.name < b.name; });
  const auto from = std::min<std::size_t>(out.size(), static_cast<std::size_t>(std::max(0, options.offset)));
  const auto to = std::min<std::size_t>(out.size(), from + static_cast<std::size_t>(std::max(0, options.limit)));
  co_return std::vector<StoredFile>(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to));
}

std::string EmbeddedBackend::storagePublicUrl(const std::string& bucket, const std::string& path) const {
  return impl_->options.baseUrl + "/storage/v1/object/public/" + bucket + "/" +
         QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString();
}

Task<std::string> EmbeddedBackend::storageSignedUrl(std::string bucket, std::string path, int expiresInSeconds) {
  const StorageAccess access = co_await storageAccess(bucket);
  const QString file = objectFile(impl_->options, bucket, path);
  if (!QFile::exists(file) || !access.mayRead(path, access.info(path, file))) throw err(404, "not_found", "Object not found");
  co_return signedObjectUrl(impl_->options, impl_->nowSeconds() + expiresInSeconds, bucket, path);
}

Task<std::vector<SignedUrl>> EmbeddedBackend::storageSignedUrls(std::string bucket, std::vector<std::string> paths,
                                                                 int expiresInSeconds) {
  const StorageAccess access = co_await storageAccess(bucket);
  std::vector<SignedUrl> out;
  out.reserve(paths.size());
  for (auto& path : paths) {
    SignedUrl one;
    one.path = path;
    try {
      const QString file = objectFile(impl_->options, bucket, path);
      if (!QFile::exists(file) || !access.mayRead(path, access.info(path, file))) {
        one.error = "Object not found";
      } else {
        one.signedUrl = signedObjectUrl(impl_->options, impl_->nowSeconds() + expiresInSeconds, bucket, path);
      }
    } catch (const BackendException& e) {  // a name that cannot be in the bucket
      one.error = e.message();
    }
    out.push_back(std::move(one));
  }
  co_return out;
}

std::vector<HandedOverObject> EmbeddedBackend::handOverStorageObjects(const std::string& from, const std::string& to) {
  std::vector<HandedOverObject> moved;
  transaction([&] {
    std::vector<std::pair<std::string, std::string>> objects;  // bucket, name
    {
      Stmt s(impl_->db, "SELECT bucket, name FROM _storage_objects WHERE owner = ? ORDER BY bucket, name");
      s.bind(1, SqlValue(from));
      while (s.step()) objects.emplace_back(s.text(0), s.text(1));
    }
    const std::string folder = from + "/";
    for (const auto& [bucket, name] : objects) {
      std::string target = name;
      if (name.starts_with(folder)) target = to + "/" + name.substr(folder.size());
      if (target != name) {
        const QString oldFile = objectFile(impl_->options, bucket, name);
        const QString newFile = objectFile(impl_->options, bucket, target);
        Stmt taken(impl_->db, "SELECT 1 FROM _storage_objects WHERE bucket = ? AND name = ?");
        taken.bindAll({bucket, target});
        if (taken.step()) throw err(409, "Duplicate", "The resource already exists");
        QFile::remove(newFile);  // a file no object claims (left by a run that stopped halfway)
        if (QFile::exists(oldFile)) {
          // The new name shares the file until the transaction is kept; then the old name goes.
          QDir().mkpath(QFileInfo(newFile).absolutePath());
          std::error_code linkFailed;
          std::filesystem::create_hard_link(oldFile.toStdString(), newFile.toStdString(), linkFailed);
          if (linkFailed && !QFile::copy(oldFile, newFile))
            throw err(500, "InternalError", "could not move the object " + bucket + "/" + name);
          impl_->undoOnRollback.push_back([newFile] { QFile::remove(newFile); });
          impl_->afterCommit.push_back([oldFile] { QFile::remove(oldFile); });
        }
        moved.push_back(HandedOverObject{bucket, name, target});
      }
      Stmt u(impl_->db, "UPDATE _storage_objects SET name = ?, owner = ? WHERE bucket = ? AND name = ?");
      u.bindAll({target, to, bucket, name});
      u.step();
    }
  });
  return moved;
}

std::shared_ptr<RealtimeChannel> EmbeddedBackend::makeChannel(const std::string& name) {
  return std::make_shared<EmbeddedChannel>(name, impl_.get(), this);
}

Task<Json> EmbeddedBackend::authRequest(std::string method, std::string path, Json body, std::optional<std::string> bearer) {
  impl_->refuseIfUnreachable(method, "/auth/v1" + path);
  impl_->failIfAsked("/auth/v1" + path.substr(0, path.find('?')));
  co_return impl_->auth(method, path, body, bearer);
}

std::string EmbeddedBackend::authorizeUrl(const std::string& provider, const std::string& redirectTo,
                                          const std::string& codeChallenge) const {
  impl_->refuseProviderSignIn(provider);
  impl_->pendingFlow = Impl::ProviderFlow{provider, codeChallenge, std::nullopt};
  return impl_->options.baseUrl + "/auth/v1/authorize?provider=" +
         QUrl::toPercentEncoding(QString::fromStdString(provider)).toStdString() +
         "&redirect_to=" + QUrl::toPercentEncoding(QString::fromStdString(redirectTo)).toStdString() +
         "&code_challenge=" + codeChallenge + "&code_challenge_method=s256";
}

}  // namespace grv

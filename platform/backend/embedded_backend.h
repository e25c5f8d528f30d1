#pragma once
// EmbeddedBackend: the backend contract over a local SQLite file (or memory), used when no
// backend address is configured and in every test.
//
// Tables are declared in code (TableDef): columns with types and defaults, the primary key,
// foreign keys (used by embedded selects) and who may see and change rows:
//   - ownerColumn: a row belongs to the user whose id it holds; other users neither see nor
//     change it, and a write that would give a row to someone else fails with code "42501";
//   - parentColumn/parentTable: a row belongs to whoever owns the parent row it points to;
//   - readAll / readAnon: every signed-in user (also: every caller) may read;
//   - publicFlagColumn: every signed-in user may also read the rows whose flag is true (rows
//     owned through such a row follow it);
//   - writeAll: every signed-in user may write a table without owner;
//   - publicColumns: of other users' rows (readAll) only these columns are shown, the rest read
//     as null, and a filter or order on the rest sees only the caller's own rows.
// Without a session, a table that is not readAnon refuses with "42501" ("permission denied
// for table ..."). Filters, ordering and embedding follow the hosted service's semantics, with
// values always bound as parameters; unknown tables and columns fail as there ("42P01",
// "42703", "PGRST204"). Named checks refuse a row with "23514" naming the check; rules
// (TableDef::rule) stand for the database's own functions and may refuse with any code, such as
// "P0001". After-change hooks (TableDef::afterChange) run after each row is inserted, updated or
// deleted, inside the same write: they keep other tables in step (a log of deletions, averages,
// a last-modified stamp) and may refuse the change by throwing, which undoes the whole write.
// Read-only views (TableDef::view) are relations defined by a SELECT over other tables: they are
// read, filtered, ordered and embedded like tables, and every write to them is refused with
// "55000". A table request that runs past options.statementTimeout is cancelled with "57014".
//
// Auth keeps accounts in the same database: passwords hashed with libsodium's crypto_pwhash
// (interactive limits; inMemory() uses the minimum limits so that tests stay fast), anonymous
// users, sessions with expiring access tokens and rotating refresh tokens (stored as SHA-256
// digests), e-mail confirmed at once unless autoConfirm is off. Mails that the hosted service
// would send are kept in sentMails() with their one-time codes. A six-digit code counts only
// with its own address; after 5 wrong codes for an address within an hour, that address is
// refused ("over_request_rate_limit") until the hour is over, even with the right code. Codes
// that came in a link ("/verify?via=link") are counted apart, with 5 of their own, so that forged
// links cannot use up the tries of the person who types the code. Failed password sign-ins are
// limited to 5 per address and 20 in all within a minute (then 429 "over_request_rate_limit",
// the right password too, until the oldest failure is a minute old); an address without an
// account counts alike and its password is checked against a hash all the same, so that neither
// the limit nor the time of the answer tells whether the account exists. Addresses are kept and
// compared in one form, trimmed and in lower case (rows stored earlier with capitals are read in
// that form too); text that is no address (control characters, a NUL, blanks inside, letters
// beyond ASCII) is refused with 400 "validation_failed"; a password of blanks only is refused
// ("weak_password").
//
// Storage keeps files under storageDir/<bucket>/ in declared buckets (BucketDef; another bucket
// is "Bucket not found"); names are checked (no "..", no absolute paths, no control
// characters), so no path leaves its bucket. An object belongs to the user who created it.
// Uploads need a session; only the owner replaces or removes an object (another user's
// remove leaves it and does not list it as removed, as with table rows). A private bucket's
// objects are read (download, list, signed URL) only by their owner, a public bucket's by
// anyone, also without a session; a bucket's declared policies may allow more. Realtime delivers row changes,
// broadcast and presence in process, on the next turn of the scheduler, to the channels whose
// user may see the row. A channel hears rows only while its session's access token is valid
// (a refreshed token of the same user is taken over); otherwise it reports channelError
// "Token has expired" and must be subscribed again. As with the hosted client, a sign-out of its
// client leaves the channels joined for the user at once (status closed), whatever the service
// answers to the sign-out.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/backend_client.h"

struct sqlite3;

namespace grv {

// Who makes a call inside the embedded backend.
struct CallContext {
  std::optional<std::string> userId;  // none: no session
  bool isAnonymous = false;
  bool service = false;               // bypasses row ownership (handlers acting for the system)
};


class EmbeddedBackend;
// A rule of the database run before a row is written (inserted, upserted or updated), with the
// row as it will be stored. It refuses the write by throwing a BackendException, e.g. code
// "P0001" for a rule that a database function raises. It may read other tables through
// backend.query() with a service CallContext.
using RowRule = std::function<void(EmbeddedBackend& backend, const CallContext& caller, const Json& row)>;

// One row change, as after-change hooks and realtime listeners see it.
struct RowChange {
  std::string type;  // "INSERT", "UPDATE" or "DELETE"
  std::string table;
  Json newRow = Json::object();  // empty for a deletion
  Json oldRow = Json::object();  // empty for an insertion
};

// Runs after a row was inserted (also by an upsert), updated or deleted, inside the write that
// changed it and with that write's caller. It may read and write other tables through
// backend.query() (a service CallContext bypasses ownership); their changes reach realtime
// listeners with the write's own. Throwing a BackendException refuses the change: the whole
// write is undone and the caller gets that error.
using ChangeHook = std::function<void(EmbeddedBackend& backend, const CallContext& caller, const RowChange& change)>;

enum class ColumnType { text, integer, real, boolean, json, timestamp, uuid };

struct ColumnDef {
  enum class Default { none, value, now, uuid, currentUser, autoIncrement };
  std::string name;
  ColumnType type = ColumnType::text;
  Default defaultKind = Default::none;
  Json defaultValue;          // Default::value
  bool notNull = false;
  std::string referencesTable;   // foreign key (for embedded selects and checks)
  std::string referencesColumn = "id";
};

struct TableDef {
  std::string name;
  std::string primaryKey = "id";
  std::vector<ColumnDef> columns;
  std::string ownerColumn;
  std::string parentColumn;
  std::string parentTable;
  bool readAll = false;
  bool readAnon = false;
  bool writeAll = false;
  std::string publicFlagColumn;
  std::vector<std::vector<std::string>> uniqueKeys;  // besides the primary key (upsert targets)
  // Named row checks; a row that fails one is refused with code "23514" naming the check.
  std::vector<std::pair<std::string, std::function<bool(const Json& row)>>> checks;
  std::vector<RowRule> rules;
  std::vector<std::string> publicColumnNames;  // empty: every column is shown to those who may read
  std::vector<std::string> backendColumns;     // columns that only the backend itself changes
  std::vector<ChangeHook> changeHooks;
  // Set: callers for whom it answers true (staff) may change and delete every row of an owned
  // table, as if they owned it.
  std::function<bool(EmbeddedBackend& backend, const CallContext& caller)> changesAll;
  // Not empty: the relation is a read-only view defined by this SELECT (SQLite syntax, over
  // declared tables); its declared columns name and type what the SELECT gives.
  std::string viewSelect;

  explicit TableDef(std::string tableName) : name(std::move(tableName)) {}
  TableDef& key(std::string column, ColumnType type = ColumnType::integer,
                ColumnDef::Default d = ColumnDef::Default::autoIncrement);
  TableDef& col(std::string column, ColumnType type, ColumnDef::Default d = ColumnDef::Default::none,
                Json value = nullptr);
  TableDef& ref(std::string column, ColumnType type, std::string table, std::string refColumn = "id");
  TableDef& required();  // the last column may not be null
  TableDef& owner(std::string column);  // adds the column (text, default: the signed-in user) as owner
  // Makes a declared column (e.g. a foreign key to the users) the owner, defaulting to the signed-in user.
  TableDef& ownedBy(std::string column);
  TableDef& readableByAll(bool alsoWithoutSession = false) {
    readAll = true;
    readAnon = alsoWithoutSession;
    return *this;
  }
  // Signed-in users may read other users' rows whose boolean column is true.
  TableDef& readableWhen(std::string booleanColumn) {
    publicFlagColumn = std::move(booleanColumn);
    return *this;
  }
  TableDef& ownedThrough(std::string column, std::string table) {
    parentColumn = std::move(column);
    parentTable = std::move(table);
    return *this;
  }
  TableDef& unique(std::vector<std::string> columns) {
    uniqueKeys.push_back(std::move(columns));
    return *this;
  }
  TableDef& check(std::string checkName, std::function<bool(const Json&)> fn) {
    checks.emplace_back(std::move(checkName), std::move(fn));
    return *this;
  }
  TableDef& rule(RowRule fn) {
    rules.push_back(std::move(fn));
    return *this;
  }
  // Columns that only the backend itself (a service caller) sets: a user's insert that gives one
  // another value than its default, or an update that changes one, fails with "42501".
  TableDef& setByBackend(std::vector<std::string> columns) {
    backendColumns = std::move(columns);
    return *this;
  }
  // Other users see these columns of a row only (needs an owner column).
  TableDef& publicColumns(std::vector<std::string> columns) {
    publicColumnNames = std::move(columns);
    return *this;
  }
  // Callers for whom `fn` is true change every row (see changesAll).
  TableDef& changeableBy(std::function<bool(EmbeddedBackend& backend, const CallContext& caller)> fn) {
    changesAll = std::move(fn);
    return *this;
  }
  TableDef& afterChange(ChangeHook fn) {
    changeHooks.push_back(std::move(fn));
    return *this;
  }
  // Makes the relation a read-only view of `select`. Declare it after the tables it reads.
  TableDef& view(std::string select) {
    viewSelect = std::move(select);
    return *this;
  }
  bool isView() const { return !viewSelect.empty(); }
  const ColumnDef* column(std::string_view column) const;
};

// A storage rule of a bucket: may the caller do it with the object at `path`?
using StoragePolicy = std::function<bool(EmbeddedBackend& backend, const CallContext& caller, const std::string& path)>;

struct BucketDef {
  std::string name;
  bool isPublic = false;  // anyone reads its objects
  // Who besides an object's owner may read it (private bucket).
  StoragePolicy mayRead;
  // When set: who may create objects, and who besides the owner may replace or remove one.
  // Unset: every signed-in user creates objects, and only the owner replaces or removes them.
  StoragePolicy mayWrite;
};

class EmbeddedBackend;
using RpcHandler = std::function<Json(EmbeddedBackend& backend, const CallContext& caller, const Json& params)>;
using FunctionHandler = std::function<FunctionResponse(EmbeddedBackend& backend, const CallContext& caller, const Json& body)>;
// Gives the e-mail for a provider's id token, or nullopt when the token is not valid.
using IdTokenVerifier = std::function<std::optional<std::string>(const std::string& provider, const std::string& idToken,
                                                                 const std::string& nonce)>;
// Told when an account is made (created = true) or its e-mail address changes, with the account's
// JSON form (as "/user" answers it); a feature keeps its own row of each account with it, as the
// hosted backend's triggers do. Runs inside the auth request and may call backend.query().
using AuthUserHook = std::function<void(EmbeddedBackend& backend, const Json& user, bool created)>;

struct SentMail {
  std::string to;
  std::string type;       // "signup", "email_change", "recovery", "magiclink"; server functions add their own
  std::string token;      // the six-digit code
  std::string tokenHash;  // the code in links
  std::string authCode;   // with a PKCE request: the code for exchangeCodeForSession
  std::string language;   // the language a server function was asked to write it in
};

// A stored object that changed hands (handOverStorageObjects): its bucket and its path before
// and after.
struct HandedOverObject {
  std::string bucket;
  std::string fromPath;
  std::string toPath;
  bool operator==(const HandedOverObject&) const = default;
};

struct EmbeddedOptions {
  std::string databasePath = ":memory:";
  std::string storageDir;                 // empty: a folder under the app data folder
  std::string baseUrl = "http://embedded.local";  // used only to form URLs (public and signed)
  unsigned long long pwhashOpsLimit = 0;  // 0: libsodium's interactive limits
  std::size_t pwhashMemLimit = 0;
  bool autoConfirm = true;
  std::int64_t accessTokenSeconds = 3600;
  std::int64_t resendIntervalSeconds = 60;
  // A table request that runs longer than this (wall time) is cancelled with code "57014";
  // zero: no limit.
  std::chrono::milliseconds statementTimeout{8000};
  AuthOptions auth;
};

class EmbeddedBackend final : public BackendClient, private AuthTransport {
 public:
  EmbeddedBackend(Scheduler& scheduler, EmbeddedOptions options = {});
  ~EmbeddedBackend() override;

  // A backend in memory with fast password hashing and storage in a fresh temporary folder.
  static std::unique_ptr<EmbeddedBackend> inMemory(Scheduler& scheduler, EmbeddedOptions options = {});

  // Creates the table (or adds declared columns that the stored one lacks); a view is made anew
  // from its SELECT each time.
  void declareTable(TableDef table);
  const TableDef* table(std::string_view name) const;
  void declareBucket(BucketDef bucket);
  void registerRpc(std::string name, RpcHandler handler);
  void registerFunction(std::string name, FunctionHandler handler);
  void setIdTokenVerifier(IdTokenVerifier verifier);
  void setAuthUserHook(AuthUserHook hook);
  const std::vector<SentMail>& sentMails() const;
  // Keeps a mail as the hosted service would send it (server functions that mail).
  void recordMail(SentMail mail);

  // ---- for server functions ----
  // The id of the account with this e-mail address, compared as sign-in compares it (blanks
  // around it and letter case ignored); nullopt for text that is no address.
  std::optional<std::string> authUserIdByEmail(const std::string& email) const;
  // The account's JSON form (as "/user" answers it); nullopt when there is none.
  std::optional<Json> authUser(const std::string& id) const;
  // Deletes the account with its sessions and pending codes (its rows are the caller's to delete).
  void deleteAuthUser(const std::string& id);
  // The declared tables, by name.
  std::vector<std::string> tableNames() const;
  // Gives every stored object of account `from`, in every bucket, to account `to`: the owner, and
  // the path where its first folder is `from`'s id ("<from>/a/b.jpg" becomes "<to>/a/b.jpg").
  // Runs as a transaction() (a part of the caller's when one is running): when that is undone,
  // every object is as it was, files included; the files under the old paths go once it is kept.
  // A new path that is taken already fails it with "Duplicate" (409). Returns the objects whose
  // path changed, so that the rows naming them can follow.
  std::vector<HandedOverObject> handOverStorageObjects(const std::string& from, const std::string& to);

  // A second client on the same database, with its own session (see BackendClient). It must
  // not outlive this backend.
  std::unique_ptr<BackendClient> createShortLivedClient() override;
  // Test hook: how many short-lived clients of this backend are alive.
  int shortLivedClientCount() const;

  // Browser sign-in with a provider (and linking a provider to a guest) needs the hosted
  // backend: the embedded one refuses it with "provider_disabled" unless a test enables it.
  void enableProviderSignInForTests(bool enabled = true);
  // Test hook: finishes the latest browser sign-in or identity link as the provider would for a
  // person with `email`, and returns the code its callback link carries (for
  // exchangeCodeForSession / getSessionFromUrl). A sign-in takes the account of that address
  // (made when missing); a link gives the guest that address and keeps its id. Throws
  // BackendException when none is waiting, or ("identity_already_exists") when a link's address
  // belongs to another account.
  std::string completeProviderSignIn(const std::string& email);

  // Test hook: the next `count` requests on `table` fail with `error` (default: a 503 reply).
  // `table` may also name an auth route by its path without query ("/auth/v1/token",
  // "/auth/v1/logout"): the next requests to it fail the same way.
  void failNext(std::string table, int count, std::optional<BackendException> error = std::nullopt);
  // Test hook: while unreachable, every request (tables, procedures, functions, storage, auth,
  // the health probe, channel joins) fails as a refused connection does: kind network,
  // "HttpException: Connection refused (<method> <address>)". Joined channels stay joined.
  void setUnreachable(bool unreachable);
  bool isUnreachable() const;
  // Test hook: the joined channels of that name (every joined channel for an empty name) stop
  // hearing changes and report channelError "RealtimeSubscribeException: channelError <reason>",
  // on the next turn of the scheduler, as when the service drops them. Returns how many.
  int failJoinedChannels(const std::string& name = {}, const std::string& reason = "channel dropped by the server");

  // Runs a table request synchronously for the given caller (handlers use it).
  QueryResult query(const CallContext& caller, const QuerySpec& spec);
  // Runs `work` (calls of query()) as one transaction: when it throws, every change it made is
  // undone and the exception passes on; otherwise its changes reach realtime listeners together.
  void transaction(const std::function<void()>& work);
  CallContext callerFor(const std::optional<std::string>& accessToken);
  std::string nowText() const;

  // BackendClient
  Task<QueryResult> runQuery(QuerySpec spec) override;
  Task<Json> runRpc(std::string name, Json params) override;
  Task<FunctionResponse> runFunction(std::string name, Json body) override;
  Task<HttpResponse> runAuthorizedPost(std::string path, QByteArray body) override;
  Task<int> runHealth(Duration timeout) override;
  Task<std::string> storageUpload(std::string bucket, std::string path, QByteArray data, UploadOptions options) override;
  Task<QByteArray> storageDownload(std::string bucket, std::string path) override;
  Task<std::vector<std::string>> storageRemove(std::string bucket, std::vector<std::string> paths) override;
  Task<std::vector<StoredFile>> storageList(std::string bucket, std::string prefix, ListOptions options) override;
  std::string storagePublicUrl(const std::string& bucket, const std::string& path) const override;
  Task<std::string> storageSignedUrl(std::string bucket, std::string path, int expiresInSeconds) override;
  Task<std::vector<SignedUrl>> storageSignedUrls(std::string bucket, std::vector<std::string> paths,
                                                 int expiresInSeconds) override;

  class Impl;
  class StorageAccess;
  struct SharingDatabase {};
  // A short-lived client's constructor (createShortLivedClient).
  EmbeddedBackend(SharingDatabase, Scheduler& scheduler, std::shared_ptr<Impl> impl, AuthOptions auth);

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string& name) override;

 private:
  Task<Json> authRequest(std::string method, std::string path, Json body, std::optional<std::string> bearer) override;
  std::string authorizeUrl(const std::string& provider, const std::string& redirectTo,
                           const std::string& codeChallenge) const override;

  // The bucket (which must be declared) and the caller of a storage request.
  Task<StorageAccess> storageAccess(std::string bucket);

  // Without a session (signed out): leaves this client's channels that joined for a user.
  void leaveChannelsAtSignOut(const std::optional<Session>& session);

  std::shared_ptr<Impl> impl_;
  bool shortLived_ = false;
  Subscription sessionWatch_;
};

}  // namespace grv

#pragma once
// BackendClient: what repositories use to reach the backend: tables, remote procedures,
// authentication, storage, server functions and realtime channels. SupabaseBackend speaks
// to the hosted service; EmbeddedBackend keeps the same contract over a local SQLite file.
//
//   auto rows = co_await client.from("gardens").select("*").eq("user_id", uid).order("created_at").execute();
//   auto one  = co_await client.from("gardens").select("roadmap").eq("id", 5).single();
//   auto made = co_await client.from("gardens").insert({{"name", "Bed"}}).select().single();
//
// Every failure is a BackendException (see backend_error.h for its fixed text form).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
#include "platform/backend/query.h"
#include "platform/backend/realtime.h"
#include "platform/http/http_client.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;

// A table request under construction. Calls chain; a terminal call (execute, single,
// maybeSingle, executeWithCount) sends it. Column names come from code; values may come
// from users and are always sent as values (bound or encoded), never as query text. A value
// nested deeper than kMaxJsonDepth is not kept: the terminal call fails (client, 400, "PGRST102").
class TableQuery {
 public:
  TableQuery(BackendClient* client, std::string table);

  // Columns to read; on a write, asks for the written rows back with these columns.
  TableQuery& select(std::string columns = "*");
  TableQuery& insert(Json values);  // a map or a list of maps
  TableQuery& upsert(Json values, std::string onConflict = "", bool ignoreDuplicates = false);
  TableQuery& update(Json values);
  TableQuery& remove();

  TableQuery& eq(std::string column, Json value) { return where(std::move(column), FilterOp::eq, std::move(value)); }
  TableQuery& neq(std::string column, Json value) { return where(std::move(column), FilterOp::neq, std::move(value)); }
  TableQuery& gt(std::string column, Json value) { return where(std::move(column), FilterOp::gt, std::move(value)); }
  TableQuery& gte(std::string column, Json value) { return where(std::move(column), FilterOp::gte, std::move(value)); }
  TableQuery& lt(std::string column, Json value) { return where(std::move(column), FilterOp::lt, std::move(value)); }
  TableQuery& lte(std::string column, Json value) { return where(std::move(column), FilterOp::lte, std::move(value)); }
  TableQuery& like(std::string column, std::string pattern) { return where(std::move(column), FilterOp::like, pattern); }
  TableQuery& ilike(std::string column, std::string pattern) { return where(std::move(column), FilterOp::ilike, pattern); }
  TableQuery& is(std::string column, Json value) { return where(std::move(column), FilterOp::is, std::move(value)); }
  TableQuery& in(std::string column, Json list) { return where(std::move(column), FilterOp::in, std::move(list)); }
  TableQuery& contains(std::string column, Json value) { return where(std::move(column), FilterOp::contains, std::move(value)); }
  TableQuery& containedBy(std::string column, Json value) { return where(std::move(column), FilterOp::containedBy, std::move(value)); }
  TableQuery& overlaps(std::string column, Json value) { return where(std::move(column), FilterOp::overlaps, std::move(value)); }
  // Every key of the map equal to its value.
  TableQuery& match(const Json& map);
  // Filter-tree text: or_("a.eq.1,and(b.gt.2,c.is.null)"); and_ likewise.
  TableQuery& or_(std::string_view filterText);
  TableQuery& and_(std::string_view filterText);
  TableQuery& not_(std::string column, FilterOp op, Json value);
  TableQuery& filter(Filter f);
  TableQuery& where(std::string column, FilterOp op, Json value);

  TableQuery& order(std::string column, bool ascending = true, std::optional<bool> nullsFirst = std::nullopt);
  TableQuery& limit(std::int64_t count);
  // Rows from..to, both counted from 0 and included.
  TableQuery& range(std::int64_t from, std::int64_t to);
  TableQuery& count();

  // The rows (a list); a write without select() gives an empty list.
  Task<Json> execute() const;
  // Exactly one row, else BackendException code "PGRST116" (status 406).
  Task<Json> single() const;
  // One row or null; more than one row is BackendException "PGRST116".
  Task<Json> maybeSingle() const;
  Task<QueryResult> executeWithCount() const;

  const QuerySpec& spec() const { return spec_; }

 private:
  Task<QueryResult> run(QuerySpec::Shape shape) const;
  QuerySpec checkedSpec() const;
  // Keeps a value only when it is shallow enough to copy and send.
  bool refuseIfTooDeep(const Json& value);
  BackendClient* client_;
  QuerySpec spec_;
  bool tooDeep_ = false;
};

struct FunctionResponse {
  int status = 200;
  Json data;         // the parsed JSON body, or the body text, or null when empty
  QByteArray raw;
};

struct UploadOptions {
  std::string contentType = "application/octet-stream";
  std::string cacheControl = "3600";
  bool upsert = false;
};

struct StoredFile {
  std::string name;
  Json metadata;  // size, mimetype, cacheControl
  std::string updatedAt;
};

// One path of a batch signing: its signed address, or the storage service's error text.
struct SignedUrl {
  std::string path;
  std::optional<std::string> signedUrl;
  std::optional<std::string> error;
  bool operator==(const SignedUrl&) const = default;
};

struct ListOptions {
  int limit = 100;
  int offset = 0;
  std::string search;  // part of the name
};

// One storage bucket of a client.
class StorageBucket {
 public:
  StorageBucket(BackendClient* client, std::string bucket) : client_(client), bucket_(std::move(bucket)) {}
  // Returns the stored key ("bucket/path").
  Task<std::string> upload(std::string path, QByteArray data, UploadOptions options = {}) const;
  Task<QByteArray> download(std::string path) const;
  // Returns the paths removed (absent paths are not errors).
  Task<std::vector<std::string>> remove(std::vector<std::string> paths) const;
  Task<std::vector<StoredFile>> list(std::string prefix = "", ListOptions options = {}) const;
  std::string publicUrl(const std::string& path) const;
  Task<std::string> createSignedUrl(std::string path, int expiresInSeconds) const;
  // Signs many paths in one request: one result per path, in path order. A path that cannot be
  // signed (missing, or not the caller's to read) is a result with an error, not a failure; the
  // request itself fails (throws) only as a whole.
  Task<std::vector<SignedUrl>> createSignedUrls(std::vector<std::string> paths, int expiresInSeconds) const;

 private:
  BackendClient* client_;
  std::string bucket_;
};

class BackendClient {
 public:
  explicit BackendClient(Scheduler& scheduler);
  virtual ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  TableQuery from(std::string table) { return TableQuery(this, std::move(table)); }
  // Parameters (and function bodies) nested deeper than kMaxJsonDepth fail (client, 400, "PGRST102").
  Task<Json> rpc(std::string name, Json params = Json::object());
  AuthClient& auth() { return *auth_; }
  StorageBucket storage(std::string bucket) { return StorageBucket(this, std::move(bucket)); }
  // Calls a server function with a JSON body. A status outside 200-299 throws BackendException
  // with that status, code = the body's "error" text (else the status), details = the body.
  Task<FunctionResponse> invoke(std::string name, Json body = Json::object());
  // POST to a path under the backend's address with the session's bearer token; any status is
  // returned, not thrown.
  Task<HttpResponse> postAuthorized(std::string path, QByteArray body = {});
  // Whether the backend answers at all: the HTTP status of its health address (GET
  // "/auth/v1/health" without credentials; any status, 401 and 503 included, is an answer).
  // Throws BackendException (kind network or timeout) when no answer came within `timeout`.
  Task<int> health(Duration timeout);

  // A channel by name ("realtime:" + name is its topic). Configure it, then subscribe().
  std::shared_ptr<RealtimeChannel> channel(const std::string& name);
  // Leaves and forgets the channel.
  Task<void> removeChannel(std::shared_ptr<RealtimeChannel> channel);
  std::vector<std::shared_ptr<RealtimeChannel>> channels() const;

  Scheduler& scheduler() const { return scheduler_; }

  // A second client of the same backend (the embedded one: the same database) with a session of
  // its own: never refreshed on its own, never stored, and no effect on this client's session.
  // For a short task such as checking another account's password; destroy it when done, and
  // before this client.
  virtual std::unique_ptr<BackendClient> createShortLivedClient();

  // ---- what each backend provides ----
  virtual Task<QueryResult> runQuery(QuerySpec spec) = 0;
  virtual Task<Json> runRpc(std::string name, Json params) = 0;
  virtual Task<FunctionResponse> runFunction(std::string name, Json body) = 0;
  virtual Task<HttpResponse> runAuthorizedPost(std::string path, QByteArray body) = 0;
  virtual Task<int> runHealth(Duration timeout) = 0;
  virtual Task<std::string> storageUpload(std::string bucket, std::string path, QByteArray data, UploadOptions options) = 0;
  virtual Task<QByteArray> storageDownload(std::string bucket, std::string path) = 0;
  virtual Task<std::vector<std::string>> storageRemove(std::string bucket, std::vector<std::string> paths) = 0;
  virtual Task<std::vector<StoredFile>> storageList(std::string bucket, std::string prefix, ListOptions options) = 0;
  virtual std::string storagePublicUrl(const std::string& bucket, const std::string& path) const = 0;
  virtual Task<std::string> storageSignedUrl(std::string bucket, std::string path, int expiresInSeconds) = 0;
  virtual Task<std::vector<SignedUrl>> storageSignedUrls(std::string bucket, std::vector<std::string> paths,
                                                         int expiresInSeconds) = 0;

 protected:
  virtual std::shared_ptr<RealtimeChannel> makeChannel(const std::string& name) = 0;
  void setAuth(std::unique_ptr<AuthClient> auth);

 private:
  Scheduler& scheduler_;
  std::unique_ptr<AuthClient> auth_;
  std::vector<std::shared_ptr<RealtimeChannel>> channels_;
};

}  // namespace grv

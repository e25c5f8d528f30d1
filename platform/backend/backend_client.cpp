#include "platform/backend/backend_client.h"

#include <algorithm>
#include <stdexcept>

namespace grv {

// ---- TableQuery ----

TableQuery::TableQuery(BackendClient* client, std::string table) : client_(client) { spec_.table = std::move(table); }

TableQuery& TableQuery::select(std::string columns) {
  spec_.columns = std::move(columns);
  if (spec_.action != QuerySpec::Action::select) spec_.returning = true;
  return *this;
}

namespace {
// Every key of a list of rows in first-seen order, when the rows do not all have the same keys.
std::vector<std::string> mixedKeys(const Json& values) {
  if (!values.is_array() || values.size() < 2) return {};
  std::vector<std::string> all;
  bool mixed = false;
  std::optional<std::vector<std::string>> first;
  for (const auto& row : values) {
    if (!row.is_object()) return {};
    std::vector<std::string> keys;
    for (const auto& [k, v] : row.items()) {
      keys.push_back(k);
      if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    if (!first) first = keys;
    else if (*first != keys) mixed = true;
  }
  return mixed ? all : std::vector<std::string>{};
}

// What a value nested deeper than the JSON depth limit gives: neither backend is sent it.
BackendException tooDeepForRequest() {
  return BackendException(BackendException::Kind::client, "The request's " + jsonTooDeepText(), 400, "PGRST102");
}

bool filterValuesTooDeep(const Filter& f) {
  if (jsonTooDeep(f.value)) return true;
  return std::any_of(f.children.begin(), f.children.end(), filterValuesTooDeep);
}
}  // namespace

bool TableQuery::refuseIfTooDeep(const Json& value) {
  if (jsonTooDeep(value)) tooDeep_ = true;
  return tooDeep_;
}

QuerySpec TableQuery::checkedSpec() const {
  if (tooDeep_) throw tooDeepForRequest();
  return spec_;
}

TableQuery& TableQuery::insert(Json values) {
  spec_.action = QuerySpec::Action::insert;
  if (refuseIfTooDeep(values)) return *this;
  spec_.writeColumns = mixedKeys(values);
  spec_.values = std::move(values);
  return *this;
}

TableQuery& TableQuery::upsert(Json values, std::string onConflict, bool ignoreDuplicates) {
  spec_.action = QuerySpec::Action::upsert;
  spec_.onConflict = std::move(onConflict);
  spec_.ignoreDuplicates = ignoreDuplicates;
  if (refuseIfTooDeep(values)) return *this;
  spec_.writeColumns = mixedKeys(values);
  spec_.values = std::move(values);
  return *this;
}

TableQuery& TableQuery::update(Json values) {
  spec_.action = QuerySpec::Action::update;
  if (refuseIfTooDeep(values)) return *this;
  spec_.values = std::move(values);
  return *this;
}

TableQuery& TableQuery::remove() {
  spec_.action = QuerySpec::Action::remove;
  return *this;
}

TableQuery& TableQuery::match(const Json& map) {
  if (refuseIfTooDeep(map)) return *this;
  if (map.is_object())
    for (const auto& [k, v] : map.items()) eq(k, v);
  return *this;
}

TableQuery& TableQuery::or_(std::string_view text) { return filter(Filter::anyOf(parseFilterTree(text))); }
TableQuery& TableQuery::and_(std::string_view text) { return filter(Filter::allOf(parseFilterTree(text))); }
TableQuery& TableQuery::not_(std::string column, FilterOp op, Json value) {
  return filter(Filter::negated(Filter::where(std::move(column), op, std::move(value))));
}
TableQuery& TableQuery::filter(Filter f) {
  if (filterValuesTooDeep(f)) tooDeep_ = true;
  else spec_.filters.push_back(std::move(f));
  return *this;
}
TableQuery& TableQuery::where(std::string column, FilterOp op, Json value) {
  return filter(Filter::where(std::move(column), op, std::move(value)));
}

TableQuery& TableQuery::order(std::string column, bool ascending, std::optional<bool> nullsFirst) {
  spec_.orders.push_back(OrderSpec{std::move(column), ascending, nullsFirst});
  return *this;
}

TableQuery& TableQuery::limit(std::int64_t count) {
  spec_.limit = count;
  return *this;
}

TableQuery& TableQuery::range(std::int64_t from, std::int64_t to) {
  spec_.offset = from;
  spec_.limit = std::max<std::int64_t>(0, to - from + 1);
  return *this;
}

TableQuery& TableQuery::count() {
  spec_.count = true;
  return *this;
}

Task<QueryResult> TableQuery::run(QuerySpec::Shape shape) const {
  QuerySpec spec = checkedSpec();
  spec.shape = shape;
  return client_->runQuery(std::move(spec));
}

Task<Json> TableQuery::execute() const {
  auto task = run(QuerySpec::Shape::many);
  QueryResult r = co_await std::move(task);
  co_return r.data.is_null() ? Json::array() : r.data;
}

Task<Json> TableQuery::single() const {
  auto task = run(QuerySpec::Shape::single);
  QueryResult r = co_await std::move(task);
  co_return r.data;
}

Task<Json> TableQuery::maybeSingle() const {
  auto task = run(QuerySpec::Shape::maybeSingle);
  QueryResult r = co_await std::move(task);
  co_return r.data;
}

Task<QueryResult> TableQuery::executeWithCount() const {
  QuerySpec spec = checkedSpec();
  spec.count = true;
  co_return co_await client_->runQuery(std::move(spec));
}

// ---- StorageBucket ----

Task<std::string> StorageBucket::upload(std::string path, QByteArray data, UploadOptions options) const {
  return client_->storageUpload(bucket_, std::move(path), std::move(data), std::move(options));
}
Task<QByteArray> StorageBucket::download(std::string path) const { return client_->storageDownload(bucket_, std::move(path)); }
Task<std::vector<std::string>> StorageBucket::remove(std::vector<std::string> paths) const {
  return client_->storageRemove(bucket_, std::move(paths));
}
Task<std::vector<StoredFile>> StorageBucket::list(std::string prefix, ListOptions options) const {
  return client_->storageList(bucket_, std::move(prefix), options);
}
std::string StorageBucket::publicUrl(const std::string& path) const { return client_->storagePublicUrl(bucket_, path); }
Task<std::string> StorageBucket::createSignedUrl(std::string path, int expiresInSeconds) const {
  return client_->storageSignedUrl(bucket_, std::move(path), expiresInSeconds);
}
Task<std::vector<SignedUrl>> StorageBucket::createSignedUrls(std::vector<std::string> paths, int expiresInSeconds) const {
  return client_->storageSignedUrls(bucket_, std::move(paths), expiresInSeconds);
}

// ---- BackendClient ----

BackendClient::BackendClient(Scheduler& scheduler) : scheduler_(scheduler) {}
BackendClient::~BackendClient() = default;

void BackendClient::setAuth(std::unique_ptr<AuthClient> auth) { auth_ = std::move(auth); }

std::unique_ptr<BackendClient> BackendClient::createShortLivedClient() {
  throw std::logic_error("this backend client cannot make a short-lived client");
}

Task<Json> BackendClient::rpc(std::string name, Json params) {
  if (jsonTooDeep(params)) throw tooDeepForRequest();
  co_return co_await runRpc(std::move(name), std::move(params));
}

Task<FunctionResponse> BackendClient::invoke(std::string name, Json body) {
  if (jsonTooDeep(body)) throw tooDeepForRequest();
  co_return co_await runFunction(std::move(name), std::move(body));
}

Task<HttpResponse> BackendClient::postAuthorized(std::string path, QByteArray body) {
  return runAuthorizedPost(std::move(path), std::move(body));
}

Task<int> BackendClient::health(Duration timeout) { return runHealth(timeout); }

std::shared_ptr<RealtimeChannel> BackendClient::channel(const std::string& name) {
  auto ch = makeChannel(name);
  channels_.push_back(ch);
  return ch;
}

Task<void> BackendClient::removeChannel(std::shared_ptr<RealtimeChannel> channel) {
  if (!channel) co_return;
  std::erase(channels_, channel);
  co_await channel->unsubscribe();
}

std::vector<std::shared_ptr<RealtimeChannel>> BackendClient::channels() const { return channels_; }

}  // namespace grv

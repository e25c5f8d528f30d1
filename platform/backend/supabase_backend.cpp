#include "platform/backend/supabase_backend.h"

#include <QWebSocket>
#include <QUrl>

namespace grv {

namespace {

std::string enc(const std::string& v) {
  return QUrl::toPercentEncoding(QString::fromStdString(v), ".,()*:!-_~").toStdString();
}

std::string queryString(const std::vector<std::pair<std::string, std::string>>& items) {
  std::string out;
  for (const auto& [k, v] : items) out += (out.empty() ? "" : "&") + enc(k) + "=" + enc(v);
  return out;
}

}  // namespace

BackendException replyError(const HttpResponse& reply) {
  const std::string text = reply.text();
  auto json = parseJson(text);
  if (json && json->is_object()) {
    auto pick = [&](std::initializer_list<const char*> keys) -> std::optional<std::string> {
      for (const char* k : keys)
        if (auto v = readString(*json, k); v && !v->empty()) return v;
      return std::nullopt;
    };
    const auto code = pick({"code", "error_code", "error"});
    const auto message = pick({"message", "msg", "error_description", "error"});
    return BackendException::service(reply.status, code.value_or(std::to_string(reply.status)),
                                     message.value_or(text), pick({"details"}), pick({"hint"}));
  }
  std::string message = text.substr(0, 500);
  if (message.empty()) message = "HTTP " + std::to_string(reply.status);
  return BackendException::service(reply.status, std::to_string(reply.status), message);
}

SupabaseBackend::SupabaseBackend(Scheduler& scheduler, BackendConfig config, AuthOptions auth,
                                 std::optional<std::string> httpCacheDir)
    : BackendClient(scheduler), config_(std::move(config)),
      http_(std::make_unique<HttpClient>(scheduler, std::move(httpCacheDir))) {
  setAuth(std::make_unique<AuthClient>(scheduler, static_cast<AuthTransport&>(*this), auth));
}

SupabaseBackend::~SupabaseBackend() = default;

Task<HttpResponse> SupabaseBackend::send(HttpRequest request) {
  try {
    co_return co_await http_->send(std::move(request));
  } catch (const HttpException& e) {
    const auto kind = e.kind() == HttpException::Kind::timeout     ? BackendException::Kind::timeout
                      : e.kind() == HttpException::Kind::cancelled ? BackendException::Kind::cancelled
                                                                   : BackendException::Kind::network;
    throw BackendException(kind, e.what());
  }
}

HttpRequest SupabaseBackend::tableRequest(const QuerySpec& spec, const std::optional<std::string>& token) const {
  std::vector<std::pair<std::string, std::string>> q;
  const bool reading = spec.action == QuerySpec::Action::select;
  if (reading || spec.returning) q.emplace_back("select", compactSelect(spec.columns));
  for (const auto& f : spec.filters) {
    if (f.kind == Filter::Kind::condition) q.emplace_back(f.column, conditionValueText(f, false));
    else if (f.kind == Filter::Kind::negate && f.children.at(0).kind == Filter::Kind::condition)
      q.emplace_back(f.children[0].column, conditionValueText(f, false));
    else {
      const Filter& g = f.kind == Filter::Kind::negate ? f.children.at(0) : f;
      const std::string key = std::string(f.kind == Filter::Kind::negate ? "not." : "") + (g.kind == Filter::Kind::all ? "and" : "or");
      q.emplace_back(key, "(" + filterTreeText(g.children) + ")");
    }
  }
  if (!spec.orders.empty()) {
    std::string order;
    for (const auto& o : spec.orders) {
      order += (order.empty() ? "" : ",") + o.column + (o.ascending ? ".asc" : ".desc");
      if (o.nullsFirst) order += *o.nullsFirst ? ".nullsfirst" : ".nullslast";
    }
    q.emplace_back("order", order);
  }
  if (spec.limit) q.emplace_back("limit", std::to_string(*spec.limit));
  if (spec.offset) q.emplace_back("offset", std::to_string(*spec.offset));
  if (spec.action == QuerySpec::Action::upsert && !spec.onConflict.empty()) q.emplace_back("on_conflict", compactSelect(spec.onConflict));

  HttpRequest r;
  r.url = QUrl(QString::fromStdString(config_.url + "/rest/v1/" + enc(spec.table) + (q.empty() ? "" : "?" + queryString(q))));
  switch (spec.action) {
    case QuerySpec::Action::select: r.method = "GET"; break;
    case QuerySpec::Action::insert:
    case QuerySpec::Action::upsert: r.method = "POST"; break;
    case QuerySpec::Action::update: r.method = "PATCH"; break;
    case QuerySpec::Action::remove: r.method = "DELETE"; break;
  }
  r.header("apikey", config_.anonKey);
  r.header("Authorization", "Bearer " + token.value_or(config_.anonKey));
  std::vector<std::string> prefer;
  if (!reading) prefer.push_back(spec.returning ? "return=representation" : "return=minimal");
  if (spec.action == QuerySpec::Action::upsert)
    prefer.push_back(spec.ignoreDuplicates ? "resolution=ignore-duplicates" : "resolution=merge-duplicates");
  if (spec.count) prefer.push_back("count=exact");
  if (!prefer.empty()) {
    std::string p;
    for (const auto& x : prefer) p += (p.empty() ? "" : ",") + x;
    r.header("Prefer", p);
  }
  if (spec.shape == QuerySpec::Shape::single) r.header("Accept", "application/vnd.pgrst.object+json");
  if (spec.action == QuerySpec::Action::insert || spec.action == QuerySpec::Action::upsert ||
      spec.action == QuerySpec::Action::update) {
    r.header("Content-Type", "application/json");
    r.body = QByteArray::fromStdString(spec.values.dump());
  }
  return r;
}

Task<QueryResult> SupabaseBackend::runQuery(QuerySpec spec) {
  auto token = co_await auth().accessTokenForRequest();
  HttpResponse reply = co_await send(tableRequest(spec, token));
  if (!reply.ok()) throw replyError(reply);
  QueryResult result;
  const std::string body = reply.text();
  result.data = body.empty() ? Json(nullptr) : parseJson(body).value_or(Json(nullptr));
  if (auto range = reply.header("Content-Range"); range && range->find('/') != std::string::npos) {
    const std::string total = range->substr(range->find('/') + 1);
    if (total != "*") result.count = std::stoll(total);
  }
  if (spec.shape == QuerySpec::Shape::many && result.data.is_null()) result.data = Json::array();
  if (spec.shape == QuerySpec::Shape::maybeSingle) {
    if (result.data.is_array()) {
      if (result.data.size() > 1)
        throw BackendException::service(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                                        "The result contains " + std::to_string(result.data.size()) + " rows");
      result.data = result.data.empty() ? Json(nullptr) : Json(result.data[0]);
    }
  }
  co_return result;
}

Task<HttpRequest> SupabaseBackend::authorised(std::string method, std::string path) {
  auto token = co_await auth().accessTokenForRequest();
  HttpRequest r;
  r.method = method;
  r.url = QUrl(QString::fromStdString(config_.url + path));
  r.header("apikey", config_.anonKey);
  r.header("Authorization", "Bearer " + token.value_or(config_.anonKey));
  co_return r;
}

Task<Json> SupabaseBackend::runRpc(std::string name, Json params) {
  HttpRequest r = co_await authorised("POST", "/rest/v1/rpc/" + enc(name));
  r.header("Content-Type", "application/json");
  r.body = QByteArray::fromStdString(params.dump());
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return reply.body.isEmpty() ? Json(nullptr) : parseJson(reply.text()).value_or(Json(reply.text()));
}

Task<FunctionResponse> SupabaseBackend::runFunction(std::string name, Json body) {
  HttpRequest r = co_await authorised("POST", "/functions/v1/" + enc(name));
  r.header("Content-Type", "application/json");
  r.body = QByteArray::fromStdString(body.dump());
  HttpResponse reply = co_await send(std::move(r));
  FunctionResponse out;
  out.status = reply.status;
  out.raw = reply.body;
  out.data = reply.body.isEmpty() ? Json(nullptr) : parseJson(reply.text()).value_or(Json(reply.text()));
  if (!reply.ok()) {
    const std::string code = out.data.is_object() && out.data.contains("error") && out.data["error"].is_string()
                                 ? out.data["error"].get<std::string>()
                                 : std::to_string(reply.status);
    throw BackendException::service(reply.status, code, "Edge function returned a non-2xx status code", reply.text());
  }
  co_return out;
}

Task<HttpResponse> SupabaseBackend::runAuthorizedPost(std::string path, QByteArray body) {
  auto token = co_await auth().accessTokenForRequest();
  HttpRequest r;
  r.method = "POST";
  r.url = QUrl(QString::fromStdString(config_.url + path));
  r.header("Authorization", "Bearer " + token.value_or(config_.anonKey));
  r.body = std::move(body);
  co_return co_await send(std::move(r));
}

Task<Json> SupabaseBackend::authRequest(std::string method, std::string path, Json body, std::optional<std::string> bearer) {
  HttpRequest r;
  r.method = method;
  r.url = QUrl(QString::fromStdString(config_.url + "/auth/v1" + path));
  r.header("apikey", config_.anonKey);
  r.header("Authorization", "Bearer " + bearer.value_or(config_.anonKey));
  if (method != "GET") {
    r.header("Content-Type", "application/json");
    r.body = QByteArray::fromStdString((body.is_null() ? Json::object() : body).dump());
  }
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return reply.body.isEmpty() ? Json::object() : parseJson(reply.text()).value_or(Json::object());
}

std::string SupabaseBackend::authorizeUrl(const std::string& provider, const std::string& redirectTo,
                                          const std::string& codeChallenge) const {
  return config_.url + "/auth/v1/authorize?" +
         queryString({{"provider", provider}, {"redirect_to", redirectTo}, {"code_challenge", codeChallenge},
                      {"code_challenge_method", "s256"}});
}

namespace {
std::string objectPath(const std::string& bucket, const std::string& path) {
  return enc(bucket) + "/" + QUrl::toPercentEncoding(QString::fromStdString(path), "/.-_~").toStdString();
}
}  // namespace

Task<std::string> SupabaseBackend::storageUpload(std::string bucket, std::string path, QByteArray data, UploadOptions options) {
  HttpRequest r = co_await authorised("POST", "/storage/v1/object/" + objectPath(bucket, path));
  r.header("Content-Type", options.contentType);
  r.header("cache-control", "max-age=" + options.cacheControl);
  r.header("x-upsert", options.upsert ? "true" : "false");
  r.body = std::move(data);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return readString(parseJson(reply.text()).value_or(Json::object()), "Key").value_or(bucket + "/" + path);
}

Task<QByteArray> SupabaseBackend::storageDownload(std::string bucket, std::string path) {
  HttpRequest r = co_await authorised("GET", "/storage/v1/object/authenticated/" + objectPath(bucket, path));
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return reply.body;
}

Task<std::vector<std::string>> SupabaseBackend::storageRemove(std::string bucket, std::vector<std::string> paths) {
  HttpRequest r = co_await authorised("DELETE", "/storage/v1/object/" + enc(bucket));
  r.header("Content-Type", "application/json");
  Json body = Json::object();
  body["prefixes"] = paths;
  r.body = QByteArray::fromStdString(body.dump());
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  std::vector<std::string> removed;
  for (const auto& o : parseJson(reply.text()).value_or(Json::array()))
    if (auto n = readString(o, "name")) removed.push_back(*n);
  co_return removed;
}

Task<std::vector<StoredFile>> SupabaseBackend::storageList(std::string bucket, std::string prefix, ListOptions options) {
  HttpRequest r = co_await authorised("POST", "/storage/v1/object/list/" + enc(bucket));
  r.header("Content-Type", "application/json");
  Json body = Json::object();
  body["prefix"] = prefix;
  body["limit"] = options.limit;
  body["offset"] = options.offset;
  body["search"] = options.search;
  r.body = QByteArray::fromStdString(body.dump());
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  std::vector<StoredFile> out;
  for (const auto& o : parseJson(reply.text()).value_or(Json::array()))
    out.push_back(StoredFile{readString(o, "name").value_or(""), o.value("metadata", Json()), readString(o, "updated_at").value_or("")});
  co_return out;
}

std::string SupabaseBackend::storagePublicUrl(const std::string& bucket, const std::string& path) const {
  return config_.url + "/storage/v1/object/public/" + objectPath(bucket, path);
}

Task<std::string> SupabaseBackend::storageSignedUrl(std::string bucket, std::string path, int expiresInSeconds) {
  HttpRequest r = co_await authorised("POST", "/storage/v1/object/sign/" + objectPath(bucket, path));
  r.header("Content-Type", "application/json");
  Json body = Json::object();
  body["expiresIn"] = expiresInSeconds;
  r.body = QByteArray::fromStdString(body.dump());
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  const std::string signedPath = readString(parseJson(reply.text()).value_or(Json::object()), "signedURL").value_or("");
  co_return config_.url + "/storage/v1" + signedPath;
}

}  // namespace grv

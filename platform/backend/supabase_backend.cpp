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
  for (const auto& [k, v] : items) {
    if (!out.empty()) out += '&';
    out += enc(k);
    out += '=';
    out += enc(v);
  }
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
    // The REST service's "code" is a text ("PGRST116", "42501"); the auth service's is the HTTP
    // status as a number, with its own code in "error_code" (or "error" in older replies).
    const Json* restCode = field(*json, "code");
    const auto code = restCode && restCode->is_string() && !restCode->get<std::string>().empty()
                          ? std::optional<std::string>(restCode->get<std::string>())
                          : pick({"error_code", "error", "code"});
    const auto message = pick({"message", "msg", "error_description", "error"});
    return BackendException::service(reply.status, code.value_or(std::to_string(reply.status)),
                                     message.value_or(text), pick({"details"}), pick({"hint"}));
  }
  std::string message = text.substr(0, 500);
  if (message.empty()) message = "HTTP " + std::to_string(reply.status);
  return BackendException::service(reply.status, std::to_string(reply.status), message);
}

namespace {

// " (GET https://host/path)": where an answer came from, without query (it may hold values).
std::string whereOf(const HttpRequest& r) { return " (" + r.method + " " + redactedUrl(r.url) + ")"; }

// A 2xx answer that cannot be used (cut short, not JSON, unreadable headers) is a failure of the
// transfer, not an empty result: a network failure that a retry may cure.
BackendException unusableAnswer(const HttpResponse& reply, const std::string& what, const std::string& where) {
  return BackendException(BackendException::Kind::network, "ClientException: " + what + where, reply.status, "502");
}

Json jsonBody(const HttpResponse& reply, const std::string& where) {
  if (reply.body.isEmpty()) throw unusableAnswer(reply, "The answer is empty where JSON was expected", where);
  auto parsed = parseJsonText(reply.text());
  if (!parsed)
    throw unusableAnswer(reply, "The answer is not valid JSON (" + parsed.error() + ", " + std::to_string(reply.body.size()) + " bytes)", where);
  return std::move(*parsed);
}

BackendException noSingleRow(std::size_t rows) {
  return BackendException::service(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                                   "The result contains " + std::to_string(rows) + " rows");
}

// The total of "0-24/3573", "*/0" or "0-9/*" (nullopt for "*"); throws on anything else.
std::optional<std::int64_t> rangeTotal(const HttpResponse& reply, const std::string& range, const std::string& where) {
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() < 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const auto slash = range.find('/');
  bool readable = slash != std::string::npos;
  std::string_view span, total;
  if (readable) {
    span = std::string_view(range).substr(0, slash);
    total = std::string_view(range).substr(slash + 1);
    const auto dash = span.find('-');
    readable = (span == "*" || (dash != std::string_view::npos && digits(span.substr(0, dash)) && digits(span.substr(dash + 1)))) &&
               (total == "*" || digits(total));
  }
  if (!readable) throw unusableAnswer(reply, "Unreadable Content-Range \"" + range.substr(0, 60) + "\"", where);
  if (total == "*") return std::nullopt;
  return std::stoll(std::string(total));
}

}  // namespace

SupabaseBackend::SupabaseBackend(Scheduler& scheduler, BackendConfig config, AuthOptions auth,
                                 std::optional<std::string> httpCacheDir)
    : BackendClient(scheduler), config_(std::move(config)),
      http_(std::make_unique<HttpClient>(scheduler, std::move(httpCacheDir))) {
  setAuth(std::make_unique<AuthClient>(scheduler, static_cast<AuthTransport&>(*this), auth));
}

SupabaseBackend::~SupabaseBackend() = default;

std::unique_ptr<BackendClient> SupabaseBackend::createShortLivedClient() {
  AuthOptions own;
  own.autoRefresh = false;
  return std::make_unique<SupabaseBackend>(scheduler(), config_, std::move(own));
}

Task<HttpResponse> SupabaseBackend::send(HttpRequest request) {
  request.maxBodyBytes = kBackendBodyLimit;
  try {
    co_return co_await http_->send(std::move(request));
  } catch (const HttpException& e) {
    const auto kind = e.kind() == HttpException::Kind::timeout     ? BackendException::Kind::timeout
                      : e.kind() == HttpException::Kind::cancelled ? BackendException::Kind::cancelled
                                                                   : BackendException::Kind::network;  // and a reply over its limit
    throw BackendException(kind, e.what());
  }
}

HttpRequest SupabaseBackend::tableRequest(const QuerySpec& spec, const std::optional<std::string>& token) const {
  std::vector<std::pair<std::string, std::string>> q;
  const bool reading = spec.action == QuerySpec::Action::select;
  if (reading || spec.returning) q.emplace_back("select", compactSelect(spec.columns));
  for (const auto& given : spec.filters) {
    const Filter f = restForm(given);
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
  if (!spec.writeColumns.empty()) {
    std::string columns;
    for (const auto& c : spec.writeColumns) columns += (columns.empty() ? "" : ",") + c;
    q.emplace_back("columns", columns);
  }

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
  if (!spec.writeColumns.empty()) prefer.push_back("missing=default");  // a key a row lacks takes the column default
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
  HttpRequest request = tableRequest(spec, token);
  const std::string where = whereOf(request);
  HttpResponse reply = co_await send(std::move(request));
  if (!reply.ok()) throw replyError(reply);
  QueryResult result;
  const bool rows = spec.action == QuerySpec::Action::select || spec.returning;
  if (rows) {
    result.data = jsonBody(reply, where);
    const bool object = spec.shape == QuerySpec::Shape::single && result.data.is_object();
    if (!object && !result.data.is_array()) throw unusableAnswer(reply, "The answer is not a list of rows", where);
  }
  if (auto range = reply.header("Content-Range")) result.count = rangeTotal(reply, *range, where);
  if (spec.count && !result.count) throw unusableAnswer(reply, "The answer carries no row count", where);
  switch (spec.shape) {
    case QuerySpec::Shape::many:
      if (result.data.is_null()) result.data = Json::array();
      break;
    case QuerySpec::Shape::single:
      if (result.data.is_array()) {
        if (result.data.size() != 1) throw noSingleRow(result.data.size());
        result.data = Json(result.data[0]);
      }
      if (result.data.is_null()) throw noSingleRow(0);
      break;
    case QuerySpec::Shape::maybeSingle:
      if (result.data.is_array()) {
        if (result.data.size() > 1) throw noSingleRow(result.data.size());
        result.data = result.data.empty() ? Json(nullptr) : Json(result.data[0]);
      }
      break;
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
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return reply.body.isEmpty() ? Json(nullptr) : jsonBody(reply, where);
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

Task<int> SupabaseBackend::runHealth(Duration timeout) {
  HttpRequest r;
  r.url = QUrl(QString::fromStdString(config_.url + "/auth/v1/health"));
  r.timeout = timeout;
  const HttpResponse reply = co_await send(std::move(r));
  co_return reply.status;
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
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  co_return reply.body.isEmpty() ? Json::object() : jsonBody(reply, where);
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
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  const Json objects = jsonBody(reply, where);
  if (!objects.is_array()) throw unusableAnswer(reply, "The answer is not a list of objects", where);
  std::vector<std::string> removed;
  for (const auto& o : objects)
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
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  const Json objects = jsonBody(reply, where);
  if (!objects.is_array()) throw unusableAnswer(reply, "The answer is not a list of objects", where);
  std::vector<StoredFile> out;
  for (const auto& o : objects)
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
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  const std::string signedPath = readString(jsonBody(reply, where), "signedURL").value_or("");
  if (signedPath.empty()) throw unusableAnswer(reply, "The answer carries no signed address", where);
  co_return config_.url + "/storage/v1" + signedPath;
}

Task<std::vector<SignedUrl>> SupabaseBackend::storageSignedUrls(std::string bucket, std::vector<std::string> paths,
                                                                int expiresInSeconds) {
  HttpRequest r = co_await authorised("POST", "/storage/v1/object/sign/" + enc(bucket));
  r.header("Content-Type", "application/json");
  Json body = Json::object();
  body["expiresIn"] = expiresInSeconds;
  body["paths"] = paths;
  r.body = QByteArray::fromStdString(toJsonText(body));
  const std::string where = whereOf(r);
  HttpResponse reply = co_await send(std::move(r));
  if (!reply.ok()) throw replyError(reply);
  const Json answer = jsonBody(reply, where);
  if (!answer.is_array()) throw unusableAnswer(reply, "The answer is not a list of signed addresses", where);
  std::vector<SignedUrl> out;
  out.reserve(answer.size());
  for (const auto& entry : answer) {
    SignedUrl one;
    one.path = readString(entry, "path").value_or("");
    const auto signedPath = readString(entry, "signedURL");
    if (signedPath && !signedPath->empty()) one.signedUrl = config_.url + "/storage/v1" + *signedPath;
    else one.error = readString(entry, "error").value_or("The answer carries no signed address");
    out.push_back(std::move(one));
  }
  co_return out;
}

}  // namespace grv

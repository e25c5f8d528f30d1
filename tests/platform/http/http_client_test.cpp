#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <functional>

#include "platform/async/scheduler.h"
#include "platform/async/task.h"
#include "platform/http/http_client.h"
#include "event_loop_support.h"
#include "large_reply_server_support.h"
#include "local_http_server_support.h"

using namespace grv;
using namespace std::chrono_literals;

namespace {

using grv::testing::LocalServer;
using grv::testing::Received;

// A request running on the Qt loop, with its outcome once it ends.
struct Running {
  std::optional<HttpResponse> response;
  std::optional<std::string> error;
  std::optional<HttpException::Kind> kind;
  bool done = false;
};

std::shared_ptr<Running> start(HttpClient& client, HttpRequest request, CancelToken cancel = {}) {
  auto state = std::make_shared<Running>();
  auto body = [](HttpClient* c, HttpRequest r, CancelToken t, std::shared_ptr<Running> out) -> Task<void> {
    try {
      out->response = co_await c->send(std::move(r), std::move(t));
    } catch (const HttpException& e) {
      out->error = e.what();
      out->kind = e.kind();
    }
    out->done = true;
  };
  spawn(body(&client, std::move(request), std::move(cancel), state));
  return state;
}

std::shared_ptr<Running> finished(HttpClient& client, HttpRequest request) {
  auto r = start(client, std::move(request));
  EXPECT_TRUE(spinUntil([&] { return r->done; }));
  return r;
}

HttpRequest get(const QUrl& url, bool useCache = false) {
  HttpRequest r;
  r.url = url;
  r.useCache = useCache;
  return r;
}

}  // namespace

TEST(HttpClient, SendsTheRequestAsGivenAndReturnsEveryStatus) {
  FakeScheduler time;
  LocalServer server;
  server.answer = [](const Received& r) {
    return std::optional<std::string>(LocalServer::reply(r.path == "/missing" ? 404 : 201, "{\"echo\":" + r.body + "}",
                                                         "X-Request-Id: 7\r\n"));
  };
  HttpClient client(time);
  HttpRequest post;
  post.method = "POST";
  post.url = server.url("/rest/v1/gardens?select=*");
  post.header("apikey", "public-key").header("Content-Type", "application/json");
  post.body = "[1]";
  auto r = finished(client, post);
  ASSERT_TRUE(r->response) << r->error.value_or("");
  EXPECT_EQ(r->response->status, 201);
  EXPECT_EQ(r->response->text(), "{\"echo\":[1]}");
  EXPECT_EQ(r->response->header("x-request-id"), "7");
  ASSERT_EQ(server.received.size(), 1u);
  EXPECT_EQ(server.received[0].method, "POST");
  EXPECT_EQ(server.received[0].path, "/rest/v1/gardens?select=*");
  EXPECT_EQ(server.received[0].headers["apikey"], "public-key");
  EXPECT_EQ(server.received[0].body, "[1]");

  auto missing = finished(client, get(server.url("/missing")));
  ASSERT_TRUE(missing->response);
  EXPECT_EQ(missing->response->status, 404);  // an answer, not an exception
  EXPECT_FALSE(missing->response->ok());
}

TEST(HttpClient, FailuresWithoutAnAnswerNameWhatHappenedButNeverTheQuery) {
  FakeScheduler time;
  HttpClient client(time);
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  LocalServer hangsUp;
  hangsUp.answer = [](const Received&) { return std::optional<std::string>(""); };

  struct Case {
    const char* name;
    QUrl url;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"refused", QUrl(QString("http://127.0.0.1:%1/x?apikey=secret").arg(closedPort)),
       "HttpException: Connection refused (GET http://127.0.0.1:" + std::to_string(closedPort) + "/x)"},
      {"closed before the answer", hangsUp.url("/y?token=secret"),
       "HttpException: Connection closed before full response was received (GET " +
           hangsUp.url("/y").toString().toStdString() + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = finished(client, get(c.url));
    ASSERT_TRUE(r->error);
    EXPECT_EQ(*r->error, c.text);
    EXPECT_EQ(r->kind, HttpException::Kind::network);
    EXPECT_EQ(r->error->find("secret"), std::string::npos);
  }
}

TEST(HttpClient, ARequestWithoutAnswerTimesOutOnTheSchedulersClock) {
  FakeScheduler time;
  LocalServer silent;
  silent.answer = [](const Received&) { return std::optional<std::string>(); };
  HttpClient client(time, std::nullopt, 20s);

  auto byDefault = start(client, get(silent.url("/slow?key=secret")));
  HttpRequest shorter = get(silent.url("/slower"));
  shorter.timeout = 5s;
  auto own = start(client, shorter);
  ASSERT_TRUE(spinUntil([&] { return silent.received.size() == 2; }));

  time.advance(5s);
  ASSERT_TRUE(spinUntil([&] { return own->done; }));
  EXPECT_EQ(own->kind, HttpException::Kind::timeout);
  EXPECT_EQ(*own->error, "TimeoutException: Connection timed out after 5s (GET " + silent.url("/slower").toString().toStdString() + ")");

  time.advance(14s);
  spinUntil([] { return false; }, 50);
  EXPECT_FALSE(byDefault->done);  // 19 s: still waiting
  time.advance(1s);
  ASSERT_TRUE(spinUntil([&] { return byDefault->done; }));
  EXPECT_EQ(byDefault->kind, HttpException::Kind::timeout);
  EXPECT_EQ(*byDefault->error, "TimeoutException: Connection timed out after 20s (GET " + silent.url("/slow").toString().toStdString() + ")");
}

TEST(HttpClient, CancellingEndsTheRequestAtOnceAndOnlyThatRequest) {
  FakeScheduler time;
  LocalServer server;
  server.answer = [](const Received& r) {
    return r.path == "/hang" ? std::optional<std::string>() : std::optional<std::string>(LocalServer::reply(200, "fine"));
  };
  HttpClient client(time);

  CancelToken before;
  before.cancel();
  auto never = start(client, get(server.url("/fast")), before);
  ASSERT_TRUE(spinUntil([&] { return never->done; }));
  EXPECT_EQ(never->kind, HttpException::Kind::cancelled);
  EXPECT_TRUE(server.received.empty());  // nothing was sent

  CancelToken token;
  auto hanging = start(client, get(server.url("/hang")), token);
  auto other = start(client, get(server.url("/fast")));
  ASSERT_TRUE(spinUntil([&] { return server.received.size() == 2 && other->done; }));
  EXPECT_FALSE(hanging->done);
  token.cancel();
  ASSERT_TRUE(spinUntil([&] { return hanging->done; }));
  EXPECT_EQ(hanging->kind, HttpException::Kind::cancelled);
  EXPECT_EQ(*hanging->error, "HttpException: Request cancelled (GET " + server.url("/hang").toString().toStdString() + ")");
  ASSERT_TRUE(other->response);
  EXPECT_EQ(other->response->text(), "fine");

  // a token cancelled after its request ended changes nothing, and its time-out never fires
  CancelToken late;
  auto done = start(client, get(server.url("/fast")), late);
  ASSERT_TRUE(spinUntil([&] { return done->done; }));
  late.cancel();
  time.advance(1h);
  ASSERT_TRUE(done->response);
  EXPECT_EQ(done->response->status, 200);
}

TEST(HttpClient, TheDiskCacheAnswersFreshRepliesRevalidatesTaggedOnesAndSkipsCorruptFiles) {
  FakeScheduler time;
  QTemporaryDir cacheDir;
  LocalServer server;
  int version = 1;
  server.answer = [&](const Received& r) -> std::optional<std::string> {
    const std::string body = "tiles v" + std::to_string(version);
    if (r.path == "/fresh") return LocalServer::reply(200, body, "Cache-Control: max-age=3600\r\n");
    if (r.path == "/private") return LocalServer::reply(200, body, "Cache-Control: no-store\r\n");
    // validated: unchanged while the tag matches
    const std::string tag = "\"v" + std::to_string(version) + "\"";
    if (r.headers.count("if-none-match") && r.headers.at("if-none-match") == tag)
      return std::string("HTTP/1.1 304 Not Modified\r\nETag: " + tag + "\r\nCache-Control: no-cache\r\nContent-Length: 0\r\n\r\n");
    return LocalServer::reply(200, body, "ETag: " + tag + "\r\nCache-Control: no-cache\r\n");
  };
  HttpClient client(time, cacheDir.path().toStdString());
  auto fetch = [&](const char* path, bool useCache = true) {
    auto r = finished(client, get(server.url(path), useCache));
    EXPECT_TRUE(r->response) << r->error.value_or("");
    return r->response.value_or(HttpResponse{});
  };
  auto hits = [&](const std::string& path) {
    return std::count_if(server.received.begin(), server.received.end(), [&](const Received& r) { return r.path == path; });
  };

  EXPECT_FALSE(fetch("/fresh").fromCache);
  version = 2;
  HttpResponse cached = fetch("/fresh");
  EXPECT_TRUE(cached.fromCache);
  EXPECT_EQ(cached.text(), "tiles v1");
  EXPECT_EQ(hits("/fresh"), 1);
  EXPECT_EQ(fetch("/fresh", false).text(), "tiles v2");  // without the cache: always the network
  EXPECT_EQ(hits("/fresh"), 2);

  fetch("/private");
  EXPECT_FALSE(fetch("/private").fromCache);  // the server forbade storing it
  EXPECT_EQ(hits("/private"), 2);

  EXPECT_FALSE(fetch("/tagged").fromCache);
  HttpResponse validated = fetch("/tagged");  // 304: the stored copy
  EXPECT_EQ(validated.status, 200);
  EXPECT_EQ(validated.text(), "tiles v2");
  EXPECT_TRUE(validated.fromCache);
  EXPECT_EQ(server.received.back().headers["if-none-match"], "\"v2\"");
  version = 3;
  EXPECT_EQ(fetch("/tagged").text(), "tiles v3");  // the tag changed: the new copy

  // every cache file overwritten with junk: the cache is ignored, the network answers
  int corrupted = 0;
  for (QDirIterator it(cacheDir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a cache entry \x01\x02\x03");
    ++corrupted;
  }
  EXPECT_GT(corrupted, 0);
  HttpResponse afterCorruption = fetch("/fresh");
  EXPECT_FALSE(afterCorruption.fromCache);
  EXPECT_EQ(afterCorruption.text(), "tiles v3");
  EXPECT_EQ(hits("/fresh"), 3);
  EXPECT_TRUE(fetch("/fresh").fromCache);  // and the fresh reply is stored again
}

TEST(HttpClient, RedirectsCarryCredentialsOnlyWithinTheirOrigin) {
  FakeScheduler time;
  LocalServer elsewhere;  // another port: another origin
  LocalServer origin;
  origin.answer = [&](const Received& r) -> std::optional<std::string> {
    const auto to = [](const std::string& where) { return "Location: " + where + "\r\n"; };
    if (r.path == "/same") return LocalServer::reply(302, "", to("/landing"));
    if (r.path == "/away") return LocalServer::reply(307, "", to(elsewhere.url("/landing").toString().toStdString()));
    if (r.path == "/form") return LocalServer::reply(303, "", to(elsewhere.url("/done").toString().toStdString()));
    if (r.path == "/loop") return LocalServer::reply(302, "", to("/loop"));
    return LocalServer::reply(200, "origin");
  };
  HttpClient client(time);
  auto request = [&](const char* path, const char* method = "GET") {
    HttpRequest r = get(origin.url(path));
    r.method = method;
    r.header("Authorization", "Bearer user-token").header("apikey", "public-key").header("X-Client-Info", "grv");
    if (std::string(method) == "POST") r.header("Content-Type", "application/json").body = "{\"a\":1}";
    return r;
  };

  auto same = finished(client, request("/same"));
  ASSERT_TRUE(same->response) << same->error.value_or("");
  EXPECT_EQ(same->response->text(), "origin");
  EXPECT_EQ(origin.received.back().path, "/landing");
  EXPECT_EQ(origin.received.back().headers["authorization"], "Bearer user-token");
  EXPECT_EQ(origin.received.back().headers["apikey"], "public-key");

  struct Case {
    const char* path;
    const char* method;
    std::string arrivesAs;
  };
  for (const Case& c : {Case{"/away", "GET", "GET /landing"}, Case{"/away", "POST", "POST /landing"},
                        Case{"/form", "POST", "GET /done"}}) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const std::size_t before = elsewhere.received.size();
    auto r = finished(client, request(c.path, c.method));
    ASSERT_TRUE(r->response) << r->error.value_or("");
    ASSERT_EQ(elsewhere.received.size(), before + 1);
    const Received& got = elsewhere.received.back();
    EXPECT_EQ(got.method + " " + got.path, c.arrivesAs);
    EXPECT_EQ(got.headers.count("authorization"), 0u);
    EXPECT_EQ(got.headers.count("apikey"), 0u);
    EXPECT_EQ(got.headers.at("x-client-info"), "grv");  // other headers go along
    EXPECT_EQ(got.body, got.method == "POST" ? "{\"a\":1}" : "");
  }

  auto loop = finished(client, request("/loop"));
  ASSERT_TRUE(loop->error);
  EXPECT_EQ(loop->kind, HttpException::Kind::network);
  EXPECT_EQ(*loop->error, "HttpException: Redirect loop detected (GET " + origin.url("/loop").toString().toStdString() + ")");
}

TEST(HttpClient, ABodyCutShortIsNoAnswer) {
  FakeScheduler time;
  LocalServer server;
  server.closeAfterReply = true;
  server.answer = [](const Received&) {
    return std::optional<std::string>("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n[{\"id\":1},");
  };
  HttpClient client(time);
  auto r = finished(client, get(server.url("/rest/v1/gardens?select=*")));
  ASSERT_TRUE(r->error) << (r->response ? r->response->text() : "");
  EXPECT_EQ(r->kind, HttpException::Kind::network);
  EXPECT_EQ(*r->error, "HttpException: Connection closed before full response was received (GET " +
                           server.url("/rest/v1/gardens").toString().toStdString() + ")");
}

TEST(HttpClient, RepliesFetchedWithCredentialsAreNeverServedFromTheCache) {
  FakeScheduler time;
  QTemporaryDir cacheDir;
  LocalServer server;
  server.answer = [](const Received& r) {
    const auto auth = r.headers.find("authorization");
    return std::optional<std::string>(LocalServer::reply(
        200, auth == r.headers.end() ? "anonymous" : "for " + auth->second, "Cache-Control: max-age=3600\r\n"));
  };
  HttpClient client(time, cacheDir.path().toStdString());
  auto fetch = [&](std::optional<std::string> token) {
    HttpRequest r = get(server.url("/profile"), true);
    if (token) r.header("Authorization", *token);
    auto done = finished(client, r);
    EXPECT_TRUE(done->response) << done->error.value_or("");
    return done->response.value_or(HttpResponse{});
  };
  EXPECT_EQ(fetch("Bearer a").text(), "for Bearer a");
  const HttpResponse other = fetch("Bearer b");
  EXPECT_EQ(other.text(), "for Bearer b");
  EXPECT_FALSE(other.fromCache);
  const HttpResponse anonymous = fetch(std::nullopt);
  EXPECT_EQ(anonymous.text(), "anonymous");
  EXPECT_FALSE(anonymous.fromCache);
  EXPECT_TRUE(fetch(std::nullopt).fromCache);  // replies without credentials are still cached
  EXPECT_EQ(server.received.size(), 3u);
}

TEST(HttpClient, ABodyOverTheRequestsLimitStopsTheReadAndFailsWithoutCachingAnything) {
  FakeScheduler time;
  struct Case {
    const char* name;
    bool announceLength;
  };
  for (const Case& c : {Case{"announced by Content-Length", true}, Case{"streamed without a length", false}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir cacheDir;
    grv::testing::LargeReplyServer server;
    server.bodyBytes = qint64{256} << 20;
    server.announceLength = c.announceLength;
    server.extraHeaders = "Cache-Control: max-age=3600\r\n";
    HttpClient client(time, cacheDir.path().toStdString(), 60s);
    HttpRequest request = get(server.url("/tiles/1/2/3.png?key=secret"), true);
    request.maxBodyBytes = kTileBodyLimit;
    auto r = finished(client, std::move(request));
    ASSERT_TRUE(r->error) << "the whole body was taken";
    EXPECT_EQ(r->kind, HttpException::Kind::tooLarge);
    EXPECT_EQ(*r->error, "HttpException: Response body larger than 16 MiB refused (GET " +
                             server.url("/tiles/1/2/3.png").toString().toStdString() + ")");
    // Reading stopped near the limit: most of the body was never sent (what went out past the
    // limit is what the sockets buffer), so the client's memory did not grow with it.
    EXPECT_LT(server.sent(), server.bodyBytes / 4);
    qint64 cached = 0;
    for (QDirIterator it(cacheDir.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      cached += QFileInfo(it.next()).size();
    EXPECT_LT(cached, 4096) << "part of the body was kept in the cache";
  }
}

TEST(HttpClient, ABodyOfExactlyTheLimitIsAnswered) {
  FakeScheduler time;
  LocalServer server;
  server.answer = [](const Received&) { return std::optional<std::string>(LocalServer::reply(200, std::string(1000, 'x'))); };
  HttpClient client(time);
  HttpRequest atLimit = get(server.url("/a"));
  atLimit.maxBodyBytes = 1000;
  auto ok = finished(client, std::move(atLimit));
  ASSERT_TRUE(ok->response) << ok->error.value_or("");
  EXPECT_EQ(ok->response->body.size(), 1000);
  HttpRequest below = get(server.url("/a"));
  below.maxBodyBytes = 999;
  auto refused = finished(client, std::move(below));
  EXPECT_EQ(refused->kind, HttpException::Kind::tooLarge);
  EXPECT_EQ(refused->error.value_or(""), "HttpException: Response body larger than 999 bytes refused (GET " +
                                             server.url("/a").toString().toStdString() + ")");
}

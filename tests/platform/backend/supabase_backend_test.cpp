#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "backend_test_support.h"
#include "platform/backend/supabase_backend.h"
#include "platform/json/deep_json_support.h"

#include <QElapsedTimer>
#include "event_loop_support.h"

using namespace grv;
using grv::testing::run;

namespace {

// A one-request-at-a-time HTTP server on 127.0.0.1 that records what it was sent and answers
// with the next recorded reply. With a WebSocket server given, it hands the realtime socket's
// connections over to it, so that one address serves both.
class ReplayServer {
 public:
  struct Reply {
    int status;
    std::string body;
    std::string extraHeaders;
    std::string raw;  // when set: sent as it is instead of the reply built from the fields above
    bool held = false;  // when set: sent only when the test calls releaseHeld()
  };
  std::vector<Reply> replies;
  std::vector<std::string> requests;  // head and body as received

  explicit ReplayServer(QWebSocketServer* realtime = nullptr) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this, realtime] {
      while (auto* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer, realtime] {
          if (realtime && buffer->isEmpty() && s->peek(14) == "GET /realtime/") {
            QObject::disconnect(s, &QTcpSocket::readyRead, s, nullptr);
            realtime->handleConnection(s);
            return;
          }
          buffer->append(s->readAll());
          const auto headEnd = buffer->indexOf("\r\n\r\n");
          if (headEnd < 0) return;
          qsizetype length = 0;
          for (const auto& line : buffer->left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
          if (buffer->size() < headEnd + 4 + length) return;
          requests.push_back(buffer->toStdString());
          buffer->clear();
          Reply r = replies.empty() ? Reply{200, "[]", ""} : replies.front();
          if (!replies.empty()) replies.erase(replies.begin());
          const std::string text = !r.raw.empty() ? r.raw
                                   : "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n" +
                                         r.extraHeaders + "Content-Length: " + std::to_string(r.body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + r.body;
          if (r.held) {
            held_ = s;
            heldText_ = text;
            return;
          }
          s->write(text.c_str(), static_cast<qint64>(text.size()));
          s->disconnectFromHost();
        });
      }
    });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }
  bool holding() const { return !held_.isNull(); }
  void releaseHeld() {
    if (!held_) return;
    held_->write(heldText_.c_str(), static_cast<qint64>(heldText_.size()));
    held_->disconnectFromHost();
    held_.clear();
  }

 private:
  QTcpServer server_;
  QPointer<QTcpSocket> held_;
  std::string heldText_;
};

std::string decodedQuery(const HttpRequest& r) {
  return QUrl::fromPercentEncoding(r.url.query(QUrl::FullyEncoded).toUtf8()).toStdString();
}

}  // namespace

TEST(SupabaseBackend, TableRequestsSpeakTheRestQuerySyntax) {
  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{"http://127.0.0.1:9", "public-key"});
  struct Case {
    const char* name;
    std::function<TableQuery(TableQuery)> q;
    std::string query;
  };
  const std::vector<Case> cases = {
      {"eq", [](TableQuery q) { return std::move(q.select().eq("user_id", "u1")); }, "select=*&user_id=eq.u1"},
      {"comparisons", [](TableQuery q) { return std::move(q.select("id").neq("a", 1).gt("b", 2).gte("c", 3).lt("d", 4).lte("e", 5)); },
       "select=id&a=neq.1&b=gt.2&c=gte.3&d=lt.4&e=lte.5"},
      {"like and ilike", [](TableQuery q) { return std::move(q.select().like("n", "%a%").ilike("m", "*b*")); }, "select=*&n=like.%a%&m=ilike.*b*"},
      {"a literal star, which the service would read as a wildcard",
       [](TableQuery q) { return std::move(q.select().ilike("m", "%" + likeLiteral("a*b_c.") + "%").like("n", likeLiteral("*"))); },
       "select=*&m=imatch.^.*a\\*b\\_c\\..*$&n=match.^\\*$"},
      {"is", [](TableQuery q) { return std::move(q.select().is("x", nullptr).is("y", true)); }, "select=*&x=is.null&y=is.true"},
      {"in quotes reserved characters", [](TableQuery q) { return std::move(q.select().in("name", {"a", "b,c", "say \"hi\""})); },
       "select=*&name=in.(a,\"b,c\",\"say \\\"hi\\\"\")"},
      {"contains and overlaps", [](TableQuery q) { return std::move(q.select().contains("tags", {"x", "y"}).overlaps("t", {"z"}).contains("meta", {{"k", 1}})); },
       "select=*&tags=cs.{x,y}&t=ov.{z}&meta=cs.{\"k\":1}"},
      {"or with nested and", [](TableQuery q) { return std::move(q.select().or_("a.eq.1,and(b.gt.2,c.is.null)")); }, "select=*&or=(a.eq.1,and(b.gt.2,c.is.null))"},
      {"not", [](TableQuery q) { return std::move(q.select().not_("status", FilterOp::eq, "done")); }, "select=*&status=not.eq.done"},
      {"embedded select, order, range", [](TableQuery q) { return std::move(q.select("*, users!user_id(nickname), noteTasks (*)").order("created_at", false, false).range(10, 19)); },
       "select=*,users!user_id(nickname),noteTasks(*)&order=created_at.desc.nullslast&limit=10&offset=10"},
      {"upsert on conflict", [](TableQuery q) { return std::move(q.upsert({{"id", 1}}, "id").select()); }, "select=*&on_conflict=id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodedQuery(b.tableRequest(c.q(b.from("gardens")).spec(), std::nullopt)), c.query);
  }
  // user values cannot add parameters
  const auto r = b.tableRequest(b.from("gardens").select().eq("name", "a&user_id=eq.x").spec(), std::nullopt);
  EXPECT_EQ(r.url.query(QUrl::FullyEncoded).toStdString(), "select=*&name=eq.a%26user_id%3Deq.x");
}

TEST(SupabaseBackend, SendsKeyAndTokenAndReadsRepliesAndErrors) {
  ReplayServer server;
  QtScheduler qt;
  AuthOptions noRefresh;
  noRefresh.autoRefresh = false;
  SupabaseBackend b(qt, BackendConfig{server.url(), "public-key"}, noRefresh);

  const std::string session = R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600,"expires_at":99999999999,"refresh_token":"r1","user":{"id":"u1","email":"a@b.org","is_anonymous":false,"user_metadata":{"needs_onboarding":true}}})";
  server.replies = {{200, session, ""},
                    {200, R"([{"id":1}])", "Content-Range: 0-0/7\r\n"},
                    {201, R"({"id":2,"name":"Bed"})", ""},
                    {503, "<html>Service Unavailable</html>", ""},
                    {504, R"({"code":"57014","message":"canceling statement due to statement timeout","details":null,"hint":null})", ""},
                    {401, R"({"code":"PGRST301","message":"JWT expired"})", ""},
                    {400, R"({"code":"invalid_credentials","msg":"Invalid login credentials"})", ""}};

  auto in = run(b.auth().signInWithPassword("a@b.org", "pw"));
  EXPECT_EQ(in.user->userMetadata["needs_onboarding"], true);
  EXPECT_NE(server.requests[0].find("POST /auth/v1/token?grant_type=password"), std::string::npos);
  EXPECT_NE(server.requests[0].find("{\"email\":\"a@b.org\",\"password\":\"pw\"}"), std::string::npos);

  auto counted = run(b.from("gardens").select("id").eq("user_id", "u1").executeWithCount());
  EXPECT_EQ(counted.count, 7);
  const std::string& get = server.requests[1];
  EXPECT_NE(get.find("GET /rest/v1/gardens?select=id&user_id=eq.u1"), std::string::npos);
  EXPECT_NE(get.find("apikey: public-key"), std::string::npos);
  EXPECT_NE(get.find("Authorization: Bearer tok-1"), std::string::npos);
  EXPECT_NE(get.find("Prefer: count=exact"), std::string::npos);

  EXPECT_EQ(run(b.from("gardens").insert({{"name", "Bed"}}).select().single())["id"], 2);
  EXPECT_NE(server.requests[2].find("Prefer: return=representation"), std::string::npos);
  EXPECT_NE(server.requests[2].find("Accept: application/vnd.pgrst.object+json"), std::string::npos);
  EXPECT_NE(server.requests[2].find("{\"name\":\"Bed\"}"), std::string::npos);

  auto errorText = [&](auto fn) -> std::string {
    try {
      fn();
    } catch (const BackendException& e) {
      return e.what();
    }
    return "no error";
  };
  const std::string unavailable = errorText([&] { run(b.from("gardens").select().execute()); });
  EXPECT_NE(unavailable.find("statusCode: 503"), std::string::npos) << unavailable;
  EXPECT_NE(unavailable.find("code: 503,"), std::string::npos) << unavailable;
  const std::string timeout = errorText([&] { run(b.from("gardens").select().execute()); });
  EXPECT_NE(timeout.find("code: 57014"), std::string::npos) << timeout;
  EXPECT_NE(timeout.find("statusCode: 504"), std::string::npos) << timeout;
  EXPECT_NE(errorText([&] { run(b.rpc("merge_garden_roadmap", {{"p_garden_id", 1}})); }).find("PGRST301"), std::string::npos);
  EXPECT_NE(server.requests[5].find("POST /rest/v1/rpc/merge_garden_roadmap"), std::string::npos);
  const std::string wrong = errorText([&] { run(b.auth().signInWithPassword("a@b.org", "bad")); });
  EXPECT_NE(wrong.find("code: invalid_credentials"), std::string::npos) << wrong;
  EXPECT_EQ(wrong.find("tok-1"), std::string::npos);  // no token in error texts

  // nothing listening: a transport failure with the network markers
  SupabaseBackend offline(qt, BackendConfig{"http://127.0.0.1:1", "k"});
  const std::string refused = errorText([&] { run(offline.from("gardens").select().execute()); });
  EXPECT_NE(refused.find("Connection refused"), std::string::npos) << refused;
}

TEST(SupabaseRealtime, JoinsHeartbeatsDeliversChangesAndReportsErrors) {
  QWebSocketServer server("test", QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  std::vector<Json> received;
  QWebSocket* peer = nullptr;
  QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    peer->setParent(&server);  // the caller owns it: it goes with the server
    QObject::connect(peer, &QWebSocket::textMessageReceived, [&](const QString& text) {
      Json m = Json::parse(text.toStdString());
      received.push_back(m);
      if (m["event"] == "phx_join")
        peer->sendTextMessage(QString::fromStdString(
            Json{{"topic", m["topic"]}, {"event", "phx_reply"}, {"ref", m["ref"]}, {"payload", {{"status", "ok"}, {"response", Json::object()}}}}.dump()));
    });
  });

  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{"http://127.0.0.1:" + std::to_string(server.serverPort()), "public-key"});
  std::vector<std::string> statuses;
  std::vector<Json> changes;
  auto ch = b.channel("safe:gardens:u1");
  ch->onPostgresChanges({ChangeEvent::all, "public", "gardens"}, [&](const PostgresChange& c) { changes.push_back(c.newRecord); });
  ch->subscribe([&](ChannelStatus s, const std::optional<BackendException>& e) {
    statuses.push_back(std::string(channelStatusName(s)) + (e ? std::string(" ") + e->what() : ""));
  });
  auto waitFor = [&](auto pred) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  waitFor([&] { return !statuses.empty(); });
  ASSERT_EQ(statuses, std::vector<std::string>{"SUBSCRIBED"});
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0]["topic"], "realtime:safe:gardens:u1");
  EXPECT_EQ(received[0]["payload"]["config"]["postgres_changes"][0], Json({{"event", "*"}, {"schema", "public"}, {"table", "gardens"}}));

  time.advance(std::chrono::seconds(25));
  waitFor([&] { return received.size() >= 2; });
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[1]["topic"], "phoenix");
  EXPECT_EQ(received[1]["event"], "heartbeat");

  // a change nested deeper than JSON from outside may nest is dropped; the next one arrives
  peer->sendTextMessage(QString::fromStdString(
      R"({"topic":"realtime:safe:gardens:u1","event":"postgres_changes","payload":{"data":{"type":"INSERT","schema":"public","table":"gardens","record":)" +
      grv::testing::nestedListsText(100'000) + "}}}"));
  peer->sendTextMessage(QString::fromStdString(Json{{"topic", "realtime:safe:gardens:u1"}, {"event", "postgres_changes"},
      {"payload", {{"data", {{"type", "INSERT"}, {"schema", "public"}, {"table", "gardens"}, {"record", {{"id", 5}}}}}}}}.dump()));
  waitFor([&] { return !changes.empty(); });
  EXPECT_EQ(changes, std::vector<Json>{Json({{"id", 5}})});

  peer->sendTextMessage(QString::fromStdString(Json{{"topic", "realtime:safe:gardens:u1"}, {"event", "phx_error"}, {"payload", Json::object()}}.dump()));
  waitFor([&] { return statuses.size() >= 2; });
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_TRUE(statuses[1].starts_with("CHANNEL_ERROR")) << statuses[1];
  EXPECT_NE(statuses[1].find("channelError"), std::string::npos);
}

namespace {

std::string failureOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return e.what();
  }
  return "no error";
}

std::string sessionJson(const std::string& userId, const std::string& token) {
  return Json{{"access_token", token},
              {"token_type", "bearer"},
              {"expires_in", 3600},
              {"expires_at", 99999999999},
              {"refresh_token", "r-" + token},
              {"user", {{"id", userId}, {"email", userId + "@example.org"}}}}
      .dump();
}

}  // namespace

TEST(SupabaseBackend, FiltersKeepTheirMeaningInTheRestSyntax) {
  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{"http://127.0.0.1:9", "public-key"});
  struct Case {
    const char* name;
    std::function<TableQuery(TableQuery)> q;
    std::string query;
  };
  const std::vector<Case> cases = {
      {"a null in an in-list is an is.null alternative", [](TableQuery q) { return std::move(q.in("size", {10, nullptr})); },
       "select=*&or=(size.in.(10),size.is.null)"},
      {"an in-list of null alone", [](TableQuery q) { return std::move(q.in("size", Json::array({nullptr}))); }, "select=*&size=is.null"},
      {"negated in-list with null", [](TableQuery q) { return std::move(q.not_("size", FilterOp::in, {10, nullptr})); },
       "select=*&not.or=(size.in.(10),size.is.null)"},
      {"the text null stays a text", [](TableQuery q) { return std::move(q.in("name", {"null", "a"})); }, "select=*&name=in.(\"null\",a)"},
      {"null in filter text", [](TableQuery q) { return std::move(q.or_("size.in.(10,null),name.eq.a")); },
       "select=*&or=(or(size.in.(10),size.is.null),name.eq.a)"},
      {"double negation", [](TableQuery q) { return std::move(q.filter(Filter::negated(Filter::negated(Filter::where("size", FilterOp::eq, 10))))); },
       "select=*&size=eq.10"},
      {"double negation in a tree", [](TableQuery q) { return std::move(q.or_("not.size.not.eq.10,name.eq.a")); }, "select=*&or=(size.eq.10,name.eq.a)"},
      {"not.is.true", [](TableQuery q) { return std::move(q.not_("is_public", FilterOp::is, true)); }, "select=*&is_public=not.is.true"},
      {"JSON object in a tree is quoted",
       [](TableQuery q) { return std::move(q.filter(Filter::anyOf({Filter::where("meta", FilterOp::contains, {{"soil", {{"ph", 6}}}}), Filter::where("size", FilterOp::eq, 1)}))); },
       "select=*&or=(meta.cs.\"{\\\"soil\\\":{\\\"ph\\\":6}}\",size.eq.1)"},
      {"embedded column", [](TableQuery q) { return std::move(q.select("id, gardenPlants!inner(nickname)").eq("gardenPlants.nickname", "Tomato")); },
       "select=id,gardenPlants!inner(nickname)&gardenPlants.nickname=eq.Tomato"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodedQuery(b.tableRequest(c.q(b.from("gardens").select()).spec(), std::nullopt)), c.query);
  }
  // the quoted JSON object reads back as the same object
  const auto tree = parseFilterTree("meta.cs.\"{\\\"soil\\\":{\\\"ph\\\":6}}\"");
  EXPECT_EQ(tree.at(0).value, Json({{"soil", {{"ph", 6}}}}));

  // rows with different keys: the hosted service needs every key named, and the defaults asked for
  const auto mixed = b.tableRequest(b.from("gardens").insert(Json::array({{{"name", "a"}}, {{"size", 2}, {"name", "b"}}})).spec(), std::nullopt);
  EXPECT_EQ(decodedQuery(mixed), "columns=name,size");
  EXPECT_NE(std::find(mixed.headers.begin(), mixed.headers.end(), std::pair<std::string, std::string>{"Prefer", "return=minimal,missing=default"}),
            mixed.headers.end());
  const auto same = b.tableRequest(b.from("gardens").insert(Json::array({{{"name", "a"}}, {{"name", "b"}}})).spec(), std::nullopt);
  EXPECT_EQ(decodedQuery(same), "");
}

TEST(SupabaseBackend, AnswersThatCannotBeReadAreTransientFailuresNeverEmptyResults) {
  ReplayServer server;
  QtScheduler qt;
  SupabaseBackend b(qt, BackendConfig{server.url(), "public-key"});
  server.replies = {
      {200, "", "", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 300\r\n\r\n[{\"id\":1},{\"id\""},
      {200, "<html>Please sign in to the hotel network</html>", ""},
      {200, "", ""},
      {200, R"({"id":1})", ""},
      {200, "[]", "Content-Range: rows 0-0 of many\r\n"},
      {200, "[]", ""},
      {200, "not json", ""},
      {200, grv::testing::nestedListsText(100'000), ""},
  };
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"cut short", [&] { run(b.from("gardens").select().execute()); }},
      {"not JSON", [&] { run(b.from("gardens").select().execute()); }},
      {"empty", [&] { run(b.from("gardens").select().execute()); }},
      {"not a list", [&] { run(b.from("gardens").select().execute()); }},
      {"unreadable Content-Range", [&] { run(b.from("gardens").select().execute()); }},
      {"no count where one was asked for", [&] { run(b.from("gardens").select().executeWithCount()); }},
      {"procedure answer not JSON", [&] { run(b.rpc("get_demo_garden")); }},
      {"nested deeper than JSON from outside may", [&] { run(b.from("gardens").select().execute()); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    const std::string text = failureOf(call);
    // markers of a passing failure for the error classifiers: the transport's own texts, or
    // "ClientException" with code 502
    const bool transport = text.find("HttpException: Connection closed") != std::string::npos;
    const bool unusable = text.find("message: ClientException: ") != std::string::npos &&
                          text.find("statusCode: 200, code: 502,") != std::string::npos;
    EXPECT_TRUE(transport || unusable) << text;
    EXPECT_EQ(text.find("public-key"), std::string::npos);
  }
  server.replies = {{200, grv::testing::nestedListsText(100'000), ""}};
  EXPECT_NE(failureOf([&] { run(b.rpc("deep")); }).find("JSON nested deeper than 256 levels"), std::string::npos);
  server.replies = {{200, grv::testing::nestedListsText(kMaxJsonDepth), ""}};
  EXPECT_EQ(run(b.from("gardens").select().execute()), Json::array({grv::testing::nestedListsValue(kMaxJsonDepth - 1)}));

  // single() on an empty answer is PGRST116, as the service says for no rows
  server.replies = {{200, "[]", ""}, {201, "", ""}};
  EXPECT_NE(failureOf([&] { run(b.from("gardens").select().eq("id", 9).single()); }).find("code: PGRST116"), std::string::npos);
  EXPECT_NE(failureOf([&] { run(b.from("gardens").insert({{"name", "x"}}).single()); }).find("code: PGRST116"), std::string::npos);
}

TEST(SupabaseRealtime, ARefreshedTokenReachesJoinedChannelsAndASignOutLeavesThem) {
  QWebSocketServer realtime("test", QWebSocketServer::NonSecureMode);
  ReplayServer server(&realtime);
  std::vector<Json> received;
  QObject::connect(&realtime, &QWebSocketServer::newConnection, [&] {
    QWebSocket* peer = realtime.nextPendingConnection();
    peer->setParent(&realtime);  // the caller owns it: it goes with the server
    QObject::connect(peer, &QWebSocket::textMessageReceived, [&received, peer](const QString& text) {
      Json m = Json::parse(text.toStdString());
      received.push_back(m);
      if (m["event"] == "phx_join" || m["event"] == "heartbeat")
        peer->sendTextMessage(QString::fromStdString(
            Json{{"topic", m["topic"]}, {"event", "phx_reply"}, {"ref", m["ref"]}, {"payload", {{"status", "ok"}, {"response", Json::object()}}}}.dump()));
    });
  });
  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{server.url(), "public-key"});
  ReplayServer::Reply slowLogout{204, "", "", "", true};
  server.replies = {{200, sessionJson("u1", "tok-1"), ""}, {200, sessionJson("u1", "tok-2"), ""}, slowLogout};
  run(b.auth().signInWithPassword("u1@example.org", "pw"));

  std::vector<std::string> statuses;
  auto mine = b.channel("private:u1");
  mine->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [](const PostgresChange&) {});
  mine->subscribe([&](ChannelStatus s, const std::optional<BackendException>&) { statuses.emplace_back(channelStatusName(s)); });
  ASSERT_TRUE(spinUntil([&] { return !statuses.empty(); }));
  ASSERT_EQ(statuses, std::vector<std::string>{"SUBSCRIBED"});
  EXPECT_EQ(received.at(0)["payload"]["access_token"], "tok-1");

  auto sent = [&](const std::string& event) {
    return std::count_if(received.begin(), received.end(), [&](const Json& m) { return m["event"] == event; });
  };
  run(b.auth().refreshSession());
  ASSERT_TRUE(spinUntil([&] { return sent("access_token") == 1; }));
  const Json token = *std::find_if(received.begin(), received.end(), [](const Json& m) { return m["event"] == "access_token"; });
  EXPECT_EQ(token["topic"], "realtime:private:u1");
  EXPECT_EQ(token["payload"]["access_token"], "tok-2");

  // The service has not answered "/logout" yet: the session and the channel have ended anyway.
  bool signedOut = false;
  spawnFn([&]() -> Task<void> {
    co_await b.auth().signOut();
    signedOut = true;
  });
  EXPECT_EQ(statuses, (std::vector<std::string>{"SUBSCRIBED", "CLOSED"}));  // at once, not when the service notices
  EXPECT_FALSE(b.auth().currentSession());
  ASSERT_TRUE(spinUntil([&] { return sent("phx_leave") == 1; }));
  EXPECT_EQ(received.back()["topic"], "realtime:private:u1");
  EXPECT_EQ(sent("access_token"), 1);
  ASSERT_TRUE(spinUntil([&] { return server.holding(); }));
  EXPECT_NE(server.requests.back().find("POST /auth/v1/logout"), std::string::npos);
  EXPECT_NE(server.requests.back().find("Authorization: Bearer tok-2"), std::string::npos);
  EXPECT_FALSE(signedOut);
  server.releaseHeld();
  ASSERT_TRUE(spinUntil([&] { return signedOut; }));
  EXPECT_EQ(statuses.size(), 2u);
}

// The auth service gives its own code beside the HTTP status ("error_code" next to a numeric
// "code", or "error" in older replies): that code is the failure's, and a refused refresh token
// ends the session.
TEST(SupabaseBackend, ARefreshTokenRefusedByTheAuthServiceIsKnownByItsOwnCode) {
  ReplayServer server;
  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{server.url(), "public-key"});
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid Refresh Token: Refresh Token Not Found"})",
       "refresh_token_not_found"},
      {R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})", "invalid_grant"},
  };
  for (const auto& [body, code] : refusals) {
    SCOPED_TRACE(code);
    server.replies = {{200, sessionJson("u1", "tok-1"), ""}, {400, body, ""}};
    run(b.auth().signInWithPassword("u1@example.org", "pw"));
    std::optional<BackendException> refused;
    try {
      run(b.auth().refreshSession());
    } catch (const BackendException& e) {
      refused = e;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code(), code);
    EXPECT_FALSE(b.auth().currentSession());
  }
}

TEST(SupabaseRealtime, ASilentOrDroppedSocketFailsItsChannelsAndJoinsThemAgain) {
  QWebSocketServer server("test", QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  bool answerHeartbeats = true;
  int connections = 0;
  int heartbeats = 0;
  QWebSocket* peer = nullptr;
  QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    peer->setParent(&server);  // the caller owns it: it goes with the server
    ++connections;
    QWebSocket* self = peer;
    QObject::connect(peer, &QWebSocket::textMessageReceived, [&, self](const QString& text) {
      Json m = Json::parse(text.toStdString());
      if (m["event"] == "heartbeat") ++heartbeats;
      if (m["event"] == "phx_join" || (m["event"] == "heartbeat" && answerHeartbeats))
        self->sendTextMessage(QString::fromStdString(
            Json{{"topic", m["topic"]}, {"event", "phx_reply"}, {"ref", m["ref"]}, {"payload", {{"status", "ok"}, {"response", Json::object()}}}}.dump()));
      if (m["event"] == "heartbeat" && answerHeartbeats)  // tells the test that the reply has arrived
        self->sendTextMessage(QString::fromStdString(
            Json{{"topic", "realtime:room"}, {"event", "broadcast"}, {"payload", {{"event", "beat"}, {"payload", Json::object()}}}}.dump()));
    });
  });

  FakeScheduler time;
  SupabaseBackend b(time, BackendConfig{"http://127.0.0.1:" + std::to_string(server.serverPort()), "public-key"});
  std::vector<std::string> statuses;
  auto ch = b.channel("room");
  int beats = 0;
  ch->onBroadcast("beat", [&](const Json&) { ++beats; });
  ch->subscribe([&](ChannelStatus s, const std::optional<BackendException>& e) {
    statuses.push_back(std::string(channelStatusName(s)) + (e ? std::string(" ") + e->message() : ""));
  });
  ASSERT_TRUE(spinUntil([&] { return statuses.size() == 1; }));

  // answered heartbeats keep the socket
  for (int i = 1; i <= 2; ++i) {
    time.advance(std::chrono::seconds(25));
    ASSERT_TRUE(spinUntil([&] { return beats == i; }));
  }
  EXPECT_EQ(statuses.size(), 1u);

  // a heartbeat without reply: at the next one the socket counts as dead
  answerHeartbeats = false;
  time.advance(std::chrono::seconds(25));
  ASSERT_TRUE(spinUntil([&] { return heartbeats == 3; }));
  time.advance(std::chrono::seconds(25));
  ASSERT_EQ(statuses.size(), 2u);
  EXPECT_EQ(statuses[1], "CHANNEL_ERROR WebSocketChannelException: connection lost (no heartbeat reply) (close code: 1006)");
  answerHeartbeats = true;
  time.advance(std::chrono::seconds(1));
  ASSERT_TRUE(spinUntil([&] { return statuses.size() == 3; }));
  EXPECT_EQ(statuses[2], "SUBSCRIBED");
  EXPECT_EQ(connections, 2);

  // a socket the service drops: the same, with the marker the error checks read
  peer->abort();
  ASSERT_TRUE(spinUntil([&] { return statuses.size() == 4; }));
  EXPECT_TRUE(statuses[3].starts_with("CHANNEL_ERROR WebSocketChannelException: connection lost")) << statuses[3];
  EXPECT_NE(statuses[3].find("(close code: 1006)"), std::string::npos) << statuses[3];
  time.advance(std::chrono::seconds(1));
  ASSERT_TRUE(spinUntil([&] { return statuses.size() == 5; }));
  EXPECT_EQ(statuses[4], "SUBSCRIBED");
  EXPECT_EQ(connections, 3);

  // a channel that was left is not joined again
  run(b.removeChannel(ch));
  peer->abort();
  spinUntil([] { return false; }, 100);
  time.advance(std::chrono::seconds(10));
  spinUntil([] { return false; }, 100);
  EXPECT_EQ(connections, 3);
}

TEST(SupabaseStorage, SignsManyPathsInOneRequestAndAnswersEachPath) {
  ReplayServer server;
  QtScheduler qt;
  SupabaseBackend b(qt, BackendConfig{server.url(), "public-key"});
  server.replies = {{200,
                     R"([{"error":null,"path":"1/image_leaf/a.jpg","signedURL":"/object/sign/plant-images/1/image_leaf/a.jpg?token=t1"},)"
                     R"({"error":"Either the object does not exist or you do not have access to it","path":"1/image_leaf/b.jpg","signedURL":null}])",
                     ""},
                    {400, R"({"statusCode":"404","error":"Bucket not found","message":"Bucket not found"})", ""}};
  auto signedUrls = run(b.storage("plant-images").createSignedUrls({"1/image_leaf/a.jpg", "1/image_leaf/b.jpg"}, 600));
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_TRUE(server.requests[0].starts_with("POST /storage/v1/object/sign/plant-images HTTP/1.1")) << server.requests[0];
  EXPECT_NE(server.requests[0].find(R"({"expiresIn":600,"paths":["1/image_leaf/a.jpg","1/image_leaf/b.jpg"]})"),
            std::string::npos);
  ASSERT_EQ(signedUrls.size(), 2u);
  EXPECT_EQ(signedUrls[0].signedUrl, server.url() + "/storage/v1/object/sign/plant-images/1/image_leaf/a.jpg?token=t1");
  EXPECT_EQ(signedUrls[1].path, "1/image_leaf/b.jpg");
  EXPECT_FALSE(signedUrls[1].signedUrl);
  EXPECT_EQ(signedUrls[1].error, "Either the object does not exist or you do not have access to it");
  EXPECT_THROW(run(b.storage("plant-images").createSignedUrls({"x"}, 600)), BackendException);
}

TEST(SupabaseBackend, AGuestsIdentityLinkAndAShortLivedClientsOwnSession) {
  ReplayServer server;
  QtScheduler qt;
  SupabaseBackend b(qt, BackendConfig{server.url(), "public-key"});
  auto sessionOf = [](const std::string& user, const std::string& token) {
    return R"({"access_token":")" + token + R"(","token_type":"bearer","expires_in":3600,"expires_at":99999999999,"refresh_token":"r-)" +
           token + R"(","user":{"id":")" + user + R"(","is_anonymous":false}})";
  };
  server.replies = {{200, sessionOf("guest", "tok-guest"), ""},
                    {200, R"({"url":"https://accounts.example.org/o/oauth2/auth?x=1"})", ""},
                    {200, sessionOf("owner", "tok-owner"), ""},
                    {200, "[]", ""},
                    {200, "[]", ""}};
  run(b.auth().signInAnonymously());

  EXPECT_EQ(run(b.auth().linkIdentity("google", "io.grovanthel://auth-callback")),
            "https://accounts.example.org/o/oauth2/auth?x=1");
  const std::string& link = server.requests[1];
  EXPECT_EQ(link.rfind("GET /auth/v1/user/identities/authorize?provider=google&redirect_to=io.grovanthel%3A%2F%2Fauth-callback"
                       "&code_challenge=", 0),
            0u)
      << link;
  EXPECT_NE(link.find("&code_challenge_method=s256&skip_http_redirect=true"), std::string::npos);
  EXPECT_NE(link.find("Bearer tok-guest"), std::string::npos);

  {
    auto second = b.createShortLivedClient();
    run(second->auth().signInWithPassword("owner@example.org", "pw"));
    EXPECT_EQ(second->auth().currentUser()->id, "owner");
    EXPECT_EQ(b.auth().currentUser()->id, "guest");
    run(second->from("gardens").select().execute());
    run(b.from("gardens").select().execute());
  }
  EXPECT_NE(server.requests[3].find("Bearer tok-owner"), std::string::npos);
  EXPECT_NE(server.requests[4].find("Bearer tok-guest"), std::string::npos);
}

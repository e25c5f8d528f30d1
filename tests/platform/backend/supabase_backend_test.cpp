#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include "backend_test_support.h"
#include "platform/backend/supabase_backend.h"

using namespace grv;
using grv::testing::run;

namespace {

// A one-request-at-a-time HTTP server on 127.0.0.1 that records what it was sent and answers
// with the next recorded reply.
class ReplayServer {
 public:
  struct Reply {
    int status;
    std::string body;
    std::string extraHeaders;
  };
  std::vector<Reply> replies;
  std::vector<std::string> requests;  // head and body as received

  ReplayServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (auto* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, buffer] {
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
          const std::string text = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n" +
                                   r.extraHeaders + "Content-Length: " + std::to_string(r.body.size()) +
                                   "\r\nConnection: close\r\n\r\n" + r.body;
          s->write(text.c_str(), static_cast<qint64>(text.size()));
          s->disconnectFromHost();
        });
      }
    });
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

 private:
  QTcpServer server_;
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

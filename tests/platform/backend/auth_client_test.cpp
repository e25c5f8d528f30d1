#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "backend_test_support.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"

using namespace grv;
using grv::testing::run;

namespace {

Json sessionFor(const std::string& user, const std::string& token, std::int64_t expiresAt) {
  return Json{{"access_token", token},
              {"token_type", "bearer"},
              {"expires_in", 3600},
              {"expires_at", expiresAt},
              {"refresh_token", "r-" + token},
              {"user", {{"id", user}, {"email", user + "@example.org"}}}};
}

// An authentication service in the test's hands: sign-ins answer at once, a refresh waits for
// the answer the test releases (when held), and "offline" fails every call as the network does.
class ScriptedAuth final : public AuthTransport {
 public:
  explicit ScriptedAuth(Scheduler& time) : time_(time) {}
  bool offline = false;
  bool holdRefresh = false;
  StreamController<Json> refreshAnswer{true};
  std::vector<std::string> calls;

  Task<Json> authRequest(std::string, std::string path, Json body, std::optional<std::string>) override {
    calls.push_back(path);
    if (offline) throw BackendException(BackendException::Kind::network, "HttpException: Connection refused (POST x)");
    const std::int64_t later = time_.now().secondsSinceEpoch() + 3600;
    if (path == "/token?grant_type=password") {
      const std::string email = body.value("email", std::string());
      co_return sessionFor(email.substr(0, email.find('@')), "tok-" + std::to_string(calls.size()), later);
    }
    if (path == "/token?grant_type=refresh_token") {
      if (holdRefresh) {
        Json answer = co_await refreshAnswer.stream().first();
        co_return answer;
      }
      co_return sessionFor("ann", "tok-refreshed", later);
    }
    co_return Json::object();
  }
  std::string authorizeUrl(const std::string&, const std::string&, const std::string&) const override { return {}; }

 private:
  Scheduler& time_;
};

std::string fileText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(no file)";
}

}  // namespace

TEST(AuthClient, ASignOutOrAnotherSignInDuringARefreshWins) {
  struct Case {
    const char* name;
    std::function<void(AuthClient&)> meanwhile;
    std::optional<std::string> user;  // who is signed in at the end
  };
  const std::vector<Case> cases = {
      {"sign-out", [](AuthClient& auth) { run(auth.signOut()); }, std::nullopt},
      {"another user signs in", [](AuthClient& auth) { run(auth.signInWithPassword("bob@example.org", "pw")); }, "bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler time;
    QTemporaryDir dir;
    ScriptedAuth service(time);
    AuthOptions options;
    options.sessionFile = dir.filePath("session.json").toStdString();
    AuthClient auth(time, service, options);
    run(auth.signInWithPassword("ann@example.org", "pw"));
    std::vector<std::string> events;
    auto sub = auth.authStateChanges().listen([&](const AuthState& s) { events.emplace_back(authChangeEventName(s.event)); });

    service.holdRefresh = true;
    bool ended = false;
    auto refresh = [](AuthClient* a, bool* done) -> Task<void> {
      try {
        co_await a->refreshSession();
      } catch (const BackendException&) {
      }
      *done = true;
    };
    spawn(refresh(&auth, &ended));
    c.meanwhile(auth);
    const std::string fileBefore = fileText(*options.sessionFile);
    service.refreshAnswer.add(sessionFor("ann", "tok-late", time.now().secondsSinceEpoch() + 3600));
    ASSERT_TRUE(ended);

    EXPECT_EQ(auth.currentUser() ? std::optional(auth.currentUser()->id) : std::nullopt, c.user);
    EXPECT_NE(auth.currentSession() ? auth.currentSession()->accessToken : "", "tok-late");
    EXPECT_EQ(std::count(events.begin(), events.end(), "TOKEN_REFRESHED"), 0);
    EXPECT_EQ(fileText(*options.sessionFile), fileBefore);  // not rewritten by the late answer
    EXPECT_EQ(fileBefore.find("tok-late"), std::string::npos);
  }
}

TEST(AuthClient, AnOfflineStartAnnouncesTheStoredSessionAndRenewsItOnceOnline) {
  FakeScheduler time;
  QTemporaryDir dir;
  const std::string file = dir.filePath("session.json").toStdString();
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() - 60).dump()));
  }
  ScriptedAuth service(time);
  service.offline = true;
  AuthOptions options;
  options.sessionFile = file;
  AuthClient auth(time, service, options);

  run(auth.initialize());  // the failed refresh does not end the start
  std::vector<AuthState> events;
  auto sub = auth.authStateChanges().listen([&](const AuthState& s) { events.push_back(s); });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, AuthChangeEvent::initialSession);
  ASSERT_TRUE(events[0].session);
  EXPECT_EQ(events[0].session->user.id, "ann");
  EXPECT_EQ(run(auth.accessTokenForRequest()), "tok-stored");  // still offline: the stored token goes on

  service.offline = false;
  EXPECT_EQ(run(auth.accessTokenForRequest()), "tok-refreshed");
  EXPECT_EQ(events.back().event, AuthChangeEvent::tokenRefreshed);
  EXPECT_NE(fileText(file).find("tok-refreshed"), std::string::npos);
}

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "backend_test_support.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
#include "platform/log/logger.h"
#include "platform/secrets/file_secret_store.h"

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
  std::vector<BackendException> refreshFailures;  // thrown in turn by the next refreshes
  // "/logout" waits for the test's word: true answers it, false fails it as a failing service.
  std::optional<StreamController<bool>> logoutAnswer;
  std::vector<std::string> calls;
  std::vector<std::optional<std::string>> bearers;  // the token each call carried
  std::vector<DateTime> refreshTimes;

  Task<Json> authRequest(std::string, std::string path, Json body, std::optional<std::string> bearer) override {
    calls.push_back(path);
    bearers.push_back(bearer);
    if (offline) throw BackendException(BackendException::Kind::network, "HttpException: Connection refused (POST x)");
    const std::int64_t later = time_.now().secondsSinceEpoch() + 3600;
    if (path == "/token?grant_type=password") {
      const std::string email = body.value("email", std::string());
      co_return sessionFor(email.substr(0, email.find('@')), "tok-" + std::to_string(calls.size()), later);
    }
    if (path == "/token?grant_type=refresh_token") {
      refreshTimes.push_back(time_.now());
      if (!refreshFailures.empty()) {
        const BackendException failure = refreshFailures.front();
        refreshFailures.erase(refreshFailures.begin());
        throw failure;
      }
      if (holdRefresh) {
        Json answer = co_await refreshAnswer.stream().first();
        co_return answer;
      }
      co_return sessionFor("ann", "tok-refreshed", later);
    }
    if (path == "/logout" && logoutAnswer) {
      const bool answered = co_await logoutAnswer->stream().first();
      if (!answered) throw BackendException::service(500, "500", "Internal Server Error");
    }
    co_return Json::object();
  }
  std::string authorizeUrl(const std::string&, const std::string&, const std::string&) const override { return {}; }

 private:
  Scheduler& time_;
};

std::string storedSession(SecretStore& store) {
  auto kept = run(store.read(kBackendSessionSecret));
  return kept && *kept ? **kept : "(none)";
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
    auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
    options.sessionStore = store;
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
    const std::string storedBefore = storedSession(*store);
    service.refreshAnswer.add(sessionFor("ann", "tok-late", time.now().secondsSinceEpoch() + 3600));
    ASSERT_TRUE(ended);

    EXPECT_EQ(auth.currentUser() ? std::optional(auth.currentUser()->id) : std::nullopt, c.user);
    EXPECT_NE(auth.currentSession() ? auth.currentSession()->accessToken : "", "tok-late");
    EXPECT_EQ(std::count(events.begin(), events.end(), "TOKEN_REFRESHED"), 0);
    EXPECT_EQ(storedSession(*store), storedBefore);  // not rewritten by the late answer
    EXPECT_EQ(storedBefore.find("tok-late"), std::string::npos);
  }
}

TEST(AuthClient, AnOfflineStartAnnouncesTheStoredSessionAndRenewsItOnceOnline) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  ASSERT_TRUE(run(store->write(kBackendSessionSecret,
                               sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() - 60).dump())));
  ScriptedAuth service(time);
  service.offline = true;
  AuthOptions options;
  options.sessionStore = store;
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
  EXPECT_NE(storedSession(*store).find("tok-refreshed"), std::string::npos);
}

// Writes queued by an earlier version carry no user: they belong to whoever was signed in when the
// program started, which later sign-ins and sign-outs must not change.
TEST(AuthClient, TheUserStoredAtStartStaysTheAnswerAfterSignOutAndAnotherSignIn) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  ScriptedAuth service(time);
  AuthOptions options;
  options.sessionStore = store;
  {
    AuthClient nobody(time, service, options);
    EXPECT_EQ(run(nobody.storedSessionUserAtStart()), std::nullopt);
    AuthClient noStore(time, service);
    EXPECT_EQ(run(noStore.storedSessionUserAtStart()), std::nullopt);
  }
  ASSERT_TRUE(run(store->write(kBackendSessionSecret,
                               sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() + 3600).dump())));
  for (bool initializeFirst : {true, false}) {
    SCOPED_TRACE(initializeFirst ? "after initialize()" : "before initialize()");
    ASSERT_TRUE(run(store->write(kBackendSessionSecret,
                                 sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() + 3600).dump())));
    AuthClient auth(time, service, options);
    if (initializeFirst) run(auth.initialize());
    EXPECT_EQ(run(auth.storedSessionUserAtStart()), "ann");
    run(auth.signOut());
    run(auth.signInWithPassword("bob@example.org", "pw"));
    EXPECT_NE(storedSession(*store).find("\"bob\""), std::string::npos);
    EXPECT_EQ(run(auth.storedSessionUserAtStart()), "ann");
  }
}

// The start page listens before the stored session has been read: it must hear the kept session,
// not an empty start that a sign-in page would answer.
TEST(AuthClient, AListenerBeforeTheStartHearsTheStoredSessionFirst) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  ASSERT_TRUE(run(store->write(kBackendSessionSecret,
                               sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() + 3600).dump())));
  ScriptedAuth service(time);
  AuthOptions options;
  options.sessionStore = store;
  AuthClient auth(time, service, options);

  std::vector<AuthState> events;
  auto sub = auth.authStateChanges().listen([&](const AuthState& s) { events.push_back(s); });
  EXPECT_TRUE(events.empty());
  run(auth.initialize());
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(events[0].session);  // the recovered session, whatever its event
  EXPECT_EQ(events[0].session->user.id, "ann");
}

// A link the program was started with may sign in while the kept session is still being read:
// that sign-in is newer and stays; the older kept session never takes its place.
TEST(AuthClient, ASignInWhileTheStoredSessionIsReadAtTheStartWins) {
  FakeScheduler time;
  QTemporaryDir dir;
  const std::string file = dir.filePath("secrets.json").toStdString();
  ASSERT_TRUE(run(FileSecretStore(file).write(kBackendSessionSecret,
                                              sessionFor("ann", "tok-stored", time.now().secondsSinceEpoch() + 3600).dump())));
  ScriptedAuth service(time);
  AuthOptions options;
  options.sessionStore = std::make_shared<FileSecretStore>(file);  // reads the file in the background
  AuthClient auth(time, service, options);

  Task<void> start = auth.initialize();
  (void)run(auth.signInWithPassword("bob@example.org", "pass-1"));
  run(std::move(start));
  ASSERT_TRUE(auth.currentUser());
  EXPECT_EQ(auth.currentUser()->id, "bob");
  EXPECT_NE(storedSession(*options.sessionStore).find("\"bob\""), std::string::npos);
}

// The person may close the program while the browser sign-in runs: the callback link then
// starts a new run, whose client finds the verifier in the store.
TEST(AuthClient, ABrowserSignInBegunBeforeARestartIsCompletedWithTheStoredVerifier) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  AuthOptions options;
  options.sessionStore = store;

  class PkceService final : public AuthTransport {
   public:
    std::string challenge, verifierSent;
    Task<Json> authRequest(std::string, std::string path, Json body, std::optional<std::string>) override {
      if (path == "/token?grant_type=pkce") verifierSent = body.value("code_verifier", std::string());
      co_return sessionFor("ann", "tok-pkce", 4102444800);
    }
    std::string authorizeUrl(const std::string&, const std::string&, const std::string& c) const override {
      const_cast<PkceService*>(this)->challenge = c;
      return "https://auth.example.org/authorize";
    }
  } service;

  {
    AuthClient before(time, service, options);
    before.getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  }
  AuthClient after(time, service, options);
  run(after.exchangeCodeForSession("code-1"));
  const std::string sentChallenge =
      QCryptographicHash::hash(QByteArray::fromStdString(service.verifierSent), QCryptographicHash::Sha256)
          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
          .toStdString();
  EXPECT_EQ(sentChallenge, service.challenge);
  EXPECT_EQ(after.currentUser()->id, "ann");
  EXPECT_EQ(*run(store->read(kCodeVerifierSecret)), std::nullopt);
  EXPECT_NE(storedSession(*store).find("tok-pkce"), std::string::npos);
}

// Only a refused refresh token ends the session. A busy or failing service is asked again after
// 1, 2 and 4 s; then the session stays, the request fails as one that may pass, and the next one
// tries again.
TEST(AuthClient, OnlyARefusedRefreshTokenSignsOutABusyServiceIsAskedAgainLater) {
  using std::chrono::seconds;
  auto refusal = [](int status, const char* code) {
    return BackendException::service(status, code, std::string("Invalid Refresh Token: ") + code);
  };
  struct Case {
    const char* name;
    std::vector<BackendException> failures;
    bool signedOut;
    std::vector<Duration> triesAt;  // after the first
    std::optional<int> thrownStatus;
  };
  const BackendException busy = refusal(429, "over_request_rate_limit");
  const BackendException down = BackendException::service(503, "503", "Service Unavailable");
  const BackendException gateway = BackendException::service(502, "502", "Bad Gateway");
  const std::vector<Case> cases = {
      {"429 twice, then an answer", {busy, busy}, false, {seconds(1), seconds(3)}, std::nullopt},
      {"502 once, then an answer", {gateway}, false, {seconds(1)}, std::nullopt},
      {"503 on every try", {down, down, down, down}, false, {seconds(1), seconds(3), seconds(7)}, 503},
      {"400 refresh token not found", {refusal(400, "refresh_token_not_found")}, true, {}, 400},
      {"401 refresh token already used", {refusal(401, "refresh_token_already_used")}, true, {}, 401},
      {"400 with another code", {refusal(400, "validation_failed")}, false, {}, 400},
      {"403 with a refusal code", {refusal(403, "refresh_token_not_found")}, false, {}, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScheduler time;
    ScriptedAuth service(time);
    AuthClient auth(time, service);
    run(auth.signInWithPassword("ann@example.org", "pw"));
    std::vector<std::string> events;
    auto sub = auth.authStateChanges().listen([&](const AuthState& s) { events.emplace_back(authChangeEventName(s.event)); });
    time.advance(std::chrono::hours(2));  // the access token has expired: the next request refreshes
    service.refreshFailures = c.failures;

    const DateTime start = time.now();
    std::optional<int> thrown;
    std::optional<std::string> token;
    try {
      token = grv::testing::runAdvancing(auth.accessTokenForRequest(), time, 20000);
    } catch (const BackendException& e) {
      thrown = e.statusCode();
    }
    EXPECT_EQ(thrown, c.thrownStatus);
    std::vector<Duration> triesAt;
    for (std::size_t i = 1; i < service.refreshTimes.size(); ++i) triesAt.push_back(service.refreshTimes[i] - start);
    EXPECT_EQ(triesAt, c.triesAt);
    EXPECT_EQ(std::count(events.begin(), events.end(), "SIGNED_OUT"), c.signedOut ? 1 : 0);
    EXPECT_EQ(auth.currentSession().has_value(), !c.signedOut);
    if (!c.thrownStatus) {
      EXPECT_EQ(token, "tok-refreshed");
      continue;
    }
    if (c.signedOut) continue;
    // the session was kept: the next request asks again and goes on with the renewed token
    EXPECT_EQ(auth.currentSession()->user.id, "ann");
    EXPECT_EQ(grv::testing::runAdvancing(auth.accessTokenForRequest(), time, 20000), "tok-refreshed");
  }
}

// Sign-out ends the session on this device before it asks the service; the service's answer,
// however late or failed, changes nothing, and its failure is logged without the token.
TEST(AuthClient, ASignOutEndsTheSessionAtOnceWhateverTheServiceAnswers) {
  for (const bool serviceFails : {false, true}) {
    SCOPED_TRACE(serviceFails ? "the service fails at last" : "the service answers at last");
    FakeScheduler time;
    QTemporaryDir dir;
    auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
    ScriptedAuth service(time);
    service.logoutAnswer.emplace(true);
    AuthOptions options;
    options.sessionStore = store;
    AuthClient auth(time, service, options);
    run(auth.signInWithPassword("ann@example.org", "pw"));
    const std::string token = auth.currentSession()->accessToken;
    ASSERT_NE(storedSession(*store).find(token), std::string::npos);
    std::vector<AuthState> events;
    auto sub = auth.authStateChanges().listen([&](const AuthState& s) { events.push_back(s); });
    std::vector<std::string> warnings;
    struct LocalSink final : LogSink {
      std::vector<std::string>* lines;
      void write(const LogRecord& r) override {
        if (r.level >= LogLevel::warning) lines->push_back(r.message + " " + r.error.value_or(""));
      }
      bool isLocal() const override { return true; }
    };
    auto sink = std::make_shared<LocalSink>();
    sink->lines = &warnings;
    logger().addSink(sink);

    bool ended = false;
    spawnFn([&]() -> Task<void> {
      co_await auth.signOut();
      ended = true;
    });
    EXPECT_FALSE(auth.currentSession()) << "ended before the service answered";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, AuthChangeEvent::signedOut);
    EXPECT_EQ(storedSession(*store), "(none)");
    ASSERT_EQ(service.calls.back(), "/logout");
    EXPECT_EQ(service.bearers.back(), token) << "the service is told with the old token";
    EXPECT_FALSE(ended);

    service.logoutAnswer->add(!serviceFails);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(auth.currentSession());
    EXPECT_EQ(events.back().event, AuthChangeEvent::signedOut);
    logger().removeSink(sink);
    EXPECT_EQ(warnings.size(), serviceFails ? 1u : 0u);
    for (const auto& w : warnings) EXPECT_EQ(w.find(token), std::string::npos) << w;
  }
}

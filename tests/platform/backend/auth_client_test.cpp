#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>

#include "backend_test_support.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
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

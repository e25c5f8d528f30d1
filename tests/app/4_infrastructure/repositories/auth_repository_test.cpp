// The sign-in repository on the embedded backend: checks, guest sign-in, deletion and the guest
// merge with its second, short-lived client.
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"

#include <gtest/gtest.h>

#include "platform/backend/embedded_backend.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::answer;
using accounttest::finish;

// A backend whose sign-in answers only when the test opens the gate (then refusing), for
// time-outs; everything else is refused at once.
class GatedSignInBackend final : public BackendClient, public AuthTransport {
 public:
  explicit GatedSignInBackend(Scheduler& scheduler) : BackendClient(scheduler) {
    AuthOptions options;
    options.autoRefresh = false;
    setAuth(std::make_unique<AuthClient>(scheduler, *this, options));
  }
  Completer<bool> gate;

  Task<QueryResult> runQuery(QuerySpec) override { throw std::logic_error("unused"); }
  Task<Json> runRpc(std::string, Json) override { throw std::logic_error("unused"); }
  Task<FunctionResponse> runFunction(std::string, Json) override { throw std::logic_error("unused"); }
  Task<HttpResponse> runAuthorizedPost(std::string, QByteArray) override { throw std::logic_error("unused"); }
  Task<int> runHealth(Duration) override { throw std::logic_error("unused"); }
  Task<std::string> storageUpload(std::string, std::string, QByteArray, UploadOptions) override { throw std::logic_error("unused"); }
  Task<QByteArray> storageDownload(std::string, std::string) override { throw std::logic_error("unused"); }
  Task<std::vector<std::string>> storageRemove(std::string, std::vector<std::string>) override { throw std::logic_error("unused"); }
  Task<std::vector<StoredFile>> storageList(std::string, std::string, ListOptions) override { throw std::logic_error("unused"); }
  std::string storagePublicUrl(const std::string&, const std::string&) const override { return {}; }
  Task<std::string> storageSignedUrl(std::string, std::string, int) override { throw std::logic_error("unused"); }
  Task<std::vector<SignedUrl>> storageSignedUrls(std::string, std::vector<std::string>, int) override {
    throw std::logic_error("unused");
  }

 protected:
  std::shared_ptr<RealtimeChannel> makeChannel(const std::string&) override { throw std::logic_error("unused"); }

 private:
  Task<Json> authRequest(std::string, std::string, Json, std::optional<std::string>) override {
    auto opened = gate;
    (void)co_await opened.future();
    throw BackendException::service(400, "invalid_credentials", "Invalid login credentials");
  }
  std::string authorizeUrl(const std::string&, const std::string&, const std::string&) const override { return {}; }
};

struct AccountRepoFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::vector<std::weak_ptr<BackendClient>> secondClients;
  int mergeCalls = 0;
  std::function<FunctionResponse(const Json&)> mergeAnswer = [](const Json&) { return FunctionResponse{200, Json::object(), {}}; };
  std::shared_ptr<AuthRepositorySupabaseImpl> repo;

  void SetUp() override {
    TableDef keep("guest_things");
    keep.key("id").owner("user_id").col("label", ColumnType::text);
    backend->declareTable(keep);
    backend->registerFunction("merge-guest-account", [this](EmbeddedBackend&, const CallContext&, const Json& body) {
      ++mergeCalls;
      return mergeAnswer(body);
    });
    AuthRepositorySupabaseImpl::Options options;
    options.makeShortLivedClient = [this]() -> std::shared_ptr<BackendClient> {
      std::shared_ptr<BackendClient> client(backend->createShortLivedClient());
      secondClients.push_back(client);
      return client;
    };
    repo = AuthRepositorySupabaseImpl::create(backend, options);
  }

  std::string signUp(const std::string& email, const std::string& password) {
    auto id = finish(time, backend->auth().signUp(email, password)).user->id;
    finish(time, backend->auth().signOut());
    return id;
  }
  AuthOutcome merge(const std::string& email, const std::string& password) {
    return answer<AuthOutcome>(time, [&](auto done) { repo->mergeGuestIntoExistingAccount(email, password, std::move(done)); });
  }
  bool allSecondClientsGone() const {
    for (const auto& c : secondClients)
      if (!c.expired()) return false;
    return !secondClients.empty();
  }
};

TEST_F(AccountRepoFixture, ChecksThatFailOrAnswerOddlyCountAsFree) {
  struct Case {
    std::function<Json()> reply;  // throws for a failing check
    bool nicknameTaken;
    bool emailExists;
  };
  const std::vector<Case> cases = {
      {[] { return Json(false); }, true, false},
      {[] { return Json(true); }, false, true},
      {[] { return Json("true"); }, false, false},
      {[] { return Json(nullptr); }, false, false},
      {[] { return Json(1); }, false, false},
      {[]() -> Json { throw BackendException::service(500, "XX000", "boom"); }, false, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Json seen;
    backend->registerRpc("is_nickname_available", [&, i](EmbeddedBackend&, const CallContext&, const Json& p) {
      seen = p;
      return cases[i].reply();
    });
    backend->registerRpc("check_email_exists", [&, i](EmbeddedBackend&, const CallContext&, const Json& p) {
      seen = p;
      return cases[i].reply();
    });
    EXPECT_EQ(answer<bool>(time, [&](auto done) { repo->checkNicknameExists(" Fern ", std::move(done)); }), cases[i].nicknameTaken)
        << i;
    EXPECT_EQ(seen, (Json{{"p_nick", " Fern "}})) << "sent unchanged";
    EXPECT_EQ(answer<bool>(time, [&](auto done) { repo->checkEmailExists("A@B.org", std::move(done)); }), cases[i].emailExists)
        << i;
    EXPECT_EQ(seen, (Json{{"email_input", "A@B.org"}}));
  }
  backend->setUnreachable(true);
  EXPECT_FALSE(answer<bool>(time, [&](auto done) { repo->checkNicknameExists("x", std::move(done)); }));
}

TEST_F(AccountRepoFixture, GuestSignInReusesAnyExistingSession) {
  signUp("ann@example.org", "secret-pass-1");
  const auto session = finish(time, backend->auth().signInWithPassword("ann@example.org", "secret-pass-1")).session;
  EXPECT_TRUE(answer<AuthOutcome>(time, [&](auto done) { repo->signInAnonymously(std::move(done)); }).has_value());
  EXPECT_EQ(backend->auth().currentSession(), session) << "no guest made, the session untouched";

  finish(time, backend->auth().signOut());
  EXPECT_TRUE(answer<AuthOutcome>(time, [&](auto done) { repo->signInAnonymously(std::move(done)); }).has_value());
  ASSERT_TRUE(repo->getSignedInUser());
  EXPECT_TRUE(repo->getSignedInUser()->isAnonymous);
  const auto guest = backend->auth().currentSession();
  EXPECT_TRUE(answer<AuthOutcome>(time, [&](auto done) { repo->signInAnonymously(std::move(done)); }).has_value());
  EXPECT_EQ(backend->auth().currentSession(), guest) << "a guest's session is reused too";

  finish(time, backend->auth().signOut());
  backend->setUnreachable(true);
  const auto refused = answer<AuthOutcome>(time, [&](auto done) { repo->signInAnonymously(std::move(done)); });
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().is(auth::AuthFailure::Kind::ServerFailure));
}

TEST_F(AccountRepoFixture, OnlyStatus200CountsAsADeletedAccount) {
  struct Case {
    int status;
    Json body;
    bool deleted;
    std::string message;
  };
  const std::vector<Case> cases = {
      {200, Json{{"ok", true}}, true, ""},
      {204, Json(nullptr), false, "Server error: "},
      {500, Json("database down"), false, "Server error: database down"},
  };
  (void)finish(time, backend->auth().signInAnonymously());
  for (const auto& c : cases) {
    backend->registerFunction("delete_user_account", [&](EmbeddedBackend&, const CallContext& caller, const Json&) {
      EXPECT_TRUE(caller.userId) << "sent with the session's bearer token";
      return FunctionResponse{c.status, c.body, {}};
    });
    const auto outcome = answer<AuthOutcome>(time, [&](auto done) { repo->deleteUserAccount(std::move(done)); });
    EXPECT_EQ(outcome.has_value(), c.deleted) << c.status;
    if (!outcome) {
      EXPECT_TRUE(outcome.error().is(auth::AuthFailure::Kind::AuthServerFailure));
      EXPECT_EQ(outcome.error().message().value_or(""), c.message);
    }
  }
  EXPECT_TRUE(backend->auth().currentSession()) << "the repository never signs out";
  backend->setUnreachable(true);
  const auto unreachable = answer<AuthOutcome>(time, [&](auto done) { repo->deleteUserAccount(std::move(done)); });
  ASSERT_FALSE(unreachable);
  EXPECT_TRUE(unreachable.error().is(auth::AuthFailure::Kind::AuthUnknownFailure));
  EXPECT_TRUE(unreachable.error().message()->starts_with("Unknown error: "));
}

TEST_F(AccountRepoFixture, AMergeMovesTheGuestWithTheTargetsTokenAndReleasesTheSecondClient) {
  const std::string target = signUp("ann@example.org", "secret-pass-1");
  const std::string guest = finish(time, backend->auth().signInAnonymously()).user->id;
  Json sent;
  mergeAnswer = [&](const Json& body) {
    sent = body;
    return FunctionResponse{200, Json{{"merged", true}}, {}};
  };
  EXPECT_TRUE(merge("  ann@example.org ", "secret-pass-1").has_value());
  EXPECT_EQ(mergeCalls, 1);
  EXPECT_EQ(sent["action"], "merge");
  ASSERT_TRUE(sent["target_access_token"].is_string());
  EXPECT_NE(sent["target_access_token"], backend->auth().currentSession()->accessToken);
  EXPECT_EQ(backend->auth().currentUser()->id, guest) << "the app's own session stays the guest's (refreshed)";
  EXPECT_TRUE(allSecondClientsGone());
  (void)target;
}

TEST_F(AccountRepoFixture, RefusedMergesLeaveTheGuestAndItsDataAsTheyWere) {
  signUp("ann@example.org", "secret-pass-1");
  (void)finish(time, backend->auth().signInAnonymously());
  Json row = {{"label", "my bed"}};
  (void)finish(time, backend->from("guest_things").insert(row).execute());
  const auto guestSession = backend->auth().currentSession();

  struct Case {
    std::string password;
    std::function<FunctionResponse(const Json&)> reply;
    auth::AuthFailure::Kind kind;
    std::string message;
    int callsAfter;
  };
  const std::vector<Case> cases = {
      {"wrong-pass", nullptr, auth::AuthFailure::Kind::InvalidEmailAndPasswordCombinationFailure, "", 0},
      {"secret-pass-1", [](const Json&) { return FunctionResponse{409, Json{{"error", "target_has_data"}}, {}}; },
       auth::AuthFailure::Kind::GuestMergeTargetHasDataFailure, "", 1},
      {"secret-pass-1", [](const Json&) { return FunctionResponse{500, Json(nullptr), QByteArray("Internal Server Error")}; },
       auth::AuthFailure::Kind::AuthServerFailure, "merge-guest-account: 500", 2},
      {"secret-pass-1", [](const Json&) { return FunctionResponse{403, Json{{"error", "not_guest"}}, {}}; },
       auth::AuthFailure::Kind::AuthServerFailure, "merge-guest-account: not_guest", 3},
  };
  for (const auto& c : cases) {
    if (c.reply) mergeAnswer = c.reply;
    const auto outcome = merge("ann@example.org", c.password);
    ASSERT_FALSE(outcome) << c.message;
    EXPECT_EQ(outcome.error().kind(), c.kind) << c.message;
    EXPECT_EQ(outcome.error().message().value_or(""), c.message);
    EXPECT_EQ(mergeCalls, c.callsAfter) << "a wrong password never reaches the function";
    EXPECT_EQ(backend->auth().currentSession(), guestSession);
    EXPECT_EQ(finish(time, backend->from("guest_things").select("label").execute()), (Json{{{"label", "my bed"}}}));
    EXPECT_TRUE(allSecondClientsGone());
  }
}

TEST_F(AccountRepoFixture, AMergeThatTimesOutReleasesTheSecondClientAndIgnoresItsLateAnswer) {
  (void)finish(time, backend->auth().signInAnonymously());
  const auto guestSession = backend->auth().currentSession();
  std::weak_ptr<GatedSignInBackend> gated;
  AuthRepositorySupabaseImpl::Options options;
  options.makeShortLivedClient = [&]() -> std::shared_ptr<BackendClient> {
    auto client = std::make_shared<GatedSignInBackend>(time);
    gated = client;
    return client;
  };
  auto slow = AuthRepositorySupabaseImpl::create(backend, options);
  std::optional<AuthOutcome> outcome;
  slow->mergeGuestIntoExistingAccount("ann@example.org", "secret-pass-1", [&](AuthOutcome o) { outcome = std::move(o); });
  accounttest::settle(time);
  EXPECT_FALSE(outcome);
  time.advance(std::chrono::seconds(20));
  accounttest::settle(time);
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(*outcome);
  EXPECT_TRUE(outcome->error().is(auth::AuthFailure::Kind::AuthUnknownFailure));
  EXPECT_TRUE(outcome->error().message()->starts_with("guest merge: ")) << *outcome->error().message();
  EXPECT_EQ(mergeCalls, 0);
  ASSERT_FALSE(gated.expired()) << "its sign-in still runs and holds it";
  gated.lock()->gate.complete(true);
  accounttest::settle(time);
  EXPECT_TRUE(gated.expired()) << "released once its sign-in ended";
  EXPECT_EQ(backend->auth().currentSession(), guestSession);
}

TEST_F(AccountRepoFixture, TheMergeLinkIsAskedWithTheTrimmedAddressAndItsLanguage) {
  (void)finish(time, backend->auth().signInAnonymously());
  Json sent;
  mergeAnswer = [&](const Json& body) {
    sent = body;
    return FunctionResponse{202, Json::object(), {}};
  };
  auto link = [&] {
    return answer<AuthOutcome>(time, [&](auto done) { repo->sendGuestMergePasswordLink(" ann@example.org ", "de", std::move(done)); });
  };
  EXPECT_TRUE(link().has_value());
  EXPECT_EQ(sent, (Json{{"action", "send_link"}, {"email", "ann@example.org"}, {"lang", "de"}}));
  mergeAnswer = [](const Json&) { return FunctionResponse{429, Json{{"error", "too_many"}}, {}}; };
  const auto refused = link();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message().value_or(""), "merge-guest-account send_link: 429");
}

}  // namespace
}  // namespace grv

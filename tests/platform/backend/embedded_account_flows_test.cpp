#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/secrets/file_secret_store.h"

using namespace grv;
using grv::testing::run;

namespace {

// The code of the BackendException that `fn` throws ("no error" when none).
std::string accountFlowCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return e.code().value_or("");
  }
  return "no error";
}

std::string accountFlowText(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackendException& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace

TEST(EmbeddedProviderSignIn, IsRefusedClearlyUnlessATestFinishesItThroughTheCallbackAddress) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  EmbeddedOptions options;
  options.auth.sessionStore = store;
  auto b = EmbeddedBackend::inMemory(time, options);

  // Without the test hook: a clear refusal, and no verifier kept for a callback that never comes.
  EXPECT_EQ(accountFlowCode([&] { b->auth().getOAuthSignInUrl("google", "io.grovanthel://auth-callback"); }),
            "provider_disabled");
  EXPECT_NE(accountFlowText([&] { b->auth().getOAuthSignInUrl("google", "x"); }).find("needs the hosted backend"),
            std::string::npos);
  EXPECT_EQ(*run(store->read(kCodeVerifierSecret)), std::nullopt);

  b->enableProviderSignInForTests();
  const std::string url = b->auth().getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  EXPECT_NE(url.find("provider=google"), std::string::npos);
  EXPECT_TRUE(*run(store->read(kCodeVerifierSecret)));
  const std::string code = b->completeProviderSignIn("gardener@example.org");

  auto signedIn = run(b->auth().getSessionFromUrl("io.grovanthel://auth-callback?code=" + code));
  ASSERT_TRUE(signedIn.session);
  EXPECT_EQ(signedIn.user->email, "gardener@example.org");
  EXPECT_FALSE(signedIn.user->isAnonymous);
  EXPECT_EQ(b->auth().currentUser()->id, signedIn.user->id);
  EXPECT_EQ(*run(store->read(kCodeVerifierSecret)), std::nullopt);  // used once, then forgotten
  // the code is single-use
  EXPECT_NE(accountFlowCode([&] { run(b->auth().exchangeCodeForSession(code)); }), "no error");
}

TEST(EmbeddedProviderSignIn, TheCallbackAddressGivesTheProvidersErrorOrAsksForACode) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  b->enableProviderSignInForTests();
  struct Case {
    const char* name;
    std::string url;
    std::string code;
    std::string text;  // part of the error's text
  };
  const std::vector<Case> cases = {
      {"provider error in the query",
       "io.grovanthel://auth-callback?error=access_denied&error_code=403&error_description=The+user+said+no%21", "403",
       "AuthException: The user said no!"},
      {"provider error in the fragment", "grovanthel://auth-callback#error=server_error&error_description=Broken",
       "server_error", "Broken"},
      {"no code", "io.grovanthel://auth-callback?state=1", "no_code", "No code detected in query parameters."},
      {"an unknown code", "io.grovanthel://auth-callback?code=not-issued", "flow_state_not_found", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    b->auth().getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
    EXPECT_EQ(accountFlowCode([&] { run(b->auth().getSessionFromUrl(c.url)); }), c.code);
    EXPECT_NE(accountFlowText([&] { run(b->auth().getSessionFromUrl(c.url)); }).find(c.text), std::string::npos);
    EXPECT_FALSE(b->auth().currentSession());
  }
  // a code in the fragment is exchanged as one in the query
  b->auth().getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  const std::string code = b->completeProviderSignIn("frag@example.org");
  EXPECT_TRUE(run(b->auth().getSessionFromUrl("io.grovanthel://auth-callback#code=" + code)).session);
}

TEST(EmbeddedProviderSignIn, AGuestLinksAProviderAndKeepsItsAccount) {
  FakeScheduler time;
  auto b = EmbeddedBackend::inMemory(time);
  run(b->auth().signUp("taken@example.org", "garden-1"));
  run(b->auth().signOut());
  const std::string guestId = run(b->auth().signInAnonymously()).user->id;

  EXPECT_EQ(accountFlowCode([&] { run(b->auth().linkIdentity("google", "io.grovanthel://auth-callback")); }),
            "provider_disabled");
  b->enableProviderSignInForTests();
  // an address that belongs to another account cannot be linked
  run(b->auth().linkIdentity("google", "io.grovanthel://auth-callback"));
  EXPECT_EQ(accountFlowCode([&] { b->completeProviderSignIn("taken@example.org"); }), "identity_already_exists");

  const std::string url = run(b->auth().linkIdentity("google", "io.grovanthel://auth-callback"));
  EXPECT_NE(url.find("provider=google"), std::string::npos);
  const std::string code = b->completeProviderSignIn("Guest@Example.org");
  auto linked = run(b->auth().getSessionFromUrl("io.grovanthel://auth-callback?code=" + code));
  EXPECT_EQ(linked.user->id, guestId);
  EXPECT_FALSE(linked.user->isAnonymous);
  EXPECT_EQ(linked.user->email, "guest@example.org") << "kept in the one form of addresses";

  // a link needs a session
  run(b->auth().signOut());
  EXPECT_NE(accountFlowText([&] { run(b->auth().linkIdentity("google", "x")); }).find("AuthSessionMissingException"),
            std::string::npos);
}

TEST(EmbeddedShortLivedClient, HasItsOwnSessionOnTheSameDatabaseNeverRefreshedNorStored) {
  FakeScheduler time;
  QTemporaryDir dir;
  auto store = std::make_shared<FileSecretStore>(dir.filePath("secrets.json").toStdString());
  EmbeddedOptions options;
  options.auth.sessionStore = store;
  auto b = EmbeddedBackend::inMemory(time, options);
  b->declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text));
  run(b->auth().signUp("owner@example.org", "garden-1"));
  run(b->from("notes").insert({{"title", "the owner's"}}).execute());
  run(b->auth().signOut());
  const std::string guestId = run(b->auth().signInAnonymously()).user->id;
  const std::string storedGuest = **run(store->read(kBackendSessionSecret));

  {
    auto second = b->createShortLivedClient();
    EXPECT_EQ(b->shortLivedClientCount(), 1);
    auto other = run(second->auth().signInWithPassword("owner@example.org", "garden-1"));
    ASSERT_TRUE(other.session);
    EXPECT_EQ(run(second->from("notes").select("title").execute()), Json::parse(R"([{"title":"the owner's"}])"));
    EXPECT_EQ(b->auth().currentUser()->id, guestId);  // the app's own session is untouched
    EXPECT_EQ(**run(store->read(kBackendSessionSecret)), storedGuest);
    EXPECT_TRUE(run(b->from("notes").select().execute()).empty());

    // no automatic refresh: an expired token stays expired
    time.advance(std::chrono::hours(2));
    EXPECT_EQ(accountFlowCode([&] { run(second->from("notes").select().execute()); }), "PGRST301");
  }
  EXPECT_EQ(b->shortLivedClientCount(), 0);
}

// The guest session snapshot: kept while a guest works, dropped for a registered user, and the
// outcomes of entering it again.
#include "app/services/guest_session_keeper.h"

#include <gtest/gtest.h>

#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

struct KeeperFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<accounttest::MemorySecretStore> secrets = std::make_shared<accounttest::MemorySecretStore>();
  std::shared_ptr<GuestSessionKeeper> keeper = std::make_shared<GuestSessionKeeper>(backend->auth(), secrets);

  bool stored() const { return secrets->values.contains(GuestSessionKeeper::kSnapshotKey); }
  std::string guest() {
    auto id = finish(time, backend->auth().signInAnonymously()).user->id;
    settle(time);
    return id;
  }
};

TEST_F(KeeperFixture, AGuestIsKeptAtOnceAndARegisteredUserDropsIt) {
  const std::string id = guest();
  keeper->start();
  settle(time);
  ASSERT_TRUE(stored()) << "the current guest session is kept at start";
  EXPECT_EQ(Session::fromJson(Json::parse(secrets->values[GuestSessionKeeper::kSnapshotKey]))->user.id, id);
  (void)finish(time, backend->auth().refreshSession());
  settle(time);
  EXPECT_EQ(Session::fromJson(Json::parse(secrets->values[GuestSessionKeeper::kSnapshotKey]))->accessToken,
            backend->auth().currentSession()->accessToken)
      << "every refresh keeps the newest tokens";
  finish(time, backend->auth().signOut());
  (void)finish(time, backend->auth().signUp("ann@example.org", "secret-pass-1"));
  settle(time);
  EXPECT_FALSE(stored());
  const int writes = secrets->writes;
  finish(time, backend->auth().signOut());
  (void)finish(time, backend->auth().signInWithPassword("ann@example.org", "secret-pass-1"));
  settle(time);
  EXPECT_EQ(secrets->writes, writes) << "nothing written without a snapshot";
}

TEST_F(KeeperFixture, RestoreOutcomes) {
  keeper->start();
  EXPECT_EQ(finish(time, keeper->restore()), std::nullopt) << "nothing kept";
  const std::string id = guest();
  EXPECT_EQ(finish(time, keeper->restore()), id) << "a signed-in guest answers itself";
  ASSERT_TRUE(stored());

  // Signed out on this device only (the service never heard of it, so the guest's session still
  // holds there), the snapshot stays, as the sign-in page would find it: the guest comes back.
  const std::string kept = secrets->values[GuestSessionKeeper::kSnapshotKey];
  backend->failNext("/auth/v1/logout", 1);
  finish(time, backend->auth().signOut());
  secrets->values[GuestSessionKeeper::kSnapshotKey] = kept;
  EXPECT_TRUE(finish(time, keeper->hasRestorableGuest()));
  time.advance(std::chrono::hours(2));  // the kept access token has expired: it must be renewed
  backend->setUnreachable(true);
  EXPECT_EQ(finish(time, keeper->restore()), std::nullopt);
  EXPECT_TRUE(stored()) << "no network: the offer to return stays";
  backend->setUnreachable(false);
  EXPECT_EQ(finish(time, keeper->restore()), id);
  ASSERT_TRUE(backend->auth().currentUser());
  EXPECT_EQ(backend->auth().currentUser()->id, id);

  // A registered user signed in: refused, the snapshot kept.
  const std::string fresh = secrets->values[GuestSessionKeeper::kSnapshotKey];
  finish(time, backend->auth().signOut());
  (void)finish(time, backend->auth().signUp("ann@example.org", "secret-pass-1"));
  settle(time);
  secrets->values[GuestSessionKeeper::kSnapshotKey] = fresh;
  EXPECT_EQ(finish(time, keeper->restore()), std::nullopt);
  EXPECT_TRUE(stored());

  // A revoked session (its refresh token used up): cleared.
  finish(time, backend->auth().signOut());
  secrets->values[GuestSessionKeeper::kSnapshotKey] = kept;
  EXPECT_EQ(finish(time, keeper->restore()), std::nullopt);
  EXPECT_FALSE(stored());

  // A store that cannot be read counts as none.
  secrets->values[GuestSessionKeeper::kSnapshotKey] = fresh;
  secrets->failReads = true;
  EXPECT_FALSE(finish(time, keeper->hasRestorableGuest()));
}

// A kept guest whose access token has run out is renewed on return. A busy or failing service
// keeps the snapshot (the guest may come back later) and leaves nobody signed in; a refused
// refresh token removes it.
TEST_F(KeeperFixture, OnlyARefusedGuestSessionLosesItsSnapshot) {
  struct Case {
    const char* name;
    BackendException failure;
    int failures;  // answers that fail in a row
    bool kept;
  };
  const std::vector<Case> cases = {
      {"503 on every try", BackendException::service(503, "503", "Service Unavailable"), 4, true},
      {"429 on every try", BackendException::service(429, "over_request_rate_limit", "Request rate limit reached"), 4, true},
      {"502 on every try", BackendException::service(502, "502", "Bad Gateway"), 4, true},
      {"400 refresh token not found",
       BackendException::service(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found"), 1, false},
  };
  keeper->start();
  const std::string id = guest();
  ASSERT_TRUE(stored());
  const std::string kept = secrets->values[GuestSessionKeeper::kSnapshotKey];
  backend->failNext("/auth/v1/logout", 1);  // signed out on this device only: the session holds on the service
  finish(time, backend->auth().signOut());
  time.advance(std::chrono::hours(2));  // the kept access token has run out: returning renews it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    secrets->values[GuestSessionKeeper::kSnapshotKey] = kept;
    backend->failNext("/auth/v1/token", c.failures, c.failure);
    EXPECT_EQ(testing::runAdvancing(keeper->restore(), time, 20000), std::nullopt);
    EXPECT_EQ(stored(), c.kept);
    EXPECT_FALSE(backend->auth().currentSession()) << "nobody signed in after a failed return";
  }
  secrets->values[GuestSessionKeeper::kSnapshotKey] = kept;
  EXPECT_EQ(testing::runAdvancing(keeper->restore(), time, 20000), id) << "the service is back: the guest returns";
}

}  // namespace
}  // namespace grv

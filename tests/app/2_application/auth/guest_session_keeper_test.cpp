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

  // Signed out (the snapshot stays, as the sign-in page would find it): the guest comes back.
  const std::string kept = secrets->values[GuestSessionKeeper::kSnapshotKey];
  finish(time, backend->auth().signOut());
  secrets->values[GuestSessionKeeper::kSnapshotKey] = kept;
  EXPECT_TRUE(finish(time, keeper->hasRestorableGuest()));
  time.advance(std::chrono::hours(2));  // the kept access token has expired: it must be renewed
  backend->setUnreachable(true);
  EXPECT_EQ(finish(time, keeper->restore()), std::nullopt);
  EXPECT_TRUE(stored()) << "no network: the offer to return stays";
  backend->setUnreachable(false);
  EXPECT_EQ(finish(time, keeper->restore()), id);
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

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include "app/3_domain/core/date_time_rounding.h"
#include "app/4_infrastructure/daos/local_db_support.h"
#include "app/4_infrastructure/repositories/favorite_plants_repository_impl.h"
#include "app/4_infrastructure/repositories/outbox_support.h"
#include "platform/backend/backend_test_support.h"
#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

using Ids = std::vector<std::int64_t>;

class FlagConnectivity final : public ConnectivityStatus {
 public:
  bool hasInternetAccess() const override { return online; }
  bool online = true;
};

struct Favorites {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  std::shared_ptr<db::LocalDriftDatabase> database =
      std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions(&time));
  std::shared_ptr<outboxtest::SettableUser> user = std::make_shared<outboxtest::SettableUser>("");
  std::shared_ptr<FlagConnectivity> connectivity = std::make_shared<FlagConnectivity>();
  StreamController<std::string> users{true};
  StreamController<bool> online{true};
  std::shared_ptr<FavoritePlantsRepositoryLocalImpl> local =
      std::make_shared<FavoritePlantsRepositoryLocalImpl>(database, user);
  std::shared_ptr<FavoritePlantsRepositorySupabaseImpl> remote =
      std::make_shared<FavoritePlantsRepositorySupabaseImpl>(backend, user);
  std::shared_ptr<FavoritePlantsMultisourceRepositoryImpl> repo;
  std::vector<FavoriteList> published;
  NoticeSubscription watching;

  Favorites() {
    TableDef favorites("favorites");
    favorites.key("user_id", ColumnType::text, ColumnDef::Default::currentUser);
    favorites.ownerColumn = "user_id";
    favorites.col("timestamp", ColumnType::text).col("favorite_plants", ColumnType::json);
    if (!backend->table("favorites")) backend->declareTable(std::move(favorites));
  }
  // Signs in (a new account) and tells the repository.
  std::string signIn(const std::string& email) {
    auto response = ::grv::testing::run(backend->auth().signUp(email, "secret-1"));
    user->set(backend->auth().currentUser()->id);
    if (repo) users.add(user->currentUserId());
    return user->currentUserId();
  }
  void start() {
    FavoritePlantsMultisourceRepositoryImpl::Sources s;
    s.local = local;
    s.remote = remote;
    s.connectivity = connectivity;
    s.internetAccessChanges = online.stream();
    s.user = user;
    s.userChanges = users.stream();
    repo = FavoritePlantsMultisourceRepositoryImpl::create(std::move(s));
    watching = repo->watchFavoritePlants([this](const FavoriteList& l) { published.push_back(l); });
    settle();
  }
  // Lets announced changes and the syncs they start run to their end.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      time.flush();
    }
  }
  template <class T>
  T finish(Task<T> t) {
    T r = outboxtest::finish(std::move(t), &time);
    settle();
    return r;
  }
  Ids lastPublished() const { return published.empty() || !published.back() ? Ids{999} : *published.back(); }
};

TEST(FavoritePlants, TimestampsAreWholeSecondsAndTheBackendTextHasMilliseconds) {
  EXPECT_EQ(roundToMilliseconds(DateTime::fromMillisecondsSinceEpoch(1'700'000'000'999, true)),
            DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true));
  EXPECT_EQ(roundToMilliseconds(DateTime::fromMillisecondsSinceEpoch(-1, true)),
            DateTime::fromMillisecondsSinceEpoch(-1000, true))
      << "before 1970 rounds down too";
  EXPECT_EQ(favoritesTimestampText(DateTime::utc(2024, 3, 5, 7, 8, 9, 12)), "2024-03-05 07:08:09.012Z");
  EXPECT_EQ(favoritesTimestampText(DateTime::utc(2024, 3, 5, 7, 8, 9, 12, 345)), "2024-03-05 07:08:09.012345Z");
}

TEST(FavoritePlants, TheNewerCopyWinsWholeAndEqualSecondsCopyNothing) {
  struct Case {
    const char* name;
    Ids localIds;
    std::int64_t localMs;
    Ids remoteIds;
    std::int64_t remoteMs;
    Ids settled;
  };
  const std::int64_t t = 1'717'200'000'000;
  for (const Case& c : std::vector<Case>{
           {"local newer: local to remote", {1, 2}, t + 5000, {3}, t, {1, 2}},
           {"remote newer: remote to local", {1, 2}, t, {3}, t + 5000, {3}},
           {"below a second apart: equal, nothing copied", {1, 2}, t + 100, {3}, t + 900, {1, 2}},
           {"nothing anywhere: empty", {}, -1, {}, -1, {}}}) {
    SCOPED_TRACE(c.name);
    Favorites f;
    f.signIn("ann@example.org");
    if (c.localMs >= 0) {
      ASSERT_TRUE(f.finish(f.local->updateFavoritePlants(c.localIds, DateTime::fromMillisecondsSinceEpoch(c.localMs, true))));
    }
    if (c.remoteMs >= 0) {
      ASSERT_TRUE(f.finish(f.remote->updateFavoritePlants(c.remoteIds, DateTime::fromMillisecondsSinceEpoch(c.remoteMs, true))));
    }
    f.start();
    auto settled = f.finish(f.repo->syncLocalAndRemoteDB());
    ASSERT_TRUE(settled);
    EXPECT_EQ(*settled, c.settled);
    EXPECT_EQ(f.lastPublished(), c.settled);
    if (c.localMs >= 0 && c.localMs / 1000 != c.remoteMs / 1000) {
      EXPECT_EQ(f.finish(f.remote->getFavoritePlants()).value(), c.settled);
      EXPECT_EQ(f.finish(f.local->getFavoritePlants()).value(), c.settled);
    }
  }
}

TEST(FavoritePlants, AnOfflineChangeReachesTheBackendWhenTheConnectionReturns) {
  Favorites f;
  f.signIn("ben@example.org");
  f.connectivity->online = false;
  f.start();
  std::optional<Result<void, DBFailure>> written;
  f.repo->updateFavoritePlants({7, 4}, DateTime::now(), [&](Result<void, DBFailure> r) { written = r; });
  f.settle();
  ASSERT_TRUE(written && *written);
  EXPECT_EQ(f.lastPublished(), (Ids{7, 4})) << "the local list is published offline";
  auto offline = f.finish(f.repo->syncLocalAndRemoteDB());
  ASSERT_FALSE(offline);
  EXPECT_TRUE(offline.error().is(DBFailure::Kind::NoInternetFailure));
  EXPECT_TRUE(f.finish(f.remote->getFavoritePlants()).error().is(DBFailure::Kind::EmptyDataFailure));
  f.connectivity->online = true;
  f.online.add(true);
  f.settle();
  EXPECT_EQ(f.finish(f.remote->getFavoritePlants()).value(), (Ids{7, 4}));
}

TEST(FavoritePlants, FollowsTheSignedInUser) {
  Favorites f;
  f.signIn("cat@example.org");
  ASSERT_TRUE(f.finish(f.local->updateFavoritePlants({1}, DateTime::now())));
  f.start();
  EXPECT_EQ(f.lastPublished(), Ids{1});
  f.signIn("dan@example.org");
  EXPECT_EQ(f.lastPublished(), Ids{}) << "the new user's own (empty) list";
  f.user->set("");
  f.users.add("");
  EXPECT_EQ(f.lastPublished(), Ids{});
  std::optional<Result<void, DBFailure>> refused;
  f.repo->updateFavoritePlants({2}, DateTime::now(), [&](Result<void, DBFailure> r) { refused = r; });
  ASSERT_TRUE(refused && !*refused);
  EXPECT_TRUE(refused->error().is(DBFailure::Kind::NoUserFailure));
}

TEST(FavoritePlants, EveryBackendWriteErrorIsAFailure) {
  Favorites f;
  f.signIn("eve@example.org");
  f.backend->failNext("favorites", 1);
  auto r = f.finish(f.remote->updateFavoritePlants({1}, DateTime::now()));
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().is(DBFailure::Kind::InsertFailure));
  f.backend->setUnreachable(true);
  EXPECT_FALSE(f.finish(f.remote->updateFavoritePlants({1}, DateTime::now())));
}

}  // namespace
}  // namespace grv

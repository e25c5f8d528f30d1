#pragma once
// The favourite plants, kept twice: in the local "favorites" table (so they work offline) and in
// the backend's "favorites" table (so they follow the user), each copy with the time of its last
// change. The multi-source repository follows the signed-in user and the connection, syncs the
// two copies by the whole-list rule that the newer copy wins (times compared in whole seconds,
// ids never merged), and publishes the local list. Writes go to the local copy; the local change
// notice then starts the sync that carries them to the backend, also after an offline spell.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/favorite_plants_repository.h"
#include "platform/async/completer.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
namespace db {
class LocalDriftDatabase;
}

// "2024-03-05 07:08:09.012Z" (three more digits of microseconds when they are not zero), UTC.
std::string favoritesTimestampText(const DateTime& time);

// One copy of the list. Each operation fails with NoUserFailure when nobody is signed in.
class FavoritePlantsSource {
 public:
  virtual ~FavoritePlantsSource() = default;
  virtual Task<FavoriteList> getFavoritePlants() = 0;
  // The time of the last change in UTC (the local copy: the epoch when it has none; the backend
  // copy: EmptyDataFailure).
  virtual Task<Result<DateTime, DBFailure>> getLastModifiedTimestamp() = 0;
  virtual Task<Result<void, DBFailure>> updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time) = 0;
  // The list now and after every change; nothing without a user.
  virtual NoticeSubscription watchFavoritePlants(std::function<void(const std::vector<std::int64_t>&)> onList) = 0;
};

class FavoritePlantsRepositoryLocalImpl final : public FavoritePlantsSource,
                                                public std::enable_shared_from_this<FavoritePlantsRepositoryLocalImpl> {
 public:
  FavoritePlantsRepositoryLocalImpl(std::shared_ptr<db::LocalDriftDatabase> database, std::shared_ptr<CurrentUserId> user);
  Task<FavoriteList> getFavoritePlants() override;
  Task<Result<DateTime, DBFailure>> getLastModifiedTimestamp() override;
  Task<Result<void, DBFailure>> updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time) override;
  NoticeSubscription watchFavoritePlants(std::function<void(const std::vector<std::int64_t>&)> onList) override;

 private:
  std::shared_ptr<db::LocalDriftDatabase> database_;
  std::shared_ptr<CurrentUserId> user_;
};

class FavoritePlantsRepositorySupabaseImpl final
    : public FavoritePlantsSource,
      public std::enable_shared_from_this<FavoritePlantsRepositorySupabaseImpl> {
 public:
  FavoritePlantsRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, std::shared_ptr<CurrentUserId> user);
  // EmptyDataFailure without a row or value.
  Task<FavoriteList> getFavoritePlants() override;
  Task<Result<DateTime, DBFailure>> getLastModifiedTimestamp() override;
  // Every error answers a failure (InsertFailure).
  Task<Result<void, DBFailure>> updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time) override;
  NoticeSubscription watchFavoritePlants(std::function<void(const std::vector<std::int64_t>&)> onList) override;

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<CurrentUserId> user_;
};

class FavoritePlantsMultisourceRepositoryImpl final
    : public FavoritePlantsRepository,
      public std::enable_shared_from_this<FavoritePlantsMultisourceRepositoryImpl> {
 public:
  struct Sources {
    std::shared_ptr<FavoritePlantsSource> local;
    std::shared_ptr<FavoritePlantsSource> remote;
    std::shared_ptr<ConnectivityStatus> connectivity;
    Stream<bool> internetAccessChanges;  // each new connectivity state's internet access
    std::shared_ptr<CurrentUserId> user;
    Stream<std::string> userChanges;  // each new signed-in user id ("" after sign-out)
  };
  // Binds to the current user at once.
  static std::shared_ptr<FavoritePlantsMultisourceRepositoryImpl> create(Sources sources);

  NoticeSubscription watchFavoritePlants(std::function<void(const FavoriteList&)> onList) override;
  void updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time, Completion<Result<void, DBFailure>> done) override;
  // Starts a sync, or joins the running one; the list it settled on.
  Task<FavoriteList> syncLocalAndRemoteDB();

  explicit FavoritePlantsMultisourceRepositoryImpl(Sources sources);

 private:
  void bindToUser(const std::string& id);
  void emitList(FavoriteList value);
  void startSync();
  Task<FavoriteList> syncOnce();
  Task<FavoriteList> copy(std::string direction, std::shared_ptr<FavoritePlantsSource> source, DateTime timestamp,
                          std::shared_ptr<FavoritePlantsSource> target);

  Sources sources_;
  std::optional<std::string> boundUser_;
  NoticeSubscription localWatch_;
  NoticeSubscription remoteWatch_;
  Subscription userSub_;
  Subscription onlineSub_;
  StreamController<FavoriteList> lists_{true};
  std::optional<FavoriteList> last_;
  std::shared_ptr<Completer<FavoriteList>> running_;
};

}  // namespace grv

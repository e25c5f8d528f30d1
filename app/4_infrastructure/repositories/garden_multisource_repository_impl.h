#pragma once
// GardenMultisourceRepositoryImpl: the app's one garden repository. It serves gardens and garden
// plants from the local tables, copies the signed-in user's gardens from the backend (a full
// sync per sign-in and after the connection comes back), keeps them in step through realtime
// snapshots, and writes local first: a garden plant made offline lives under a temporary negative
// id until the outbox replays its insert.
//
// Every operation is a coroutine on the loop that returns a value or a typed failure and never
// throws past its boundary; the domain interface's completion forms call them. Two locks order
// the work: `syncLock` (one sync run at a time) is always taken before `writeLock` (every merge
// into the local garden tables, and the insert of a temporary garden plant). Collaborators that
// other parts of the app own (connectivity, outbox, replayer) are looked up in the service
// locator at the moment of use.
//
// Made only through create(), which starts the auth and reconnect listeners once the object is
// whole, and a sync run when a session is there.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/models/garden_geo_data.h"
#include "platform/async/async_mutex.h"
#include "app/4_infrastructure/repositories/writes_in_flight.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/async/task.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class ServiceLocator;
class PendingOperation;
enum class ConnectionStatus;
namespace db {
class LocalDriftDatabase;
}
namespace sqlite {
class Database;
}

// A list of gardens as the watched list hands it on: shared (one list for every listener of a
// change), compared by value (the gardens, their plants and the plants' data).
struct WatchedGardens {
  std::shared_ptr<const std::vector<Garden>> gardens;
  const std::vector<Garden>& operator*() const { return *gardens; }
  const std::vector<Garden>* operator->() const { return gardens.get(); }
  bool operator==(const WatchedGardens& o) const {
    return gardens == o.gardens || (gardens && o.gardens && *gardens == *o.gardens);
  }
};

class GardenMultisourceRepositoryImpl final : public GardenRepository,
                                              public std::enable_shared_from_this<GardenMultisourceRepositoryImpl> {
 public:
  struct Options {
    ServiceLocator* locator = nullptr;    // default: the process locator sl()
    Scheduler* scheduler = nullptr;       // default: the process scheduler
    // The language code for localized plant rows of other users' gardens (default: the
    // registered LanguageService's, else "en").
    std::function<std::string()> languageCode;
    // Signs the image columns of plant rows (the rows come back with "<column>_url" entries);
    // default: the rows unchanged.
    std::function<Task<Json>(Json plantRows)> signPlantImages;
  };

  static std::shared_ptr<GardenMultisourceRepositoryImpl> create(std::shared_ptr<db::LocalDriftDatabase> database,
                                                                 std::shared_ptr<BackendClient> backend,
                                                                 std::shared_ptr<const CurrentUserId> user,
                                                                 Options options);
  static std::shared_ptr<GardenMultisourceRepositoryImpl> create(std::shared_ptr<db::LocalDriftDatabase> database,
                                                                 std::shared_ptr<BackendClient> backend,
                                                                 std::shared_ptr<const CurrentUserId> user);
  ~GardenMultisourceRepositoryImpl() override;
  GardenMultisourceRepositoryImpl(const GardenMultisourceRepositoryImpl&) = delete;
  GardenMultisourceRepositoryImpl& operator=(const GardenMultisourceRepositoryImpl&) = delete;

  // ---- reads ----
  Task<Result<Garden, DBFailure>> getGarden(std::int64_t gardenId);
  Task<Result<Garden, DBFailure>> getGardenLocal(std::int64_t gardenId);
  Task<Result<Garden, DBFailure>> getGardenRemote(std::int64_t gardenId);
  Task<std::optional<GardenPlant>> readGardenPlantLocal(std::int64_t gardenPlantId);
  Task<std::int64_t> getGardenCount(std::string userId);
  Task<Result<std::int64_t, DBFailure>> getGardenPlantCount(std::int64_t gardenId);
  Task<std::optional<GardenGeoData>> getGardenGeoDataById(std::int64_t gardenId);
  Task<Json> fetchGardenRoadmap(std::int64_t gardenId);

  // ---- the watched list ----
  // The gardens with their plants from the local tables, again after every change of gardens,
  // garden plants or plants (50 ms quiet time, equal lists not repeated). Before the first sync
  // of a sign-in it waits for the user's gardens (cached ones, or the end of the first sync).
  Stream<WatchedGardens> watchAllGardens(GardenAccessScope scope = GardenAccessScope::own,
                                         std::optional<std::int64_t> specificGardenId = std::nullopt);

  // ---- sync ----
  // Completes when the first sync of the present sign-in has ended (also when it failed).
  Task<void> initialSync();
  bool initialSyncDone() const { return initialSyncDone_; }
  // A forced sync; completes when it has ended.
  Task<void> triggerManualSync();
  // Stops the realtime streams and the reconnect listener; the auth listener stays.
  Task<void> dispose();

  // ---- garden-plant writes and removals ----
  Task<Result<GardenPlant, DBFailure>> addGardenPlant(GardenPlant gardenPlant);
  Task<Result<GardenPlant, DBFailure>> editGardenPlant(GardenPlant gardenPlant, bool queueOnFailure = true);
  Task<Result<void, DBFailure>> removeGardenPlant(std::int64_t gardenPlantId, bool queueOnFailure = true);
  Task<Result<void, DBFailure>> removeGardenPlants(std::vector<std::int64_t> gardenPlantIds);

  // ---- garden writes ----
  Task<Result<Garden, DBFailure>> createGarden(Garden garden);
  Task<Result<Garden, DBFailure>> updateGarden(Garden garden);
  Task<Result<void, DBFailure>> removeGarden(std::int64_t gardenId, bool queueOnFailure = true);
  Task<Result<void, DBFailure>> updateGardenUnlockedAwards(std::int64_t gardenId, std::vector<std::string> awards);
  Task<Result<void, DBFailure>> updateGardenRoadmap(std::int64_t gardenId, Json patch);

  // ---- GardenRepository ----
  void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override;
  void updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) override;
  void removeGarden(std::int64_t gardenId, bool queueOnFailure, Completion<Result<void, DBFailure>> done) override;
  void addGardenPlant(GardenPlant gardenPlant, Completion<Result<GardenPlant, DBFailure>> done) override;
  void editGardenPlant(GardenPlant gardenPlant, bool queueOnFailure,
                       Completion<Result<GardenPlant, DBFailure>> done) override;
  void removeGardenPlant(std::int64_t gardenPlantId, bool queueOnFailure,
                         Completion<Result<void, DBFailure>> done) override;
  void readGardenPlantLocal(std::int64_t gardenPlantId, Completion<std::optional<GardenPlant>> done) override;
  void getGarden(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) override;
  void getGardenLocal(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) override;
  void getGardenRemote(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) override;
  void getGardenCount(std::string userId, Completion<std::int64_t> done) override;
  void getGardenPlantCount(std::int64_t gardenId, Completion<Result<std::int64_t, DBFailure>> done) override;
  void fetchGardenRoadmap(std::int64_t gardenId, Completion<Json> done) override;
  NoticeSubscription watchAllGardens(GardenAccessScope scope, std::optional<std::int64_t> specificGardenId,
                                     std::function<void(const std::vector<Garden>&)> onList) override;
  void whenInitialSyncDone(std::function<void()> done) override;
  void triggerManualSync(Completion<std::exception_ptr> done) override;
  void updateGardenUnlockedAwards(std::int64_t gardenId, std::vector<std::string> awards,
                                  Completion<Result<void, DBFailure>> done) override;
  void updateGardenRoadmap(std::int64_t gardenId, Json patch, Completion<Result<void, DBFailure>> done) override;
  void removeGardenPlants(std::vector<std::int64_t> gardenPlantIds, Completion<Result<void, DBFailure>> done) override;

  // ---- state, for callers and tests ----
  const std::map<std::int64_t, std::int64_t>& gardenPlantIdRemap() const { return gardenPlantIdRemap_; }
  const std::set<std::int64_t>& followedGardenIds() const { return followedGardenIds_; }
  std::optional<DateTime> lastSyncAt() const { return lastSyncAt_; }
  bool isSyncing() const { return isSyncing_; }

  // Use create().
  struct Construction {
   private:
    Construction() = default;
    friend class GardenMultisourceRepositoryImpl;
  };
  GardenMultisourceRepositoryImpl(Construction, std::shared_ptr<db::LocalDriftDatabase> database,
                                  std::shared_ptr<BackendClient> backend, std::shared_ptr<const CurrentUserId> user,
                                  Options options);

 private:
  class RealtimeMerges;
  friend class RealtimeMerges;

  // ---- context ----
  std::string currentUserId() const;                  // the user state's id ("" when signed out)
  std::optional<std::string> sessionUserId() const;   // the backend session's user
  ConnectionStatus connectionStatus() const;
  bool isOnline() const;
  Task<bool> hasInternetAccess();
  Task<void> enqueue(std::shared_ptr<const PendingOperation> operation);
  // Steps of a local write's transaction: the operation queued with it, or its queued copy
  // removed once the backend holds it.
  db::InTransaction queueStep(const PendingOperation& operation);
  db::InTransaction unqueueStep(const PendingOperation& operation);
  Task<void> runInTransaction(db::InTransaction work);
  void retrySoon();
  sqlite::Database& sql();

  // ---- sync (listeners, runs, initial merge) ----
  void initAuthListener();
  void initReconnectListener();
  Task<void> startSync(bool force);
  Task<void> runSync();
  void finishInitialSync();
  void resetInitialSyncCompleter();
  void resetSyncState();
  Task<void> onReconnected();
  void pushMergedAwards(const std::string& userId, std::map<std::int64_t, std::vector<std::string>> awards);

  // ---- realtime ----
  Task<void> openRealtimeStreams(std::string userId, Json gardens, std::vector<std::int64_t> gardenIds,
                                 Json gardenPlants, Json groupLinks);
  void subscribeGardenPlants(std::vector<std::int64_t> gardenIds, std::optional<Json> initial);
  Task<void> followNewGardens(std::vector<std::int64_t> gardenIds);
  Task<void> mergeGardensSnapshot(std::string userId, Json rows);
  Task<void> mergeGardenPlantsSnapshot(std::string userId, std::vector<std::int64_t> gardenIds, Json rows);
  Task<void> mergeGroupLinksSnapshot(std::string userId, Json rows);
  bool mayApplySnapshot(const Json& rows, const std::string& streamUserId) const;

  // ---- garden-plant write steps ----
  // The temporary row and its queued add, in one transaction; gives the temporary id.
  Task<std::int64_t> insertTemporaryGardenPlant(GardenPlant gardenPlant);
  // The server id into the row, what refers to it and the signed-in user's queued writes of it.
  Task<void> swapInServerId(std::int64_t localId, std::int64_t serverId);
  Task<std::int64_t> resolveGardenPlantId(std::int64_t id, GardenPlant gardenPlant);
  void rememberGardenPlantIdRemap(std::int64_t temporaryId, std::int64_t serverId);
  // The row's editable columns, with `also` (its queued edit, or the removal of it) in the same
  // transaction.
  Task<void> writeLocalGardenPlantUpdate(std::int64_t id, GardenPlant gardenPlant, bool isSynced = false,
                                         db::InTransaction also = {});
  // Puts back the row as it was before an edit the backend refused, and drops the queued edit.
  Task<void> undoRefusedEdit(std::int64_t id, std::optional<db::GardenPlant> before);
  Task<void> dropLocalGhostGardenPlant(std::int64_t id);
  Task<bool> deleteLocalGardenPlantRow(std::int64_t id, db::InTransaction also = {});
  Task<std::optional<Json>> findBackendRowByNaturalKey(GardenPlant gardenPlant);
  // A queued add whose local row is gone (the plant was removed meanwhile): when the backend holds
  // the planting after all (its insert landed before a stop), the queued writes of the temporary
  // id follow it, so that the queued removal reaches it.
  Task<void> followRemovedAdd(GardenPlant pending);
  Task<std::optional<Result<void, DBFailure>>> queueFailedDelete(std::shared_ptr<const PendingOperation> operation,
                                                                 std::string error, bool queueOnFailure);

  // ---- garden write steps ----
  void pushUnlockedAwards(std::int64_t gardenId, std::string userId, std::vector<std::string> awards);
  void pushRoadmap(std::int64_t gardenId, Json patch);

  // ---- watched list ----
  Stream<WatchedGardens> buildGardenStream(GardenAccessScope scope, std::optional<std::int64_t> specificGardenId,
                                           std::string userId);
  Task<bool> hasCachedGardensForCurrentUser(std::string userId);

  // Shared with the locators, listeners and spawned work that may outlive a call.
  std::shared_ptr<db::LocalDriftDatabase> database_;
  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<const CurrentUserId> user_;
  Options options_;
  ServiceLocator* locator_;
  Scheduler* scheduler_;

  AsyncMutex writeLock_;
  Subscription gardensSubscription_;
  Subscription gardenPlantsSubscription_;
  std::set<std::int64_t> followedGardenIds_;
  std::string streamsUserId_;  // the user of the run that opened the realtime streams
  std::shared_ptr<Completer<bool>> followInFlight_;
  Subscription groupLinksSubscription_;
  std::shared_ptr<Completer<bool>> initialSyncCompleter_;
  bool initialSyncDone_ = false;
  Subscription reconnectSubscription_;
  std::optional<DateTime> lastSyncAt_;
  std::shared_ptr<Completer<bool>> runningSync_;
  std::optional<std::string> runningSyncUserId_;
  AsyncMutex syncLock_;
  bool isSyncing_ = false;
  std::map<std::int64_t, std::int64_t> gardenPlantIdRemap_;
  std::vector<std::int64_t> remapOrder_;  // insertion order of the remap's keys
  // Garden plants whose write is on its way to the backend (by the id it was made with): a second
  // write of the same plant (the replay of its queued copy, the user's next change) waits for it.
  WritesInFlight<std::int64_t> addsInFlight_;
  Subscription authSubscription_;
};

}  // namespace grv

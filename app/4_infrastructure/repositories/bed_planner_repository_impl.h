#pragma once
// BedPlannerRepositoryImpl: the bed planner's data, cache first. Plantings live in memory per
// garden, mirrored in the preferences ("bed_plantings_v1_<garden>"); writes go on to the
// backend's "bed_plantings" (and "bed_config" of "garden_layers") with a 12 s time-out. A write
// that cannot reach the backend is marked (pending ids, tombstones, offline configurations) and
// queued in the outbox, whose bed kinds replay it through the remote operations below; a write
// the backend refuses for good ("42501", "23503", "23514", "22P02") is logged and not queued.
// Each read-modify-write of a preference key holds that key's lock, so concurrent writes lose
// no id.
//
// Make it with std::make_shared: calls keep the store alive while they wait.
#include <chrono>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/3_domain/repositories/bed_planner_repository.h"
#include "app/3_domain/repositories/bed_planner_store.h"
#include "platform/async/async_mutex.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;
class GardenLayerDaoLocal;
class Logger;
class OutboxRepository;
class Preferences;
class Scheduler;
namespace db {
class LocalDriftDatabase;
}

class BedPlannerRepositoryImpl final : public BedPlannerStore,
                                       public BedPlannerRepository,
                                       public std::enable_shared_from_this<BedPlannerRepositoryImpl> {
 public:
  struct Options {
    Duration timeout = std::chrono::seconds(12);  // every backend call; a time-out counts as offline
    Scheduler* scheduler = nullptr;               // the process scheduler when none
    Logger* log = nullptr;                        // the process logger when none
  };

  BedPlannerRepositoryImpl(std::shared_ptr<BackendClient> backend, std::shared_ptr<db::LocalDriftDatabase> database,
                           std::shared_ptr<OutboxRepository> outbox, std::shared_ptr<Preferences> preferences,
                           Options options);
  BedPlannerRepositoryImpl(std::shared_ptr<BackendClient> backend, std::shared_ptr<db::LocalDriftDatabase> database,
                           std::shared_ptr<OutboxRepository> outbox, std::shared_ptr<Preferences> preferences);

  Task<std::vector<GardenLayer>> cachedLayers(std::int64_t gardenId);
  Task<std::vector<BedPlanting>> cachedPlantings(std::int64_t gardenId);
  Task<std::vector<Plant>> cropCatalog();
  Task<std::vector<GardenLayer>> refreshLayers(std::int64_t gardenId);
  Task<Result<std::vector<BedPlanting>, content::Failure>> refreshPlantings(std::int64_t gardenId);
  Task<void> upsertPlanting(BedPlanting planting);
  Task<void> deletePlanting(BedPlanting planting);
  Task<Result<GardenLayer, content::Failure>> saveBedConfig(GardenLayer layer, BedConfig config);
  // Replays: errors propagate.
  Task<void> remoteUpsertPlanting(Json planting);
  Task<void> remoteDeletePlanting(std::string id, std::optional<std::int64_t> gardenId);
  Task<void> remoteSaveBedConfig(std::int64_t layerId, std::optional<Json> config);

  // A backend refusal that no retry cures: a service error with code "42501", "23503",
  // "23514" or "22P02". Time-outs and network errors are temporary.
  static bool isPermanentError(const std::exception_ptr& error);

  // BedPlannerStore
  void cachedLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) override;
  void cachedPlantings(std::int64_t gardenId, Completion<std::vector<BedPlanting>> done) override;
  void cropCatalog(Completion<std::vector<Plant>> done) override;
  void refreshLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) override;
  void refreshPlantings(std::int64_t gardenId,
                        Completion<Result<std::vector<BedPlanting>, content::Failure>> done) override;
  void upsertPlanting(BedPlanting planting, std::function<void()> done) override;
  void deletePlanting(BedPlanting planting, std::function<void()> done) override;
  void saveBedConfig(GardenLayer layer, BedConfig config,
                     Completion<Result<GardenLayer, content::Failure>> done) override;
  // BedPlannerRepository (the outbox's replays)
  void remoteUpsertPlanting(Json planting, Completion<std::exception_ptr> done) override;
  void remoteDeletePlanting(std::string id, std::optional<std::int64_t> gardenId,
                            Completion<std::exception_ptr> done) override;
  void remoteSaveBedConfig(std::int64_t layerId, std::optional<Json> config,
                           Completion<std::exception_ptr> done) override;

 private:
  using Plantings = std::vector<BedPlanting>;  // in insertion order, one per id

  Plantings& load(std::int64_t gardenId);
  void persist(std::int64_t gardenId);
  // Adds or removes one id of the set under `key` while holding the key's lock; writes only on a change.
  Task<void> changeSet(std::string key, std::string id, bool add);
  std::vector<std::string> readSet(const std::string& key) const;
  Task<void> setConfigOverride(std::int64_t layerId, Json config);
  Task<void> removeConfigOverride(std::int64_t layerId);
  Json readOverrides() const;
  std::vector<GardenLayer> applyConfigOverrides(std::vector<GardenLayer> layers) const;
  Task<void> patchCachedLayer(std::int64_t layerId, Json config);
  Task<Json> guarded(Task<Json> operation, std::string label);
  Task<Json> updateBedConfigRow(std::int64_t layerId, Json config);
  Task<void> storeLayerRow(Json row);
  AsyncMutex& lockFor(const std::string& key);

  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<db::LocalDriftDatabase> database_;
  std::shared_ptr<OutboxRepository> outbox_;
  std::shared_ptr<Preferences> preferences_;
  std::shared_ptr<GardenLayerDaoLocal> layers_;
  Options options_;
  Logger* log_;
  std::map<std::int64_t, Plantings> plantings_;
  std::optional<std::vector<Plant>> crops_;
  std::map<std::string, std::unique_ptr<AsyncMutex>> locks_;
  std::set<std::string> reportedRows_;  // unreadable backend rows already logged, by garden and row
};

}  // namespace grv

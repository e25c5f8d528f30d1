#pragma once
// The garden repository: the user's gardens and garden plants, kept in the local database and in
// step with the backend. Operations that wait hand their answer to a completion (called once, on
// the loop); they never throw to the caller.
//
// The writes below are also what the outbox replays: a replay passes queueOnFailure false, so a
// write that cannot reach the backend reports a failure instead of queueing itself again. The
// failure kind decides the replay's outcome: NotFound, RuleDenied and InsufficientPermissions
// drop the queued write, NoInternet keeps it without counting an attempt, any other failure
// keeps it and counts one.
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_enums.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "platform/json/json.h"
#include "platform/result/result.h"

namespace grv {

class GardenRepository {
 public:
  virtual ~GardenRepository() = default;

  // ---- reads ----
  // One garden with its plants from the local tables (strict about stored JSON); any owner's.
  virtual void getGarden(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) = 0;
  // The same, lenient about stored JSON; "Garden not found locally: <id>" when it is not there.
  virtual void getGardenLocal(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) = 0;
  // Straight from the backend, with localized plant data (gardens of other users too).
  virtual void getGardenRemote(std::int64_t gardenId, Completion<Result<Garden, DBFailure>> done) = 0;
  // The user's gardens that count (no contest garden that was not kept, no survival garden); 0 on errors.
  virtual void getGardenCount(std::string userId, Completion<std::int64_t> done) = 0;
  virtual void getGardenPlantCount(std::int64_t gardenId, Completion<Result<std::int64_t, DBFailure>> done) = 0;
  // The roadmap flags: the backend's over the device's when online, else the device's.
  virtual void fetchGardenRoadmap(std::int64_t gardenId, Completion<Json> done) = 0;

  // ---- the watched list ----
  // Calls onList with the gardens (and their plants) from the local tables, again after every
  // change of gardens, garden plants or plants; equal lists are not repeated. Before the first
  // sync of a sign-in it waits until the user's gardens are on the device. Dropping the
  // subscription stops it.
  virtual NoticeSubscription watchAllGardens(GardenAccessScope scope, std::optional<std::int64_t> specificGardenId,
                                             std::function<void(const std::vector<Garden>&)> onList) = 0;

  // ---- sync ----
  // Called once the first sync of the present sign-in has ended (also when it failed).
  virtual void whenInitialSyncDone(std::function<void()> done) = 0;
  // A forced sync (the garden menu's "sync now", after joining a contest or a game); done when it
  // has ended, with its failure (null when it succeeded).
  virtual void triggerManualSync(Completion<std::exception_ptr> done) = 0;

  // ---- gardens ----
  // Backend first, then the local row: the garden as the backend stored it, with no plants.
  virtual void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) = 0;
  // Backend first, then the local row: the garden as the backend stored it, with the caller's plants.
  virtual void updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) = 0;
  // Local first (the garden and its plants), then the backend; queues the remote delete when it
  // cannot be done now, unless queueOnFailure is false.
  virtual void removeGarden(std::int64_t gardenId, bool queueOnFailure, Completion<Result<void, DBFailure>> done) = 0;
  // Local first, then a push that is neither awaited nor queued.
  virtual void updateGardenUnlockedAwards(std::int64_t gardenId, std::vector<std::string> awards,
                                          Completion<Result<void, DBFailure>> done) = 0;
  // Merges the patch into the local roadmap; the backend merges the patch on its side.
  virtual void updateGardenRoadmap(std::int64_t gardenId, Json patch, Completion<Result<void, DBFailure>> done) = 0;

  // ---- garden plants ----
  // Local first under a temporary negative id, then the backend. A garden plant that already
  // carries an id is a replay of a queued add (no new local row; a row that is gone locally is
  // not sent again).
  virtual void addGardenPlant(GardenPlant gardenPlant, Completion<Result<GardenPlant, DBFailure>> done) = 0;
  virtual void editGardenPlant(GardenPlant gardenPlant, bool queueOnFailure,
                               Completion<Result<GardenPlant, DBFailure>> done) = 0;
  virtual void removeGardenPlant(std::int64_t gardenPlantId, bool queueOnFailure,
                                 Completion<Result<void, DBFailure>> done) = 0;
  // Several at once (one backend call); never reports a backend failure, queues instead.
  virtual void removeGardenPlants(std::vector<std::int64_t> gardenPlantIds, Completion<Result<void, DBFailure>> done) = 0;
  // The local state of one garden plant (a temporary id is resolved through the id remap);
  // none when the row or its catalogue plant is missing, or on any error (logged).
  virtual void readGardenPlantLocal(std::int64_t gardenPlantId, Completion<std::optional<GardenPlant>> done) = 0;
};

}  // namespace grv

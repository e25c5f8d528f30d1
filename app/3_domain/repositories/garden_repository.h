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
#include <optional>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden.h"
#include "app/3_domain/entities/garden_plant.h"
#include "platform/result/result.h"

namespace grv {

class GardenRepository {
 public:
  virtual ~GardenRepository() = default;

  // ---- gardens ----
  // Backend first, then the local row: the garden as the backend stored it, with no plants.
  virtual void createGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) = 0;
  // Backend first, then the local row: the garden as the backend stored it, with the caller's plants.
  virtual void updateGarden(Garden garden, Completion<Result<Garden, DBFailure>> done) = 0;
  // Local first (the garden and its plants), then the backend; queues the remote delete when it
  // cannot be done now, unless queueOnFailure is false.
  virtual void removeGarden(std::int64_t gardenId, bool queueOnFailure, Completion<Result<void, DBFailure>> done) = 0;

  // ---- garden plants ----
  // Local first under a temporary negative id, then the backend. A garden plant that already
  // carries an id is a replay of a queued add (no new local row; a row that is gone locally is
  // not sent again).
  virtual void addGardenPlant(GardenPlant gardenPlant, Completion<Result<GardenPlant, DBFailure>> done) = 0;
  virtual void editGardenPlant(GardenPlant gardenPlant, bool queueOnFailure,
                               Completion<Result<GardenPlant, DBFailure>> done) = 0;
  virtual void removeGardenPlant(std::int64_t gardenPlantId, bool queueOnFailure,
                                 Completion<Result<void, DBFailure>> done) = 0;
  // The local state of one garden plant (a temporary id is resolved through the id remap);
  // none when the row or its catalogue plant is missing, or on any error (logged).
  virtual void readGardenPlantLocal(std::int64_t gardenPlantId, Completion<std::optional<GardenPlant>> done) = 0;
};

}  // namespace grv

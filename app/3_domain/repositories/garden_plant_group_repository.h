#pragma once
// GardenPlantGroupRepository: named groups of garden plants in a garden (rows, guilds, areas, ...)
// and the plants' membership with a position. Changes go to the device's copy first, then to the
// backend; a backend failure is logged only. A new group carries a temporary negative id until
// the backend has assigned its own. Failures are UnexpectedFailure.
#include <cstdint>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/garden_plant_group.h"
#include "app/3_domain/entities/gardenplant_with_order.h"
#include "platform/result/result.h"

namespace grv {

class GardenPlantGroupRepository {
 public:
  virtual ~GardenPlantGroupRepository() = default;
  // The garden's groups: refreshed from the backend first (a failure is logged), then the local copy.
  virtual void getGroupsForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenPlantGroup>, DBFailure>> done) = 0;
  // The garden's local plants with their group ids; a plant without a catalogue row is left out.
  virtual void getGardenPlantsWithGroups(std::int64_t gardenId,
                                         Completion<Result<std::vector<GardenPlant>, DBFailure>> done) = 0;
  // The group's plants by position.
  virtual void getPlantsInGroup(std::int64_t groupId,
                                Completion<Result<std::vector<GardenPlantWithOrder>, DBFailure>> done) = 0;
  // The stored group: with the backend's id, or with its temporary id when the backend did not take it.
  virtual void addGroup(GardenPlantGroup group, Completion<Result<GardenPlantGroup, DBFailure>> done) = 0;
  virtual void removeGroup(std::int64_t groupId, Completion<Result<void, DBFailure>> done) = 0;
  virtual void addPlantToGroup(std::int64_t gardenPlantId, std::int64_t groupId, std::int64_t orderIndex,
                               Completion<Result<void, DBFailure>> done) = 0;
  virtual void removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId,
                                    Completion<Result<void, DBFailure>> done) = 0;
  // The next temporary group id: one below the lowest negative id, or -1.
  virtual void getNextLocalId(Completion<std::int64_t> done) = 0;
};

}  // namespace grv

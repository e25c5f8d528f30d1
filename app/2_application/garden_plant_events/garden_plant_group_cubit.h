#pragma once
// GardenPlantGroupCubit: a garden's user-defined plant groups for the group management page, the
// group cards and category chips of the plant list, and the map's zone groups (a factory of the
// service locator; closed with its view). Loads the groups (refreshed from the backend first),
// creates and removes groups, and adds plants to groups and removes them (which changes no
// state: the views reload what they show). Every new state carries the failure of its own
// operation only: a later success clears it. A failure is reported as an error and leaves the
// groups as they were. Nothing is emitted after close.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/2_application/core/awaitable_cubit.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/garden_plant_group.h"

namespace grv {

class GardenPlantGroupRepository;

struct GardenPlantGroupState {
  bool isLoading = false;
  std::vector<GardenPlantGroup> groups;
  std::optional<DBFailure> failure;

  static GardenPlantGroupState initial() { return {}; }
  // isLoading and groups keep their values when given as none; the failure is always replaced.
  GardenPlantGroupState copyWith(std::optional<bool> newIsLoading, std::optional<std::vector<GardenPlantGroup>> newGroups,
                                 std::optional<DBFailure> newFailure = std::nullopt) const;
  bool operator==(const GardenPlantGroupState&) const = default;
};

class GardenPlantGroupCubit : public AwaitableCubit<GardenPlantGroupState> {
 public:
  explicit GardenPlantGroupCubit(std::shared_ptr<GardenPlantGroupRepository> groups);

  Task<void> loadGroups(std::int64_t gardenId);
  Task<void> addGroup(GardenPlantGroup group);
  Task<void> removeGroup(std::int64_t id);
  Task<void> addPlantToGroup(std::int64_t gardenPlantId, std::int64_t groupId, std::int64_t orderIndex);
  Task<void> removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId);

  // The store the holder works on (the garden page reads the plants' memberships through it).
  const std::shared_ptr<GardenPlantGroupRepository>& repository() const { return repository_; }

 private:
  void fail(Emitter<GardenPlantGroupState>& emit, const char* what, const DBFailure& failure);

  std::shared_ptr<GardenPlantGroupRepository> repository_;
};

}  // namespace grv

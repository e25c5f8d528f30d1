#pragma once
// GardenPlantGroupRepositoryImpl: plant groups and memberships in the local tables (GroupDao),
// mirrored to the backend tables "groups" and "groups_of_gardenplants". Make it with std::make_shared.
#include <memory>

#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class GroupDao;
namespace db {
class LocalDriftDatabase;
}

class GardenPlantGroupRepositoryImpl final : public GardenPlantGroupRepository,
                                             public std::enable_shared_from_this<GardenPlantGroupRepositoryImpl> {
 public:
  GardenPlantGroupRepositoryImpl(std::shared_ptr<GroupDao> dao, std::shared_ptr<BackendClient> backend,
                                 std::shared_ptr<db::LocalDriftDatabase> database);

  void getGroupsForGarden(std::int64_t gardenId, Completion<Result<std::vector<GardenPlantGroup>, DBFailure>> done) override;
  void getGardenPlantsWithGroups(std::int64_t gardenId, Completion<Result<std::vector<GardenPlant>, DBFailure>> done) override;
  void getPlantsInGroup(std::int64_t groupId, Completion<Result<std::vector<GardenPlantWithOrder>, DBFailure>> done) override;
  void addGroup(GardenPlantGroup group, Completion<Result<GardenPlantGroup, DBFailure>> done) override;
  void removeGroup(std::int64_t groupId, Completion<Result<void, DBFailure>> done) override;
  void addPlantToGroup(std::int64_t gardenPlantId, std::int64_t groupId, std::int64_t orderIndex,
                       Completion<Result<void, DBFailure>> done) override;
  void removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId, Completion<Result<void, DBFailure>> done) override;
  void getNextLocalId(Completion<std::int64_t> done) override;

  // The same operations as coroutines.
  Task<Result<std::vector<GardenPlantGroup>, DBFailure>> groupsForGarden(std::int64_t gardenId);
  Task<Result<std::vector<GardenPlant>, DBFailure>> plantsWithGroups(std::int64_t gardenId);
  Task<Result<std::vector<GardenPlantWithOrder>, DBFailure>> plantsInGroup(std::int64_t groupId);
  Task<Result<GardenPlantGroup, DBFailure>> add(GardenPlantGroup group);
  Task<Result<void, DBFailure>> remove(std::int64_t groupId);
  Task<Result<void, DBFailure>> addMember(std::int64_t gardenPlantId, std::int64_t groupId, std::int64_t orderIndex);
  Task<Result<void, DBFailure>> removeMember(std::int64_t gardenPlantId, std::int64_t groupId);
  Task<std::int64_t> nextLocalId();

 private:
  std::shared_ptr<GroupDao> dao_;
  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<db::LocalDriftDatabase> database_;
};

}  // namespace grv

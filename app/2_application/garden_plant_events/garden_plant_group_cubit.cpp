#include "app/2_application/garden_plant_events/garden_plant_group_cubit.h"

#include <string>

#include "app/3_domain/repositories/garden_plant_group_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

using GroupEmitter = Emitter<GardenPlantGroupState>;
using GroupWrite = Result<void, DBFailure>;

GardenPlantGroupState GardenPlantGroupState::copyWith(std::optional<bool> newIsLoading,
                                                      std::optional<std::vector<GardenPlantGroup>> newGroups,
                                                      std::optional<DBFailure> newFailure) const {
  GardenPlantGroupState next = *this;
  if (newIsLoading) next.isLoading = *newIsLoading;
  if (newGroups) next.groups = std::move(*newGroups);
  next.failure = std::move(newFailure);
  return next;
}

GardenPlantGroupCubit::GardenPlantGroupCubit(std::shared_ptr<GardenPlantGroupRepository> groups)
    : AwaitableCubit(GardenPlantGroupState::initial()), repository_(std::move(groups)) {}

void GardenPlantGroupCubit::fail(GroupEmitter& emit, const char* what, const DBFailure& failure) {
  if (emit.isDone()) return;
  logger().error(what, failure.debugLabel());
  emit(state().copyWith(std::nullopt, std::nullopt, failure));
}

Task<void> GardenPlantGroupCubit::loadGroups(std::int64_t gardenId) {
  if (isClosed()) return run(Work());
  emit(state().copyWith(true, std::nullopt));
  return run([this, gardenId](GroupEmitter& emit) -> Task<void> {
    using Loaded = Result<std::vector<GardenPlantGroup>, DBFailure>;
    std::function<void(Completion<Loaded>)> call = [repository = repository_, gardenId](auto done) {
      repository->getGroupsForGarden(gardenId, std::move(done));
    };
    Loaded loaded = co_await awaitCallback(std::move(call));
    if (emit.isDone()) co_return;
    if (!loaded) {
      logger().error("❌ Failed to load groups", loaded.error().debugLabel());
      emit(state().copyWith(false, std::nullopt, loaded.error()));
      co_return;
    }
    emit(state().copyWith(false, std::move(*loaded)));
  });
}

Task<void> GardenPlantGroupCubit::addGroup(GardenPlantGroup group) {
  return run([this, group](GroupEmitter& emit) -> Task<void> {
    using Added = Result<GardenPlantGroup, DBFailure>;
    std::function<void(Completion<Added>)> call = [repository = repository_, group](auto done) {
      repository->addGroup(group, std::move(done));
    };
    Added added = co_await awaitCallback(std::move(call));
    if (emit.isDone()) co_return;
    if (!added) {
      fail(emit, "❌ Failed to add group", added.error());
      co_return;
    }
    std::vector<GardenPlantGroup> groups = state().groups;
    groups.push_back(std::move(*added));
    emit(state().copyWith(std::nullopt, std::move(groups)));
  });
}

Task<void> GardenPlantGroupCubit::removeGroup(std::int64_t id) {
  return run([this, id](GroupEmitter& emit) -> Task<void> {
    std::function<void(Completion<GroupWrite>)> call = [repository = repository_, id](auto done) {
      repository->removeGroup(id, std::move(done));
    };
    GroupWrite removed = co_await awaitCallback(std::move(call));
    if (emit.isDone()) co_return;
    if (!removed) {
      fail(emit, "❌ Failed to remove group", removed.error());
      co_return;
    }
    std::vector<GardenPlantGroup> groups = state().groups;
    std::erase_if(groups, [id](const GardenPlantGroup& g) { return g.id == id; });
    emit(state().copyWith(std::nullopt, std::move(groups)));
  });
}

Task<void> GardenPlantGroupCubit::addPlantToGroup(std::int64_t gardenPlantId, std::int64_t groupId, std::int64_t orderIndex) {
  return run([this, gardenPlantId, groupId, orderIndex](GroupEmitter& emit) -> Task<void> {
    std::function<void(Completion<GroupWrite>)> call = [repository = repository_, gardenPlantId, groupId,
                                                        orderIndex](auto done) {
      repository->addPlantToGroup(gardenPlantId, groupId, orderIndex, std::move(done));
    };
    GroupWrite added = co_await awaitCallback(std::move(call));
    if (!added) {
      fail(emit, "❌ Failed to add plant to group", added.error());
      co_return;
    }
    logger().debug("Plant groups: plant " + std::to_string(gardenPlantId) + " added to group " + std::to_string(groupId));
  });
}

Task<void> GardenPlantGroupCubit::removePlantFromGroup(std::int64_t gardenPlantId, std::int64_t groupId) {
  return run([this, gardenPlantId, groupId](GroupEmitter& emit) -> Task<void> {
    std::function<void(Completion<GroupWrite>)> call = [repository = repository_, gardenPlantId, groupId](auto done) {
      repository->removePlantFromGroup(gardenPlantId, groupId, std::move(done));
    };
    GroupWrite removed = co_await awaitCallback(std::move(call));
    if (!removed) {
      fail(emit, "❌ Failed to remove plant from group", removed.error());
      co_return;
    }
    logger().debug("Plant groups: plant " + std::to_string(gardenPlantId) + " removed from group " +
                   std::to_string(groupId));
  });
}

}  // namespace grv

#include "app/2_application/plant_variety/plant_variety_cubit.h"

#include <functional>

#include "app/2_application/core/launched_work.h"
#include "app/2_application/plant_variety/variety_availability_service.h"
#include "platform/di/service_locator.h"
#include "platform/log/logger.h"

namespace grv {

PlantVarietyCubit::PlantVarietyCubit(std::shared_ptr<PlantVarietyRepository> varieties, ServiceLocator* locator)
    : Cubit(PlantVarietyInitial{}), varieties_(std::move(varieties)), locator_(locator) {}

Task<void> PlantVarietyCubit::loadForPlant(std::int64_t plantId) {
  Completer<bool> done;
  if (isClosed()) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  plantId_ = plantId;
  emit(PlantVarietyLoading{});
  launch([this, plantId, done](Emitter<PlantVarietyState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    auto repo = varieties_;
    std::function<void(Completion<Result<std::vector<PlantVariety>, DBFailure>>)> read = [repo, plantId](auto answer) {
      repo->getForPlant(plantId, std::move(answer));
    };
    auto varieties = co_await awaitCallback(std::move(read));
    if (emit.isDone()) co_return;
    if (!varieties) {
      logger().debug("[Variety] load failed: " + varieties.error().debugLabel());
      emit(PlantVarietyError{varieties.error()});
      co_return;
    }
    PlantVarietyLoaded loaded;
    loaded.varieties = std::move(*varieties);
    emit(std::move(loaded));
  });
  return awaitLaunchedWork(done);
}

Task<void> PlantVarietyCubit::refresh() {
  if (!plantId_ || isClosed()) {
    Completer<bool> done;
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  return loadForPlant(*plantId_);
}

void PlantVarietyCubit::invalidateAvailability() {
  if (locator_ && locator_->isRegistered<VarietyAvailabilityService>())
    locator_->get<VarietyAvailabilityService>()->invalidate();
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyCubit::create(PlantVariety variety) {
  return writeVariety(std::static_pointer_cast<PlantVarietyCubit>(shared_from_this()), std::move(variety), true);
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyCubit::update(PlantVariety variety) {
  return writeVariety(std::static_pointer_cast<PlantVarietyCubit>(shared_from_this()), std::move(variety), false);
}

Task<Result<void, DBFailure>> PlantVarietyCubit::remove(std::int64_t varietyId) {
  return removeVariety(std::static_pointer_cast<PlantVarietyCubit>(shared_from_this()), varietyId);
}

Task<Result<PlantVariety, DBFailure>> PlantVarietyCubit::writeVariety(std::shared_ptr<PlantVarietyCubit> self,
                                                                      PlantVariety variety, bool created) {
  auto repo = self->varieties_;
  std::function<void(Completion<Result<PlantVariety, DBFailure>>)> write = [repo, variety = std::move(variety),
                                                                            created](auto answer) {
    if (created) {
      repo->create(variety, std::move(answer));
    } else {
      repo->update(variety, std::move(answer));
    }
  };
  auto written = co_await awaitCallback(std::move(write));
  // A new variety changes the species' count; a changed one leaves the index as it is.
  if (created) self->invalidateAvailability();
  co_await self->refresh();
  co_return written;
}

Task<Result<void, DBFailure>> PlantVarietyCubit::removeVariety(std::shared_ptr<PlantVarietyCubit> self,
                                                               std::int64_t varietyId) {
  auto repo = self->varieties_;
  std::function<void(Completion<Result<void, DBFailure>>)> erase = [repo, varietyId](auto answer) {
    repo->remove(varietyId, std::move(answer));
  };
  auto removed = co_await awaitCallback(std::move(erase));
  self->invalidateAvailability();
  co_await self->refresh();
  co_return removed;
}

}  // namespace grv

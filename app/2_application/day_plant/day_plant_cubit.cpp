#include "app/2_application/day_plant/day_plant_cubit.h"

#include "app/3_domain/repositories/day_plants_repository.h"
#include "platform/async/completer.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

using DayPlantAnswer = Result<DayPlant, DBFailure>;

Task<DayPlantAnswer> awaitDayPlant(std::function<void(Completion<DayPlantAnswer>)> call) {
  co_return co_await awaitCallback<DayPlantAnswer>(std::move(call));
}

}  // namespace

// g++ 12 takes the empty optional's plant for an uninitialised one when it inlines the copy.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
DayPlantCubit::DayPlantCubit(std::shared_ptr<DayPlantsRepository> repository)
    : AwaitableCubit(DayPlantState{}), repository_(std::move(repository)) {
  launch([this](Emitter<DayPlantState>& emit) -> Task<void> { return loadOnce(emit); });
}
#pragma GCC diagnostic pop

Task<void> DayPlantCubit::load() {
  // The work runs as the holder's own, so a close meanwhile drops its states; the task waits for it.
  if (busy_) return run(nullptr);
  return run([this](Emitter<DayPlantState>& emit) { return loadOnce(emit); });
}

Task<void> DayPlantCubit::loadOnce(Emitter<DayPlantState>& emit) {
  if (busy_) co_return;
  busy_ = true;
  try {
    auto repo = repository_;
    std::function<void(Completion<DayPlantAnswer>)> readCached = [repo](Completion<DayPlantAnswer> done) {
      repo->getCached(std::move(done));
    };
    auto cached = co_await awaitDayPlant(std::move(readCached));
    if (emit.isDone()) {
      busy_ = false;
      co_return;
    }
    if (cached) {
      logger().info("DayPlant: served from cache (plant " + std::to_string(cached->plant->id) + ")");
      emit(DayPlantState{*cached, false});
      busy_ = false;
      co_return;
    }
    if (state().failure) emit(DayPlantState{state().dayPlant, false});
    std::function<void(Completion<DayPlantAnswer>)> ask = [repo](Completion<DayPlantAnswer> done) {
      repo->get(std::move(done));
    };
    auto fresh = co_await awaitDayPlant(std::move(ask));
    if (emit.isDone()) {
      busy_ = false;
      co_return;
    }
    if (fresh) {
      emit(DayPlantState{*fresh, false});
    } else if (!state().dayPlant) {
      emit(DayPlantState{std::nullopt, true});
    }
  } catch (...) {
    logger().error("DayPlant: load crashed", describeException(std::current_exception()));
    if (!emit.isDone() && !state().dayPlant) emit(DayPlantState{std::nullopt, true});
  }
  busy_ = false;
}

}  // namespace grv

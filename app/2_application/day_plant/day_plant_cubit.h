#pragma once
// DayPlantCubit: the plant of the day on the home screen. It serves the device's copy while that
// is current, else asks the backend; without a plant it shows a spinner, or a retry button once
// loading failed. A plant once shown is never replaced by a failure. Loading starts when the
// holder is made; calls of load() while one runs are ignored (a double tap sends one request).
#include <memory>
#include <optional>

#include "app/3_domain/entities/dayplant.h"
#include "platform/async/task.h"
#include "app/2_application/core/awaitable_cubit.h"

namespace grv {

class DayPlantsRepository;

// A plain value without equality of its own: every new state is published.
struct DayPlantState {
  std::optional<DayPlant> dayPlant;
  bool failure = false;  // loading failed and no plant is shown
};

class DayPlantCubit : public AwaitableCubit<DayPlantState> {
 public:
  // Make it with std::make_shared: the first load starts on the next turn of the loop.
  explicit DayPlantCubit(std::shared_ptr<DayPlantsRepository> repository);

  // Loads the plant of the day (the device's copy while current, else the backend's). The task
  // ends with the load; a call while one runs returns at once.
  Task<void> load();

 private:
  Task<void> loadOnce(Emitter<DayPlantState>& emit);

  std::shared_ptr<DayPlantsRepository> repository_;
  bool busy_ = false;
};

}  // namespace grv

#pragma once
// The plant of the day: where it comes from, and the repository that combines the device's copy
// with the backend. Operations that wait hand their answer to a completion (called once, on the
// loop).
#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/dayplant.h"
#include "platform/result/result.h"

namespace grv {

class DayPlantsRepository {
 public:
  virtual ~DayPlantsRepository() = default;
  // The plant of the day from the backend (a source without a backend answers from its copy).
  virtual void get(Completion<Result<DayPlant, DBFailure>> done) = 0;
  // The plant of the day from the device's copy, while that copy is current.
  virtual void getCached(Completion<Result<DayPlant, DBFailure>> done) = 0;
};

// The side of the combined plant-of-the-day repository that keeps the local copy in step.
class DayPlantsMultiSourceRepository {
 public:
  virtual ~DayPlantsMultiSourceRepository() = default;
  // Brings the local copy up to date with the backend: success (no value) or a failure.
  virtual void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) = 0;
};

}  // namespace grv

#pragma once
// DayPlantsMultisourceRepositoryImpl: the plant of the day from two sources. Fresh answers come
// from the backend source, the cached answer from the local source. The backend source writes
// the copy that both share whenever it answers, so updating the local copy transfers nothing.
#include <memory>

#include "app/3_domain/repositories/day_plants_repository.h"

namespace grv {

class Logger;

class DayPlantsMultisourceRepositoryImpl final : public DayPlantsRepository, public DayPlantsMultiSourceRepository {
 public:
  // log: where the diagnostic lines go (the process logger when none is given).
  DayPlantsMultisourceRepositoryImpl(std::shared_ptr<DayPlantsRepository> local,
                                     std::shared_ptr<DayPlantsRepository> remote, Logger* log = nullptr);

  // The backend source's answer.
  void get(Completion<Result<DayPlant, DBFailure>> done) override;
  // The local source's answer.
  void getCached(Completion<Result<DayPlant, DBFailure>> done) override;
  // Writes a diagnostic line and answers success at once: nothing is transferred.
  void updateLocalFromRemote(Completion<Result<void, DBFailure>> done) override;

 private:
  std::shared_ptr<DayPlantsRepository> local_;
  std::shared_ptr<DayPlantsRepository> remote_;
  Logger* log_;
};

}  // namespace grv

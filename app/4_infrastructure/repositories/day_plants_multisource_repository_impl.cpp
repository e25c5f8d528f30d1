#include "app/4_infrastructure/repositories/day_plants_multisource_repository_impl.h"

#include <utility>

#include "platform/log/logger.h"

namespace grv {

DayPlantsMultisourceRepositoryImpl::DayPlantsMultisourceRepositoryImpl(std::shared_ptr<DayPlantsRepository> local,
                                                                       std::shared_ptr<DayPlantsRepository> remote,
                                                                       Logger* log)
    : local_(std::move(local)), remote_(std::move(remote)), log_(log ? log : &logger()) {}

void DayPlantsMultisourceRepositoryImpl::get(Completion<Result<DayPlant, DBFailure>> done) {
  remote_->get(std::move(done));
}

void DayPlantsMultisourceRepositoryImpl::getCached(Completion<Result<DayPlant, DBFailure>> done) {
  local_->get(std::move(done));
}

void DayPlantsMultisourceRepositoryImpl::updateLocalFromRemote(Completion<Result<void, DBFailure>> done) {
  log_->debug("DayPlants: updateLocalFromRemote has nothing to transfer (the local copy follows each backend answer)");
  done({});
}

}  // namespace grv

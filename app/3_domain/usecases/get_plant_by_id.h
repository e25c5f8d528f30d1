#pragma once
// GetPlantById: looks a catalogue plant up by its id, answering exactly as the repository does.
#include <cstdint>
#include <memory>

#include "app/3_domain/repositories/plant_repository.h"

namespace grv {

class GetPlantById {
 public:
  virtual ~GetPlantById() = default;
  virtual void call(std::int64_t plantId, Completion<Result<Plant, DBFailure>> done) = 0;
};

class GetPlantByIdImpl final : public GetPlantById {
 public:
  explicit GetPlantByIdImpl(std::shared_ptr<PlantRepository> repository) : repository_(std::move(repository)) {}
  void call(std::int64_t plantId, Completion<Result<Plant, DBFailure>> done) override {
    repository_->getOneByID(plantId, std::move(done));
  }

 private:
  std::shared_ptr<PlantRepository> repository_;
};

}  // namespace grv

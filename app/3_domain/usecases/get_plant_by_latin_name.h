#pragma once
// GetPlantByLatinName: looks a catalogue plant up by (part of) its Latin name, answering exactly
// as the repository does.
#include <memory>
#include <string>

#include "app/3_domain/repositories/plant_repository.h"

namespace grv {

class GetPlantByLatinName {
 public:
  virtual ~GetPlantByLatinName() = default;
  virtual void call(std::string latinName, Completion<Result<Plant, DBFailure>> done) = 0;
};

class GetPlantByLatinNameImpl final : public GetPlantByLatinName {
 public:
  explicit GetPlantByLatinNameImpl(std::shared_ptr<PlantRepository> repository) : repository_(std::move(repository)) {}
  void call(std::string latinName, Completion<Result<Plant, DBFailure>> done) override {
    repository_->getLatinName(std::move(latinName), std::move(done));
  }

 private:
  std::shared_ptr<PlantRepository> repository_;
};

}  // namespace grv

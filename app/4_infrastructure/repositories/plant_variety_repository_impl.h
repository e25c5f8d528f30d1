#pragma once
// PlantVarietyRepositoryImpl: the varieties of the backend as values or DBFailure values. Every
// error of the data source or the readers is caught, recorded at error level ("[Variety] ...
// failed") and answered with the operation's failure; nothing is kept on the device.
#include <memory>

#include "app/3_domain/repositories/plant_variety_repository.h"
#include "platform/async/task.h"

namespace grv {

class PlantVarietyRemoteDataSource;

class PlantVarietyRepositoryImpl : public PlantVarietyRepository,
                                   public std::enable_shared_from_this<PlantVarietyRepositoryImpl> {
 public:
  explicit PlantVarietyRepositoryImpl(std::shared_ptr<PlantVarietyRemoteDataSource> remote) : remote_(std::move(remote)) {}

  void getForPlant(std::int64_t plantId, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override;
  void getRawForPlant(std::int64_t plantId, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override;
  void getById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) override;
  void getRawById(std::int64_t varietyId, Completion<Result<PlantVariety, DBFailure>> done) override;
  void getBySlug(std::int64_t plantId, std::string slug, Completion<Result<PlantVariety, DBFailure>> done) override;
  void search(std::string text, Completion<Result<std::vector<PlantVariety>, DBFailure>> done) override;
  void create(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) override;
  void update(PlantVariety variety, Completion<Result<PlantVariety, DBFailure>> done) override;
  void remove(std::int64_t varietyId, Completion<Result<void, DBFailure>> done) override;

  Task<Result<std::vector<PlantVariety>, DBFailure>> getForPlantTask(std::int64_t plantId, bool raw);
  Task<Result<PlantVariety, DBFailure>> getByIdTask(std::int64_t varietyId, bool raw);
  Task<Result<PlantVariety, DBFailure>> getBySlugTask(std::int64_t plantId, std::string slug);
  Task<Result<std::vector<PlantVariety>, DBFailure>> searchTask(std::string text);
  Task<Result<PlantVariety, DBFailure>> createTask(PlantVariety variety);
  Task<Result<PlantVariety, DBFailure>> updateTask(PlantVariety variety);
  Task<Result<void, DBFailure>> removeTask(std::int64_t varietyId);

 private:
  std::shared_ptr<PlantVarietyRemoteDataSource> remote_;
};

}  // namespace grv

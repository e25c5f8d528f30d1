#pragma once
// Plant identification through the backend's server function
// "plantnet-identifier-with-ai-enrich". SupabasePlantNETApi sends the pictures (at most five,
// JPEG in Base64, each with its organ) for the signed-in user of the backend client, never for
// an id a caller names; PlantIdentificationRepositoryImpl refuses offline use and turns every
// error into a PlantapiFailure.
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/repositories/app_status.h"
#include "app/3_domain/repositories/plant_identification_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

inline constexpr std::size_t kPlantNetImageLimit = 5;

// The pictures themselves when there are at most five, else the first five.
std::vector<PlantPicture> capPlantNetImages(std::vector<PlantPicture> pictures);

class SupabasePlantNETApi {
 public:
  explicit SupabasePlantNETApi(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // The answer object; throws a PlantapiFailure.
  Task<Json> identifyPlant(std::vector<PlantPicture> pictures);

 private:
  std::shared_ptr<BackendClient> client_;
};

class PlantIdentificationRepositoryImpl : public PlantIdentificationRepository,
                                          public std::enable_shared_from_this<PlantIdentificationRepositoryImpl> {
 public:
  PlantIdentificationRepositoryImpl(std::shared_ptr<SupabasePlantNETApi> api,
                                    std::shared_ptr<ConnectivityStatus> connectivity)
      : api_(std::move(api)), connectivity_(std::move(connectivity)) {}

  void identifyPlant(std::vector<PlantPicture> pictures, Completion<Result<Json, PlantapiFailure>> done) override;

  // The answer or the failure (a Task cannot carry a Result of Json: the coroutine's comparison
  // of the two recurses in the standard library of g++ 12).
  struct Outcome {
    std::optional<Json> answer;
    std::optional<PlantapiFailure> failure;
  };
  Task<Outcome> identifyPlantTask(std::vector<PlantPicture> pictures);

 private:
  std::shared_ptr<SupabasePlantNETApi> api_;
  std::shared_ptr<ConnectivityStatus> connectivity_;
};

}  // namespace grv

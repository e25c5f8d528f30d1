#pragma once
// Three small backend services of a garden:
//   GardenModelStorageService   the garden's exported 3D model (GLB) in the bucket "garden-models";
//   GardenRoadmapRewardService  the reward for a completed roadmap ("claim_garden_roadmap_reward");
//   GardenVisionRepositoryImpl  the owner's vision of a garden (table "garden_vision").
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "app/3_domain/repositories/garden_public_repositories.h"
#include "app/3_domain/core/failures/data_exceptions.h"
#include "platform/async/task.h"
#include "platform/time/date_time.h"

namespace grv {

class BackendClient;


struct SharedGardenModel {
  std::string url;
  std::optional<DateTime> updatedAt;  // local time
  bool operator==(const SharedGardenModel&) const = default;
};

class GardenModelStorageService {
 public:
  static constexpr const char* kBucket = "garden-models";
  static constexpr std::int64_t kMaxBytes = GardenModelTooLargeException::kLimitBytes;  // 50 MiB

  explicit GardenModelStorageService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // Stores the model as "<garden id>/garden.glb" and returns its public URL; removes the garden's
  // older models. Throws GardenModelTooLargeException (before any upload), an argument error for
  // an id that is not positive, or the storage error.
  Task<std::string> uploadGardenModel(QByteArray bytes, std::int64_t gardenId);
  // The stored model ("garden.glb", else the newest older one), or none. Storage errors are thrown.
  Task<std::optional<SharedGardenModel>> findGardenModel(std::int64_t gardenId);

 private:
  Task<void> removeLegacyModels(std::int64_t gardenId);
  std::shared_ptr<BackendClient> client_;
};

struct RoadmapRewardGranted {
  std::int64_t amount = 0;
  bool operator==(const RoadmapRewardGranted&) const = default;
};
struct RoadmapRewardDenied {
  std::string error;
  bool operator==(const RoadmapRewardDenied&) const = default;
};
using RoadmapRewardResult = std::variant<RoadmapRewardGranted, RoadmapRewardDenied>;

class GardenRoadmapRewardService {
 public:
  explicit GardenRoadmapRewardService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // Never throws: every failure is denied with "rpc_failed".
  Task<RoadmapRewardResult> claim(std::int64_t gardenId);

 private:
  std::shared_ptr<BackendClient> client_;
};

// A vision row of "garden_vision", read leniently (see the Part's defaults in the .cpp).
struct GardenVisionModel {
  static GardenVision fromJson(const Json& row);
};

class GardenVisionRepositoryImpl final : public GardenVisionRepository {
 public:
  explicit GardenVisionRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  Task<Result<std::optional<GardenVision>, content::Failure>> loadVision(std::int64_t gardenId);
  void getVision(std::int64_t gardenId, Completion<Result<std::optional<GardenVision>, content::Failure>> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

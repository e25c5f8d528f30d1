#pragma once
// MapDraftRepositorySupabaseImpl: claims a map draft ("claim_map_draft"), reads its document
// into a MapDraft, imports its shapes as "garden_layers" rows in one insert and its plant points
// as garden plants through the garden repository, and marks the draft with the new garden
// ("mark_map_draft_garden").
#include <memory>

#include "app/3_domain/repositories/map_draft_repository.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;
class GardenRepository;
class Logger;
class PlantRepository;

class MapDraftRepositorySupabaseImpl final : public MapDraftRepository,
                                             public std::enable_shared_from_this<MapDraftRepositorySupabaseImpl> {
 public:
  MapDraftRepositorySupabaseImpl(std::shared_ptr<BackendClient> backend, std::shared_ptr<PlantRepository> plants,
                                 std::shared_ptr<GardenRepository> gardens, Logger* log = nullptr);

  // The draft document read as a MapDraft; throws std::runtime_error on a value of a wrong kind.
  static MapDraft parse(const std::string& draftId, const Json& document, Logger& log);

  Task<Result<std::optional<MapDraft>, DBFailure>> claim(std::string draftId);
  Task<Result<std::int64_t, DBFailure>> importLayers(MapDraft draft, std::int64_t gardenId);
  Task<std::int64_t> importPlants(MapDraft draft, std::int64_t gardenId);
  Task<void> markGarden(std::string draftId, std::int64_t gardenId);

  void claim(std::string draftId, Completion<Result<std::optional<MapDraft>, DBFailure>> done) override;
  void importLayers(MapDraft draft, std::int64_t gardenId, Completion<Result<std::int64_t, DBFailure>> done) override;
  void importPlants(MapDraft draft, std::int64_t gardenId, Completion<std::int64_t> done) override;
  void markGarden(std::string draftId, std::int64_t gardenId, std::function<void()> done) override;

 private:
  std::shared_ptr<BackendClient> backend_;
  std::shared_ptr<PlantRepository> plants_;
  std::shared_ptr<GardenRepository> gardens_;
  Logger* log_;
};

}  // namespace grv

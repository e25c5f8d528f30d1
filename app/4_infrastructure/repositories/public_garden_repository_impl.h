#pragma once
// PublicGardenRepositoryImpl: reads the public side of the garden community (view
// "public_gardens", the map positions of "gardens" and the community procedures). Read-only;
// no operation fails: an error is logged and gives none or an empty list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_layer.h"
#include "app/4_infrastructure/models/public_garden_records.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class PublicGardenRepositoryImpl {
 public:
  // The columns a garden card shows; list reads fetch only these.
  static constexpr const char* kCardColumns =
      "id, name, owner_nickname, owner_avatar_url, postal_code, country_code, garden_type, hardiness_zone, "
      "public_visibility, cover_image_url, plant_count, species_count, layer_count, likes_count, views_count, "
      "unlocked_awards, creation_date, last_activity_at, tags";
  // What the community map reads of "gardens": never more than the position.
  static constexpr const char* kMapColumns = "id, geo_data, lat, lon";

  explicit PublicGardenRepositoryImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

  Task<std::optional<PublicGardenWithUser>> getPublicGardenById(std::int64_t id);
  Task<std::vector<PublicGardenWithUser>> loadPublicGardensByUser(std::string nickname);
  Task<std::vector<PublicGardenWithUser>> searchPublicGardens(std::string query);
  Task<std::vector<PublicGardenWithUser>> loadExplorableGardens();
  Task<std::vector<PublicGardenWithUser>> loadBestRatedPublicGardens();
  Task<std::vector<PublicGardenWithUser>> loadNewestPublicGardens();
  Task<std::vector<PublicGardenWithUser>> loadShowcaseGardens();
  Task<std::vector<GardenLayer>> loadPublicGardenLayers(std::int64_t gardenId);
  Task<std::optional<PublicGardenPlantDetail>> getPublicGardenPlant(std::int64_t gardenPlantId);
  // Every garden the community map can place: the public ones first, then placeholders named
  // "private" for gardens with a position but no public row (or none of its own).
  Task<std::vector<PublicGardenWithUser>> loadPublicGardensWithGeoData();

 private:
  Task<std::vector<PublicGardenWithUser>> cardsOrderedBy(std::string column, std::string failure);
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

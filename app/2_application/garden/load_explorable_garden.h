#pragma once
// LoadExplorableGarden: turns another user's public garden, as the community map lists it, into
// what the walkable garden view needs: the garden with its plants, its drawn layers and which
// layers are shown. Only gardens whose owner shares their geodata ("public4_geodata") can be
// explored; any other garden, or one that cannot be loaded, gives none.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/repositories/plant_repository.h"
#include "app/4_infrastructure/models/public_garden_records.h"
#include "platform/async/task.h"

namespace grv {

class PublicGardenRepositoryImpl;

struct ExplorableGardenData {
  Garden garden;
  std::vector<GardenLayer> layers;                 // as the backend delivers them
  std::map<std::int64_t, bool> layerVisibility;    // every layer with an id: shown
};

class LoadExplorableGarden {
 public:
  // Where the public garden, its layers and the full catalogue plants come from.
  struct Sources {
    std::function<Task<std::optional<PublicGardenWithUser>>(std::int64_t gardenId)> gardenById;
    std::function<Task<std::vector<GardenLayer>>(std::int64_t gardenId)> layers;
    // The light plants with their full catalogue plants where the local catalogue has them; may throw.
    std::function<Task<std::vector<GardenPlant>>(std::vector<GardenPlant> lightPlants)> withFullPlants;
  };

  LoadExplorableGarden(std::shared_ptr<PublicGardenRepositoryImpl> gardens, std::shared_ptr<PlantRepository> plants);
  explicit LoadExplorableGarden(Sources sources) : sources_(std::move(sources)) {}

  Task<std::optional<ExplorableGardenData>> call(PublicGardenWithUser record);

 private:
  Sources sources_;
};

}  // namespace grv

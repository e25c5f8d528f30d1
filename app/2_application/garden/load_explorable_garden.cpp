#include "app/2_application/garden/load_explorable_garden.h"

#include "app/4_infrastructure/repositories/public_garden_repository_impl.h"
#include "platform/log/logger.h"

namespace grv {

LoadExplorableGarden::LoadExplorableGarden(std::shared_ptr<PublicGardenRepositoryImpl> gardens,
                                           std::shared_ptr<PlantRepository> plants) {
  sources_.gardenById = [gardens](std::int64_t id) { return gardens->getPublicGardenById(id); };
  sources_.layers = [gardens](std::int64_t id) { return gardens->loadPublicGardenLayers(id); };
  auto mapper = std::make_shared<PublicGardenPlantMapper>(std::move(plants));
  sources_.withFullPlants = [mapper](std::vector<GardenPlant> light) {
    return mapper->fromPublicPlantsWithFullPlantOffline(std::move(light));
  };
}

Task<std::optional<ExplorableGardenData>> LoadExplorableGarden::call(PublicGardenWithUser record) {
  if (!record.id) co_return std::nullopt;
  const std::int64_t id = *record.id;
  if (!record.publicPlants() && !record.geoData()) {
    // A summary row of the map: the full record first.
    auto full = co_await sources_.gardenById(id);
    if (!full) {
      logger().debug("Explorable garden " + std::to_string(id) + " could not be loaded");
      co_return std::nullopt;
    }
    record = std::move(*full);
  }
  if (!record.hasPublicGeodata()) {
    logger().debug("Garden " + std::to_string(id) + " is not explorable (" + record.publicVisibility + ")");
    co_return std::nullopt;
  }
  std::vector<GardenPlant> plants = PublicGardenPlantMapper::fromPublicPlants(record.publicPlants());
  try {
    plants = co_await sources_.withFullPlants(plants);
  } catch (...) {
    logger().debug("Explorable garden " + std::to_string(id) + ": plant hydration failed, using light plants");
  }
  std::vector<GardenLayer> layers = co_await sources_.layers(id);

  ExplorableGardenData data;
  Garden& garden = data.garden;
  garden.id = id;
  garden.name = record.name;
  if (record.gardenType) garden.gardenType = *record.gardenType;
  garden.hardinessZone = record.hardinessZone;
  garden.size = record.size;
  garden.geoData = record.geoData();
  garden.countryCode = record.countryCode.value_or("DE");
  garden.publicVisibility = record.publicVisibility;
  garden.winterStart0 = 0;
  garden.springStart1 = 50;
  garden.summerStart4 = 140;
  garden.autumnStart7 = 240;
  garden.showOwner = true;
  garden.gardenPlants = std::move(plants);
  for (const auto& layer : layers)
    if (layer->id) data.layerVisibility[*layer->id] = true;
  data.layers = std::move(layers);
  logger().debug("Explorable garden loaded: \"" + garden.name + "\" — " + std::to_string(garden.gardenPlants.size()) +
                 " plants, " + std::to_string(data.layers.size()) + " layers");
  co_return data;
}

}  // namespace grv

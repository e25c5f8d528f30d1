#include "app/4_infrastructure/daos/garden_plant_rows.h"

namespace grv::db {

GardenPlantLocalRow toLocalRow(const GardenPlant& r) {
  return GardenPlantLocalRow{r.id,           r.gardenId,        r.plantId,         r.variant,     r.plantVariety,
                             r.germYear,     r.diameter,        r.addedOn,         r.lastEditOn,  r.sublayerPossible,
                             r.isPlanted,    r.isHedge,         r.hedgeLength,     r.copies,      r.layer,
                             r.plantStatus,  r.geoData,         r.trunkDiameter,   r.height,      r.harvestPricePerKg,
                             r.future_event, r.realYieldKg,     r.maxWidth,        r.maxHeight,   r.careVisits,
                             r.harvestVisits, r.careMinutes,    r.harvestMinutes,  r.moreInfo,    r.isSynced};
}

Result<::grv::GardenPlant, std::string> toDomain(const GardenPlant& row, Plant plant,
                                                  std::vector<std::int64_t> groupIds) {
  return ::grv::GardenPlant::fromDAO(toLocalRow(row), std::move(plant), std::move(groupIds));
}

}  // namespace grv::db

#pragma once
// Between the stored garden plant row and the domain's view of it.
#include "app/3_domain/entities/garden_plant.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

// The fields of a stored "garden_plants" row as the domain garden plant reads them.
GardenPlantLocalRow toLocalRow(const GardenPlant& row);
// A domain garden plant from its stored row, its catalogue plant and its group ids.
Result<::grv::GardenPlant, std::string> toDomain(const GardenPlant& row, Plant plant, std::vector<std::int64_t> groupIds);

}  // namespace grv::db

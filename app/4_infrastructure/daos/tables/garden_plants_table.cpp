// The "garden_plants" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GardenPlantsSpec, GRV_COLUMNS_GARDEN_PLANTS, "garden_plants", "GardenPlant", "GardenPlantsCompanion", false, "id", )
GRV_DB_DEFINE_ROW(GardenPlant)
GRV_DB_DEFINE_COMPANION(GardenPlantsCompanion)

}  // namespace grv::db

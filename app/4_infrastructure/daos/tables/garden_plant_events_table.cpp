// The "garden_plant_events" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GardenPlantEventsSpec, GRV_COLUMNS_GARDEN_PLANT_EVENTS, "garden_plant_events", "GardenPlantEventsRow", "GardenPlantEventsCompanion", false, "id", )
GRV_DB_DEFINE_ROW(GardenPlantEventsRow)
GRV_DB_DEFINE_COMPANION(GardenPlantEventsCompanion)

}  // namespace grv::db

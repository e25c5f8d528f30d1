// The "garden_layers" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GardenLayersSpec, GRV_COLUMNS_GARDEN_LAYERS, "garden_layers", "GardenLayerRow", "GardenLayersCompanion", false, "id", )
GRV_DB_DEFINE_ROW(GardenLayerRow)
GRV_DB_DEFINE_COMPANION(GardenLayersCompanion)

}  // namespace grv::db

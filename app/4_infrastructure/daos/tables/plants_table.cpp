// The "plants" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(PlantsSpec, GRV_COLUMNS_PLANTS, "plants", "PlantsRow", "PlantsCompanion", false, "id", )
GRV_DB_DEFINE_ROW(PlantsRow)
GRV_DB_DEFINE_COMPANION(PlantsCompanion)

}  // namespace grv::db

// The "day_plants" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(DayPlantsSpec, GRV_COLUMNS_DAY_PLANTS, "day_plants", "DayPlantsRow", nullptr, false, "id", )
GRV_DB_DEFINE_ROW(DayPlantsRow)

}  // namespace grv::db

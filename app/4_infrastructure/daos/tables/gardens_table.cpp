// The "gardens" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GardensSpec, GRV_COLUMNS_GARDENS, "gardens", "Garden", "GardensCompanion", false, "id", )
GRV_DB_DEFINE_ROW(Garden)
GRV_DB_DEFINE_COMPANION(GardensCompanion)

}  // namespace grv::db

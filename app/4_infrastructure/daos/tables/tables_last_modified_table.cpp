// The "tables_last_modified" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(TablesLastModifiedSpec, GRV_COLUMNS_TABLES_LAST_MODIFIED, "tables_last_modified", "TablesLastModifiedData", "TablesLastModifiedCompanion", true, "table_name", )
GRV_DB_DEFINE_ROW(TablesLastModifiedData)
GRV_DB_DEFINE_COMPANION(TablesLastModifiedCompanion)

}  // namespace grv::db

// The "groups" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GroupsSpec, GRV_COLUMNS_GROUPS, "groups", "GroupRow", "GroupsCompanion", false, "id", )
GRV_DB_DEFINE_ROW(GroupRow)
GRV_DB_DEFINE_COMPANION(GroupsCompanion)

}  // namespace grv::db

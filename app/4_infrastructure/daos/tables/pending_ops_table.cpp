// The "pending_ops" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(PendingOpsSpec, GRV_COLUMNS_PENDING_OPS, "pending_ops", "PendingOp", "PendingOpsCompanion", false, "id", )
GRV_DB_DEFINE_ROW(PendingOp)
GRV_DB_DEFINE_COMPANION(PendingOpsCompanion)

}  // namespace grv::db

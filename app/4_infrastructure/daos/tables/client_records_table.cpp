// The "client_records" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(ClientRecordsSpec, GRV_COLUMNS_CLIENT_RECORDS, "client_records", "ClientRecordRow", "ClientRecordsCompanion", true, "entity", "id", )
GRV_DB_DEFINE_ROW(ClientRecordRow)
GRV_DB_DEFINE_COMPANION(ClientRecordsCompanion)

}  // namespace grv::db

// The "users" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(UsersSpec, GRV_COLUMNS_USERS, "users", "UsersRow", nullptr, false, )
GRV_DB_DEFINE_ROW(UsersRow)

}  // namespace grv::db

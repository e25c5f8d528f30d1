// The "favorites" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(FavoritesSpec, GRV_COLUMNS_FAVORITES, "favorites", "Favorite", "FavoritesCompanion", true, "user_id", )
GRV_DB_DEFINE_ROW(Favorite)
GRV_DB_DEFINE_COMPANION(FavoritesCompanion)

}  // namespace grv::db

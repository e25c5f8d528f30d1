// The "groups_of_garden_plants" table: its spec and the conversions of its records.
#include "app/4_infrastructure/daos/local_table_impl.h"
#include "app/4_infrastructure/daos/tables.h"

namespace grv::db {

GRV_DB_DEFINE_SPEC(GroupsOfGardenPlantsSpec, GRV_COLUMNS_GROUPS_OF_GARDEN_PLANTS, "groups_of_garden_plants", "GroupsOfGardenplantsRow", "GroupsOfGardenPlantsCompanion", true, "gardenplant_id", "group_id", )
GRV_DB_DEFINE_ROW(GroupsOfGardenplantsRow)
GRV_DB_DEFINE_COMPANION(GroupsOfGardenPlantsCompanion)

}  // namespace grv::db

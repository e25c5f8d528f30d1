#include "app/4_infrastructure/daos/garden_dao.h"

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"

namespace grv::db {

DbResult<std::optional<Garden>> GardenDao::getGardenById(sqlite::Connection& c, const GardensTable& gardens,
                                                         std::int64_t id) {
  auto row = c.selectOne(selectAllSql(gardens, "\"id\" = ?") + " LIMIT 1", {Value(id)});
  if (!row) return fail(row.error());
  if (!*row) return std::optional<Garden>();
  auto garden = gardens.map(**row);
  if (!garden) return fail(garden.error());
  return std::optional<Garden>(std::move(*garden));
}

Task<DbResult<std::optional<Garden>>> GardenDao::getGardenById(std::int64_t id, std::shared_ptr<const void> owner) {
  const GardensTable* gardens = &database_.gardens();
  auto query = [gardens, id](sqlite::Connection& c) { return getGardenById(c, *gardens, id); };
  return database_.connection().read(std::move(owner), std::move(query));
}

}  // namespace grv::db

#pragma once
// GardenDao: the small data-access object over the local gardens table.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/4_infrastructure/daos/tables.h"
#include "platform/async/task.h"

namespace grv::db {

class LocalDriftDatabase;

class GardenDao {
 public:
  explicit GardenDao(LocalDriftDatabase& database) : database_(database) {}

  // The gardens row with that id, or none; database errors are passed on. On the database thread.
  static DbResult<std::optional<Garden>> getGardenById(sqlite::Connection& c, const GardensTable& gardens,
                                                       std::int64_t id);
  // The same from the loop; `owner` is kept alive until the caller is resumed.
  Task<DbResult<std::optional<Garden>>> getGardenById(std::int64_t id, std::shared_ptr<const void> owner = nullptr);

 private:
  LocalDriftDatabase& database_;
};

}  // namespace grv::db

#pragma once
// GardenPlantEventsDao: the device's copy of garden plant events (local table
// "garden_plant_events": dated events of a garden plant, such as a pruning). The event
// repository writes here first, then sends the row to the backend and replaces a temporary row
// by the backend's.
//
// Temporary ids as for groups (see GroupDao): negative, and never handed out twice.
//
// Make it with std::make_shared: calls keep the object alive while they wait.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/gardenplant_event.h"
#include "app/4_infrastructure/daos/group_dao.h"

namespace grv {

struct GardenPlantEventEntityMapper {
  // The five columns, each present (also when the note is none).
  static db::GardenPlantEventsCompanion toCompanion(const GardenPlantEvent& event);
};
struct GardenPlantEventRowMapper {
  static GardenPlantEvent toEntity(const db::GardenPlantEventsRow& row);
};

inline constexpr char kEventNotFound[] = "Event not found";

class GardenPlantEventsDao : public std::enable_shared_from_this<GardenPlantEventsDao> {
 public:
  explicit GardenPlantEventsDao(std::shared_ptr<db::LocalDriftDatabase> db);

  // Inserts the event or updates the row with its id (present columns only); the row id.
  Task<db::DbResult<std::int64_t>> replaceEvent(db::GardenPlantEventsCompanion changeSet);
  // The latest 20 events of the garden plant, latest first; a row that cannot be read is logged
  // and left out.
  Task<db::DbResult<std::vector<db::GardenPlantEventsRow>>> getEventsForPlant(std::int64_t gardenPlantId);
  Task<db::DbResult<std::optional<db::GardenPlantEventsRow>>> getEventById(std::int64_t id);
  // The number of rows deleted (0 or 1).
  Task<db::DbResult<int>> removeEvent(std::int64_t id);
  Task<db::DbResult<void>> updateEventDate(std::int64_t id, DateTime date);
  // Sets the note (none clears it) and answers the updated row; an unknown id fails with
  // "Event not found" and changes nothing.
  Task<db::DbResult<db::GardenPlantEventsRow>> updateEventNote(std::int64_t id, std::optional<std::string> note);
  Task<db::DbResult<std::int64_t>> getNextLocalId();

 private:
  std::shared_ptr<db::LocalDriftDatabase> db_;
  LocalIdCounter ids_;
};

}  // namespace grv

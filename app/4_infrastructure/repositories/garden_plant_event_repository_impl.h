#pragma once
// GardenPlantEventRepositoryImpl: plant events in the local events table (GardenPlantEventsDao),
// mirrored to the backend table "gardenPlant_events". Make it with std::make_shared.
#include <memory>

#include "app/3_domain/repositories/garden_plant_event_repository.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;
class GardenPlantEventsDao;

class GardenPlantEventRepositoryImpl final : public GardenPlantEventRepository,
                                             public std::enable_shared_from_this<GardenPlantEventRepositoryImpl> {
 public:
  GardenPlantEventRepositoryImpl(std::shared_ptr<GardenPlantEventsDao> dao, std::shared_ptr<BackendClient> backend);

  void getEventsForPlant(std::int64_t gardenPlantId, int limit, int offset, bool syncFromBackend,
                         Completion<Result<std::vector<GardenPlantEvent>, DBFailure>> done) override;
  void addEvent(GardenPlantEvent event, Completion<Result<GardenPlantEvent, DBFailure>> done) override;
  void getNextLocalId(Completion<std::int64_t> done) override;
  void removeEvent(std::int64_t id, Completion<Result<void, DBFailure>> done) override;
  void updateEventDate(std::int64_t id, DateTime date, Completion<Result<GardenPlantEvent, DBFailure>> done) override;
  void updateEventNote(std::int64_t id, std::optional<std::string> note,
                       Completion<Result<GardenPlantEvent, DBFailure>> done) override;

  // The same operations as coroutines.
  Task<Result<std::vector<GardenPlantEvent>, DBFailure>> eventsForPlant(std::int64_t gardenPlantId, int limit = 20,
                                                                       int offset = 0, bool syncFromBackend = true);
  Task<Result<GardenPlantEvent, DBFailure>> add(GardenPlantEvent event);
  Task<std::int64_t> nextLocalId();
  Task<Result<void, DBFailure>> remove(std::int64_t id);
  Task<Result<GardenPlantEvent, DBFailure>> setDate(std::int64_t id, DateTime date);
  Task<Result<GardenPlantEvent, DBFailure>> setNote(std::int64_t id, std::optional<std::string> note);

 private:
  std::shared_ptr<GardenPlantEventsDao> dao_;
  std::shared_ptr<BackendClient> backend_;
};

// A backend row of "gardenPlant_events" as an event; none (with the reason) when a column is unusable.
Result<GardenPlantEvent, std::string> gardenPlantEventFromRow(const Json& row);

}  // namespace grv

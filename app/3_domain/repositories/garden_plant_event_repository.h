#pragma once
// GardenPlantEventRepository: the dated events of garden plants (pruning, harvest, ...). Changes
// go to the device's copy first, then to the backend; a backend failure is logged and the local
// copy stays the truth the pages see. A new event carries a temporary negative id (from
// getNextLocalId) until the backend has assigned its own. Failures are UnexpectedFailure.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/core/completion.h"
#include "app/3_domain/core/failures/db_failures.h"
#include "app/3_domain/entities/gardenplant_event.h"
#include "platform/result/result.h"

namespace grv {

class GardenPlantEventRepository {
 public:
  virtual ~GardenPlantEventRepository() = default;
  // The plant's events, latest first: refreshed from the backend first when `syncFromBackend`
  // (a failure there falls back to the local copy); at most the 20 latest local events, of which
  // `offset` are skipped and `limit` kept.
  virtual void getEventsForPlant(std::int64_t gardenPlantId, int limit, int offset, bool syncFromBackend,
                                 Completion<Result<std::vector<GardenPlantEvent>, DBFailure>> done) = 0;
  // The event as stored, with the backend's id (a failure leaves the temporary row).
  virtual void addEvent(GardenPlantEvent event, Completion<Result<GardenPlantEvent, DBFailure>> done) = 0;
  // The next temporary id: one below the lowest negative id, or -1.
  virtual void getNextLocalId(Completion<std::int64_t> done) = 0;
  virtual void removeEvent(std::int64_t id, Completion<Result<void, DBFailure>> done) = 0;
  virtual void updateEventDate(std::int64_t id, DateTime date, Completion<Result<GardenPlantEvent, DBFailure>> done) = 0;
  virtual void updateEventNote(std::int64_t id, std::optional<std::string> note,
                               Completion<Result<GardenPlantEvent, DBFailure>> done) = 0;
};

}  // namespace grv

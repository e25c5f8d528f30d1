#pragma once
// The bed planner's backend writes that the outbox replays. Each completes with no error on
// success, or with the error that stopped it (a backend error keeps its code, by which the
// replay tells a permanent refusal from a passing failure).
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"
#include "platform/json/json.h"

namespace grv {

class BedPlannerRepository {
 public:
  virtual ~BedPlannerRepository() = default;
  // Upserts the planting (its own key/value form) into the backend's bed plantings.
  virtual void remoteUpsertPlanting(Json planting, Completion<std::exception_ptr> done) = 0;
  virtual void remoteDeletePlanting(std::string id, std::optional<std::int64_t> gardenId,
                                    Completion<std::exception_ptr> done) = 0;
  // Writes the bed configuration of a map layer (none clears it).
  virtual void remoteSaveBedConfig(std::int64_t layerId, std::optional<Json> config,
                                   Completion<std::exception_ptr> done) = 0;
};

}  // namespace grv

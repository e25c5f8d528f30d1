#pragma once
// The game high scores' write that the outbox replays.
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/completion.h"

namespace grv {

class RelateHighscoreRepository {
 public:
  virtual ~RelateHighscoreRepository() = default;
  // Stores a score for the user `userId` (the all-time and weekly tables and a play record):
  // true when stored. With queueOnFailure false a failure answers false and queues nothing.
  virtual void updateRelateHighscore(std::string userId, std::int64_t points, std::optional<std::string> gameType,
                                     bool queueOnFailure, Completion<bool> done) = 0;
};

}  // namespace grv

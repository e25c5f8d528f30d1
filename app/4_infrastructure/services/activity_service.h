#pragma once
// ActivityService: reports what a user did (a plant discovered, a garden liked, a game played) to
// the backend procedure "award_activity", which decides what it is worth, and hands back the
// backend's verdict. Without a signed-in user nothing is sent ("skipped"); it never fails: every
// error, and every answer that is not a list with one object first, gives the "error" result (a
// backend without the procedure yet, codes "42P01"/"42883", is only a debug line). Callers do not
// wait for it.
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

struct ActivityResult {
  bool awarded = false;
  std::int64_t quibetsEarned = 0;
  std::int64_t xpEarned = 0;
  bool capReached = false;
  std::string reason = "unknown";

  // Reads {"awarded", "quibets_earned", "xp_earned", "cap_reached", "reason"}; missing or null
  // values take the defaults, numbers are truncated; a value of another kind throws.
  static ActivityResult fromRpc(const Json& map);
  static ActivityResult skipped();  // no signed-in user
  static ActivityResult error();    // the call failed or the answer was malformed

  bool operator==(const ActivityResult&) const = default;
};

// A backend error saying that a table or function is not deployed yet ("42P01", "42883").
bool isMissingSchemaError(std::exception_ptr error);

class ActivityService {
 public:
  explicit ActivityService(std::shared_ptr<BackendClient> client);

  Task<ActivityResult> log(std::string activityType, std::optional<std::string> referenceId,
                           std::optional<Json> metadata = std::nullopt);

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

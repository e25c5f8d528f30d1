#include "app/core/services/supabase_service.h"

#include "app/utils/network_error_classifier.h"
#include "app/utils/transient_error.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
// Built outside the coroutine: g++ 12 cannot keep braced lists of literals in a coroutine frame.
Json usageParams(const std::string& userId, std::int64_t minutes) {
  return Json{{"user_id", userId}, {"minutes", minutes}};
}
}  // namespace

Task<void> SupabaseService::updateUserActivity(std::int64_t minutes) {
  BackendClient* client = &client_;
  auto user = client->auth().currentUser();
  if (!user) co_return;
  try {
    co_await client->rpc("increment_usage_time", usageParams(user->id, minutes));
  } catch (...) {
    const std::string text = errorText(std::current_exception());
    if (isTransientError(text)) {
      logger().debug("User activity not sent (transient): " + text);
    } else {
      logger().error("Failed to update user activity via RPC", text, currentStackTrace());
    }
  }
}

}  // namespace grv

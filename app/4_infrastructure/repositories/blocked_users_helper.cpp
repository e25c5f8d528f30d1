#include "app/4_infrastructure/repositories/blocked_users_helper.h"

#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

Task<std::vector<std::string>> BlockedUsersHelper::getBlockedUserIds() {
  auto client = client_;
  const auto user = client->auth().currentUser();
  std::vector<std::string> ids;
  if (!user) {
    logger().debug("Blocked user ids: nobody is signed in");
    co_return ids;
  }
  const Json rows = co_await client->from("user_blocks").select("blocked_id").eq("blocker_id", user->id).execute();
  for (const Json& row : rows) {
    const Json& id = row.contains("blocked_id") ? row["blocked_id"] : Json(nullptr);
    ids.push_back(id.is_string() ? id.get<std::string>() : toJsonText(id));
  }
  logger().debug("Blocked user ids loaded: " + std::to_string(ids.size()));
  co_return ids;
}

}  // namespace grv

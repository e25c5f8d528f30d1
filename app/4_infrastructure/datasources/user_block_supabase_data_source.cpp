#include "app/4_infrastructure/datasources/user_block_supabase_data_source.h"

#include <stdexcept>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::string signedInBlockerId(BackendClient& client) {
  const auto user = client.auth().currentUser();
  return user ? user->id : std::string();
}

}  // namespace

std::string UserBlockSupabaseDataSource::requireUserId() const {
  std::string id = signedInBlockerId(*client_);
  if (id.empty()) {
    logger().error("User not authenticated");
    throw std::runtime_error("User not authenticated");
  }
  return id;
}

Task<BlockUserResult> UserBlockSupabaseDataSource::blockUser(std::string blockedUserId, bool isReported, bool isSpam) {
  auto client = client_;
  const std::string me = signedInBlockerId(*client);
  BlockUserResult result;
  if (me.empty()) {
    logger().info("Blocking a user: nobody is signed in");
    result.outcome = BlockUserOutcome::noUser;
    co_return result;
  }
  try {
    TableQuery existing = client->from("user_blocks");
    existing.select("blocker_id").eq("blocker_id", me).eq("blocked_id", blockedUserId).limit(1);
    const Json found = co_await existing.maybeSingle();
    if (found.is_object()) {
      result.outcome = BlockUserOutcome::alreadyBlocked;
      co_return result;
    }
    Json row = {{"blocker_id", me},
                {"blocked_id", blockedUserId},
                {"is_spam", isSpam},
                {"is_reported", isReported},
                {"created_at", db::DbTime::nowIso()}};
    TableQuery insert = client->from("user_blocks");
    insert.insert(std::move(row));
    (void)co_await insert.execute();
    logger().info("User " + blockedUserId + " successfully blocked by " + me);
    result.outcome = BlockUserOutcome::blocked;
    co_return result;
  } catch (...) {
    result.error = std::current_exception();
  }
  logger().error("Fehler beim Blockieren", errorText(result.error));
  result.outcome = BlockUserOutcome::failed;
  co_return result;
}

Task<std::vector<std::string>> UserBlockSupabaseDataSource::getBlockedUserIds() {
  auto client = client_;
  const std::string me = requireUserId();
  TableQuery q = client->from("user_blocks");
  q.select("blocked_id").eq("blocker_id", me);
  const Json rows = co_await q.execute();
  std::vector<std::string> ids;
  for (const Json& row : rows) {
    const Json id = row.is_object() ? row.value("blocked_id", Json()) : Json();
    ids.push_back(id.is_string() ? id.get<std::string>() : toJsonText(id));
  }
  logger().debug("Blocked user ids loaded: " + std::to_string(ids.size()));
  co_return ids;
}

Task<void> UserBlockSupabaseDataSource::unblockUser(std::string blockedUserId) {
  auto client = client_;
  const std::string me = requireUserId();
  logger().debug("Unblocking user " + blockedUserId);
  TableQuery q = client->from("user_blocks");
  q.remove().eq("blocker_id", me).eq("blocked_id", blockedUserId);
  (void)co_await q.execute();
}

}  // namespace grv

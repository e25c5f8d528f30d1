#include "app/4_infrastructure/services/badge_counters.h"

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/services/global_error_handler.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

std::optional<std::string> badgeUserId(const std::shared_ptr<BackendClient>& client) {
  if (!client) return std::nullopt;
  auto user = client->auth().currentUser();
  if (!user || user->id.empty()) return std::nullopt;
  return user->id;
}

// What one "since the mark" counter reads: the mark column of the caller's "users" row and the
// table whose rows count when created after it.
struct BadgeSeenCounter {
  const char* markColumn;
  const char* countedTable;
  const char* countedColumn;
  const char* missingRowSuffix;  // " — skipping ... badge"
  const char* countLine;         // the line before the count
};

// Rows of the counted table created strictly after the mark; no profile row or no readable mark
// counts 0. Failures reach the caller.
Task<int> countSinceMark(std::shared_ptr<BackendClient> client, std::string userId, BadgeSeenCounter counter) {
  const Json row = co_await client->from("users").select(counter.markColumn).eq("id", userId).maybeSingle();
  if (row.is_null()) {
    logger().info("No profile row for " + userId + counter.missingRowSuffix);
    co_return 0;
  }
  const Json* mark = field(row, counter.markColumn);
  const std::string text = mark && mark->is_string() ? mark->get<std::string>() : std::string();
  const std::optional<DateTime> since = DateTime::parse(text);
  if (!since) co_return 0;
  const Json rows =
      co_await client->from(counter.countedTable).select(counter.countedColumn).gt("created_at", db::DbTime::iso(*since)).execute();
  const int count = rows.is_array() ? static_cast<int>(rows.size()) : 0;
  logger().info(std::string(counter.countLine) + std::to_string(count));
  co_return count;
}

// Sets the caller's mark to now; a failure is logged at error level and swallowed.
Task<void> storeSeenMark(std::shared_ptr<BackendClient> client, const char* column) {
  const auto userId = badgeUserId(client);
  if (!userId) co_return;
  try {
    Json values = Json::object();
    values[column] = db::DbTime::nowIso();
    (void)co_await client->from("users").update(std::move(values)).eq("id", *userId).execute();
  } catch (...) {
    logger().error(std::string("Failed to update ") + column, GlobalErrorHandler::describe(std::current_exception()),
                   currentStackTrace());
  }
}

}  // namespace

Task<int> MessageBadgeService::fetchUnreadMessageCount() {
  const auto userId = badgeUserId(client_);
  if (!userId) co_return 0;
  const Json rows = co_await client_->from("conversation_unread_total").select("unread_total").eq("receiver_id", *userId).execute();
  int total = 0;
  if (rows.is_array() && !rows.empty()) {
    const Json* value = field(rows[0], "unread_total");
    if (value && !value->is_null()) {
      if (!value->is_number_integer())
        throw std::invalid_argument("unread_total is " + kindName(*value) + ", not a whole number");
      total = static_cast<int>(value->get<std::int64_t>());
    }
  }
  logger().debug("Unread messages total: " + std::to_string(total));
  co_return total;
}

Task<int> MarketplaceService::countNewListings() {
  const auto userId = badgeUserId(client_);
  if (!userId) co_return 0;
  try {
    const BadgeSeenCounter counter{"market_seen_at", "market_entries", "id", " — skipping market badge",
                              "🔹 New marketplace listings since market_seen_at: "};
    co_return co_await countSinceMark(client_, *userId, counter);
  } catch (...) {
    logger().warning("Market badge count failed: " + GlobalErrorHandler::describe(std::current_exception()));
  }
  co_return 0;
}

Task<void> MarketplaceService::markSeen() { co_await storeSeenMark(client_, "market_seen_at"); }

Task<int> CommentService::countNewComments() {
  const auto userId = badgeUserId(client_);
  if (!userId) co_return 0;
  try {
    const BadgeSeenCounter counter{"comments_seen_at", "comments", "comment_id", " — skipping comment badge",
                              "🔹 New comments since comments_seen_at: "};
    co_return co_await countSinceMark(client_, *userId, counter);
  } catch (...) {
    logger().warning("Comment badge count failed: " + GlobalErrorHandler::describe(std::current_exception()));
    logger().debug("StackTrace: " + currentStackTrace());
  }
  co_return 0;
}

Task<void> CommentService::markSeen() { co_await storeSeenMark(client_, "comments_seen_at"); }

}  // namespace grv

#include "app/4_infrastructure/services/activity_service.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/backend_error.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

template <class T>
T activityField(const Json& map, const char* key, T fallback) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) throw std::invalid_argument(std::string(key) + " is " + kindName(*it) + ", not a boolean");
    return it->get<bool>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) throw std::invalid_argument(std::string(key) + " is " + kindName(*it) + ", not a text");
    return it->get<std::string>();
  } else {
    if (!it->is_number()) throw std::invalid_argument(std::string(key) + " is " + kindName(*it) + ", not a number");
    if (it->is_number_integer()) return it->get<std::int64_t>();
    const auto whole = truncateToInt64(it->get<double>());
    if (!whole) throw std::invalid_argument(std::string(key) + " is out of range");
    return *whole;
  }
}

ActivityResult activityResultWith(std::string reason) {
  ActivityResult result;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

ActivityResult ActivityResult::fromRpc(const Json& map) {
  if (!map.is_object()) throw std::invalid_argument("the activity answer is " + kindName(map) + ", not an object");
  ActivityResult result;
  result.awarded = activityField<bool>(map, "awarded", false);
  result.quibetsEarned = activityField<std::int64_t>(map, "quibets_earned", 0);
  result.xpEarned = activityField<std::int64_t>(map, "xp_earned", 0);
  result.capReached = activityField<bool>(map, "cap_reached", false);
  result.reason = activityField<std::string>(map, "reason", "unknown");
  return result;
}

ActivityResult ActivityResult::skipped() { return activityResultWith("skipped"); }
ActivityResult ActivityResult::error() { return activityResultWith("error"); }

bool isMissingSchemaError(std::exception_ptr error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& backend) {
    return backend.kind() == BackendException::Kind::service && backend.code() &&
           (*backend.code() == "42P01" || *backend.code() == "42883");
  } catch (...) {
    return false;
  }
}

ActivityService::ActivityService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}

Task<ActivityResult> ActivityService::log(std::string activityType, std::optional<std::string> referenceId,
                                          std::optional<Json> metadata) {
  if (!client_ || !client_->auth().currentUser()) {
    logger().debug("ActivityService: skip " + activityType + " — no auth user");
    co_return ActivityResult::skipped();
  }
  std::exception_ptr failure;
  try {
    Json params = Json::object();
    params["p_activity_type"] = activityType;
    params["p_reference_id"] = referenceId ? Json(*referenceId) : Json(nullptr);
    params["p_metadata"] = metadata ? *metadata : Json(nullptr);
    const Json answer = co_await client_->rpc("award_activity", std::move(params));
    if (!answer.is_array() || answer.empty()) {
      logger().debug("ActivityService: unexpected RPC shape for " + activityType + ": " + toJsonText(answer));
      co_return ActivityResult::error();
    }
    const ActivityResult result = ActivityResult::fromRpc(answer.front());
    if (result.awarded)
      logger().debug("ActivityService: " + activityType + " awarded +" + std::to_string(result.quibetsEarned) + "P / +" +
                     std::to_string(result.xpEarned) + "XP");
    else if (result.capReached)
      logger().debug("ActivityService: " + activityType + " cap reached (no reward)");
    else
      logger().debug("ActivityService: " + activityType + " not rewarded (" + result.reason + ")");
    co_return result;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isMissingSchemaError(failure))
    logger().debug("ActivityService: award_activity RPC not deployed yet (activity=" + activityType +
                   ") — run `supabase db push`");
  else
    logger().error("ActivityService: " + activityType + " RPC failed", describeException(failure), currentStackTrace());
  co_return ActivityResult::error();
}

}  // namespace grv

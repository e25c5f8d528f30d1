#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"

#include <algorithm>
#include <stdexcept>

#include "app/3_domain/core/text_util.h"
#include "app/4_infrastructure/backend/account_tables.h"
#include "app/core/app_preferences.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::runtime_error partialUpdateError(const std::string& cause) {
  return std::runtime_error("Fehler beim partiellen Update: " + cause);
}

}  // namespace

const std::string& publicProfileColumns() {
  static const std::string columns = [] {
    std::string out;
    for (const char* column : kPublicUserColumns) {
      if (!out.empty()) out += ',';
      out += column;
    }
    return out;
  }();
  return columns;
}

const std::vector<std::string>& serverManagedUserColumns() {
  static const std::vector<std::string> columns = {"quibets",       "usage_time",         "rank_index",
                                                   "legacy_rank_index", "profile_banner", "profile_banner_url",
                                                   "profile_title", "ring_rank_index",    "olvo_recommended"};
  return columns;
}

CustomUser userFromRow(const Json& row) {
  auto parsed = CustomUser::fromMap(row);
  if (!parsed) throw std::runtime_error("users row cannot be read: " + parsed.error().message());
  CustomUser user = std::move(*parsed);
  if (row.is_object() && row.contains("interests") && row["interests"].is_string() && user.interests) {
    for (auto& interest : *user.interests) interest = text::trim(interest);
  }
  user.canEditPlants = false;
  return user;
}

UserRepositorySupabaseImpl::UserRepositorySupabaseImpl(std::shared_ptr<BackendClient> client,
                                                       std::shared_ptr<Preferences> preferences)
    : client_(std::move(client)), preferences_(preferences ? std::move(preferences) : appPreferences()) {}

std::optional<std::string> UserRepositorySupabaseImpl::signedInUserId() const {
  const auto user = client_->auth().currentUser();
  if (!user || user->id.empty()) return std::nullopt;
  return user->id;
}

Json UserRepositorySupabaseImpl::withOwnEmail(Json row) const {
  const auto user = client_->auth().currentUser();
  if (!user || !row.is_object() || !row.contains("id") || row["id"] != Json(user->id)) return row;
  row["email"] = user->email ? Json(*user->email) : Json(nullptr);
  return row;
}

std::optional<CustomUser> UserRepositorySupabaseImpl::cachedOwnProfile(const std::string& userId) const {
  if (signedInUserId() != userId) return std::nullopt;
  try {
    const auto text = preferences_->getString(ownProfileKey(userId));
    if (!text) return std::nullopt;
    auto row = parseJson(*text);
    if (!row) return std::nullopt;
    return userFromRow(withOwnEmail(std::move(*row)));
  } catch (...) {
    return std::nullopt;
  }
}

void UserRepositorySupabaseImpl::cacheOwnProfile(const std::string& userId, const Json& row) const {
  if (signedInUserId() != userId) return;
  if (auto stored = preferences_->setString(ownProfileKey(userId), toJsonText(row)); !stored)
    logger().error("The own profile could not be cached", stored.error().message);
}

void UserRepositorySupabaseImpl::getUserInformation(std::string userId, Completion<std::optional<CustomUser>> done) {
  spawnFn([self = shared_from_this(), userId = std::move(userId), done = std::move(done)]() -> Task<void> {
    done(co_await self->doGetUserInformation(userId));
  });
}

Task<std::optional<CustomUser>> UserRepositorySupabaseImpl::doGetUserInformation(std::string userId) {
  try {
    const Json row = co_await client_->from("users").select("*").eq("id", userId).maybeSingle();
    logger().debug("getUserInformation result for " + userId + ": " + (row.is_null() ? "none" : "one row"));
    if (row.is_null()) co_return std::nullopt;
    cacheOwnProfile(userId, row);
    co_return userFromRow(withOwnEmail(row));
  } catch (const BackendException& e) {
    if (e.kind() == BackendException::Kind::network || e.kind() == BackendException::Kind::timeout) {
      logger().debug("getUserInformation offline: " + e.message());
    } else {
      logger().error("❌ Unexpected error in getUserInformation: " + e.toString());
    }
  } catch (...) {
    logger().error("❌ Unexpected error in getUserInformation: " + describeException(std::current_exception()));
  }
  co_return cachedOwnProfile(userId);
}

void UserRepositorySupabaseImpl::updateUserPartial(std::string userId, Json values, Completion<std::exception_ptr> done) {
  spawnFn([client = client_, userId = std::move(userId), values = std::move(values), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      Json fields = Json::object();
      if (values.is_object()) {
        for (const auto& [key, value] : values.items()) {
          const auto& managed = serverManagedUserColumns();
          if (value.is_null() || std::find(managed.begin(), managed.end(), key) != managed.end()) continue;
          fields[key] = value;
        }
      }
      const Json row = co_await client->from("users").update(std::move(fields)).eq("id", userId).select().maybeSingle();
      if (row.is_null()) throw std::runtime_error("Update failed: no matching row or access denied");
      logger().debug("[DEBUG] Update response: updated " + userId);
    } catch (...) {
      const std::string cause = errorText(std::current_exception());
      logger().error("Partial update of the user failed", cause);
      error = std::make_exception_ptr(partialUpdateError(cause));
    }
    done(error);
  });
}

void UserRepositorySupabaseImpl::getCustomUserById(std::string userId, Completion<UserResult<CustomUser>> done) {
  spawnFn([self = shared_from_this(), userId = std::move(userId), done = std::move(done)]() -> Task<void> {
    UserResult<CustomUser> result = fail(std::exception_ptr());
    try {
      const Json row = co_await self->client_->from("users").select("*").eq("id", userId).maybeSingle();
      if (row.is_null()) throw std::runtime_error("User not found");
      auto parsed = CustomUser::fromMap(self->withOwnEmail(row));
      if (!parsed) throw std::runtime_error("users row cannot be read: " + parsed.error().message());
      result = std::move(*parsed);
    } catch (...) {
      result = fail(std::current_exception());
    }
    done(std::move(result));
  });
}

void UserRepositorySupabaseImpl::updateUserInformation(CustomUser user, Completion<UserResult<CustomUser>> done) {
  Json row = user.toMap();
  Json values = Json::object();
  const auto& managed = serverManagedUserColumns();
  for (const auto& [key, value] : row.items()) {
    if (value.is_string() && value.get_ref<const std::string&>().empty()) continue;
    if (std::find(managed.begin(), managed.end(), key) != managed.end()) continue;
    values[key] = value;
  }
  updateSupabaseUserInformation(std::move(values), user.id, std::move(done));
}

void UserRepositorySupabaseImpl::updateSupabaseUserInformation(Json values, std::string userId,
                                                               Completion<UserResult<CustomUser>> done) {
  spawnFn([self = shared_from_this(), values = std::move(values), userId = std::move(userId),
           done = std::move(done)]() -> Task<void> {
    UserResult<CustomUser> result = fail(std::exception_ptr());
    try {
      result = co_await self->doUpdateRow(values, userId);
    } catch (...) {
      result = fail(std::current_exception());
    }
    done(std::move(result));
  });
}

Task<CustomUser> UserRepositorySupabaseImpl::doUpdateRow(Json values, std::string userId) {
  if (userId.empty()) throw std::invalid_argument("updateSupabaseUserInformation called with empty userId");
  const Json row = co_await client_->from("users").update(std::move(values)).eq("id", userId).select().single();
  logger().debug("updateSupabaseUserInformation response: updated " + userId);
  co_return userFromRow(withOwnEmail(row));
}

void UserRepositorySupabaseImpl::getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) {
  spawnFn([client = client_, done = std::move(done)]() -> Task<void> {
    UserResult<std::vector<CustomUser>> result = fail(std::exception_ptr());
    try {
      const Json rows = co_await client->from("users").select(publicProfileColumns()).execute();
      std::vector<CustomUser> players;
      for (const Json& row : rows) players.push_back(userFromRow(row));
      result = std::move(players);
    } catch (...) {
      result = fail(std::current_exception());
    }
    done(std::move(result));
  });
}

void UserRepositorySupabaseImpl::getUserIdByGardenId(std::int64_t gardenId, Completion<UserResult<std::string>> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    UserResult<std::string> result = fail(std::exception_ptr());
    try {
      const Json row = co_await client->from("gardens").select("user_id").eq("id", gardenId).maybeSingle();
      logger().debug("getUserIdByGardenId response for garden " + std::to_string(gardenId) + ": " +
                     (row.is_null() ? "none" : toJsonText(row)));
      if (row.is_null() || !row.contains("user_id") || !row["user_id"].is_string())
        throw std::runtime_error("User not found for garden " + std::to_string(gardenId));
      result = row["user_id"].get<std::string>();
    } catch (...) {
      logger().error("Failed to get userId by gardenId " + std::to_string(gardenId),
                     describeException(std::current_exception()), currentStackTrace());
      result = fail(std::current_exception());
    }
    done(std::move(result));
  });
}

void UserRepositorySupabaseImpl::canEditPlants(Completion<UserResult<bool>> done) {
  spawnFn([client = client_, done = std::move(done)]() -> Task<void> {
    UserResult<bool> result = false;
    try {
      const Json reply = co_await client->rpc("can_edit_plants");
      result = reply.is_boolean() && reply.get<bool>();
    } catch (...) {
      result = fail(std::current_exception());
    }
    done(std::move(result));
  });
}

}  // namespace grv

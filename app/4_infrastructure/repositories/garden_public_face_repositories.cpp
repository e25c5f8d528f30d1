#include "app/4_infrastructure/repositories/garden_public_face_repositories.h"

#include "app/3_domain/core/text_util.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

std::optional<std::string> publicFaceUserId(BackendClient& client) {
  const auto user = client.auth().currentUser();
  if (!user) return std::nullopt;
  return user->id;
}

// The service's code of a backend failure, when the failure is one.
std::optional<std::string> publicFaceCode(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.kind() == BackendException::Kind::service) return e.code().value_or("");
  } catch (...) {
  }
  return std::nullopt;
}

std::string publicFaceMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.message();
  } catch (...) {
  }
  return describeException(error);
}

// A procedure's object answer: an object, or JSON text of one; blank text and "null" are none.
std::optional<Json> shareMap(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) {
    const std::string text = text::trim(value.get<std::string>());
    if (text.empty() || text == "null") return std::nullopt;
    const auto decoded = parseJson(text);
    if (!decoded) throw std::invalid_argument("the answer is not JSON");
    return shareMap(*decoded);
  }
  if (value.is_object()) return value;
  return std::nullopt;
}

std::int64_t shareCount(const Json& map, const char* key) {
  const Json* v = field(map, key);
  if (!v || v->is_null()) return 0;
  if (!v->is_number()) throw std::invalid_argument(std::string(key) + " is " + kindName(*v));
  return v->is_number_integer() ? v->get<std::int64_t>() : truncateToInt64(v->get<double>()).value_or(0);
}

std::string shareName(const Json& map) {
  const Json* v = field(map, "name");
  if (!v || v->is_null()) return "";
  return text::trim(v->is_string() ? v->get<std::string>() : v->dump());
}

void dropNulls(Json& row) {
  for (auto it = row.begin(); it != row.end();) {
    if (it->is_null())
      it = row.erase(it);
    else
      ++it;
  }
}

// What the backend assigns and the claimer owns never comes from the share.
void dropSharedIdentity(Json& row) {
  row.erase("id");
  row.erase("user_id");
}

}  // namespace

// ---- statistics ----

Task<Result<void, content::Failure>> PublicGardenStatsRepositoryImpl::upsert(std::optional<std::string> appVersion,
                                                                             std::int64_t gardenId, Json stats) {
  std::exception_ptr failure;
  try {
    Json row = {{"garden_id", gardenId}, {"stats", std::move(stats)}};
    if (appVersion) row["app_version"] = *appVersion;
    (void)co_await client_->from("garden_public_stats").upsert(std::move(row), "garden_id").execute();
    logger().debug("Public garden stats published for garden " + std::to_string(gardenId));
    co_return Result<void, content::Failure>();
  } catch (...) {
    failure = std::current_exception();
  }
  const auto code = publicFaceCode(failure);
  if (code == "42501") {
    logger().debug("Public garden stats for " + std::to_string(gardenId) + " not written: not owner");
    co_return std::unexpected(content::Failure::permission(publicFaceMessage(failure)));
  }
  const std::string message = code ? publicFaceMessage(failure) : "Unexpected error: " + describeException(failure);
  logger().debug("Public garden stats for " + std::to_string(gardenId) + " not written: " + message);
  co_return std::unexpected(content::Failure::server(message));
}

Task<Result<void, content::Failure>> PublicGardenStatsRepositoryImpl::remove(std::int64_t gardenId) {
  std::exception_ptr failure;
  try {
    (void)co_await client_->from("garden_public_stats").remove().eq("garden_id", gardenId).execute();
    logger().debug("Public garden stats removed for garden " + std::to_string(gardenId));
    co_return Result<void, content::Failure>();
  } catch (...) {
    failure = std::current_exception();
  }
  const std::string message =
      publicFaceCode(failure) ? publicFaceMessage(failure) : "Unexpected error: " + describeException(failure);
  co_return std::unexpected(content::Failure::server(message));
}

void PublicGardenStatsRepositoryImpl::upsertStats(std::optional<std::string> appVersion, std::int64_t gardenId, Json stats,
                                                  Completion<Result<void, content::Failure>> done) {
  spawnFn([client = client_, appVersion, gardenId, stats = std::move(stats), done = std::move(done)]() -> Task<void> {
    PublicGardenStatsRepositoryImpl repo(client);
    done(co_await repo.upsert(appVersion, gardenId, stats));
  });
}

void PublicGardenStatsRepositoryImpl::deleteStats(std::int64_t gardenId, Completion<Result<void, content::Failure>> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    PublicGardenStatsRepositoryImpl repo(client);
    done(co_await repo.remove(gardenId));
  });
}

// ---- likes ----

Task<GardenLikeLoad> GardenLikeRepositorySupabaseImpl::load(std::vector<std::int64_t> ids) {
  GardenLikeLoad out;
  const auto user = publicFaceUserId(*client_);
  if (ids.empty() || !user) co_return out;
  Json idList = Json::array();
  for (auto id : ids) idList.push_back(id);
  const Json liked =
      co_await client_->from("garden_likes").select("garden_id").eq("user_id", *user).in("garden_id", idList).execute();
  for (const auto& row : liked)
    if (const Json* id = field(row, "garden_id"); id && id->is_number_integer()) out.likedGardenIds.insert(id->get<std::int64_t>());
  const Json own = co_await client_->from("gardens").select("id").eq("user_id", *user).in("id", idList).execute();
  for (const auto& row : own)
    if (const Json* id = field(row, "id"); id && id->is_number_integer()) out.ownGardenIds.insert(id->get<std::int64_t>());
  co_return out;
}

Task<void> GardenLikeRepositorySupabaseImpl::addLike(std::int64_t gardenId) {
  const auto user = publicFaceUserId(*client_);
  if (!user) throw std::logic_error("like() called without authenticated user");
  std::exception_ptr failure;
  try {
    Json row = {{"user_id", *user}, {"garden_id", gardenId}};
    (void)co_await client_->from("garden_likes").insert(std::move(row)).execute();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  if (publicFaceCode(failure) == "23505") {
    logger().debug("Duplicate garden like ignored for garden=" + std::to_string(gardenId));
    co_return;
  }
  std::rethrow_exception(failure);
}

Task<void> GardenLikeRepositorySupabaseImpl::removeLike(std::int64_t gardenId) {
  const auto user = publicFaceUserId(*client_);
  if (!user) throw std::logic_error("unlike() called without authenticated user");
  (void)co_await client_->from("garden_likes").remove().eq("user_id", *user).eq("garden_id", gardenId).execute();
}

void GardenLikeRepositorySupabaseImpl::loadFor(std::vector<std::int64_t> ids,
                                               Completion<Result<GardenLikeLoad, std::exception_ptr>> done) {
  spawnFn([client = client_, ids = std::move(ids), done = std::move(done)]() -> Task<void> {
    GardenLikeRepositorySupabaseImpl repo(client);
    Result<GardenLikeLoad, std::exception_ptr> result = GardenLikeLoad{};
    try {
      result = co_await repo.load(ids);
    } catch (...) {
      result = std::unexpected(std::current_exception());
    }
    done(std::move(result));
  });
}

void GardenLikeRepositorySupabaseImpl::like(std::int64_t gardenId, Completion<std::exception_ptr> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    GardenLikeRepositorySupabaseImpl repo(client);
    std::exception_ptr error;
    try {
      co_await repo.addLike(gardenId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

void GardenLikeRepositorySupabaseImpl::unlike(std::int64_t gardenId, Completion<std::exception_ptr> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    GardenLikeRepositorySupabaseImpl repo(client);
    std::exception_ptr error;
    try {
      co_await repo.removeLike(gardenId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

// ---- shares ----

Task<Result<std::string, DBFailure>> GardenShareRepositorySupabaseImpl::createShare(std::int64_t gardenId) {
  try {
    Json params = {{"p_garden_id", gardenId}};
    const Json answer = co_await client_->rpc("create_garden_share", std::move(params));
    const std::string token = text::trim(answer.is_string() ? answer.get<std::string>() : answer.dump());
    if (token.size() < kMinTokenLength) co_return std::unexpected(DBFailure::unexpected());
    logger().debug("garden " + std::to_string(gardenId) + " shared as " + token);
    co_return token;
  } catch (...) {
    logger().error("create_garden_share failed for garden " + std::to_string(gardenId),
                   describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::unexpected(DBFailure::unexpected());
}

Task<Result<std::optional<GardenSharePreview>, DBFailure>> GardenShareRepositorySupabaseImpl::loadPreview(std::string token) {
  try {
    Json params = {{"p_id", token}};
    const auto map = shareMap(co_await client_->rpc("get_garden_share", std::move(params)));
    if (!map) co_return std::optional<GardenSharePreview>();
    GardenSharePreview preview;
    preview.name = shareName(*map);
    preview.plants = shareCount(*map, "plants");
    preview.layers = shareCount(*map, "layers");
    if (const Json* size = field(*map, "size"); size && !size->is_null() && !size->is_number())
      throw std::invalid_argument("size is " + kindName(*size));
    if (const Json* country = field(*map, "country"); country && !country->is_null() && !country->is_string())
      throw std::invalid_argument("country is " + kindName(*country));
    co_return std::optional<GardenSharePreview>(std::move(preview));
  } catch (...) {
    logger().debug("get_garden_share failed for " + token + ": " + describeException(std::current_exception()));
  }
  co_return std::unexpected(DBFailure::unexpected());
}

Task<Result<std::optional<GardenShare>, DBFailure>> GardenShareRepositorySupabaseImpl::claimShare(std::string token) {
  try {
    Json params = {{"p_id", token}};
    const auto map = shareMap(co_await client_->rpc("claim_garden_share", std::move(params)));
    if (!map) co_return std::optional<GardenShare>();
    GardenShare share = GardenShare::fromClaim(token, *map);
    share.name = shareName(*map);  // also the text form of a name that is not text
    if (const Json* garden = field(*map, "garden"); garden && garden->is_string())
      share.garden = shareMap(*garden).value_or(Json::object());
    co_return std::optional<GardenShare>(std::move(share));
  } catch (...) {
    logger().error("claim_garden_share failed for " + token, describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::unexpected(DBFailure::unexpected());
}

Task<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> GardenShareRepositorySupabaseImpl::copy(GardenShare share,
                                                                                                       std::int64_t gardenId) {
  try {
    std::int64_t layerCount = 0;
    std::int64_t plantCount = 0;
    if (!share.layers.empty()) {
      Json rows = Json::array();
      for (Json row : share.layers) {
        dropSharedIdentity(row);
        row["garden_id"] = gardenId;
        if (auto it = row.find("geodata"); it != row.end() && !it->is_null() && !it->is_string()) *it = toJsonText(*it);
        dropNulls(row);
        rows.push_back(std::move(row));
      }
      layerCount = static_cast<std::int64_t>(rows.size());
      (void)co_await client_->from("garden_layers").insert(std::move(rows)).execute();
    }
    if (!share.plants.empty()) {
      const std::int64_t year = DateTime::now().toLocal().year();
      Json rows = Json::array();
      for (Json row : share.plants) {
        dropSharedIdentity(row);
        row["garden_id"] = gardenId;
        const Json* germ = field(row, "germyear");
        if (germ && !germ->is_null() && !germ->is_number()) throw std::invalid_argument("germyear is " + kindName(*germ));
        const bool keep = germ && germ->is_number() && germ->get<double>() < static_cast<double>(year);
        if (!keep) row["germyear"] = year - 1;
        dropNulls(row);
        rows.push_back(std::move(row));
      }
      plantCount = static_cast<std::int64_t>(rows.size());
      (void)co_await client_->from("gardenPlants").insert(std::move(rows)).execute();
    }
    logger().debug("garden share " + share.id + ": " + std::to_string(layerCount) + " layers, " + std::to_string(plantCount) +
                   " plants → garden " + std::to_string(gardenId));
    co_return std::pair<std::int64_t, std::int64_t>(layerCount, plantCount);
  } catch (...) {
    logger().error("garden share copy failed (garden " + std::to_string(gardenId) + ")",
                   describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::unexpected(DBFailure::unexpected());
}

void GardenShareRepositorySupabaseImpl::create(std::int64_t gardenId, Completion<Result<std::string, DBFailure>> done) {
  spawnFn([client = client_, gardenId, done = std::move(done)]() -> Task<void> {
    GardenShareRepositorySupabaseImpl repo(client);
    done(co_await repo.createShare(gardenId));
  });
}

void GardenShareRepositorySupabaseImpl::preview(std::string token,
                                                Completion<Result<std::optional<GardenSharePreview>, DBFailure>> done) {
  spawnFn([client = client_, token = std::move(token), done = std::move(done)]() -> Task<void> {
    GardenShareRepositorySupabaseImpl repo(client);
    done(co_await repo.loadPreview(token));
  });
}

void GardenShareRepositorySupabaseImpl::claim(std::string token, Completion<Result<std::optional<GardenShare>, DBFailure>> done) {
  spawnFn([client = client_, token = std::move(token), done = std::move(done)]() -> Task<void> {
    GardenShareRepositorySupabaseImpl repo(client);
    done(co_await repo.claimShare(token));
  });
}

void GardenShareRepositorySupabaseImpl::copyInto(GardenShare share, std::int64_t gardenId,
                                                 Completion<Result<std::pair<std::int64_t, std::int64_t>, DBFailure>> done) {
  spawnFn([client = client_, share = std::move(share), gardenId, done = std::move(done)]() -> Task<void> {
    GardenShareRepositorySupabaseImpl repo(client);
    done(co_await repo.copy(share, gardenId));
  });
}

// ---- invitations ----

Task<std::optional<Json>> GardenInviteRepo::createInvite(std::shared_ptr<BackendClient> client, std::int64_t gardenId,
                                                         std::string role) {
  const auto user = publicFaceUserId(*client);
  if (!user) co_return std::nullopt;
  try {
    const std::string expires =
        DateTime::now().toUtc().add(std::chrono::seconds(kValiditySeconds)).toIso8601String();
    Json row = {{"garden_id", gardenId}, {"invited_by", *user}, {"role", role}, {"expires_at", expires}};
    Json stored = co_await client->from("garden_invites").insert(std::move(row)).select().single();
    co_return std::optional<Json>(std::move(stored));
  } catch (...) {
    logger().error("createInvite failed", describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::nullopt;
}

Task<std::optional<Json>> GardenInviteRepo::findByCode(std::shared_ptr<BackendClient> client, std::string code) {
  try {
    Json params = {{"p_code", text::trim(code)}};
    const Json answer = co_await client->rpc("find_invite_by_code", std::move(params));
    if (!answer.is_array()) throw std::invalid_argument("find_invite_by_code gave " + kindName(answer));
    if (answer.empty()) co_return std::nullopt;
    if (!answer[0].is_object()) throw std::invalid_argument("an invitation row is " + kindName(answer[0]));
    co_return std::optional<Json>(answer[0]);
  } catch (...) {
    logger().error("findByCode failed", describeException(std::current_exception()), currentStackTrace());
  }
  co_return std::nullopt;
}

Task<std::pair<std::int64_t, std::string>> GardenInviteRepo::accept(std::shared_ptr<BackendClient> client, std::string code) {
  Json params = {{"p_code", text::trim(code)}};
  const Json answer = co_await client->rpc("accept_garden_invite", std::move(params));
  if (!answer.is_array()) throw std::invalid_argument("accept_garden_invite gave " + kindName(answer));
  if (answer.empty()) throw std::runtime_error("accept_garden_invite returned empty");
  const Json& first = answer[0];
  const Json* gardenId = first.is_object() ? field(first, "garden_id") : nullptr;
  const Json* role = first.is_object() ? field(first, "role") : nullptr;
  if (!gardenId || !gardenId->is_number() || !role || !role->is_string())
    throw std::invalid_argument("accept_garden_invite gave no garden and role");
  const std::int64_t id =
      gardenId->is_number_integer() ? gardenId->get<std::int64_t>() : truncateToInt64(gardenId->get<double>()).value_or(0);
  co_return std::pair<std::int64_t, std::string>(id, role->get<std::string>());
}

}  // namespace grv

#include "app/4_infrastructure/repositories/favorite_plants_repository_impl.h"

#include <cstdio>

#include "app/3_domain/core/date_time_rounding.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/datasources/row_watch.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

DateTime favoritesEpoch() { return DateTime::fromMicrosecondsSinceEpoch(0, true); }

std::vector<std::int64_t> favoriteIdsOf(const Json* value) {
  std::vector<std::int64_t> ids;
  if (!value) return ids;
  Json list = *value;
  if (list.is_string()) list = parseJson(list.get<std::string>()).value_or(Json());
  if (!list.is_array()) return ids;
  for (const auto& v : list) {
    if (v.is_number()) ids.push_back(v.get<std::int64_t>());
    else if (v.is_string())
      try {
        ids.push_back(std::stoll(v.get<std::string>()));
      } catch (...) {
      }
  }
  return ids;
}

std::string favoriteFailureLabel(const DBFailure& f) {
  const std::string label = f.debugLabel();
  return label.empty() ? std::string("unknown") : label;
}

}  // namespace

std::string favoritesTimestampText(const DateTime& time) {
  const DateTime t = time.toUtc();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year(), t.month(), t.day(), t.hour(),
                t.minute(), t.second(), t.millisecond());
  std::string out = buf;
  if (t.microsecond() != 0) {
    std::snprintf(buf, sizeof buf, "%03d", t.microsecond());
    out += buf;
  }
  return out + "Z";
}

// ---- local copy ----

FavoritePlantsRepositoryLocalImpl::FavoritePlantsRepositoryLocalImpl(std::shared_ptr<db::LocalDriftDatabase> database,
                                                                     std::shared_ptr<CurrentUserId> user)
    : database_(std::move(database)), user_(std::move(user)) {}

Task<FavoriteList> FavoritePlantsRepositoryLocalImpl::getFavoritePlants() {
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  auto read = [this, userId](sqlite::Connection& c) {
    return db::selectRows(c, database_->favorites(), "\"user_id\" = ?", {userId});
  };
  auto rows = co_await database_->connection().read(shared_from_this(), std::move(read));
  if (!rows) {
    logger().error("Reading the local favourites failed", rows.error().toString());
    co_return fail(DBFailure::unexpected());
  }
  if (rows->empty()) co_return std::vector<std::int64_t>();
  co_return std::move(rows->front().favorite_plants);
}

Task<Result<DateTime, DBFailure>> FavoritePlantsRepositoryLocalImpl::getLastModifiedTimestamp() {
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  auto read = [this, userId](sqlite::Connection& c) {
    return db::selectRows(c, database_->favorites(), "\"user_id\" = ?", {userId});
  };
  auto rows = co_await database_->connection().read(shared_from_this(), std::move(read));
  if (!rows) {
    logger().error("Reading the local favourites failed", rows.error().toString());
    co_return fail(DBFailure::unexpected());
  }
  if (rows->empty()) co_return favoritesEpoch();
  co_return rows->front().timestamp.toUtc();
}

Task<Result<void, DBFailure>> FavoritePlantsRepositoryLocalImpl::updateFavoritePlants(std::vector<std::int64_t> ids,
                                                                                     DateTime time) {
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  db::FavoritesCompanion row;
  row.user_id = userId;
  row.timestamp = time.toUtc();
  row.favorite_plants = std::move(ids);
  auto write = [this, row = std::move(row)](sqlite::Connection& c) -> db::DbResult<void> {
    auto r = db::upsert(c, database_->favorites(), row);
    if (!r) return fail(r.error());
    return {};
  };
  auto r = co_await database_->connection().write(shared_from_this(), std::move(write));
  if (!r) {
    logger().error("Writing the local favourites failed", r.error().toString());
    co_return fail(DBFailure::insert());
  }
  co_return Result<void, DBFailure>();
}

NoticeSubscription FavoritePlantsRepositoryLocalImpl::watchFavoritePlants(
    std::function<void(const std::vector<std::int64_t>&)> onList) {
  const std::string userId = user_->currentUserId();
  if (userId.empty()) return nullptr;
  auto database = database_;
  std::function<db::DbResult<std::vector<std::int64_t>>(sqlite::Connection&)> query =
      [database, userId](sqlite::Connection& c) -> db::DbResult<std::vector<std::int64_t>> {
    auto rows = db::selectRows(c, database->favorites(), "\"user_id\" = ?", {userId});
    if (!rows) return fail(rows.error());
    if (rows->empty()) return std::vector<std::int64_t>();
    return rows->front().favorite_plants;
  };
  auto sub = std::make_shared<Subscription>(database_->connection().watch<std::vector<std::int64_t>>(
      {"favorites"}, std::move(query)).listen(std::move(onList), [](std::exception_ptr) {}));
  return sub;
}

// ---- backend copy ----

FavoritePlantsRepositorySupabaseImpl::FavoritePlantsRepositorySupabaseImpl(std::shared_ptr<BackendClient> client,
                                                                           std::shared_ptr<CurrentUserId> user)
    : client_(std::move(client)), user_(std::move(user)) {}

Task<FavoriteList> FavoritePlantsRepositorySupabaseImpl::getFavoritePlants() {
  auto self = shared_from_this();
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  try {
    TableQuery q = client_->from("favorites");
    q.select("favorite_plants").eq("user_id", userId);
    Json row = co_await q.maybeSingle();
    const Json* value = field(row, "favorite_plants");
    if (!value || value->is_null()) co_return fail(DBFailure::emptyData());
    co_return favoriteIdsOf(value);
  } catch (...) {
    logger().debug("getFavoritePlants failed → " + errorText(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<DateTime, DBFailure>> FavoritePlantsRepositorySupabaseImpl::getLastModifiedTimestamp() {
  auto self = shared_from_this();
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  try {
    TableQuery q = client_->from("favorites");
    q.select("timestamp").eq("user_id", userId);
    Json rows = co_await q.execute();
    const Json* value = rows.is_array() && !rows.empty() ? field(rows.front(), "timestamp") : nullptr;
    if (!value || !value->is_string()) co_return fail(DBFailure::emptyData());
    auto parsed = DateTime::parse(value->get<std::string>());
    if (!parsed) co_return fail(DBFailure::emptyData());
    co_return parsed->toUtc();
  } catch (const BackendException& e) {
    if (e.code() == "PGRST116" && e.details().value_or("").find("0 rows") != std::string::npos)
      co_return fail(DBFailure::emptyData());
    logger().debug("favorites getLastModifiedTimestamp failed → " + e.toString());
  } catch (...) {
    logger().debug("favorites getLastModifiedTimestamp failed → " + errorText(std::current_exception()));
  }
  co_return fail(DBFailure::unexpected());
}

Task<Result<void, DBFailure>> FavoritePlantsRepositorySupabaseImpl::updateFavoritePlants(std::vector<std::int64_t> ids,
                                                                                        DateTime time) {
  auto self = shared_from_this();
  const std::string userId = user_->currentUserId();
  if (userId.empty()) co_return fail(DBFailure::noUser());
  try {
    Json row = Json::object();
    row["user_id"] = userId;
    row["timestamp"] = favoritesTimestampText(time);
    row["favorite_plants"] = ids;
    TableQuery q = client_->from("favorites");
    q.upsert(std::move(row), "user_id");
    (void)co_await q.execute();
    co_return Result<void, DBFailure>();
  } catch (...) {
    // Every error is a failure here, the backend's and any other.
    logger().debug("favorites update failed → " + errorText(std::current_exception()));
  }
  co_return fail(DBFailure::insert());
}

NoticeSubscription FavoritePlantsRepositorySupabaseImpl::watchFavoritePlants(
    std::function<void(const std::vector<std::int64_t>&)> onList) {
  const std::string userId = user_->currentUserId();
  if (userId.empty()) return nullptr;
  auto deliver = [onList = std::move(onList)](const Json& rows) {
    const Json* value = rows.is_array() && !rows.empty() ? field(rows.front(), "favorite_plants") : nullptr;
    onList(favoriteIdsOf(value));
  };
  return watchRows(client_, "favorites", "user_id", userId, std::move(deliver), [](std::exception_ptr) {});
}

// ---- the combined repository ----

FavoritePlantsMultisourceRepositoryImpl::FavoritePlantsMultisourceRepositoryImpl(Sources sources)
    : sources_(std::move(sources)) {}

std::shared_ptr<FavoritePlantsMultisourceRepositoryImpl> FavoritePlantsMultisourceRepositoryImpl::create(Sources sources) {
  auto repo = std::make_shared<FavoritePlantsMultisourceRepositoryImpl>(std::move(sources));
  std::weak_ptr<FavoritePlantsMultisourceRepositoryImpl> weak = repo;
  repo->userSub_ = repo->sources_.userChanges.listen([weak](const std::string& id) {
    if (auto self = weak.lock()) self->bindToUser(id);
  });
  repo->onlineSub_ = repo->sources_.internetAccessChanges.listen([weak](const bool& online) {
    auto self = weak.lock();
    if (self && online && !self->sources_.user->currentUserId().empty()) self->startSync();
  });
  repo->bindToUser(repo->sources_.user->currentUserId());
  return repo;
}

void FavoritePlantsMultisourceRepositoryImpl::bindToUser(const std::string& id) {
  if (boundUser_ == id) return;
  boundUser_ = id;
  localWatch_.reset();
  remoteWatch_.reset();
  if (id.empty()) {
    emitList(std::vector<std::int64_t>());
    return;
  }
  logger().debug("favorite plants: binding watches to user " + id);
  std::weak_ptr<FavoritePlantsMultisourceRepositoryImpl> weak = weak_from_this();
  localWatch_ = sources_.local->watchFavoritePlants([weak](const std::vector<std::int64_t>& ids) {
    auto self = weak.lock();
    if (!self) return;
    self->emitList(ids);
    self->startSync();
  });
  remoteWatch_ = sources_.remote->watchFavoritePlants([weak](const std::vector<std::int64_t>&) {
    if (auto self = weak.lock()) self->startSync();
  });
  startSync();
}

void FavoritePlantsMultisourceRepositoryImpl::emitList(FavoriteList value) {
  last_ = value;
  lists_.add(value);
}

NoticeSubscription FavoritePlantsMultisourceRepositoryImpl::watchFavoritePlants(
    std::function<void(const FavoriteList&)> onList) {
  if (last_) onList(*last_);
  return std::make_shared<Subscription>(lists_.stream().listen(std::move(onList)));
}

void FavoritePlantsMultisourceRepositoryImpl::updateFavoritePlants(std::vector<std::int64_t> ids, DateTime time,
                                                                   Completion<Result<void, DBFailure>> done) {
  if (sources_.user->currentUserId().empty()) return done(fail(DBFailure::noUser()));
  spawnFn([local = sources_.local, ids = std::move(ids), time, done = std::move(done)]() -> Task<void> {
    done(co_await local->updateFavoritePlants(ids, time));
  });
}

void FavoritePlantsMultisourceRepositoryImpl::startSync() {
  spawnFn([self = shared_from_this()]() -> Task<void> { (void)co_await self->syncLocalAndRemoteDB(); });
}

Task<FavoriteList> FavoritePlantsMultisourceRepositoryImpl::syncLocalAndRemoteDB() {
  auto self = shared_from_this();
  std::shared_ptr<Completer<FavoriteList>> running = running_;
  if (!running) {
    running = running_ = std::make_shared<Completer<FavoriteList>>();
    spawnFn([self, running]() -> Task<void> {
      FavoriteList result = fail(DBFailure::unexpected());
      try {
        result = co_await self->syncOnce();
      } catch (...) {
        logger().error("favorite plants sync failed", errorText(std::current_exception()), currentStackTrace());
      }
      if (self->running_ == running) self->running_.reset();
      running->complete(std::move(result));
    });
  }
  auto result = co_await running->future();
  co_return result;
}

Task<FavoriteList> FavoritePlantsMultisourceRepositoryImpl::syncOnce() {
  if (sources_.user->currentUserId().empty()) co_return fail(DBFailure::noUser());
  if (!sources_.connectivity->hasInternetAccess()) co_return fail(DBFailure::noInternet());
  auto remoteTime = co_await sources_.remote->getLastModifiedTimestamp();
  if (!remoteTime && !remoteTime.error().is(DBFailure::Kind::EmptyDataFailure)) {
    logger().debug("⚠️ favorite plants sync skipped, no remote timestamp: " + favoriteFailureLabel(remoteTime.error()));
    co_return fail(remoteTime.error());
  }
  auto localTime = co_await sources_.local->getLastModifiedTimestamp();
  if (!localTime && !localTime.error().is(DBFailure::Kind::EmptyDataFailure)) {
    logger().debug("⚠️ favorite plants sync skipped, no local timestamp: " + favoriteFailureLabel(localTime.error()));
    co_return fail(localTime.error());
  }
  const DateTime remote = roundToMilliseconds((remoteTime ? *remoteTime : favoritesEpoch()).toUtc());
  const DateTime local = roundToMilliseconds((localTime ? *localTime : favoritesEpoch()).toUtc());
  if (local.isAfter(remote)) {
    auto copied = co_await copy("local → remote", sources_.local, local, sources_.remote);
    co_return copied;
  }
  if (remote.isAfter(local)) {
    auto copied = co_await copy("remote → local", sources_.remote, remote, sources_.local);
    co_return copied;
  }
  auto current = co_await sources_.local->getFavoritePlants();
  if (!current) co_return std::vector<std::int64_t>();
  co_return current;
}

Task<FavoriteList> FavoritePlantsMultisourceRepositoryImpl::copy(std::string direction,
                                                                std::shared_ptr<FavoritePlantsSource> source,
                                                                DateTime timestamp,
                                                                std::shared_ptr<FavoritePlantsSource> target) {
  auto list = co_await source->getFavoritePlants();
  if (!list) {
    logger().debug("⚠️ favorite plants sync (" + direction + ") read failed: " + favoriteFailureLabel(list.error()));
    co_return list;
  }
  auto written = co_await target->updateFavoritePlants(*list, timestamp);
  if (!written) {
    logger().debug("⚠️ favorite plants sync (" + direction + ") write failed: " + favoriteFailureLabel(written.error()));
    co_return fail(written.error());
  }
  logger().debug("favorite plants synced " + direction + " (" + std::to_string(list->size()) + " entries)");
  co_return list;
}

}  // namespace grv

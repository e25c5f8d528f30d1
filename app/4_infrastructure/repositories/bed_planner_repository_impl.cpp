#include "app/4_infrastructure/repositories/bed_planner_repository_impl.h"

#include <algorithm>

#include "app/4_infrastructure/daos/garden_layer_dao_local.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/readable_rows.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/mappers/garden_layer_mappers.h"
#include "app/4_infrastructure/models/plant_model.h"
#include "app/4_infrastructure/repositories/outbox_repository.h"
#include "app/4_infrastructure/repositories/pending_operations.h"
#include "app/utils/network_error_classifier.h"
#include "app/utils/timeout_guard.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"

namespace grv {

namespace {

constexpr const char* kBedConfigPendingKey = "bed_config_pending_v1";

std::string bedPlantingsKey(std::int64_t gardenId) { return "bed_plantings_v1_" + std::to_string(gardenId); }
std::string bedPendingKey(std::int64_t gardenId) { return "bed_plantings_pending_v1_" + std::to_string(gardenId); }
std::string bedTombKey(std::int64_t gardenId) { return "bed_plantings_tomb_v1_" + std::to_string(gardenId); }

void putPlanting(std::vector<BedPlanting>& list, BedPlanting planting) {
  auto at = std::find_if(list.begin(), list.end(), [&](const BedPlanting& p) { return p.id == planting.id; });
  if (at != list.end()) *at = std::move(planting);
  else list.push_back(std::move(planting));
}

void erasePlanting(std::vector<BedPlanting>& list, const std::string& id) {
  std::erase_if(list, [&](const BedPlanting& p) { return p.id == id; });
}

bool isBackendQueryError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.kind() == BackendException::Kind::service;
  } catch (...) {
    return false;
  }
}

std::string backendMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    return e.message();
  } catch (...) {
    return errorText(error);
  }
}

}  // namespace

BedPlannerRepositoryImpl::BedPlannerRepositoryImpl(std::shared_ptr<BackendClient> backend,
                                                   std::shared_ptr<db::LocalDriftDatabase> database,
                                                   std::shared_ptr<OutboxRepository> outbox,
                                                   std::shared_ptr<Preferences> preferences, Options options)
    : backend_(std::move(backend)),
      database_(std::move(database)),
      outbox_(std::move(outbox)),
      preferences_(std::move(preferences)),
      layers_(std::make_shared<GardenLayerDaoLocal>(database_)),
      options_(options),
      log_(options.log ? options.log : &logger()) {}

BedPlannerRepositoryImpl::BedPlannerRepositoryImpl(std::shared_ptr<BackendClient> backend,
                                                   std::shared_ptr<db::LocalDriftDatabase> database,
                                                   std::shared_ptr<OutboxRepository> outbox,
                                                   std::shared_ptr<Preferences> preferences)
    : BedPlannerRepositoryImpl(std::move(backend), std::move(database), std::move(outbox), std::move(preferences),
                               Options()) {}

bool BedPlannerRepositoryImpl::isPermanentError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendException& e) {
    if (e.kind() != BackendException::Kind::service) return false;
    const std::string code = e.code().value_or("");
    return code == "42501" || code == "23503" || code == "23514" || code == "22P02";
  } catch (...) {
    return false;
  }
}

AsyncMutex& BedPlannerRepositoryImpl::lockFor(const std::string& key) {
  auto& slot = locks_[key];
  if (!slot) slot = std::make_unique<AsyncMutex>();
  return *slot;
}

Task<Json> BedPlannerRepositoryImpl::guarded(Task<Json> operation, std::string label) {
  std::function<Task<Json>()> onTimeout;
  co_return co_await timeoutGuard<Json>(std::move(operation), options_.timeout, std::move(label), std::move(onTimeout),
                                        options_.scheduler);
}

// ---- the plantings cache ----

BedPlannerRepositoryImpl::Plantings& BedPlannerRepositoryImpl::load(std::int64_t gardenId) {
  if (auto at = plantings_.find(gardenId); at != plantings_.end()) return at->second;
  Plantings list;
  if (auto text = preferences_->getString(bedPlantingsKey(gardenId))) {
    const auto decoded = parseJson(*text);
    if (!decoded) {
      log_->warning("Bed plantings cache unreadable (garden " + std::to_string(gardenId) + ") — starting empty");
    } else if (decoded->is_array()) {
      for (const Json& element : *decoded)
        if (element.is_object())
          if (auto planting = BedPlanting::tryFromJson(element)) putPlanting(list, std::move(*planting));
    }
  }
  return plantings_[gardenId] = std::move(list);
}

void BedPlannerRepositoryImpl::persist(std::int64_t gardenId) {
  const auto at = plantings_.find(gardenId);
  if (at == plantings_.end()) return;
  Json list = Json::array();
  for (const BedPlanting& p : at->second) list.push_back(p.toJson());
  if (auto written = preferences_->setString(bedPlantingsKey(gardenId), toJsonText(list)); !written)
    log_->error("Persisting bed plantings failed (garden " + std::to_string(gardenId) + ")", written.error().message);
}

std::vector<std::string> BedPlannerRepositoryImpl::readSet(const std::string& key) const {
  return preferences_->getStringList(key).value_or(std::vector<std::string>());
}

Task<void> BedPlannerRepositoryImpl::changeSet(std::string key, std::string id, bool add) {
  auto self = shared_from_this();
  auto guard = co_await lockFor(key).lock();
  std::vector<std::string> ids = readSet(key);
  const bool present = std::find(ids.begin(), ids.end(), id) != ids.end();
  if (present == add) co_return;
  if (add) ids.push_back(id);
  else std::erase(ids, id);
  if (auto written = preferences_->setStringList(key, std::move(ids)); !written)
    log_->error("Writing " + key + " failed", written.error().message);
}

Task<std::vector<BedPlanting>> BedPlannerRepositoryImpl::cachedPlantings(std::int64_t gardenId) {
  co_return std::vector<BedPlanting>(load(gardenId));
}

Task<void> BedPlannerRepositoryImpl::upsertPlanting(BedPlanting planting) {
  auto self = shared_from_this();
  const std::int64_t gardenId = planting.gardenId;
  const std::string id = planting.id;
  putPlanting(load(gardenId), planting);
  persist(gardenId);
  Json row = planting.toJson();
  std::exception_ptr failure;
  try {
    co_await remoteUpsertPlanting(row);
    co_await changeSet(bedPendingKey(gardenId), id, false);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isPermanentError(failure)) {
    log_->error("Bed planting " + id + " rejected by server", errorText(failure));
    co_return;
  }
  log_->info("Bed planting " + id + " queued offline");
  co_await changeSet(bedPendingKey(gardenId), id, true);
  PendingOperationPtr operation = std::make_shared<PendingUpsertBedPlantingOperation>(std::move(row));
  if (auto queued = co_await outbox_->enqueue(std::move(operation)); !queued)
    log_->error("Queueing bed planting " + id + " failed", queued.error().toString());
}

Task<void> BedPlannerRepositoryImpl::deletePlanting(BedPlanting planting) {
  auto self = shared_from_this();
  const std::int64_t gardenId = planting.gardenId;
  const std::string id = planting.id;
  erasePlanting(load(gardenId), id);
  persist(gardenId);
  co_await changeSet(bedPendingKey(gardenId), id, false);
  std::exception_ptr failure;
  try {
    co_await remoteDeletePlanting(id, std::nullopt);
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (isPermanentError(failure)) {
    log_->error("Deleting bed planting " + id + " rejected", errorText(failure));
    co_return;
  }
  log_->info("Delete of bed planting " + id + " queued offline");
  co_await changeSet(bedTombKey(gardenId), id, true);
  PendingOperationPtr operation = std::make_shared<PendingDeleteBedPlantingOperation>(id, gardenId);
  if (auto queued = co_await outbox_->enqueue(std::move(operation)); !queued)
    log_->error("Queueing the delete of bed planting " + id + " failed", queued.error().toString());
}

Task<void> BedPlannerRepositoryImpl::remoteUpsertPlanting(Json planting) {
  auto self = shared_from_this();
  const std::string id = planting.value("id", std::string());
  const std::optional<std::int64_t> gardenId =
      planting.contains("garden_id") && planting["garden_id"].is_number_integer()
          ? std::optional<std::int64_t>(planting["garden_id"].get<std::int64_t>())
          : std::nullopt;
  Task<Json> write = backend_->from("bed_plantings").upsert(std::move(planting), "id").execute();
  (void)co_await guarded(std::move(write), "bed_plantings upsert");
  if (gardenId) co_await changeSet(bedPendingKey(*gardenId), id, false);
}

Task<void> BedPlannerRepositoryImpl::remoteDeletePlanting(std::string id, std::optional<std::int64_t> gardenId) {
  auto self = shared_from_this();
  Task<Json> write = backend_->from("bed_plantings").remove().eq("id", id).execute();
  (void)co_await guarded(std::move(write), "bed_plantings delete");
  if (gardenId) co_await changeSet(bedTombKey(*gardenId), id, false);
}

Task<Result<std::vector<BedPlanting>, content::Failure>> BedPlannerRepositoryImpl::refreshPlantings(std::int64_t gardenId) {
  auto self = shared_from_this();
  const std::string garden = std::to_string(gardenId);
  Json rows;
  std::exception_ptr failure;
  try {
    Task<Json> read = backend_->from("bed_plantings").select("*").eq("garden_id", gardenId).execute();
    rows = co_await guarded(std::move(read), "bed_plantings refresh");
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (isBackendQueryError(failure)) {
      log_->error("Loading bed plantings failed (garden " + garden + ")", errorText(failure));
      co_return std::unexpected(content::Failure::server(backendMessage(failure)));
    }
    log_->warning("Bed plantings refresh offline (garden " + garden + ")", errorText(failure));
    co_return std::unexpected(content::Failure::server("offline: " + errorText(failure)));
  }
  Plantings fresh;
  if (rows.is_array()) {
    for (const Json& row : rows) {
      if (auto planting = BedPlanting::tryFromJson(row)) {
        putPlanting(fresh, std::move(*planting));
        continue;
      }
      // Skipped; logged once, not at every refresh.
      const Json* id = row.is_object() ? field(row, "id") : nullptr;
      const std::string which = id ? "with id " + toJsonText(*id) : "without an id";
      if (reportedRows_.insert(garden + "/" + (id ? toJsonText(*id) : toJsonText(row))).second)
        log_->error("Bed planner: the bed planting row " + which + " (garden " + garden +
                    ") cannot be read and is skipped");
    }
  }
  const Plantings& cached = load(gardenId);
  for (const std::string& id : readSet(bedPendingKey(gardenId))) {
    auto local = std::find_if(cached.begin(), cached.end(), [&](const BedPlanting& p) { return p.id == id; });
    if (local != cached.end()) putPlanting(fresh, *local);
  }
  for (const std::string& id : readSet(bedTombKey(gardenId))) erasePlanting(fresh, id);
  plantings_[gardenId] = fresh;
  persist(gardenId);
  co_return fresh;
}

// ---- layers and bed configurations ----

Json BedPlannerRepositoryImpl::readOverrides() const {
  const auto text = preferences_->getString(kBedConfigPendingKey);
  if (!text) return Json::object();
  auto decoded = parseJson(*text);
  if (!decoded || !decoded->is_object()) return Json::object();
  return std::move(*decoded);
}

std::vector<GardenLayer> BedPlannerRepositoryImpl::applyConfigOverrides(std::vector<GardenLayer> layers) const {
  const Json overrides = readOverrides();
  if (overrides.empty()) return layers;
  std::vector<GardenLayer> out;
  out.reserve(layers.size());
  for (GardenLayer& layer : layers) {
    const Json* entry = layer->id ? field(overrides, std::to_string(*layer->id)) : nullptr;
    if (!entry || !entry->is_object()) {
      out.push_back(std::move(layer));
      continue;
    }
    GardenLayerPatch patch;
    const Json* config = field(*entry, "c");
    patch.bedConfig = config ? std::optional<std::string>(toJsonText(*config)) : std::optional<std::string>();
    out.push_back(layer.copyWith(patch));
  }
  return out;
}

Task<void> BedPlannerRepositoryImpl::setConfigOverride(std::int64_t layerId, Json config) {
  auto self = shared_from_this();
  auto guard = co_await lockFor(kBedConfigPendingKey).lock();
  Json overrides = readOverrides();
  Json entry = Json::object();
  entry["c"] = std::move(config);
  overrides[std::to_string(layerId)] = std::move(entry);
  if (auto written = preferences_->setString(kBedConfigPendingKey, toJsonText(overrides)); !written)
    log_->error("Writing the offline bed configurations failed", written.error().message);
}

Task<void> BedPlannerRepositoryImpl::removeConfigOverride(std::int64_t layerId) {
  auto self = shared_from_this();
  auto guard = co_await lockFor(kBedConfigPendingKey).lock();
  Json overrides = readOverrides();
  if (overrides.erase(std::to_string(layerId)) == 0) co_return;
  if (auto written = preferences_->setString(kBedConfigPendingKey, toJsonText(overrides)); !written)
    log_->error("Writing the offline bed configurations failed", written.error().message);
}

Task<std::vector<GardenLayer>> BedPlannerRepositoryImpl::cachedLayers(std::int64_t gardenId) {
  auto self = shared_from_this();
  auto rows = co_await layers_->getLayersForGarden(gardenId);
  if (!rows) {
    log_->error("Bed planner: reading cached layers failed (garden " + std::to_string(gardenId) + ")",
                rows.error().toString());
    co_return std::vector<GardenLayer>();
  }
  std::vector<GardenLayer> layers;
  layers.reserve(rows->size());
  for (const auto& row : *rows) layers.push_back(GardenLayerRowMapper::toEntity(row));
  co_return applyConfigOverrides(std::move(layers));
}

Task<std::vector<GardenLayer>> BedPlannerRepositoryImpl::refreshLayers(std::int64_t gardenId) {
  auto self = shared_from_this();
  std::string problem;
  try {
    Task<Json> read = backend_->from("garden_layers").select("*").eq("garden_id", gardenId).execute();
    const Json rows = co_await guarded(std::move(read), "garden_layers refresh");
    std::vector<models::GardenLayer> models;
    for (const Json& row : rows) {
      auto model = models::GardenLayer::fromJson(row);
      if (!model) throw std::runtime_error("unreadable layer row: " + model.error().message());
      models.push_back(std::move(*model));
    }
    if (auto replaced = co_await layers_->replaceLayersForGarden(gardenId, std::move(models)); !replaced)
      problem = replaced.error().toString();
  } catch (...) {
    problem = errorText(std::current_exception());
  }
  if (!problem.empty())
    log_->warning("Bed planner: layer refresh failed (garden " + std::to_string(gardenId) + ") — using cache", problem);
  co_return co_await cachedLayers(gardenId);
}

Task<void> BedPlannerRepositoryImpl::patchCachedLayer(std::int64_t layerId, Json config) {
  auto self = shared_from_this();
  auto found = co_await layers_->getLayer(layerId);
  if (!found) {
    log_->error("Patching cached layer " + std::to_string(layerId) + " failed", found.error().toString());
    co_return;
  }
  if (!*found) co_return;
  const db::GardenLayerRow& row = **found;
  std::optional<Json> kept = row.rawJson ? parseJson(*row.rawJson) : std::nullopt;
  if (!kept || !kept->is_object()) kept = GardenLayerRowMapper::toEntity(row).toJson();
  (*kept)["bed_config"] = std::move(config);
  std::string text = toJsonText(*kept);
  if (auto written = co_await layers_->setRawJson(layerId, std::move(text)); !written)
    log_->error("Patching cached layer " + std::to_string(layerId) + " failed", written.error().toString());
}

Task<Json> BedPlannerRepositoryImpl::updateBedConfigRow(std::int64_t layerId, Json config) {
  Json values = Json::object();
  values["bed_config"] = std::move(config);
  Task<Json> write = backend_->from("garden_layers").update(std::move(values)).eq("id", layerId).select("*").maybeSingle();
  co_return co_await guarded(std::move(write), "garden_layers bed_config");
}

Task<void> BedPlannerRepositoryImpl::storeLayerRow(Json row) {
  auto self = shared_from_this();
  auto model = models::GardenLayer::fromJson(row);
  if (!model) {
    log_->error("Bed planner: the saved layer row is unreadable", model.error().message());
    co_return;
  }
  if (auto stored = co_await layers_->upsertLayer(std::move(*model)); !stored)
    log_->error("Bed planner: caching the saved layer failed", stored.error().toString());
}

Task<Result<GardenLayer, content::Failure>> BedPlannerRepositoryImpl::saveBedConfig(GardenLayer layer, BedConfig config) {
  auto self = shared_from_this();
  if (!layer->id) co_return std::unexpected(content::Failure::invalidInput("Layer has no id"));
  const std::int64_t layerId = *layer->id;
  const std::string label = std::to_string(layerId);
  const Json object = config.toJson();
  GardenLayerPatch patch;
  patch.bedConfig = std::optional<std::string>(toJsonText(object));
  GardenLayer local = layer.copyWith(patch);
  co_await patchCachedLayer(layerId, object);
  Json row;
  std::exception_ptr failure;
  try {
    row = co_await updateBedConfigRow(layerId, object);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    co_await removeConfigOverride(layerId);
    if (!row.is_object()) co_return std::unexpected(content::Failure::permission("No permission to edit this layer"));
    co_await storeLayerRow(row);
    log_->info("Bed config saved for layer " + label);
    auto read = GardenLayer::fromJson(row);
    if (!read) co_return std::unexpected(content::Failure::server(read.error().message()));
    co_return std::move(*read);
  }
  if (isBackendQueryError(failure)) {
    log_->error("Saving bed config for layer " + label + " failed", errorText(failure));
    co_return std::unexpected(content::Failure::server(backendMessage(failure)));
  }
  log_->info("Bed config for layer " + label + " queued offline");
  co_await setConfigOverride(layerId, object);
  PendingOperationPtr operation =
      std::make_shared<PendingSaveBedConfigOperation>(layerId, std::optional<std::int64_t>(layer->gardenId), object);
  if (auto queued = co_await outbox_->enqueue(std::move(operation)); !queued)
    log_->error("Queueing the bed config of layer " + label + " failed", queued.error().toString());
  co_return local;
}

Task<void> BedPlannerRepositoryImpl::remoteSaveBedConfig(std::int64_t layerId, std::optional<Json> config) {
  auto self = shared_from_this();
  Json value = config ? std::move(*config) : Json(nullptr);
  const Json row = co_await updateBedConfigRow(layerId, std::move(value));
  co_await removeConfigOverride(layerId);
  if (row.is_object()) co_await storeLayerRow(row);
}

// ---- crop catalogue ----

namespace {
struct CropRows {
  std::vector<Plant> plants;
  std::vector<std::string> skipped;
};
}  // namespace

Task<std::vector<Plant>> BedPlannerRepositoryImpl::cropCatalog() {
  auto self = shared_from_this();
  if (crops_) co_return std::vector<Plant>(*crops_);
  auto* database = database_.get();
  auto query = [database](sqlite::Connection& c) -> db::DbResult<CropRows> {
    auto rows = c.select(db::selectAllSql(database->plants(),
                                          "\"growtype\" IN ('PA', 'PB') OR (\"staple_crop\" = 'true' AND "
                                          "\"growtype\" IS NOT NULL AND \"growtype\" NOT IN ('B', 'S'))"));
    if (!rows) return fail(rows.error());
    CropRows out;
    for (const sqlite::Row& r : *rows) {
      auto row = database->plants().map(r);
      if (!row) {
        out.skipped.push_back("Skipping unreadable plant row " + std::to_string(r.get<std::int64_t>("id").value_or(0)) +
                              " in crop catalog");
        continue;
      }
      out.plants.push_back(PlantModel::fromRow(*row).toDomain());
    }
    return out;
  };
  auto read = co_await database_->connection().read(self, std::move(query));
  if (!read) {
    log_->error("Loading crop catalog failed", read.error().toString());
    co_return std::vector<Plant>();
  }
  for (const std::string& line : read->skipped) log_->warning(line);
  std::vector<Plant> plants = std::move(read->plants);
  std::stable_sort(plants.begin(), plants.end(), [](const Plant& a, const Plant& b) {
    std::string la = a.name_common, lb = b.name_common;
    std::transform(la.begin(), la.end(), la.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::transform(lb.begin(), lb.end(), lb.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return la < lb;
  });
  if (!plants.empty()) crops_ = plants;
  log_->info("Crop catalog: " + std::to_string(plants.size()) + " plants");
  co_return plants;
}

// ---- the interfaces ----

void BedPlannerRepositoryImpl::cachedLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) {
  spawnFn([self = shared_from_this(), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->cachedLayers(gardenId));
  });
}

void BedPlannerRepositoryImpl::cachedPlantings(std::int64_t gardenId, Completion<std::vector<BedPlanting>> done) {
  done(std::vector<BedPlanting>(load(gardenId)));
}

void BedPlannerRepositoryImpl::cropCatalog(Completion<std::vector<Plant>> done) {
  spawnFn([self = shared_from_this(), done = std::move(done)]() -> Task<void> { done(co_await self->cropCatalog()); });
}

void BedPlannerRepositoryImpl::refreshLayers(std::int64_t gardenId, Completion<std::vector<GardenLayer>> done) {
  spawnFn([self = shared_from_this(), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->refreshLayers(gardenId));
  });
}

void BedPlannerRepositoryImpl::refreshPlantings(std::int64_t gardenId,
                                                Completion<Result<std::vector<BedPlanting>, content::Failure>> done) {
  spawnFn([self = shared_from_this(), gardenId, done = std::move(done)]() -> Task<void> {
    done(co_await self->refreshPlantings(gardenId));
  });
}

void BedPlannerRepositoryImpl::upsertPlanting(BedPlanting planting, std::function<void()> done) {
  spawnFn([self = shared_from_this(), planting = std::move(planting), done = std::move(done)]() -> Task<void> {
    co_await self->upsertPlanting(planting);
    done();
  });
}

void BedPlannerRepositoryImpl::deletePlanting(BedPlanting planting, std::function<void()> done) {
  spawnFn([self = shared_from_this(), planting = std::move(planting), done = std::move(done)]() -> Task<void> {
    co_await self->deletePlanting(planting);
    done();
  });
}

void BedPlannerRepositoryImpl::saveBedConfig(GardenLayer layer, BedConfig config,
                                             Completion<Result<GardenLayer, content::Failure>> done) {
  spawnFn([self = shared_from_this(), layer = std::move(layer), config = std::move(config),
           done = std::move(done)]() -> Task<void> { done(co_await self->saveBedConfig(layer, config)); });
}

void BedPlannerRepositoryImpl::remoteUpsertPlanting(Json planting, Completion<std::exception_ptr> done) {
  spawnFn([self = shared_from_this(), planting = std::move(planting), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await self->remoteUpsertPlanting(planting);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

void BedPlannerRepositoryImpl::remoteDeletePlanting(std::string id, std::optional<std::int64_t> gardenId,
                                                    Completion<std::exception_ptr> done) {
  spawnFn([self = shared_from_this(), id = std::move(id), gardenId, done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await self->remoteDeletePlanting(id, gardenId);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

void BedPlannerRepositoryImpl::remoteSaveBedConfig(std::int64_t layerId, std::optional<Json> config,
                                                   Completion<std::exception_ptr> done) {
  spawnFn([self = shared_from_this(), layerId, config = std::move(config), done = std::move(done)]() -> Task<void> {
    std::exception_ptr error;
    try {
      co_await self->remoteSaveBedConfig(layerId, config);
    } catch (...) {
      error = std::current_exception();
    }
    done(error);
  });
}

}  // namespace grv

// The garden repository's reads: one garden (local, strict or lenient, and remote), one garden
// plant, counts, geodata and roadmap flags.
#include <map>
#include <set>
#include <utility>

#include "app/4_infrastructure/daos/garden_dao.h"
#include "app/4_infrastructure/daos/garden_plant_rows.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/daos/plant_rows.h"
#include "app/4_infrastructure/daos/safe_json_decode.h"
#include "app/4_infrastructure/daos/table_statements.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/services/connectivity_service.h"
#include "app/utils/language_service.h"
#include "platform/di/service_locator.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

Task<Result<Garden, DBFailure>> GardenMultisourceRepositoryImpl::getGarden(std::int64_t gardenId) {
  auto self = shared_from_this();
  if (currentUserId().empty()) co_return std::unexpected(DBFailure::unexpected());
  db::LocalDriftDatabase* tables = database_.get();
  auto load = [tables, gardenId](sqlite::Connection& c) {
    return db::readGardenWithPlants(c, *tables, gardenId, LocalRowReading::oneGarden);
  };
  auto garden = co_await sql().read(self, std::move(load));
  if (!garden || !*garden) {
    logger().error("⛔ Error getting garden " + std::to_string(gardenId),
                   garden ? "no gardens row " + std::to_string(gardenId) : garden.error().toString());
    co_return std::unexpected(DBFailure::unexpected());
  }
  co_return std::move(**garden);
}

Task<Result<Garden, DBFailure>> GardenMultisourceRepositoryImpl::getGardenLocal(std::int64_t gardenId) {
  auto self = shared_from_this();
  db::LocalDriftDatabase* tables = database_.get();
  auto load = [tables, gardenId](sqlite::Connection& c) {
    return db::readGardenWithPlants(c, *tables, gardenId, LocalRowReading::localLoad);
  };
  auto garden = co_await sql().read(self, std::move(load));
  if (!garden) {
    logger().error("❌ getGardenLocal failed", garden.error().toString());
    co_return std::unexpected(DBFailure::unexpected());
  }
  if (!*garden)
    co_return std::unexpected(DBFailure::unexpectedWithMessage("Garden not found locally: " + std::to_string(gardenId)));
  co_return std::move(**garden);
}

Task<Result<Garden, DBFailure>> GardenMultisourceRepositoryImpl::getGardenRemote(std::int64_t gardenId) {
  auto self = shared_from_this();
  try {
    Json garden = co_await backend_->from("gardens").select("*").eq("id", gardenId).maybeSingle();
    if (garden.is_null())
      co_return std::unexpected(
          DBFailure::unexpectedWithMessage("Garden not found in remote: " + std::to_string(gardenId)));
    Json plantRows = co_await backend_->from("gardenPlants").select("*").eq("garden_id", gardenId).execute();
    std::vector<std::int64_t> plantIds;
    for (const Json& row : plantRows) {
      const Json* id = field(row, "plant_id");
      if (!id || !id->is_number()) throw std::runtime_error("gardenPlants row without a numeric plant_id");
      auto asInt = truncateToInt64(id->get<double>());
      if (asInt && std::find(plantIds.begin(), plantIds.end(), *asInt) == plantIds.end()) plantIds.push_back(*asInt);
    }
    Json gardenRow = garden;
    if (plantIds.empty()) {
      gardenRow["gardenPlants"] = Json::array();
    } else {
      Json ids = Json::array();
      for (auto id : plantIds) ids.push_back(id);
      std::string language = "en";
      if (options_.languageCode) {
        language = options_.languageCode();
      } else if (locator_->isRegistered<LanguageService>()) {
        language = locator_->get<LanguageService>()->langCode();
      }
      Json params = Json::object();
      params["lang_code"] = language;
      params["plant_ids"] = std::move(ids);
      std::string procedure = "get_plants_localized_by_ids";
      Json localized = co_await backend_->rpc(std::move(procedure), std::move(params));
      if (!localized.is_array()) throw std::runtime_error("get_plants_localized_by_ids did not answer a list");
      if (options_.signPlantImages) localized = co_await options_.signPlantImages(localized);
      PlantsById plants;
      for (const Json& row : localized) {
        const Json* id = row.is_object() ? field(row, "id") : nullptr;
        ParseResult<Plant> plant = std::unexpected(ParseFailure::notAMap(row));
        if (row.is_object()) plant = Plant::fromMap(row);
        if (!id || !id->is_number_integer() || !plant) {
          logger().error("⚠️ Foreign-garden plant skipped (id=" + (id ? toJsonText(*id) : std::string("null")) + ")",
                         plant ? std::string("no integer id") : plant.error().message());
          continue;
        }
        plants.emplace(id->get<std::int64_t>(), PlantRef(std::move(*plant)));
      }
      std::vector<GardenPlant> gardenPlants;
      for (const Json& row : plantRows) {
        auto plantId = truncateToInt64(field(row, "plant_id")->get<double>());
        auto plant = plantId ? plants.find(*plantId) : plants.end();
        auto gardenPlant = GardenPlantWithPlant::fromMap(
            row, plant == plants.end() ? std::nullopt : std::optional<PlantRef>(plant->second));
        if (!gardenPlant) throw std::runtime_error("gardenPlants row: " + gardenPlant.error().message());
        gardenPlants.push_back(std::move(*gardenPlant));
      }
      gardenRow["gardenPlants"] = Json::array();
      auto parsed = Garden::fromMap(gardenRow);
      if (!parsed) throw std::runtime_error(parsed.error().message());
      parsed->gardenPlants = std::move(gardenPlants);
      co_return std::move(*parsed);
    }
    auto parsed = Garden::fromMap(gardenRow);
    if (!parsed) throw std::runtime_error(parsed.error().message());
    co_return std::move(*parsed);
  } catch (...) {
    co_return std::unexpected(DBFailure::unexpectedWithMessage(describeException(std::current_exception())));
  }
}

Task<std::optional<GardenPlant>> GardenMultisourceRepositoryImpl::readGardenPlantLocal(std::int64_t gardenPlantId) {
  auto self = shared_from_this();
  auto remapped = gardenPlantIdRemap_.find(gardenPlantId);
  const std::int64_t resolved = remapped == gardenPlantIdRemap_.end() ? gardenPlantId : remapped->second;
  db::LocalDriftDatabase* tables = database_.get();
  // The group links are those stored under the resolved id: after an id swap they moved with it.
  auto load = [tables, resolved](sqlite::Connection& c) { return db::readGardenPlant(c, *tables, resolved); };
  auto found = co_await sql().read(self, std::move(load));
  if (!found) {
    logger().error("readGardenPlantLocal failed for id=" + std::to_string(gardenPlantId) + ": " +
                   found.error().toString());
    co_return std::nullopt;
  }
  if (!found->row) co_return std::nullopt;
  if (!found->plant) {
    logger().debug("readGardenPlantLocal: plant catalog row " + std::to_string(found->row->plantId) +
                   " missing for gardenPlant " + std::to_string(gardenPlantId));
    co_return std::nullopt;
  }
  auto gardenPlant = db::toDomain(*found->row, db::toDomain(*found->plant), found->groupIds);
  if (!gardenPlant) {
    logger().error("readGardenPlantLocal failed for id=" + std::to_string(gardenPlantId) + ": " + gardenPlant.error());
    co_return std::nullopt;
  }
  co_return std::move(*gardenPlant);
}

Task<std::int64_t> GardenMultisourceRepositoryImpl::getGardenCount(std::string userId) {
  auto self = shared_from_this();
  auto count = [userId](sqlite::Connection& c) -> sqlite::DbResult<std::int64_t> {
    auto row = c.selectOne(
        "SELECT COUNT(*) AS count FROM gardens WHERE user_id = ? AND (contest_id IS NULL OR contest_kept = 1) "
        "AND survival_run_id IS NULL",
        {sqlite::Value(userId)});
    if (!row) return fail(row.error());
    if (!*row) return std::int64_t{0};
    auto n = (*row)->get<std::optional<std::int64_t>>("count");
    if (!n) return fail(n.error());
    return n->value_or(0);
  };
  auto n = co_await sql().read(self, std::move(count));
  if (!n) {
    logger().error("Error getting garden count: " + n.error().toString());
    co_return 0;
  }
  co_return std::move(*n);
}

Task<Result<std::int64_t, DBFailure>> GardenMultisourceRepositoryImpl::getGardenPlantCount(std::int64_t gardenId) {
  auto self = shared_from_this();
  auto count = [gardenId](sqlite::Connection& c) -> sqlite::DbResult<std::int64_t> {
    auto row = c.selectOne("SELECT COUNT(*) AS count FROM garden_plants WHERE garden_id = ?", {sqlite::Value(gardenId)});
    if (!row) return fail(row.error());
    return *row ? (*row)->get<std::int64_t>("count") : sqlite::DbResult<std::int64_t>(0);
  };
  auto n = co_await sql().read(self, std::move(count));
  if (!n) {
    logger().error("Error getting garden plant count for " + std::to_string(gardenId), n.error().toString());
    co_return std::unexpected(DBFailure::unexpected());
  }
  co_return std::move(*n);
}

Task<std::optional<GardenGeoData>> GardenMultisourceRepositoryImpl::getGardenGeoDataById(std::int64_t gardenId) {
  auto garden = co_await getGarden(gardenId);
  if (!garden) {
    logger().error("Failed to get garden " + std::to_string(gardenId) + ": " + garden.error().debugLabel());
    co_return std::nullopt;
  }
  if (!garden->geoData) co_return std::nullopt;
  auto data = GardenGeoData::fromJson(*garden->geoData);
  if (!data) {
    logger().error("Failed to get garden " + std::to_string(gardenId) + ": geodata " + data.error().message());
    co_return std::nullopt;
  }
  co_return std::move(*data);
}

Task<Json> GardenMultisourceRepositoryImpl::fetchGardenRoadmap(std::int64_t gardenId) {
  auto self = shared_from_this();
  db::GardenDao dao(*database_);
  auto readLocal = [&]() -> Task<std::optional<Json>> {
    auto row = co_await dao.getGardenById(gardenId, self);
    if (!row) co_return std::nullopt;
    Json roadmap = (*row ? safeJsonDecode((*row)->roadmap) : std::nullopt).value_or(Json::object());
    co_return roadmap;
  };
  if (isOnline()) {
    try {
      Json answer = co_await backend_->from("gardens").select("roadmap").eq("id", gardenId).maybeSingle();
      const Json* remote = answer.is_object() ? field(answer, "roadmap") : nullptr;
      if (remote && remote->is_object()) {
        auto local = co_await readLocal();
        if (!local) throw std::runtime_error("the local roadmap could not be read");
        Json merged = *local;
        for (const auto& [key, value] : remote->items()) merged[key] = value;
        const std::string text = toJsonText(merged);
        auto write = [tables = database_.get(), gardenId, text](sqlite::Connection& c) -> sqlite::DbResult<int> {
          db::GardensCompanion change;
          change.roadmap = std::optional<std::string>(text);
          return db::update(c, tables->gardens(), change, "\"id\" = ?", {sqlite::Value(gardenId)});
        };
        auto written = co_await sql().write(self, std::move(write));
        if (!written) throw sqlite::DbException(written.error());
        logger().debug("🗺️ Roadmap flags (server∪local) for " + std::to_string(gardenId) + ": " + text);
        co_return merged;
      }
    } catch (...) {
      logger().debug("⚠️ Roadmap flags from server failed for " + std::to_string(gardenId) + ": " +
                     describeException(std::current_exception()));
    }
  }
  auto local = co_await readLocal();
  if (!local) {
    logger().debug("⚠️ Local roadmap flags unreadable for " + std::to_string(gardenId));
    co_return Json::object();
  }
  logger().debug("🗺️ Roadmap flags from local cache for " + std::to_string(gardenId) + ": " + toJsonText(*local));
  co_return std::move(*local);
}

}  // namespace grv

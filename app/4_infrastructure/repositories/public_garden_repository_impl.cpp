#include "app/4_infrastructure/repositories/public_garden_repository_impl.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "app/3_domain/core/text_util.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::vector<Json> publicRowList(const Json& response) {
  std::vector<Json> rows;
  if (!response.is_array()) {
    logger().error("Unexpected Supabase response type", kindName(response));
    return rows;
  }
  for (const auto& r : response)
    if (r.is_object()) rows.push_back(r);
  return rows;
}

std::vector<PublicGardenWithUser> publicGardensOf(const Json& response) {
  std::vector<PublicGardenWithUser> out;
  for (const auto& row : publicRowList(response)) out.push_back(PublicGardenWithUser::fromJson(row));
  return out;
}

double publicCoordinate(const Json& v, const char* what) {
  if (!v.is_number()) throw PublicRecordTypeError(std::string(what) + " is not a number");
  return v.get<double>();
}

// The first point of the first path of "geo_data", else "lat"/"lon".
std::optional<LatLng> publicPosition(const Json& row) {
  const Json* geo = field(row, "geo_data");
  if (geo && !geo->is_null()) {
    if (!geo->is_object()) throw PublicRecordTypeError("geo_data is " + kindName(*geo));
    const Json* paths = field(*geo, "paths");
    if (paths && !paths->is_null()) {
      if (!paths->is_array()) throw PublicRecordTypeError("paths is not a list");
      if (!paths->empty()) {
        const Json& first = (*paths)[0];
        if (!first.is_array()) throw PublicRecordTypeError("a path is not a list");
        if (!first.empty()) {
          const Json* coordinates = first[0].is_object() ? field(first[0], "coordinates") : nullptr;
          if (coordinates && !coordinates->is_null()) {
            if (!coordinates->is_array()) throw PublicRecordTypeError("coordinates is not a list");
            if (coordinates->size() >= 2)
              return LatLng{publicCoordinate((*coordinates)[1], "latitude"), publicCoordinate((*coordinates)[0], "longitude")};
          }
        }
      }
    }
  }
  const Json* lat = field(row, "lat");
  const Json* lon = field(row, "lon");
  if (lat && lon && !lat->is_null() && !lon->is_null())
    return LatLng{publicCoordinate(*lat, "lat"), publicCoordinate(*lon, "lon")};
  return std::nullopt;
}

std::string publicRowKey(const Json& row) {
  const Json* id = field(row, "id");
  return !id ? std::string("null") : id->is_string() ? id->get<std::string>() : id->dump();
}

}  // namespace

Task<std::optional<PublicGardenWithUser>> PublicGardenRepositoryImpl::getPublicGardenById(std::int64_t id) {
  try {
    const Json row = co_await client_->from("public_gardens").select("*").eq("id", id).maybeSingle();
    if (row.is_null()) co_return std::nullopt;
    co_return PublicGardenWithUser::fromJson(row);
  } catch (...) {
    logger().error("Failed to load public garden by id", describeException(std::current_exception()));
  }
  co_return std::nullopt;
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadPublicGardensByUser(std::string nickname) {
  try {
    const Json rows = co_await client_->from("public_gardens")
                          .select(kCardColumns)
                          .eq("owner_nickname", nickname)
                          .order("last_activity_at", false)
                          .limit(8)
                          .execute();
    co_return publicGardensOf(rows);
  } catch (...) {
    logger().error("Failed to load public gardens for user " + nickname, describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::searchPublicGardens(std::string query) {
  const std::string trimmed = text::trim(query);
  if (trimmed.empty()) co_return std::vector<PublicGardenWithUser>();
  try {
    Json params = {{"p_query", trimmed}, {"p_limit", 20}};
    const Json rows = co_await client_->rpc("search_public_gardens", std::move(params));
    co_return publicGardensOf(rows);
  } catch (...) {
    logger().error("Failed to search public gardens", describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadExplorableGardens() {
  try {
    Json params = {{"p_min_geo_plants", 10}, {"p_limit", 50}};
    const Json rows = co_await client_->rpc("get_explorable_gardens", std::move(params));
    auto gardens = publicGardensOf(rows);
    std::shuffle(gardens.begin(), gardens.end(), std::mt19937(std::random_device{}()));
    if (gardens.size() > 7) gardens.resize(7);
    co_return gardens;
  } catch (...) {
    logger().error("Failed to load explorable gardens", describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::cardsOrderedBy(std::string column, std::string failure) {
  try {
    const Json rows = co_await client_->from("public_gardens").select(kCardColumns).order(column, false).limit(7).execute();
    co_return publicGardensOf(rows);
  } catch (...) {
    logger().error(failure, describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadBestRatedPublicGardens() {
  co_return co_await cardsOrderedBy("likes_count", "Failed to load best rated public gardens");
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadNewestPublicGardens() {
  co_return co_await cardsOrderedBy("creation_date", "Failed to load newest public gardens");
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadShowcaseGardens() {
  try {
    const Json answer = co_await client_->rpc("get_active_showcase_garden_ids");
    std::vector<std::int64_t> ids;
    if (answer.is_array())
      for (const auto& v : answer) {
        if (!v.is_number()) throw PublicRecordTypeError("a showcase id is " + kindName(v));
        ids.push_back(v.is_number_integer() ? v.get<std::int64_t>() : truncateToInt64(v.get<double>()).value_or(0));
      }
    if (ids.empty()) co_return std::vector<PublicGardenWithUser>();
    Json idList = Json::array();
    for (auto id : ids) idList.push_back(id);
    const Json rows = co_await client_->from("public_gardens").select(kCardColumns).in("id", std::move(idList)).execute();
    std::map<std::int64_t, PublicGardenWithUser> byId;
    for (auto& g : publicGardensOf(rows))
      if (g.id) byId.insert_or_assign(*g.id, std::move(g));
    std::vector<PublicGardenWithUser> out;
    for (auto id : ids)
      if (const auto it = byId.find(id); it != byId.end()) out.push_back(it->second);
    co_return out;
  } catch (...) {
    logger().error("Failed to load showcase gardens", describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

Task<std::vector<GardenLayer>> PublicGardenRepositoryImpl::loadPublicGardenLayers(std::int64_t gardenId) {
  try {
    Json params = {{"p_garden_id", gardenId}};
    const Json answer = co_await client_->rpc("get_public_garden_layers", std::move(params));
    std::vector<GardenLayer> layers;
    if (answer.is_null()) co_return layers;
    if (!answer.is_array()) throw PublicRecordTypeError("layers are " + kindName(answer));
    for (const auto& row : answer) {
      auto layer = row.is_object() ? GardenLayer::fromJson(row) : std::unexpected(ParseFailure::missing("", "map"));
      if (layer)
        layers.push_back(std::move(*layer));
      else
        logger().debug("Skipping unparsable public layer of garden " + std::to_string(gardenId));
    }
    co_return layers;
  } catch (...) {
    logger().error("Failed to load public garden layers", describeException(std::current_exception()));
  }
  co_return std::vector<GardenLayer>();
}

Task<std::optional<PublicGardenPlantDetail>> PublicGardenRepositoryImpl::getPublicGardenPlant(std::int64_t gardenPlantId) {
  try {
    Json params = {{"p_id", gardenPlantId}};
    const Json answer = co_await client_->rpc("get_public_gardenplant", std::move(params));
    if (answer.is_null()) co_return std::nullopt;
    if (!answer.is_object()) throw PublicRecordTypeError("a public garden plant is " + kindName(answer));
    co_return PublicGardenPlantDetail::fromJson(answer);
  } catch (...) {
    logger().error("Failed to load public garden plant", describeException(std::current_exception()));
  }
  co_return std::nullopt;
}

Task<std::vector<PublicGardenWithUser>> PublicGardenRepositoryImpl::loadPublicGardensWithGeoData() {
  try {
    const Json gardenRows =
        co_await client_->from("gardens").select(kMapColumns).or_("geo_data.not.is.null,lat.not.is.null").execute();
    const Json publicRows = co_await client_->from("public_gardens").select("*").execute();
    std::set<std::string> seen;
    std::set<std::string> withoutPosition;
    std::vector<PublicGardenWithUser> out;
    for (const auto& row : publicRowList(publicRows)) {
      const std::string key = publicRowKey(row);
      if (seen.contains(key)) continue;
      if (const auto position = publicPosition(row)) {
        auto garden = PublicGardenWithUser::fromJson(row);
        garden.mapPosition = position;
        out.push_back(std::move(garden));
      } else {
        withoutPosition.insert(key);
      }
      seen.insert(key);
    }
    for (const auto& row : publicRowList(gardenRows)) {
      const std::string key = publicRowKey(row);
      if (seen.contains(key) && !withoutPosition.contains(key)) continue;
      if (const auto position = publicPosition(row)) {
        PublicGardenWithUser placeholder;
        if (const Json* id = field(row, "id"); id && id->is_number_integer()) placeholder.id = id->get<std::int64_t>();
        placeholder.name = "private";
        placeholder.publicVisibility = "private";
        placeholder.mapPosition = position;
        out.push_back(std::move(placeholder));
      }
      seen.insert(key);
      withoutPosition.erase(key);
    }
    co_return out;
  } catch (...) {
    logger().error("Failed to load gardens with geo fallback", describeException(std::current_exception()));
  }
  co_return std::vector<PublicGardenWithUser>();
}

}  // namespace grv

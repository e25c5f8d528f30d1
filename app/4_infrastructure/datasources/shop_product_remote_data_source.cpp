#include "app/4_infrastructure/datasources/shop_product_remote_data_source.h"

#include <stdexcept>

#include "app/4_infrastructure/models/shop_product_model.h"
#include "platform/backend/backend_client.h"

namespace grv {

namespace {

constexpr const char* kPlantStatCounters[] = {"in_gardens",    "in_unique_gardens",      "by_users",
                                              "plant_events",  "plant_ratings",          "rank_in_gardens",
                                              "rank_in_unique_gardens", "rank_by_users", "rank_in_events"};

}  // namespace

ShopProductRemoteDataSource::ShopProductRemoteDataSource(std::shared_ptr<BackendClient> client)
    : client_(std::move(client)) {}

Task<std::vector<ShopProduct>> ShopProductRemoteDataSource::getByPlantId(std::int64_t plantId) {
  return offersWhere("plant_id", plantId);
}

Task<std::vector<ShopProduct>> ShopProductRemoteDataSource::getByGardenId(std::int64_t gardenId) {
  return offersWhere("shop_garden_id", gardenId);
}

Task<std::vector<ShopProduct>> ShopProductRemoteDataSource::offersWhere(std::string column, std::int64_t value) {
  TableQuery q = client_->from("shop_products_public");
  q.select("*").eq(std::move(column), value).eq("available", true).is("delisted_at", nullptr).order("price_min", true);
  const Json rows = co_await q.execute();
  std::vector<ShopProduct> out;
  for (const auto& row : rows) {
    auto offer = ShopProductModel::fromJson(row);
    if (!offer) throw std::runtime_error("unreadable offer row: " + offer.error().message());
    out.push_back(std::move(*offer));
  }
  co_return out;
}

Task<Json> fetchPlantStats(std::shared_ptr<BackendClient> client, std::int64_t plantId) {
  TableQuery q = client->from("plant_analytics_view");
  q.select("*").eq("plant_id", plantId).limit(1);
  const Json row = co_await q.maybeSingle();
  Json stats = Json::object();
  for (const char* key : kPlantStatCounters) {
    const Json v = row.is_object() ? row.value(key, Json()) : Json();
    stats[key] = v.is_null() ? Json(0) : v;
  }
  Json nicknames = Json::array();
  const Json names = row.is_object() ? row.value("nicknames", Json()) : Json();
  if (!names.is_null()) {
    if (!names.is_array()) throw std::runtime_error("nicknames is " + kindName(names) + ", not a list");
    for (const auto& n : names) {
      if (!n.is_string()) throw std::runtime_error("a nickname is " + kindName(n) + ", not a text");
      nicknames.push_back(n);
    }
  }
  stats["nicknames"] = std::move(nicknames);
  co_return stats;
}

Task<std::vector<Json>> fetchTopPlantStats(std::shared_ptr<BackendClient> client) {
  TableQuery q = client->from("plant_analytics_view");
  q.select("*");
  const Json rows = co_await q.execute();
  std::vector<Json> out;
  for (const auto& row : rows) out.push_back(row);
  co_return out;
}

}  // namespace grv

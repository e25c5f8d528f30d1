#pragma once
// The offers of partner nurseries ("shop_products_public", read like a table) and the plant
// usage statistics ("plant_analytics_view"). Errors propagate.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/3_domain/entities/referral.h"
#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

class ShopProductRemoteDataSource {
 public:
  explicit ShopProductRemoteDataSource(std::shared_ptr<BackendClient> client);
  // Available, not withdrawn offers, cheapest first; an unreadable row fails the call.
  Task<std::vector<ShopProduct>> getByPlantId(std::int64_t plantId);
  Task<std::vector<ShopProduct>> getByGardenId(std::int64_t gardenId);

 private:
  Task<std::vector<ShopProduct>> offersWhere(std::string column, std::int64_t value);
  std::shared_ptr<BackendClient> client_;
};

// One plant's statistics, keys in this order: "in_gardens", "in_unique_gardens", "by_users",
// "plant_events", "plant_ratings", "rank_in_gardens", "rank_in_unique_gardens", "rank_by_users",
// "rank_in_events" (0 for null, and all 0 when the plant has no row) and "nicknames" (texts;
// an element that is no text fails the call).
Task<Json> fetchPlantStats(std::shared_ptr<BackendClient> client, std::int64_t plantId);
// Every row of the statistics view, unfiltered and unsorted.
Task<std::vector<Json>> fetchTopPlantStats(std::shared_ptr<BackendClient> client);

}  // namespace grv

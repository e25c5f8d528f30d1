#include "app/4_infrastructure/services/plant_photo_credit_service.h"

#include <set>

#include "app/core/supabase_client.h"
#include "app/utils/network_error_classifier.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"
#include "platform/json/json.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

constexpr const char* kCreditTable = "plant_photo_credits";
constexpr const char* kCardCategory = "image_card";
constexpr const char* kCreditBucket = "plant-images";

// The process-wide card credit cache and the ids asked for successfully.
struct CardCreditCache {
  std::map<std::int64_t, CreditRef> credits;
  std::set<std::int64_t> fetched;
};

CardCreditCache& cardCreditCache() {
  static CardCreditCache cache;
  return cache;
}

// The credit of a row; none for a row that cannot be read, which is reported and skipped.
CreditRef creditOfRow(const Json& row) {
  auto credit = PlantPhotoCredit::fromJson(row);
  if (!credit) {
    logger().error("A plant photo credit row was skipped", credit.error().message());
    return CreditRef();
  }
  return std::make_shared<const PlantPhotoCredit>(std::move(*credit));
}

std::shared_ptr<PlantPhotoCreditService> processCreditService() {
  // Made on first use; made again only when the process's client was replaced.
  static std::shared_ptr<PlantPhotoCreditService> service;
  auto client = supabaseClient();
  if (!service || service->client() != client) service = std::make_shared<PlantPhotoCreditService>(std::move(client));
  return service;
}

}  // namespace

void PlantPhotoCreditService::clearCacheForTests() { cardCreditCache() = CardCreditCache(); }

Task<CreditRef> PlantPhotoCreditService::cardCreditFor(std::int64_t plantId) {
  try {
    TableQuery q = client_->from(kCreditTable);
    q.select("*").eq("plant_id", plantId).eq("image_category", kCardCategory).order("created_at", false).limit(1);
    Json rows = co_await q.execute();
    if (!rows.is_array() || rows.empty()) co_return CreditRef();
    co_return creditOfRow(rows.front());
  } catch (...) {
    logger().debug("loading plant photo credit failed for " + std::to_string(plantId) + ": " +
                   errorText(std::current_exception()));
  }
  co_return CreditRef();
}

Task<std::map<std::int64_t, CreditRef>> PlantPhotoCreditService::cardCreditsFor(std::vector<std::int64_t> plantIds) {
  std::map<std::int64_t, CreditRef> out;
  if (plantIds.empty()) co_return out;
  CardCreditCache& cache = cardCreditCache();
  std::vector<std::int64_t> toFetch;
  for (auto id : plantIds)
    if (!cache.fetched.contains(id)) toFetch.push_back(id);
  if (!toFetch.empty()) {
    try {
      TableQuery q = client_->from(kCreditTable);
      q.select("*").in("plant_id", Json(toFetch)).eq("image_category", kCardCategory).order("created_at", false);
      Json rows = co_await q.execute();
      std::vector<CreditRef> credits;
      if (rows.is_array())
        for (const auto& row : rows)
          if (auto credit = creditOfRow(row)) credits.push_back(std::move(credit));
      // Newest first: the first credit of a plant wins, and a cached one is never replaced.
      for (auto& credit : credits) cache.credits.try_emplace(credit->plantId, credit);
      for (auto id : toFetch) cache.fetched.insert(id);
      logger().debug("Card credits: " + std::to_string(toFetch.size()) + " angefragt, " +
                     std::to_string(cache.credits.size()) + " im Cache");
    } catch (...) {
      logger().debug("batch loading plant photo credits failed: " + errorText(std::current_exception()));
    }
  }
  for (auto id : plantIds)
    if (auto it = cache.credits.find(id); it != cache.credits.end()) out.insert_or_assign(id, it->second);
  co_return out;
}

std::string PlantPhotoCreditService::publicUrlFor(const PlantPhotoCredit& credit) const {
  return client_->storage(kCreditBucket).publicUrl(credit.storagePath());
}

Plant withCardCredit(const Plant& plant, const CreditRef& credit, const PlantPhotoCreditService& service) {
  if (!credit || !plant.getPriorityImageUrl().empty()) return plant;
  PlantPatch patch;
  patch.image_card_url = std::vector<std::string>{service.publicUrlFor(*credit)};
  patch.cardCredit = credit;
  return plant.copyWith(patch);
}

Task<std::vector<Plant>> withCcPhotosIfMissing(std::vector<Plant> plants, std::shared_ptr<PlantPhotoCreditService> service,
                                               std::shared_ptr<ConnectivityStatus> connectivity) {
  std::vector<std::int64_t> candidates;
  for (const auto& p : plants)
    if (p.getPriorityImageUrl().empty()) candidates.push_back(p.id);
  if (candidates.empty() || !service) co_return plants;
  if (connectivity && !connectivity->hasInternetAccess()) co_return plants;
  std::map<std::int64_t, CreditRef> credits;
  try {
    credits = co_await service->cardCreditsFor(std::move(candidates));
  } catch (...) {
    logger().debug("CC photo enrichment failed: " + errorText(std::current_exception()));
    co_return plants;
  }
  if (credits.empty()) co_return plants;
  std::vector<Plant> out;
  out.reserve(plants.size());
  for (const auto& p : plants) {
    auto it = credits.find(p.id);
    out.push_back(withCardCredit(p, it == credits.end() ? CreditRef() : it->second, *service));
  }
  co_return out;
}

Task<std::vector<Plant>> withCcPhotosIfMissing(std::vector<Plant> plants) {
  std::shared_ptr<ConnectivityStatus> connectivity;
  try {
    if (sl().isRegistered<ConnectivityStatus>()) connectivity = sl().get<ConnectivityStatus>();
  } catch (...) {
    connectivity.reset();  // the connectivity cannot be reached: go on
  }
  if (!hasSupabaseClient()) co_return plants;
  auto service = processCreditService();
  auto out = co_await withCcPhotosIfMissing(std::move(plants), std::move(service), std::move(connectivity));
  co_return out;
}

Task<Plant> withCcPhotoIfMissing(Plant plant) {
  std::vector<Plant> one;
  one.push_back(std::move(plant));
  auto out = co_await withCcPhotosIfMissing(std::move(one));
  co_return std::move(out.front());
}

}  // namespace grv

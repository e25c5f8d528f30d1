#pragma once
// NurseryOfferCubit: one for the process. Per garden, the cheapest offer of each plant from the
// nursery linked to that garden, for the price rows of the garden plant sheet. A garden is asked
// for once: its entry (also an empty one after a failed request) is kept for the process.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "app/3_domain/repositories/shop_product_repository.h"
#include "platform/async/task.h"
#include "platform/state/cubit.h"

namespace grv {

struct NurseryOfferState {
  // garden id -> plant id -> the plant's cheapest offer
  std::map<std::int64_t, std::map<std::int64_t, ShopProduct>> byGarden;
  std::set<std::int64_t> fetching;  // gardens being asked for

  bool isLoaded(std::int64_t gardenId) const { return byGarden.contains(gardenId); }
  // The cheapest offer of the plant in the garden's nursery; none when not loaded or not offered.
  const ShopProduct* offerFor(std::int64_t gardenId, std::int64_t plantId) const;
  NurseryOfferState copyWith(std::set<std::int64_t> nextFetching,
                             std::optional<std::map<std::int64_t, std::map<std::int64_t, ShopProduct>>> nextByGarden =
                                 std::nullopt) const;
  bool operator==(const NurseryOfferState&) const = default;
};

// Of the offers in the order given: per plant the first offer with the lowest price (an offer
// without a price counts as infinitely dear); offers without a plant are left out.
std::map<std::int64_t, ShopProduct> cheapestOfferPerPlant(const std::vector<ShopProduct>& offers);

class NurseryOfferCubit : public Cubit<NurseryOfferState> {
 public:
  explicit NurseryOfferCubit(std::shared_ptr<ShopProductRepository> offers);
  // Ends when the garden's offers are in the state; returns at once when they are, or when a
  // request for the garden is already running (callers read the state as it changes).
  Task<void> ensureLoadedForGarden(std::int64_t gardenId);

 private:
  std::shared_ptr<ShopProductRepository> offers_;
};

}  // namespace grv

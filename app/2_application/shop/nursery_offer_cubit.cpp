#include "app/2_application/shop/nursery_offer_cubit.h"

#include <functional>
#include <limits>

#include "app/2_application/core/launched_work.h"

namespace grv {

const ShopProduct* NurseryOfferState::offerFor(std::int64_t gardenId, std::int64_t plantId) const {
  const auto garden = byGarden.find(gardenId);
  if (garden == byGarden.end()) return nullptr;
  const auto offer = garden->second.find(plantId);
  return offer == garden->second.end() ? nullptr : &offer->second;
}

NurseryOfferState NurseryOfferState::copyWith(
    std::set<std::int64_t> nextFetching,
    std::optional<std::map<std::int64_t, std::map<std::int64_t, ShopProduct>>> nextByGarden) const {
  NurseryOfferState next;
  next.byGarden = nextByGarden ? std::move(*nextByGarden) : byGarden;
  next.fetching = std::move(nextFetching);
  return next;
}

std::map<std::int64_t, ShopProduct> cheapestOfferPerPlant(const std::vector<ShopProduct>& offers) {
  auto priceOf = [](const ShopProduct& offer) {
    return offer.priceMin ? *offer.priceMin : std::numeric_limits<double>::infinity();
  };
  std::map<std::int64_t, ShopProduct> cheapest;
  for (const ShopProduct& offer : offers) {
    if (!offer.plantId) continue;
    auto [kept, inserted] = cheapest.try_emplace(*offer.plantId, offer);
    if (!inserted && priceOf(offer) < priceOf(kept->second)) kept->second = offer;
  }
  return cheapest;
}

NurseryOfferCubit::NurseryOfferCubit(std::shared_ptr<ShopProductRepository> offers)
    : Cubit(NurseryOfferState{}), offers_(std::move(offers)) {}

Task<void> NurseryOfferCubit::ensureLoadedForGarden(std::int64_t gardenId) {
  Completer<bool> done;
  if (isClosed() || state().isLoaded(gardenId) || state().fetching.contains(gardenId)) {
    done.complete(true);
    return awaitLaunchedWork(done);
  }
  auto fetching = state().fetching;
  fetching.insert(gardenId);
  emit(state().copyWith(std::move(fetching)));
  launch([this, gardenId, done](Emitter<NurseryOfferState>& emit) -> Task<void> {
    LaunchedWorkDone settle(done);
    auto repo = offers_;
    std::function<void(Completion<ShopProductsResult>)> read = [repo, gardenId](auto answer) {
      repo->getByGardenId(gardenId, std::move(answer));
    };
    auto offers = co_await awaitCallback(std::move(read));
    if (emit.isDone()) co_return;
    // A failed request counts as a garden without offers, so it is not asked for again.
    std::map<std::int64_t, ShopProduct> cheapest;
    if (offers) cheapest = cheapestOfferPerPlant(*offers);
    auto byGarden = state().byGarden;
    byGarden[gardenId] = std::move(cheapest);
    auto stillFetching = state().fetching;
    stillFetching.erase(gardenId);
    emit(state().copyWith(std::move(stillFetching), std::move(byGarden)));
  });
  return awaitLaunchedWork(done);
}

}  // namespace grv

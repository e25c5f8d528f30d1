// Nursery offers: one plant's offers for its page, and the cheapest offer per plant of the
// nursery linked to a garden, asked for once per garden.
#include <gtest/gtest.h>

#include "app/2_application/shop/nursery_offer_cubit.h"
#include "app/2_application/shop/shop_products_cubit.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

class OffersRepoFake final : public ShopProductRepository {
 public:
  std::vector<std::int64_t> plantAsks;
  std::vector<std::int64_t> gardenAsks;
  std::vector<Completion<ShopProductsResult>> answers;
  void getByPlantId(std::int64_t plantId, Completion<ShopProductsResult> done) override {
    plantAsks.push_back(plantId);
    answers.push_back(std::move(done));
  }
  void getByGardenId(std::int64_t gardenId, Completion<ShopProductsResult> done) override {
    gardenAsks.push_back(gardenId);
    answers.push_back(std::move(done));
  }
};

ShopProduct offerOf(std::string id, std::optional<std::int64_t> plantId, std::optional<double> price) {
  ShopProduct p;
  p.id = std::move(id);
  p.plantId = plantId;
  p.priceMin = price;
  p.available = true;
  return p;
}

TEST(NurseryOffers, TheCheapestOfferOfEachPlantIsKeptTheFirstOnEqualPrices) {
  struct Case {
    const char* what;
    std::vector<ShopProduct> offers;
    std::map<std::int64_t, std::string> kept;  // plant -> offer id
  };
  const std::vector<Case> cases = {
      {"cheaper later offer wins", {offerOf("a", 1, 9.90), offerOf("b", 1, 7.50)}, {{1, "b"}}},
      {"dearer later offer loses", {offerOf("a", 1, 7.50), offerOf("b", 1, 9.90)}, {{1, "a"}}},
      {"equal prices keep the first", {offerOf("a", 1, 5.0), offerOf("b", 1, 5.0)}, {{1, "a"}}},
      {"two without price keep the first", {offerOf("a", 1, std::nullopt), offerOf("b", 1, std::nullopt)}, {{1, "a"}}},
      {"no price never replaces a price", {offerOf("a", 1, 12.0), offerOf("b", 1, std::nullopt)}, {{1, "a"}}},
      {"a price replaces no price", {offerOf("a", 1, std::nullopt), offerOf("b", 1, 12.0)}, {{1, "b"}}},
      {"offers without plant are ignored", {offerOf("a", std::nullopt, 1.0), offerOf("b", 2, 3.0)}, {{2, "b"}}},
  };
  for (const auto& c : cases) {
    std::map<std::int64_t, std::string> kept;
    for (const auto& [plant, offer] : cheapestOfferPerPlant(c.offers)) kept[plant] = offer.id;
    EXPECT_EQ(kept, c.kept) << c.what;
  }
}

TEST(NurseryOffers, ConcurrentCallersMakeOneRequestPerGardenAndAFailureCountsAsNoOffers) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<OffersRepoFake>();
  auto cubit = std::make_shared<NurseryOfferCubit>(repo);

  auto first = cubit->ensureLoadedForGarden(7);
  auto second = cubit->ensureLoadedForGarden(7);
  finish(time, std::move(second));  // returns at once: a request is running
  EXPECT_EQ(repo->gardenAsks, (std::vector<std::int64_t>{7}));
  EXPECT_TRUE(cubit->state().fetching.contains(7));
  EXPECT_FALSE(cubit->state().isLoaded(7));
  repo->answers[0](std::vector<ShopProduct>{offerOf("a", 1, 9.90), offerOf("b", 1, 7.50), offerOf("c", 2, 3.0)});
  finish(time, std::move(first));
  EXPECT_TRUE(cubit->state().fetching.empty());
  ASSERT_NE(cubit->state().offerFor(7, 1), nullptr);
  EXPECT_EQ(cubit->state().offerFor(7, 1)->id, "b");
  EXPECT_EQ(cubit->state().offerFor(7, 3), nullptr);

  auto failing = cubit->ensureLoadedForGarden(8);
  repo->answers[1](fail(content::Failure::server("shop_products query failed: boom")));
  finish(time, std::move(failing));
  EXPECT_TRUE(cubit->state().isLoaded(8));
  EXPECT_TRUE(cubit->state().byGarden.at(8).empty());
  finish(time, cubit->ensureLoadedForGarden(8));
  finish(time, cubit->ensureLoadedForGarden(7));
  EXPECT_EQ(repo->gardenAsks.size(), 2u) << "loaded gardens, also failed ones, are not asked for again";
  cubit->close();
  installScheduler(nullptr);
}

TEST(NurseryOffers, AHolderClosedWhileLoadingPublishesNothing) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<OffersRepoFake>();
  auto nursery = std::make_shared<NurseryOfferCubit>(repo);
  auto shop = std::make_shared<ShopProductsCubit>(repo);
  auto nurseryLoad = nursery->ensureLoadedForGarden(3);
  auto shopLoad = shop->loadForPlant(11);
  EXPECT_TRUE(std::holds_alternative<ShopProductsLoading>(shop->state()));
  const NurseryOfferState before = nursery->state();
  nursery->close();
  shop->close();
  repo->answers[0](std::vector<ShopProduct>{offerOf("a", 1, 2.0)});
  repo->answers[1](std::vector<ShopProduct>{offerOf("a", 11, 2.0)});
  finish(time, std::move(nurseryLoad));
  finish(time, std::move(shopLoad));
  EXPECT_EQ(nursery->state(), before);
  EXPECT_TRUE(std::holds_alternative<ShopProductsLoading>(shop->state()));
  installScheduler(nullptr);
}

TEST(ShopProducts, APlantsOffersLoadOrShowTheFailuresMessage) {
  FakeScheduler time;
  time.install();
  auto repo = std::make_shared<OffersRepoFake>();
  auto shop = std::make_shared<ShopProductsCubit>(repo);
  std::vector<std::string> kinds;
  auto sub = shop->stream().listen([&kinds](const ShopProductsState& s) {
    kinds.push_back(std::holds_alternative<ShopProductsLoading>(s)  ? "loading"
                    : std::holds_alternative<ShopProductsLoaded>(s) ? "loaded"
                    : std::holds_alternative<ShopProductsError>(s)  ? "error"
                                                                    : "initial");
  });
  auto load = shop->loadForPlant(11);
  repo->answers[0](std::vector<ShopProduct>{});
  finish(time, std::move(load));
  ASSERT_TRUE(std::holds_alternative<ShopProductsLoaded>(shop->state()));
  EXPECT_TRUE(std::get<ShopProductsLoaded>(shop->state()).products.empty());

  auto failing = shop->loadForPlant(11);
  repo->answers[1](fail(content::Failure::server("shop_products query failed: timeout")));
  finish(time, std::move(failing));
  ASSERT_TRUE(std::holds_alternative<ShopProductsError>(shop->state()));
  EXPECT_EQ(std::get<ShopProductsError>(shop->state()).message, "shop_products query failed: timeout");
  settle(time);
  EXPECT_EQ(kinds, (std::vector<std::string>{"loading", "loaded", "loading", "error"}));
  EXPECT_EQ(repo->plantAsks, (std::vector<std::int64_t>{11, 11}));
  shop->close();
  installScheduler(nullptr);
}

}  // namespace
}  // namespace grv

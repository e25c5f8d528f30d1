#include <gtest/gtest.h>

#include "app/3_domain/entities/referral.h"

namespace grv {
namespace {

TEST(ReferralOverview, ProgressPerDefinitionWithLatestClaim) {
  ReferralOverview o;
  o.signupCount = 7;
  o.purchaseCount = 2;
  o.firstPurchaseByTier = {false, true, false};
  o.milestoneDefinitions = {{"signups_5", MilestoneKind::signupCount, 5, 100, std::nullopt},
                            {"tier_first_medium", MilestoneKind::tierFirst, 1, 50, "medium"},
                            {"tier_first_gold", MilestoneKind::tierFirst, 1, 50, "gold"},
                            {"purchases_10", MilestoneKind::purchasesTotal, 10, 300, std::nullopt},
                            {"zero", MilestoneKind::signupCount, 0, 0, std::nullopt}};
  o.claims = {{"signups_5", 100, DateTime::utc(2025, 1, 2)}, {"signups_5", 120, DateTime::utc(2025, 1, 1)}};
  auto p = o.buildProgress();
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[0].current, 7);
  EXPECT_EQ(p[0].progressFraction(), 1.0);
  EXPECT_EQ(p[0].claim->quibetsAwarded, 120);
  EXPECT_EQ(p[1].current, 1);
  EXPECT_EQ(p[1].progressFraction(), 1.0);
  EXPECT_EQ(p[2].current, 0);
  EXPECT_FALSE(p[2].claim);
  EXPECT_DOUBLE_EQ(p[3].progressFraction(), 0.2);
  EXPECT_EQ(p[4].progressFraction(), 0.0);
}

TEST(PartnerAndShopCodes, Fallbacks) {
  EXPECT_EQ(affiliatePayoutMethodFromCode("iban"), AffiliatePayoutMethod::iban);
  EXPECT_FALSE(affiliatePayoutMethodFromCode("cash"));
  EXPECT_EQ(affiliateConversionStatusFromCode("awaiting_payment"), AffiliateConversionStatus::awaitingPayment);
  EXPECT_EQ(affiliateConversionStatusFromCode(std::nullopt), AffiliateConversionStatus::pending);
  EXPECT_EQ(toString(AffiliateConversionStatus::awaitingPayment), "AffiliateConversionStatus.awaitingPayment");
  EXPECT_EQ(rewardRedemptionStatusFromCode("weird"), RewardRedemptionStatus::requested);
  EXPECT_EQ(gardenTemplateKindFromCode("survival"), GardenTemplateKind::survival);
  EXPECT_EQ(gardenTemplateKindFromCode("Survival"), GardenTemplateKind::contest);
}

TEST(RewardShop, OpenRedemptionOnlyWhileRequestedOrScheduled) {
  RewardShop shop;
  shop.redemptions = {{"1", "video", RewardRedemptionStatus::done, "", {}},
                      {"2", "video", RewardRedemptionStatus::cancelled, "", {}},
                      {"3", "banner", RewardRedemptionStatus::scheduled, "", {}}};
  EXPECT_FALSE(shop.hasOpenRedemption("video"));
  EXPECT_TRUE(shop.hasOpenRedemption("banner"));
  EXPECT_FALSE(shop.hasOpenRedemption("Banner"));
}

TEST(ShopProduct, CheckoutLinks) {
  auto product = [](Json extra) {
    Json m = {{"id", 1}, {"shop_id", "s"}, {"title", "Apple tree"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
    auto p = ShopProduct::fromMap(m);
    EXPECT_TRUE(p) << m.dump();
    return p.value_or(ShopProduct{});
  };
  EXPECT_EQ(product({{"shop_domain", "  shop.example.com/ "}, {"shopify_handle", "apple"}, {"discount_code", "GROW10"}})
                .checkoutUrl(),
            "https://shop.example.com/discount/GROW10?redirect=/products/apple");
  EXPECT_EQ(product({{"product_url", "https://s.example/p?id=3"}, {"discount_code", "GROW10"}}).checkoutUrl(),
            "https://s.example/p?id=3&discount=GROW10");
  EXPECT_EQ(product({{"product_url", "https://s.example/p"}, {"discount_code", "GROW10"}}).checkoutUrl(),
            "https://s.example/p?discount=GROW10");
  EXPECT_EQ(product({{"product_url", "https://s.example/p"}, {"discount_code", "  "}}).checkoutUrl(),
            "https://s.example/p");
  EXPECT_FALSE(product({{"discount_code", "X"}}).checkoutUrl());
  EXPECT_EQ(product({{"shop_domain", "http://shop.example//"}}).normalizedDomain(), "http://shop.example/");
  EXPECT_TRUE(product({{"price_min", 10}, {"price_max", 12}}).isPriceRange());
  EXPECT_FALSE(product({{"price_min", 10}, {"price_max", 10.0}}).isPriceRange());
  EXPECT_FALSE(product({{"price_min", 10}}).isPriceRange());
  EXPECT_FALSE(ShopProduct::fromMap({{"price_min", "10"}}));
  EXPECT_EQ(product({}).id, "1");
}

}  // namespace
}  // namespace grv

#include "app/3_domain/entities/referral.h"

#include <algorithm>
#include <map>

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"

namespace grv {

std::string toString(MilestoneKind kind) {
  static const char* names[] = {"signupCount", "tierFirst", "purchasesTotal"};
  return std::string("MilestoneKind.") + names[static_cast<int>(kind)];
}

double MilestoneProgress::progressFraction() const {
  if (definition.threshold == 0) return 0.0;
  return std::clamp(static_cast<double>(current) / static_cast<double>(definition.threshold), 0.0, 1.0);
}

std::vector<MilestoneProgress> ReferralOverview::buildProgress() const {
  std::map<std::string, MilestoneClaim> byKey;
  for (const auto& claim : claims) byKey.insert_or_assign(claim.milestoneKey, claim);
  std::vector<MilestoneProgress> out;
  for (const auto& def : milestoneDefinitions) {
    std::int64_t current = 0;
    switch (def.kind) {
      case MilestoneKind::signupCount: current = signupCount; break;
      case MilestoneKind::purchasesTotal: current = purchaseCount; break;
      case MilestoneKind::tierFirst:
        for (size_t i = 0; i < kReferralPurchaseTiers.size(); ++i)
          if (def.tier && *def.tier == kReferralPurchaseTiers[i] && firstPurchaseByTier[i]) current = 1;
        break;
    }
    auto it = byKey.find(def.key);
    out.push_back({def, it == byKey.end() ? std::nullopt : std::optional(it->second), current});
  }
  return out;
}

std::optional<AffiliatePayoutMethod> affiliatePayoutMethodFromCode(const std::optional<std::string>& code) {
  if (code == "paypal") return AffiliatePayoutMethod::paypal;
  if (code == "iban") return AffiliatePayoutMethod::iban;
  if (code == "quibets") return AffiliatePayoutMethod::quibets;
  return std::nullopt;
}

std::string toString(AffiliatePayoutMethod method) {
  static const char* names[] = {"paypal", "iban", "quibets"};
  return std::string("AffiliatePayoutMethod.") + names[static_cast<int>(method)];
}

AffiliateConversionStatus affiliateConversionStatusFromCode(const std::optional<std::string>& code) {
  if (code == "awaiting") return AffiliateConversionStatus::awaiting;
  if (code == "awaiting_payment") return AffiliateConversionStatus::awaitingPayment;
  if (code == "due") return AffiliateConversionStatus::due;
  if (code == "paid") return AffiliateConversionStatus::paid;
  if (code == "cancelled") return AffiliateConversionStatus::cancelled;
  return AffiliateConversionStatus::pending;
}

std::string toString(AffiliateConversionStatus status) {
  static const char* names[] = {"pending", "awaiting", "awaitingPayment", "due", "paid", "cancelled"};
  return std::string("AffiliateConversionStatus.") + names[static_cast<int>(status)];
}

RewardRedemptionStatus rewardRedemptionStatusFromCode(const std::optional<std::string>& code) {
  if (code == "scheduled") return RewardRedemptionStatus::scheduled;
  if (code == "done") return RewardRedemptionStatus::done;
  if (code == "cancelled") return RewardRedemptionStatus::cancelled;
  return RewardRedemptionStatus::requested;
}

std::string toString(RewardRedemptionStatus status) {
  static const char* names[] = {"requested", "scheduled", "done", "cancelled"};
  return std::string("RewardRedemptionStatus.") + names[static_cast<int>(status)];
}

std::string toString(GardenTemplateKind kind) {
  return kind == GardenTemplateKind::survival ? "GardenTemplateKind.survival" : "GardenTemplateKind.contest";
}

bool RewardShop::hasOpenRedemption(std::string_view offerKey) const {
  return std::any_of(redemptions.begin(), redemptions.end(), [&](const RewardRedemption& r) {
    return r.offerKey == offerKey &&
           (r.status == RewardRedemptionStatus::requested || r.status == RewardRedemptionStatus::scheduled);
  });
}

ParseResult<ShopProduct> ShopProduct::fromMap(const Json& map) {
  MapReader r(map);
  ShopProduct p;
  p.id = r.textForm("id", "");
  p.shopId = r.textForm("shop_id", "");
  p.title = r.text("title");
  p.priceMin = r.optNumber("price_min");
  p.priceMax = r.optNumber("price_max");
  p.currency = r.optText("currency");
  p.available = r.flag("available");
  p.imageUrl = r.optText("image_url");
  p.productUrl = r.optText("product_url");
  p.shopifyHandle = r.optText("shopify_handle");
  p.plantId = r.optIntTrunc("plant_id");
  p.varietyId = r.optIntTrunc("variety_id");
  p.delistedAt = r.optDate("delisted_at");
  p.shopName = r.text("shop_name");
  p.shopSlug = r.optText("shop_slug");
  p.shopDomain = r.optText("shop_domain");
  p.discountCode = r.optText("discount_code");
  p.shopGardenId = r.optIntTrunc("shop_garden_id");
  if (r.failed()) return fail(r.failure());
  return p;
}

std::optional<std::string> ShopProduct::normalizedDomain() const {
  std::string domain = text::trim(shopDomain.value_or(""));
  if (domain.empty()) return std::nullopt;
  if (!domain.starts_with("http://") && !domain.starts_with("https://")) domain = "https://" + domain;
  if (domain.ends_with('/')) domain.pop_back();
  return domain;
}

std::optional<std::string> ShopProduct::checkoutUrl() const {
  const auto domain = normalizedDomain();
  const std::string handle = text::trim(shopifyHandle.value_or(""));
  const std::string code = text::trim(discountCode.value_or(""));
  if (domain && !handle.empty() && !code.empty()) return *domain + "/discount/" + code + "?redirect=/products/" + handle;
  const std::string url = text::trim(productUrl.value_or(""));
  if (url.empty()) return std::nullopt;
  if (code.empty()) return url;
  return url + (text::contains(url, "?") ? "&" : "?") + "discount=" + code;
}

}  // namespace grv

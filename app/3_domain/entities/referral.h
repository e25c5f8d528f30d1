#pragma once
// The app's economy: the referral program, the partner program, the reward shop and the
// products of partner shops with their discounted checkout link.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv {

// ---- referral program ----

// The three purchase tiers in their fixed order, by the backend's tier text.
inline constexpr std::array<std::string_view, 3> kReferralPurchaseTiers = {"small", "medium", "large"};

enum class MilestoneKind { signupCount, tierFirst, purchasesTotal };
std::string toString(MilestoneKind kind);

struct MilestoneDefinition {
  std::string key;  // "tier_first_<tier>" for a tier milestone
  MilestoneKind kind = MilestoneKind::signupCount;
  std::int64_t threshold = 0;
  std::int64_t reward = 0;
  std::optional<std::string> tier;  // only for tierFirst
  bool operator==(const MilestoneDefinition&) const = default;
};

struct MilestoneClaim {
  std::string milestoneKey;
  std::int64_t quibetsAwarded = 0;
  DateTime claimedAt;
  bool operator==(const MilestoneClaim&) const = default;
};

struct MilestoneProgress {
  MilestoneDefinition definition;
  std::optional<MilestoneClaim> claim;  // none while unclaimed
  std::int64_t current = 0;
  // current / threshold within 0..1; 0 when the threshold is 0.
  double progressFraction() const;
  bool operator==(const MilestoneProgress&) const = default;
};

struct ReferralEvent {
  std::int64_t id = 0;
  std::string referrerId;
  std::string referredUserId;
  std::string eventType;
  std::optional<std::string> tier;
  std::int64_t quibetsReferrer = 0;
  std::int64_t quibetsReferred = 0;
  DateTime createdAt;
  bool operator==(const ReferralEvent&) const = default;
};

struct ReferralOverview {
  std::string referralCode;
  std::int64_t signupCount = 0;
  std::int64_t purchaseCount = 0;
  std::array<bool, 3> firstPurchaseByTier{};  // in the order of kReferralPurchaseTiers
  std::vector<MilestoneDefinition> milestoneDefinitions;
  std::vector<MilestoneClaim> claims;         // newest first
  std::vector<ReferralEvent> recentEvents;    // at most 20, newest first

  // One progress per definition, in definition order.
  std::vector<MilestoneProgress> buildProgress() const;
  bool operator==(const ReferralOverview&) const = default;
};

struct ReferredByInfo {
  std::string referralCode;  // trimmed
  std::optional<std::string> inviterNickname;
  std::int64_t welcomeBonus = 0;
  bool operator==(const ReferredByInfo&) const = default;
};

// ---- partner program ----

enum class AffiliatePayoutMethod { paypal, iban, quibets };
std::optional<AffiliatePayoutMethod> affiliatePayoutMethodFromCode(const std::optional<std::string>& code);
std::string toString(AffiliatePayoutMethod method);

enum class AffiliateConversionStatus { pending, awaiting, awaitingPayment, due, paid, cancelled };
AffiliateConversionStatus affiliateConversionStatusFromCode(const std::optional<std::string>& code);
std::string toString(AffiliateConversionStatus status);

struct AffiliateTotals {
  std::int64_t salesCents = 0, revenueCents = 0, pendingCents = 0, dueCents = 0, paidCents = 0;
  std::int64_t buyers = 0, signups = 0, signupsLast30Days = 0;
  bool operator==(const AffiliateTotals&) const = default;
};

struct AffiliateDashboard {
  bool isPartner = false;
  double discountPercent = 0;
  double commissionPercent = 0;
  std::int64_t minPayoutCents = 0;
  std::optional<Json> partner;
  AffiliateTotals totals;
  std::vector<Json> conversions;
  std::vector<Json> payouts;
};

// ---- reward shop ----

enum class RewardRedemptionStatus { requested, scheduled, done, cancelled };
RewardRedemptionStatus rewardRedemptionStatusFromCode(const std::optional<std::string>& code);
std::string toString(RewardRedemptionStatus status);

enum class GardenTemplateKind { contest, survival };
inline GardenTemplateKind gardenTemplateKindFromCode(const std::optional<std::string>& code) {
  return code == "survival" ? GardenTemplateKind::survival : GardenTemplateKind::contest;
}
std::string toString(GardenTemplateKind kind);

struct RewardRedemption {
  std::string id;
  std::string offerKey;
  RewardRedemptionStatus status = RewardRedemptionStatus::requested;
  std::string staffNote;
  DateTime createdAt;
};

struct RewardShop {
  std::int64_t balance = 0;
  std::int64_t rankIndex = 0;
  std::vector<Json> offers;
  std::vector<RewardRedemption> redemptions;
  std::vector<Json> topics;
  // Some redemption of exactly this offer is requested or scheduled.
  bool hasOpenRedemption(std::string_view offerKey) const;
};

// ---- partner shop products ----

struct ShopProduct {
  std::string id;
  std::string shopId;
  std::string title;
  std::optional<double> priceMin;
  std::optional<double> priceMax;
  std::optional<std::string> currency;
  bool available = false;
  std::optional<std::string> imageUrl;
  std::optional<std::string> productUrl;
  std::optional<std::string> shopifyHandle;
  std::optional<std::int64_t> plantId;
  std::optional<std::int64_t> varietyId;
  std::optional<DateTime> delistedAt;
  std::string shopName;
  std::optional<std::string> shopSlug;
  std::optional<std::string> shopDomain;
  std::optional<std::string> discountCode;
  std::optional<std::int64_t> shopGardenId;

  static ParseResult<ShopProduct> fromMap(const Json& map);
  // The shop's checkout with the partner's discount applied, else the product page.
  std::optional<std::string> checkoutUrl() const;
  // The shop domain with a scheme and without one trailing "/".
  std::optional<std::string> normalizedDomain() const;
  bool isPriceRange() const { return priceMin && priceMax && *priceMin != *priceMax; }
  bool operator==(const ShopProduct&) const = default;
};

}  // namespace grv

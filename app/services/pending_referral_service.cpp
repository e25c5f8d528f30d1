#include "app/services/pending_referral_service.h"

#include <algorithm>
#include <cctype>

#include "app/3_domain/core/text_util.h"
#include "app/core/app_preferences.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
std::string referralCodeForm(const std::string& code) {
  std::string out = text::trim(code);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}
}  // namespace

PendingReferralService::PendingReferralService(std::shared_ptr<Preferences> preferences)
    : preferences_(preferences ? std::move(preferences) : appPreferences()) {}

std::optional<std::string> PendingReferralService::get() const {
  const auto stored = preferences_->getString(kCodeKey);
  if (!stored) return std::nullopt;
  std::string code = referralCodeForm(*stored);
  if (code.empty()) return std::nullopt;
  return code;
}

void PendingReferralService::set(const std::string& code) {
  if (auto stored = preferences_->setString(kCodeKey, referralCodeForm(code)); !stored)
    logger().error("The pending referral code could not be stored", stored.error().message);
}

void PendingReferralService::clear() { (void)preferences_->remove(kCodeKey); }

void PendingReferralService::setWelcomeBonus(std::int64_t amount) {
  if (amount <= 0) return;
  if (auto stored = preferences_->setInt(kWelcomeBonusKey, amount); !stored)
    logger().error("The welcome bonus could not be stored", stored.error().message);
}

std::optional<std::int64_t> PendingReferralService::getWelcomeBonus() const {
  const auto stored = preferences_->getInt(kWelcomeBonusKey);
  if (!stored || *stored < 1) return std::nullopt;
  return stored;
}

void PendingReferralService::clearWelcomeBonus() { (void)preferences_->remove(kWelcomeBonusKey); }

}  // namespace grv

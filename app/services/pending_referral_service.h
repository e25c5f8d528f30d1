#pragma once
// PendingReferralService: a referral code waiting to be applied ("pending_referral_code", kept
// trimmed and in upper case) and a welcome amount waiting to be shown
// ("pending_welcome_bonus_quibets"), in the key-value preferences. Stateless: make one where needed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace grv {

class Preferences;

class PendingReferralService {
 public:
  static constexpr const char* kCodeKey = "pending_referral_code";
  static constexpr const char* kWelcomeBonusKey = "pending_welcome_bonus_quibets";

  // preferences: the store (default: the app's).
  explicit PendingReferralService(std::shared_ptr<Preferences> preferences = nullptr);

  // The stored code trimmed and in upper case; none when missing or blank.
  std::optional<std::string> get() const;
  void set(const std::string& code);
  void clear();
  // Stores an amount above 0; otherwise does nothing.
  void setWelcomeBonus(std::int64_t amount);
  // The stored amount when it is 1 or more.
  std::optional<std::int64_t> getWelcomeBonus() const;
  void clearWelcomeBonus();

 private:
  std::shared_ptr<Preferences> preferences_;
};

}  // namespace grv

#pragma once
// ReferralRepository: applying a friend's referral code to the signed-in account.
#include <cstdint>
#include <string>
#include <variant>

#include "app/3_domain/core/completion.h"

namespace grv {

// The code was accepted: Quibets credited to the new user and, by milestones, to the referrer.
struct ReferralApplySuccess {
  std::int64_t welcomeQuibets = 0;
  std::int64_t referrerMilestonesQuibets = 0;
  bool operator==(const ReferralApplySuccess&) const = default;
};

// The code was not applied. Keys made here: "empty_code", "network", "unknown"; the backend's
// own: "invalid_code", "self_referral", "already_referred", "too_late", "guest", ...
struct ReferralApplyError {
  std::string error;
  bool operator==(const ReferralApplyError&) const = default;
};

using ReferralApplyResult = std::variant<ReferralApplySuccess, ReferralApplyError>;

class ReferralRepository {
 public:
  virtual ~ReferralRepository() = default;
  // Never fails: every problem is a ReferralApplyError.
  virtual void applyReferralOnSignup(std::string code, Completion<ReferralApplyResult> done) = 0;
};

}  // namespace grv

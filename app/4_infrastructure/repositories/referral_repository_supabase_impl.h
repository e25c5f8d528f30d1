#pragma once
// ReferralRepositorySupabaseImpl: applies referral codes through the backend's remote procedure
// "apply_referral_on_signup".
#include <memory>

#include "app/3_domain/repositories/referral_repository.h"

namespace grv {

class BackendClient;

class ReferralRepositorySupabaseImpl final : public ReferralRepository {
 public:
  explicit ReferralRepositorySupabaseImpl(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  // The code trimmed (case kept); an empty code is "empty_code" without a call; any failure of
  // the call is "network"; an answer without success or error key is "unknown".
  void applyReferralOnSignup(std::string code, Completion<ReferralApplyResult> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

}  // namespace grv

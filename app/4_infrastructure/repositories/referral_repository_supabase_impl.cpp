#include "app/4_infrastructure/repositories/referral_repository_supabase_impl.h"

#include "app/3_domain/core/text_util.h"
#include "platform/backend/backend_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {
std::int64_t referralAmount(const Json& answer, const char* key) {
  const auto it = answer.find(key);
  if (it == answer.end()) return 0;
  if (it->is_number_integer()) return it->get<std::int64_t>();
  if (it->is_number()) return truncateToInt64(it->get<double>()).value_or(0);
  return 0;
}
}  // namespace

void ReferralRepositorySupabaseImpl::applyReferralOnSignup(std::string code, Completion<ReferralApplyResult> done) {
  const std::string trimmed = text::trim(code);
  if (trimmed.empty()) {
    done(ReferralApplyError{"empty_code"});
    return;
  }
  spawnFn([client = client_, trimmed, done = std::move(done)]() -> Task<void> {
    ReferralApplyResult result = ReferralApplyError{"network"};
    try {
      // The code itself is not written to the log.
      logger().debug("Applying referral code");
      Json params = {{"p_code", trimmed}};
      Json answer = co_await client->rpc("apply_referral_on_signup", std::move(params));
      if (!answer.is_object()) answer = Json::object();
      const auto success = answer.find("success");
      if (success != answer.end() && success->is_boolean() && success->get<bool>()) {
        result = ReferralApplySuccess{referralAmount(answer, "welcome_quibets"),
                                      referralAmount(answer, "referrer_milestones_quibets")};
      } else {
        const auto error = answer.find("error");
        result = ReferralApplyError{error != answer.end() && error->is_string() ? error->get<std::string>() : "unknown"};
      }
    } catch (...) {
      logger().error("applyReferralOnSignup failed", describeException(std::current_exception()), currentStackTrace());
      result = ReferralApplyError{"network"};
    }
    done(std::move(result));
  });
}

}  // namespace grv

#pragma once
// ForumFailure: what a failed forum operation returns. The message names the failed operation
// and the error (for the log); messageKey() is the translation key the screens show.
#include <optional>
#include <string>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv {

class ForumFailure {
 public:
  enum class Kind {
    ForumNetworkFailure,
    ForumRateLimitedFailure,
    ForumBountyFailure,
    ForumRegistrationRequiredFailure,
    ForumLockedFailure,
    ForumValidationFailure,
    ForumNotFoundFailure,
    ForumServerFailure,
  };

  ForumFailure(Kind kind, std::string message, std::optional<std::string> bountyCode = std::nullopt)
      : kind_(kind), message_(std::move(message)), code_(std::move(bountyCode)) {}
  // A bounty rule refused the operation; code is the backend's rule code.
  static ForumFailure bounty(std::string message, std::string code) {
    return ForumFailure(Kind::ForumBountyFailure, std::move(message), std::move(code));
  }

  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  const std::optional<std::string>& code() const { return code_; }

  std::string className() const;
  std::string messageKey() const;
  // "ForumFailure(ForumLockedFailure): <message>"
  std::string toString() const { return "ForumFailure(" + className() + "): " + message_; }

  bool operator==(const ForumFailure&) const = default;  // identity (copies are equal)

 private:
  Kind kind_;
  std::string message_;
  std::optional<std::string> code_;
  FailureIdentity identity_;
};

inline std::string ForumFailure::className() const {
  switch (kind_) {
    case Kind::ForumNetworkFailure: return "ForumNetworkFailure";
    case Kind::ForumRateLimitedFailure: return "ForumRateLimitedFailure";
    case Kind::ForumBountyFailure: return "ForumBountyFailure";
    case Kind::ForumRegistrationRequiredFailure: return "ForumRegistrationRequiredFailure";
    case Kind::ForumLockedFailure: return "ForumLockedFailure";
    case Kind::ForumValidationFailure: return "ForumValidationFailure";
    case Kind::ForumNotFoundFailure: return "ForumNotFoundFailure";
    case Kind::ForumServerFailure: return "ForumServerFailure";
  }
  return "ForumServerFailure";
}

inline std::string ForumFailure::messageKey() const {
  switch (kind_) {
    case Kind::ForumNetworkFailure: return "tFEATURE_NEEDS_INTERNET";
    case Kind::ForumRateLimitedFailure: return "tFORUM_ERR_RATE_LIMIT";
    case Kind::ForumRegistrationRequiredFailure: return "tFORUM_ERR_REGISTER";
    case Kind::ForumLockedFailure: return "tFORUM_ERR_LOCKED";
    case Kind::ForumValidationFailure: return "tFORUM_ERR_INVALID";
    case Kind::ForumNotFoundFailure: return "tFORUM_ERR_NOT_FOUND";
    case Kind::ForumServerFailure: return "tFORUM_ERR_GENERIC";
    case Kind::ForumBountyFailure: break;
  }
  const std::string c = code_.value_or("");
  if (c == "forum_bounty_insufficient") return "tFORUM_BOUNTY_ERR_INSUFFICIENT";
  if (c == "forum_bounty_bad_amount") return "tFORUM_BOUNTY_ERR_AMOUNT";
  if (c == "forum_bounty_too_many_open") return "tFORUM_BOUNTY_ERR_TOO_MANY";
  if (c == "forum_bounty_too_early") return "tFORUM_BOUNTY_ERR_TOO_EARLY";
  if (c == "forum_bounty_own_post") return "tFORUM_BOUNTY_ERR_OWN_POST";
  if (c == "forum_bounty_winner_rank") return "tFORUM_BOUNTY_ERR_WINNER_RANK";
  if (c == "forum_bounty_has_answers") return "tFORUM_BOUNTY_ERR_HAS_ANSWERS";
  if (c == "forum_bounty_open") return "tFORUM_BOUNTY_ERR_OPEN";
  return "tFORUM_BOUNTY_ERR_CLOSED";
}

}  // namespace grv

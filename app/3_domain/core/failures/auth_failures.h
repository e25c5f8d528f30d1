#pragma once
// AuthFailure: the failures of the sign-in and account repository. Members are told apart by
// kind(); they carry a debug label for the logs (the screens choose the texts users see) and
// compare by identity.
#include <optional>
#include <string>

#include "app/3_domain/core/failures/failure_identity.h"

namespace grv::auth {

class AuthFailure {
 public:
  enum class Kind {
    GuestMergeTargetHasDataFailure,
    AuthUnknownFailure,
    AuthServerFailure,
    WeakPasswordFailure,
    InvalidEmailAndPasswordCombinationFailure,
    EmailAlreadyInUseFailure,
    ServerFailure,
  };

  static AuthFailure guestMergeTargetHasData() { return AuthFailure(Kind::GuestMergeTargetHasDataFailure); }
  static AuthFailure authUnknown(std::string message) { return AuthFailure(Kind::AuthUnknownFailure, std::move(message)); }
  static AuthFailure authServer(std::string message) { return AuthFailure(Kind::AuthServerFailure, std::move(message)); }
  static AuthFailure weakPassword() { return AuthFailure(Kind::WeakPasswordFailure); }
  static AuthFailure invalidEmailAndPasswordCombination() {
    return AuthFailure(Kind::InvalidEmailAndPasswordCombinationFailure);
  }
  static AuthFailure emailAlreadyInUse() { return AuthFailure(Kind::EmailAlreadyInUseFailure); }
  static AuthFailure server() { return AuthFailure(Kind::ServerFailure); }

  Kind kind() const { return kind_; }
  bool is(Kind kind) const { return kind_ == kind; }
  const std::optional<std::string>& message() const { return message_; }

  std::string debugLabel() const {
    switch (kind_) {
      case Kind::GuestMergeTargetHasDataFailure: return "GuestMergeTargetHasData";
      case Kind::AuthUnknownFailure: return "AuthUnknown: " + message_.value_or("");
      case Kind::AuthServerFailure: return "AuthServer: " + message_.value_or("");
      case Kind::WeakPasswordFailure: return "WeakPassword";
      case Kind::InvalidEmailAndPasswordCombinationFailure: return "InvalidEmailAndPasswordCombination";
      case Kind::EmailAlreadyInUseFailure: return "EmailAlreadyInUse";
      case Kind::ServerFailure: return "Server";
    }
    return "Server";
  }

  bool operator==(const AuthFailure&) const = default;  // identity (copies are equal)

 private:
  explicit AuthFailure(Kind kind, std::optional<std::string> message = std::nullopt)
      : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::optional<std::string> message_;
  FailureIdentity identity_;
};

}  // namespace grv::auth

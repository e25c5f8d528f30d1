#pragma once
// SignupformBloc: the registration form's state. A registration either signs up a new account
// or, while a guest is signed in, upgrades that guest in place (same user id, so the guest's
// data stays); both set the user metadata "needs_onboarding" = true. The backend then mails a
// confirmation to the address. E-mail and password are passed on as given (the form trims and
// validates).
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/repositories/auth_repository.h"
#include "platform/state/bloc.h"

namespace grv {

class AuthClient;

struct RegisterWithEmailAndPasswordPressed {
  std::string email;
  std::string password;
};
using SignupformEvent = RegisterWithEmailAndPasswordPressed;

struct SignupformState {
  bool isSubmitting = false;
  // Nothing until the first registration ends; then the latest outcome: the failure
  // (EmailAlreadyInUseFailure, WeakPasswordFailure or ServerFailure) or the user's id.
  std::optional<Result<std::string, auth::AuthFailure>> authFailureOrSuccessOption;

  SignupformState copyWith(std::optional<bool> submitting,
                           std::optional<Result<std::string, auth::AuthFailure>> outcome = std::nullopt) const;
  bool operator==(const SignupformState&) const = default;
};

class SignupformBloc : public Bloc<SignupformEvent, SignupformState> {
 public:
  // auth: the backend client's authentication service (the process client's by default).
  explicit SignupformBloc(std::shared_ptr<AuthRepository> repository, AuthClient* auth = nullptr);

  // The failure for an authentication error's message: "already" in it (any case) gives
  // EmailAlreadyInUseFailure, else "password" or "weak" WeakPasswordFailure, else ServerFailure.
  static auth::AuthFailure failureForMessage(const std::string& message);

 private:
  Task<void> onRegister(RegisterWithEmailAndPasswordPressed event, Emitter<SignupformState>& emit);

  std::shared_ptr<AuthRepository> repository_;
  AuthClient& auth_;
};

}  // namespace grv

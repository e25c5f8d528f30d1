#include "app/2_application/auth/signupform_bloc.h"

#include "app/3_domain/core/text_util.h"
#include "app/core/supabase_client.h"
#include "platform/backend/backend_error.h"
#include "platform/log/logger.h"

namespace grv {

SignupformState SignupformState::copyWith(std::optional<bool> submitting,
                                          std::optional<Result<std::string, auth::AuthFailure>> outcome) const {
  SignupformState next = *this;
  if (submitting) next.isSubmitting = *submitting;
  if (outcome) next.authFailureOrSuccessOption = std::move(outcome);
  return next;
}

SignupformBloc::SignupformBloc(std::shared_ptr<AuthRepository> repository, AuthClient* auth)
    : Bloc(SignupformState{}), repository_(std::move(repository)), auth_(auth ? *auth : supabase().auth()) {
  on<RegisterWithEmailAndPasswordPressed>(
      [this](const RegisterWithEmailAndPasswordPressed& e, Emitter<SignupformState>& emit) { return onRegister(e, emit); });
}

auth::AuthFailure SignupformBloc::failureForMessage(const std::string& message) {
  const std::string lower = text::lower(message);
  if (lower.find("already") != std::string::npos) return auth::AuthFailure::emailAlreadyInUse();
  if (lower.find("password") != std::string::npos || lower.find("weak") != std::string::npos)
    return auth::AuthFailure::weakPassword();
  return auth::AuthFailure::server();
}

Task<void> SignupformBloc::onRegister(RegisterWithEmailAndPasswordPressed event, Emitter<SignupformState>& emit) {
  emit(state().copyWith(true));
  const auto current = auth_.currentUser();
  const bool guestUpgrade = current && current->isAnonymous;
  logger().debug("[DEBUG-sign-up-bloc] Starting registration for " + event.email +
                 " (guestUpgrade=" + (guestUpgrade ? "true" : "false") + ")");
  Result<std::string, auth::AuthFailure> outcome = fail(auth::AuthFailure::server());
  try {
    const Json metadata = {{"needs_onboarding", true}};
    std::string userId;
    if (guestUpgrade) {
      // The guest keeps its id, and with it all its data; the backend mails a confirmation.
      UserAttributes attributes;
      attributes.email = event.email;
      attributes.password = event.password;
      attributes.data = metadata;
      const AuthUser updated = co_await auth_.updateUser(std::move(attributes));
      userId = updated.id;
    } else {
      const AuthResponse created = co_await auth_.signUp(event.email, event.password, metadata);
      if (created.user) userId = created.user->id;
    }
    if (!userId.empty()) outcome = userId;
  } catch (const BackendException& e) {
    outcome = fail(e.kind() == BackendException::Kind::service || e.kind() == BackendException::Kind::auth
                       ? failureForMessage(e.message())
                       : auth::AuthFailure::server());
  } catch (...) {
    outcome = fail(auth::AuthFailure::server());
  }
  emit(state().copyWith(false, std::move(outcome)));
}

}  // namespace grv

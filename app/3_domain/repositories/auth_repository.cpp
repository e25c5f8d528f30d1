#include "app/3_domain/repositories/auth_repository.h"

namespace grv {

bool SignedInUser::needsOnboarding() const {
  if (!userMetadata.is_object()) return false;
  const auto it = userMetadata.find("needs_onboarding");
  return it != userMetadata.end() && it->is_boolean() && it->get<bool>();
}

std::string_view authEventKindName(AuthEventKind kind) {
  switch (kind) {
    case AuthEventKind::initialSession: return "INITIAL_SESSION";
    case AuthEventKind::signedIn: return "SIGNED_IN";
    case AuthEventKind::signedOut: return "SIGNED_OUT";
    case AuthEventKind::tokenRefreshed: return "TOKEN_REFRESHED";
    case AuthEventKind::userUpdated: return "USER_UPDATED";
    case AuthEventKind::passwordRecovery: return "PASSWORD_RECOVERY";
  }
  return "INITIAL_SESSION";
}

}  // namespace grv

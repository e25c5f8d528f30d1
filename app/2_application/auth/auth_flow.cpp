#include "app/2_application/auth/auth_flow.h"

namespace grv {

namespace {
bool& passwordResetFlag() {
  static bool inProgress = false;
  return inProgress;
}
}  // namespace

std::string AuthDestination::routeName() const {
  switch (kind) {
    case Kind::signIn: return "SignInRoute";
    case Kind::home: return "HomeRoute";
    case Kind::onboardingProfiling: return "OnboardingProfilingRoute";
    case Kind::mapDraftImport: return "MapDraftImportRoute";
    case Kind::gardenShareClaim: return "GardenShareClaimRoute";
    case Kind::resetPassword: return "ResetPasswordRoute";
    case Kind::resetPasswordFallback: return "ResetPasswordFallbackRoute";
  }
  return "HomeRoute";
}

bool passwordResetInProgress() { return passwordResetFlag(); }
void setPasswordResetInProgress(bool inProgress) { passwordResetFlag() = inProgress; }

}  // namespace grv

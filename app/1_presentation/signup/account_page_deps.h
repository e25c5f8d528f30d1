#pragma once
// What the account pages (sign-in, registration, verification, profiling, password pages) work
// with. The router's page factories take the process's (processAccountPageDeps); tests build
// their own over the embedded backend.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/async/task.h"

#include "app/3_domain/repositories/referral_repository.h"

namespace grv {

class AuthBloc;
class GuestSessionKeeper;
class PendingReferralService;
class AuthClient;
class AuthRepository;
class Router;
class Scheduler;
class SignupformBloc;
class UserCubit;
class UserRepository;

struct AccountPageDeps {
  Router* router = nullptr;
  Scheduler* scheduler = nullptr;
  AuthClient* authClient = nullptr;  // the backend client's authentication service
  std::shared_ptr<AuthRepository> auth;
  std::shared_ptr<AuthBloc> authBloc;
  std::shared_ptr<UserRepository> users;
  std::shared_ptr<ReferralRepository> referrals;
  std::shared_ptr<UserCubit> userCubit;
  std::function<std::shared_ptr<SignupformBloc>()> newSignupForm;
  std::shared_ptr<GuestSessionKeeper> guests;         // none: no way back into a guest session
  std::shared_ptr<PendingReferralService> pendingReferral;
  // Configuration: the product's website, the support address, the developer test account.
  std::string websiteUrl;
  std::string supportEmail;
  std::string testAccountEmail;
  std::string testAccountPassword;
};

// The process's: the app router, the shared backend client, the service locator's holders and
// repositories, and the configuration.
AccountPageDeps processAccountPageDeps();

}  // namespace grv

#pragma once
// What the account pages (sign-in, registration, verification, profiling, password pages) work
// with. The router's page factories take the process's (processAccountPageDeps); tests build
// their own over the embedded backend.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/3_domain/repositories/referral_repository.h"
#include "platform/async/task.h"

namespace grv {

class AuthBloc;
class AuthClient;
class AuthRepository;
class Router;
class Scheduler;
class SignupformBloc;
class UserCubit;
class UserRepository;

// The referral code that waits for the profiling page (trimmed, upper case; none when blank).
struct PendingReferralAccess {
  std::function<Task<std::optional<std::string>>()> get;
  std::function<Task<void>(std::string code)> set;
  std::function<Task<void>()> clear;
  std::function<Task<void>(std::int64_t amount)> setWelcomeBonus;
};

// The kept guest session (the guest session keeper).
struct GuestSessionAccess {
  std::function<Task<bool>()> hasRestorableGuest;
  std::function<Task<std::optional<std::string>>()> restore;
};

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
  GuestSessionAccess guests;
  PendingReferralAccess pendingReferral;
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

#include "app/1_presentation/signup/account_page_deps.h"

#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "app/3_domain/repositories/user_repository.h"
#include "app/core/account_settings.h"
#include "app/core/supabase_client.h"
#include "app/services/guest_session_keeper.h"
#include "app/services/pending_referral_service.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"

namespace grv {

namespace {
template <class T>
std::shared_ptr<T> registeredOrNull() {
  return sl().isRegistered<T>() ? sl().get<T>() : nullptr;
}
}  // namespace

AccountPageDeps processAccountPageDeps() {
  AccountPageDeps deps;
  deps.router = &appRouter();
  deps.scheduler = &scheduler();
  deps.authClient = hasSupabaseClient() ? &supabase().auth() : nullptr;
  deps.auth = registeredOrNull<AuthRepository>();
  deps.authBloc = appAuthBloc();
  deps.users = registeredOrNull<UserRepository>();
  deps.referrals = registeredOrNull<ReferralRepository>();
  deps.userCubit = registeredOrNull<UserCubit>();
  deps.guests = registeredOrNull<GuestSessionKeeper>();
  deps.pendingReferral = registeredOrNull<PendingReferralService>();
  auto repository = deps.auth;
  deps.newSignupForm = [repository]() -> std::shared_ptr<SignupformBloc> {
    if (sl().isRegistered<SignupformBloc>()) return sl().get<SignupformBloc>();
    return repository ? std::make_shared<SignupformBloc>(repository) : nullptr;
  };
  const AccountSettings& settings = accountSettings();
  deps.websiteUrl = settings.websiteUrl;
  deps.supportEmail = settings.supportEmail;
  deps.testAccountEmail = settings.testAccountEmail;
  deps.testAccountPassword = settings.testAccountPassword;
  return deps;
}

}  // namespace grv

#include "app/1_presentation/core/user_feedback/user_feedback_support.h"

#include "app/2_application/user/user_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/supabase_client.h"
#include "platform/backend/backend_client.h"
#include "platform/di/service_locator.h"

namespace grv {

ServiceLocator& feedbackLocator() {
  if (AppScope* scope = AppScope::current()) return scope->locator();
  return sl();
}

std::shared_ptr<BackendClient> feedbackBackendClient() {
  ServiceLocator& locator = feedbackLocator();
  if (locator.isRegistered<BackendClient>()) return locator.get<BackendClient>();
  if (hasSupabaseClient()) return supabaseClient();
  return nullptr;
}

std::string signedInViewerId() {
  const auto client = feedbackBackendClient();
  if (!client) return {};
  const auto user = client->auth().currentUser();
  return user ? user->id : std::string();
}

bool viewerIsStaff() {
  AppScope* scope = AppScope::current();
  if (!scope || !scope->userCubit()) return false;
  const auto& user = scope->userCubit()->state().user;
  return user && user->role == "admin";
}

}  // namespace grv

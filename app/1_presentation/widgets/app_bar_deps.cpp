#include "app/1_presentation/widgets/app_bar_deps.h"

#include <QPointer>
#include <QWidget>

#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/update_checker.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/garden/widgets/create_garden_modal.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/badge/menu_badge_cubits.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/repositories/garden_repository.h"
#include "app/2_application/core/app_scope.h"
#include "platform/di/service_locator.h"

namespace grv {

namespace {

template <class T>
void fillFromLocator(std::shared_ptr<T>& field, ServiceLocator& locator) {
  if (!field && locator.isRegistered<T>()) field = locator.get<T>();
}

}  // namespace

AppBarDeps resolveAppBarDeps(AppBarDeps deps) {
  if (!deps.router) deps.router = &appRouter();
  if (!deps.locator) deps.locator = &sl();
  ServiceLocator& locator = *deps.locator;
  if (AppScope* scope = AppScope::current()) {
    if (!deps.users) deps.users = scope->userCubit();
    if (!deps.settings) deps.settings = scope->appSettings();
    if (!deps.connectivity) deps.connectivity = scope->connectivityCubit();
    if (!deps.futureMode) deps.futureMode = scope->futureModeProvider();
    if (!deps.badges) deps.badges = scope->badgeCubit();
  }
  fillFromLocator(deps.users, locator);
  fillFromLocator(deps.connectivity, locator);
  fillFromLocator(deps.badges, locator);
  fillFromLocator(deps.achievements, locator);
  fillFromLocator(deps.affiliate, locator);
  fillFromLocator(deps.updates, locator);
  fillFromLocator(deps.gardens, locator);
  if (!deps.isGuest) deps.isGuest = [] { return GuestGate::isGuest(); };
  if (!deps.confirmAndDeleteGuest) deps.confirmAndDeleteGuest = GuestGate::confirmAndDeleteGuest;
  if (!deps.openAddGardenModal)
    deps.openAddGardenModal = [](QWidget* context) { spawn(CreateGardenModal::openAddGardenModal(context)); };
  return deps;
}

QString countChipText(int count) {
  if (count < 1) return {};
  if (count >= 100) return QStringLiteral("99+");
  return QString::number(count);
}

}  // namespace grv

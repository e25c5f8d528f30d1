#pragma once
// What the app bar's menus and message button read and call. Each field left empty is taken from
// the view tree that shows them (AppScope::current(): the user, the interface mode, the
// connectivity, the future mode, the authentication state), the service locator (the badge
// counters, the garden store) or the app (appRouter(), GuestGate); tests pass their own.
#include <QString>
#include <functional>
#include <memory>

#include "platform/async/task.h"

class QWidget;

namespace grv {

class AchievementsBadgeCubit;
class AffiliateHomeBadgeCubit;
class AppSettings;
class BadgeCubit;
class ConnectivityCubit;
class FutureModeProvider;
class GardenRepository;
class Router;
class ServiceLocator;
class UpdateChecker;
class UserCubit;

struct AppBarDeps {
  Router* router = nullptr;
  ServiceLocator* locator = nullptr;
  std::shared_ptr<UserCubit> users;
  AppSettings* settings = nullptr;
  std::shared_ptr<ConnectivityCubit> connectivity;
  std::shared_ptr<FutureModeProvider> futureMode;
  std::shared_ptr<BadgeCubit> badges;
  std::shared_ptr<AchievementsBadgeCubit> achievements;  // none registered: no chip, no dot
  std::shared_ptr<AffiliateHomeBadgeCubit> affiliate;    // none registered: no chip, no refresh
  std::shared_ptr<UpdateChecker> updates;                // none registered: no update entry
  std::shared_ptr<GardenRepository> gardens;
  std::function<bool()> isGuest;
  // Asks a guest and, when confirmed, requests the deletion of the guest account; answers
  // whether it was requested.
  std::function<Task<bool>(QWidget* context)> confirmAndDeleteGuest;
  // The quick create dialog of a garden (with its way into the creation wizard); empty: the app's
  // CreateGardenModal.
  std::function<void(QWidget* context)> openAddGardenModal;
};

// `deps` with every empty field filled as described above (a field nothing provides stays empty).
AppBarDeps resolveAppBarDeps(AppBarDeps deps);

// The count on a chip: none below 1, "99+" from 100.
QString countChipText(int count);

}  // namespace grv

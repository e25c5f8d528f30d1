#pragma once
// The app bar's menus and message button headless: an embedded backend in memory, a router of the
// app's routes, the current user set directly, a badge holder whose counts a test sets, the
// menu's optional counters and a window with an overlay host for snack bars.
#include <QApplication>
#include <QMenu>
#include <QWidgetAction>

#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/update_checker.h"
#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/widgets/app_bar_deps.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/badge/menu_badge_cubits.h"
#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/services/connectivity_service.h"
#include "event_loop_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/di/service_locator.h"
#include "platform/ui/overlay_host.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"
#include "tests/app/account_test_support.h"

namespace grv::appbartest {

struct TestBadges final : BadgeCubit {
  using BadgeCubit::BadgeCubit;
  void show(BadgeState s) { emit(s); }
};
struct TestAchievements final : AchievementsBadgeCubit {
  TestAchievements() : AchievementsBadgeCubit(0) {}
};
struct TestAffiliate final : AffiliateHomeBadgeCubit {
  TestAffiliate() : AffiliateHomeBadgeCubit(0) {}
  int refreshes = 0;
  Task<void> refresh() override {
    ++refreshes;
    co_return;
  }
};
struct TestUpdates final : UpdateChecker {
  int checks = 0;
  Task<void> checkForUpdates(QWidget*) override {
    ++checks;
    co_return;
  }
};

struct AppBarSetup {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time).release()};
  ServiceLocator locator;
  AppRouter router{[] { return true; }};
  std::shared_ptr<UserCubit> users;
  AppSettings settings;
  std::shared_ptr<TestBadges> badges = std::make_shared<TestBadges>(backend);
  std::shared_ptr<TestAchievements> achievements = std::make_shared<TestAchievements>();
  std::shared_ptr<TestAffiliate> affiliate = std::make_shared<TestAffiliate>();
  std::shared_ptr<TestUpdates> updates;
  std::shared_ptr<FutureModeProvider> futureMode = std::make_shared<FutureModeProvider>();
  std::shared_ptr<gardenbloctest::FakeGardens> gardens = std::make_shared<gardenbloctest::FakeGardens>();
  std::shared_ptr<ConnectivityService> connectivityService = ConnectivityService::create(backend, nullptr, time);
  std::shared_ptr<ConnectivityCubit> connectivity = std::make_shared<ConnectivityCubit>(nullptr, connectivityService);
  bool guest = false;
  int guestDeletions = 0;
  int addGardenDialogs = 0;
  QWidget window;
  QWidget* content = new QWidget;
  ui::OverlayHost* overlay = new ui::OverlayHost(content, time, &window);

  AppBarSetup() {
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(AuthRepositorySupabaseImpl::create(backend),
                                        std::make_shared<UserRepositorySupabaseImpl>(backend), std::move(options));
    accounttest::settle(time);
    (void)router.replaceAll(SplashRoute());
    window.resize(800, 600);
    overlay->resize(800, 600);
  }
  ~AppBarSetup() {
    users->close();
    badges->close();
    connectivity->close();
    futureMode->dispose();
  }

  // The user record the menus read (none: not loaded yet).
  void user(std::string role, std::int64_t quibets = 0) {
    CustomUser u;
    u.id = "u1";
    u.role = std::move(role);
    u.quibets = quibets;
    users->setUser(u);
  }
  void online(bool on) {
    backend->setUnreachable(!on);
    (void)connectivityService->probe();
    spinUntil([&] { return connectivity->hasInternetAccess() == on; });
  }

  AppBarDeps deps() {
    AppBarDeps d;
    d.router = &router;
    d.locator = &locator;
    d.users = users;
    d.settings = &settings;
    d.connectivity = connectivity;
    d.futureMode = futureMode;
    d.badges = badges;
    d.achievements = achievements;
    d.affiliate = affiliate;
    d.updates = updates;
    d.gardens = gardens;
    d.isGuest = [this] { return guest; };
    d.confirmAndDeleteGuest = [this](QWidget*) -> Task<bool> {
      ++guestDeletions;
      co_return true;
    };
    d.openAddGardenModal = [this](QWidget*) { ++addGardenDialogs; };
    return d;
  }
};

// The rows of a built menu by their "menuEntry", dividers as "|".
inline std::string menuEntries(QMenu* menu) {
  std::string out;
  for (QAction* action : menu->actions()) {
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    QWidget* row = widgetAction ? widgetAction->defaultWidget() : nullptr;
    const QString entry = row ? row->property("menuEntry").toString() : QString();
    if (!out.empty()) out.push_back(' ');
    out.append(entry.isEmpty() ? std::string("|") : entry.toStdString());
  }
  return out;
}

inline QWidget* menuRow(QMenu* menu, const QString& entry) {
  for (QWidget* w : menu->findChildren<QWidget*>())
    if (w->property("menuEntry").toString() == entry) return w;
  return nullptr;
}

}  // namespace grv::appbartest

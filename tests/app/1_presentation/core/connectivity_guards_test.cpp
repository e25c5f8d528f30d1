// Screens and connectivity: the guard of online-only actions and the reload at each reconnect.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/connectivity/refresh_on_reconnect_mixin.h"
#include "app/1_presentation/core/connectivity/require_online.h"
#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/services/connectivity_service.h"
#include "platform/backend/embedded_backend.h"
#include "platform/backend/supabase_backend.h"
#include "platform/ui/overlay_host.h"
#include "event_loop_support.h"

namespace grv {
namespace {

TEST(RequireOnline, AnOfflineOrUnknownConnectionShowsTheMessageOnTheNearestOverlayAndRefuses) {
  FakeScheduler time;
  auto* content = new QWidget;
  auto* button = new QPushButton("Create", content);
  ui::OverlayHost host(content, time);

  struct Case {
    const char* name;
    std::shared_ptr<BackendClient> backend;
    bool allowed;
  };
  auto unreachable = EmbeddedBackend::inMemory(time);
  unreachable->setUnreachable(true);
  const std::vector<Case> cases = {
      {"online", std::shared_ptr<BackendClient>(EmbeddedBackend::inMemory(time)), true},
      {"offline", std::move(unreachable), false},
      {"unknown (no answer yet)", std::make_shared<SupabaseBackend>(time, BackendConfig{"http://127.0.0.1:1", "k"}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.showSnackbar("");
    auto service = ConnectivityService::create(c.backend, nullptr, time);
    auto cubit = std::make_shared<ConnectivityCubit>(nullptr, service);
    EXPECT_EQ(requireOnlineOrShowSnackbar(button, "No internet connection.", cubit), c.allowed);
    EXPECT_EQ(host.snackbarText(), c.allowed ? "" : "No internet connection.");
    // The probe still under way ends before the scheduler and the backend it uses are gone.
    EXPECT_TRUE(spinUntil([&] { return service->status() != ConnectionStatus::unknown; }));
  }
}

TEST(RefreshOnReconnectMixin, ReloadsAtEachReconnectWhileItsHostLives) {
  using namespace std::chrono_literals;
  FakeScheduler time;
  auto backend = std::shared_ptr<EmbeddedBackend>(EmbeddedBackend::inMemory(time));
  backend->setUnreachable(true);
  auto service = ConnectivityService::create(backend, nullptr, time);
  auto reconnect = [&] {
    backend->setUnreachable(false);
    (void)service->probe();
    backend->setUnreachable(true);
    (void)service->probe();
  };

  auto host = std::make_unique<QWidget>();
  RefreshOnReconnectMixin refresh(host.get(), service);
  int first = 0, second = 0;
  refresh.registerReconnectRefresh([&] { ++first; });
  refresh.registerReconnectRefresh([&] { ++second; });  // replaces the first
  reconnect();
  reconnect();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);

  host.reset();  // the screen is gone
  reconnect();
  EXPECT_EQ(second, 2);

  QWidget other;
  RefreshOnReconnectMixin disposed(&other, service);
  int third = 0;
  disposed.registerReconnectRefresh([&] { ++third; });
  disposed.dispose();
  reconnect();
  EXPECT_EQ(third, 0);
}

}  // namespace
}  // namespace grv

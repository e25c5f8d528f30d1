// The garden action menu and the area cache in the app's wiring: the cache is one lazy instance
// of the locator; the menu built for a page of the view tree acts on that tree's holders and the
// app's router.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>
#include <cstdio>
#include <cstdlib>

#include "app/1_presentation/garden/widgets/garden_popup_menu.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_area/garden_area_cache.h"
#include "app/3_domain/entities/future_mode_provider.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "shell_services_support.h"

using namespace grv;

namespace {

[[noreturn]] void gardenMenuWiringInChild() {
  shelltest::RegisteredApp f([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); });
  std::string line;
  line += f.locator.isRegistered<GardenAreaCache>() && !f.locator.isLazySingletonCreated<GardenAreaCache>()
              ? "lazy area cache; "
              : "no lazy area cache; ";
  const auto cache = f.locator.get<GardenAreaCache>();
  cache->put(5, GardenAreaSummary::from({}, 300, {}));
  line += f.locator.get<GardenAreaCache>()->plantableAreaOf(5) == 300.0 ? "one cache; " : "not one cache; ";

  shelltest::drive(f.time, f.backend->auth().signUp("menu@example.org", "secret-pass-1"));
  AppScope scope(f.locator, f.time);
  shelltest::settle(f.time);
  QWidget window;
  auto* content = new QWidget;
  auto* host = new ui::OverlayHost(content, f.time, &window);
  host->resize(800, 600);
  window.show();
  (void)appRouter().replaceAll(SplashRoute());

  Garden garden;
  garden.id = 5;
  garden.name = "Orchard";
  auto* menu = static_cast<GardenPopupMenu*>(createGardenPopupMenu(garden, true, 3, content));
  std::unique_ptr<QMenu> built(menu->buildMenu());
  line += "entries: " + std::to_string(built->actions().size()) + "; ";

  menu->select(GardenMenuEntry::futureMode);
  shelltest::settle(f.time);
  line += scope.futureModeProvider()->isFutureMode() ? "the tree's future mode; " : "another future mode; ";

  menu->select(GardenMenuEntry::remove);
  shelltest::settle(f.time);
  auto* confirm = static_cast<QPushButton*>(ui::findBySemanticsId(&window, "garden.delete-dialog.delete"));
  if (confirm) confirm->click();
  shelltest::settle(f.time);
  const auto stack = appRouter().stackNames();
  line += confirm && stack == std::vector<std::string>{"GardenRoutes"} ? "gardens area after delete" : "no delete";
  scope.close();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  std::_Exit(0);
}

TEST(GardenMenuWiringDeathTest, TheMenuActsOnTheViewTreeAndTheAreaCacheIsOneLazyInstance) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(gardenMenuWiringInChild(), ::testing::ExitedWithCode(0),
              "lazy area cache; one cache; entries: 4; the tree's future mode; gardens area after delete");
}

}  // namespace

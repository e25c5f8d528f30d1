// The garden page through the real wiring: signed in with one garden, the router's page for the
// garden's route is the garden page, which finds the garden in the view tree's GardenBloc and, as
// the user's only garden, shows the dashboard tab alone. A child process, as the start-up runs
// once per process.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "app/1_presentation/routes/router_gr.h"
#include "app/2_application/core/app_scope.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/1_presentation/routes/router_provider.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

[[noreturn]] void openTheOnlyGardenFromTheRouter() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  auto& auth = program.backend->auth();
  (void)auth.getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  const std::string code = program.backend->completeProviderSignIn("ann@example.org");
  const std::string userId = program.backend->authUserIdByEmail("ann@example.org").value_or("");
  QuerySpec insert;
  insert.table = "gardens";
  insert.action = QuerySpec::Action::insert;
  insert.values = Json{{"name", "Hill"}, {"user_id", userId}, {"creation_date", "2026-08-01T00:00:00Z"}};
  insert.returning = true;
  CallContext system;
  system.service = true;
  const Json rows = program.backend->query(system, insert).data;
  const std::int64_t gardenId = rows.at(0).at("id").get<std::int64_t>();
  program.plugin.deliver("io.grovanthel://auth-callback?code=" + code);
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  (void)appRouter().push(GardenDetailRoute(gardenId));
  auto shown = [](const char* id) { return ui::findBySemanticsId(appRouter().currentPage(), id) != nullptr; };
  // The garden list waits for the store's first sync (at most 4 s on the fake clock); then the
  // roadmap, once it holds the garden, leaves the dashboard tab alone.
  const auto gated = [&] { return shown("garden.tab.dashboard") && !shown("garden.tab.plants"); };
  for (int i = 0; i < 100 && !gated(); ++i) {
    program.time.advance(std::chrono::milliseconds(100));
    program.waitFor(gated, 50);
  }
  std::string text = "page " + program.page();
  text += std::string(", garden page ") + (appRouter().currentPage()->objectName() == "garden.detail" ? "yes" : "no");
  if (auto* scope = AppScope::current(); scope && scope->gardenBloc())
    text += " [" + gardenStateName(scope->gardenBloc()->state()) + "]";
  text += std::string(", dashboard ") + (shown("garden.tab.dashboard") ? "yes" : "no");
  text += std::string(", plants tab ") + (shown("garden.tab.plants") ? "yes" : "no");
  StartedProgram::report(text);
}

TEST(GardenDetailWiringDeathTest, TheRoutersGardenPageShowsTheOnlyGardenGatedByItsRoadmap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(openTheOnlyGardenFromTheRouter(), ::testing::ExitedWithCode(0),
              "page GardenDetailRoute, garden page yes \\[GardenListLoaded\\], dashboard yes, plants tab no");
}

}  // namespace
}  // namespace grv

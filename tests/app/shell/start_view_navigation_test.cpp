// Navigation from the start view through the real wiring: once signed in, the framed pages lead
// through the main and section destinations, with the rail on a wide window and the bottom bar on
// a narrow one. A child process per case, as the start-up runs once per process.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <string>

#include "app/1_presentation/routes/router_provider.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

[[noreturn]] void walkTheFramedPagesAfterSignIn() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  auto& auth = program.backend->auth();
  (void)auth.getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  const std::string code = program.backend->completeProviderSignIn("ann@example.org");
  program.plugin.deliver("io.grovanthel://auth-callback?code=" + code);
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  (void)program.routes.take();
  auto tap = [&](const char* id, const char* route) {
    auto* button = qobject_cast<QAbstractButton*>(ui::findBySemanticsId(appRouter().currentPage(), id));
    if (!button) return std::string(" ") + id + " missing";
    button->click();
    program.waitFor([&] { return program.onPage(route); });
    return std::string();
  };
  auto has = [](const char* name) { return appRouter().currentPage()->findChild<QWidget*>(name) != nullptr ? "yes" : "no"; };
  std::string text = std::string("wide: rail ") + has("frame.rail") + ", bar " + has("frame.bottomBar");
  text += tap("nav.gardens", "GardenRoutes");
  text += tap("gardens.nav.tasks", "TasksListRoute");
  program.root->resize(500, 800);
  program.waitFor([&] { return appRouter().currentPage()->findChild<QWidget*>("frame.bottomBar") != nullptr; }, 2000);
  text += std::string("; narrow: rail ") + has("frame.rail") + ", bar " + has("frame.bottomBar");
  text += tap("nav.community", "CommunityRoute");
  // A main destination replaces the whole stack: the observer sees it as a push onto nothing.
  text += "; routes: " + program.routes.take();
  StartedProgram::report(text);
}

TEST(StartViewDeathTest, SignedInTheFramedPagesLeadThroughMainAndSectionDestinations) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(walkTheFramedPagesAfterSignIn(), ::testing::ExitedWithCode(0),
              "wide: rail yes, bar no; narrow: rail no, bar yes; "
              "routes: push:GardenRoutes replace:TasksListRoute push:CommunityRoute");
}

}  // namespace
}  // namespace grv

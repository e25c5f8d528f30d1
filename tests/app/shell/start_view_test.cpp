// The program's start and its links through the real wiring: buildAppRoot with an engine and the
// runner's app_links plug-in starts the shell services, the registrations and the root view, whose
// first page is the start page, on an embedded backend in memory and virtual time. The entry returns
// an empty container and the start-up fills it on later turns of the loop (waitFor turns them). The
// start-up starts process-wide services once, so each case runs in a child process of its own and reports
// what it saw in one line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/routes/router_provider.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/app_services.h"
#include "app/core/supabase_client.h"
#include "platform/async/scheduler.h"
#include "platform/backend/embedded_backend.h"
#include "platform/engine/engine.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "runner/app_links_plugin.h"
#include "shell_services_support.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

[[noreturn]] void startWithoutASession() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  const bool shown = ui::findBySemanticsId(program.root, "signin.page") == appRouter().currentPage();
  StartedProgram::report("routes: " + program.routes.take() + "; sign-in page " + (shown ? "shown" : "missing"));
}

TEST(StartViewDeathTest, WithoutASessionTheStartPageGivesWayToTheSignInPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startWithoutASession(), ::testing::ExitedWithCode(0),
              "routes: push:SplashRoute replace:SignInRoute; sign-in page shown");
}

// A password-reset link the program was started with: the start page verifies its code and opens
// the reset page instead of the sign-in page.
[[noreturn]] void startWithAResetLink() {
  StartedProgram program;
  auto& auth = program.backend->auth();
  shelltest::drive(program.time, [](AuthClient& a) -> Task<void> {
    (void)co_await a.signUp("ann@example.org", "old-pass-1");
    co_await a.signOut();
    co_await a.resetPasswordForEmail("ann@example.org");
  }(auth));
  const std::string code = program.backend->sentMails().back().token;
  program.plugin.deliver("io.grovanthel://reset-password?type=recovery&email=ann%40example.org&access_token=" + code);
  program.start();
  program.waitFor([&] { return program.onPage("ResetPasswordRoute"); });
  const bool field = ui::findBySemanticsId(appRouter().currentPage(), "new-password.field") != nullptr;
  StartedProgram::report("routes: " + program.routes.take() + "; form " + (field ? "shown" : "missing") +
                         "; code logged " + (program.logShows(code) ? "yes" : "no"));
}

TEST(StartViewDeathTest, APasswordResetLinkGivenAtTheStartOpensTheResetPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startWithAResetLink(), ::testing::ExitedWithCode(0),
              "routes: push:SplashRoute replace:ResetPasswordRoute; form shown; code logged no");
}

// A password-reset link that comes while the sign-in page is shown (the mail was opened later):
// its code is verified and the reset page takes the sign-in page's place.
[[noreturn]] void takeAResetLinkWhileRunning() {
  StartedProgram program;
  shelltest::drive(program.time, [](AuthClient& a) -> Task<void> {
    (void)co_await a.signUp("bob@example.org", "old-pass-1");
    co_await a.signOut();
  }(program.backend->auth()));
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  (void)program.routes.take();
  shelltest::drive(program.time, program.backend->auth().resetPasswordForEmail("bob@example.org"));
  const std::string code = program.backend->sentMails().back().token;
  program.plugin.deliver("grovanthel://reset-password?type=recovery&email=bob%40example.org&access_token=" + code);
  program.waitFor([&] { return program.onPage("ResetPasswordRoute"); });
  StartedProgram::report("routes: " + program.routes.take() + "; code logged " + (program.logShows(code) ? "yes" : "no"));
}

TEST(StartViewDeathTest, APasswordResetLinkWhileRunningOpensTheResetPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(takeAResetLinkWhileRunning(), ::testing::ExitedWithCode(0),
              "routes: replace:ResetPasswordRoute; code logged no");
}

// Links that come while the program runs, as a later start hands them over: an unknown path changes
// nothing; a callback whose code cannot be exchanged opens the callback page, which says so and
// gives way to the sign-in page; a good one signs the person in and the sign-in page moves on.
[[noreturn]] void takeLinksWhileRunning() {
  StartedProgram program;
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  (void)program.routes.take();
  std::string text;

  auto& auth = program.backend->auth();
  (void)auth.getOAuthSignInUrl("google", "io.grovanthel://auth-callback");
  const std::string code = program.backend->completeProviderSignIn("ann@example.org");
  program.plugin.deliver("io.grovanthel://delete-account?code=" + code);
  program.waitFor([] { return false; }, 500);  // what it would change has time to happen
  text += "unknown: [" + program.routes.take() + "] session " + (auth.currentSession() ? "yes" : "no");

  program.plugin.deliver("io.grovanthel://auth-callback?code=not-a-code");
  program.waitFor([&] { return program.routes.names.size() >= 2; });
  text += "; refused: [" + program.routes.take() + "] session " + (auth.currentSession() ? "yes" : "no");

  program.plugin.deliver("io.grovanthel://auth-callback?code=" + code);
  program.waitFor([&] { return !program.onPage("SignInRoute"); });
  text += "; taken: [" + program.routes.take() + "] as " + (auth.currentUser() ? auth.currentUser()->email.value_or("no address") : "nobody");
  text += "; code logged ";
  text += program.logShows(code) || program.logShows("not-a-code") ? "yes" : "no";
  StartedProgram::report(text);
}

TEST(StartViewDeathTest, LinksWhileRunningReachTheirPagesAndAnUnknownPathChangesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(takeLinksWhileRunning(), ::testing::ExitedWithCode(0),
              "unknown: \\[\\] session no; refused: \\[push:AuthCallbackRoute pop:AuthCallbackRoute\\] session no; "
              "taken: \\[replace:HomeRoute\\] as ann@example.org; code logged no");
}

}  // namespace
}  // namespace grv

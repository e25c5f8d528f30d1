// The program's start and its links through the real wiring: buildAppRoot with an engine and the
// runner's app_links plug-in starts the shell services, the registrations and the root view, whose
// first page is the start page, on an embedded backend in memory and virtual time. The entry returns
// an empty container and the start-up fills it on later turns of the loop (waitFor turns them). The
// start-up starts process-wide services once, so each case runs in a child process of its own and reports
// what it saw in one line.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/routes/router_provider.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/core/app_secrets.h"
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

// The session the program keeps in its secret store, as text ("none" when there is none).
std::string storedSession(StartedProgram& program) {
  auto read = shelltest::drive(program.time, appSecretStore()->read(kBackendSessionSecret));
  if (!read) return "unreadable";
  return read->value_or("none");
}

// Presses and lets go of `key` on the widget that has the focus in the program's window.
void pressKey(StartedProgram& program, int key) {
  QWidget* focused = program.root->window()->focusWidget();
  if (!focused) return;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(focused, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(focused, &release);
}

// Bob's account with a reset mail whose code is returned, then Ann signed in (kept in the secret
// store): what a person signed in as Ann has when someone sends her a link made for Bob's account.
std::string annSignedInWithBobsResetCode(StartedProgram& program) {
  shelltest::drive(program.time, [](AuthClient& a) -> Task<void> {
    (void)co_await a.signUp("bob@example.org", "old-pass-1");
    co_await a.signOut();
    co_await a.resetPasswordForEmail("bob@example.org");
  }(program.backend->auth()));
  const std::string code = program.backend->sentMails().back().token;
  (void)shelltest::drive(program.time, program.backend->auth().signUp("ann@example.org", "ann-pass-1"));
  return code;
}

std::string signedInAs(StartedProgram& program) {
  const auto user = program.backend->auth().currentUser();
  return user ? user->email.value_or("no address") : "nobody";
}

// A reset link for another account while someone is signed in: the program asks, naming the
// address the link is for. Escape (the focused answer is to stay) changes nothing: the pages, the
// session and the stored session stay, and the code is not used. Asked again, Tab and Enter on
// "sign out and go on" sign Ann out through the app's sign-out and open the reset page for Bob.
[[noreturn]] void askBeforeAResetLinkForAnotherAccount() {
  StartedProgram program(QString(), true, true);
  const std::string code = annSignedInWithBobsResetCode(program);
  program.start();
  program.waitFor([&] { return program.onPage("HomeRoute"); });
  (void)program.routes.take();
  const std::string storedBefore = storedSession(program);
  const std::string tokenBefore = program.backend->auth().currentSession()->accessToken;
  const std::string link = "io.grovanthel://reset-password?type=recovery&email=Bob%40example.org&access_token=" + code;
  auto dialogShown = [&] { return ui::findBySemanticsId(program.root, "reset-link.switch.address") != nullptr; };

  program.plugin.deliver(link);
  program.waitFor(dialogShown);
  auto* address = qobject_cast<QLabel*>(ui::findBySemanticsId(program.root, "reset-link.switch.address"));
  std::string text = "asked for " + (address ? address->text().toStdString() : std::string("nothing"));
  QWidget* focused = program.root->window()->focusWidget();
  text += std::string(", focus on ") + (focused ? focused->objectName().toStdString() : "nothing");
  pressKey(program, Qt::Key_Escape);
  program.waitFor([&] { return !dialogShown(); }, 2000);
  program.waitFor([] { return false; }, 300);  // what it would change has time to happen
  text += "; stayed: [" + program.routes.take() + "] as " + signedInAs(program) + ", session " +
          (program.backend->auth().currentSession()->accessToken == tokenBefore ? "same" : "changed") + ", stored " +
          (storedSession(program) == storedBefore ? "same" : "changed") + ", dialog " + (dialogShown() ? "open" : "closed");

  program.plugin.deliver(link + "&again=1");  // a link that comes twice in a row is handled once
  program.waitFor(dialogShown);
  pressKey(program, Qt::Key_Tab);
  focused = program.root->window()->focusWidget();
  text += std::string("; then ") + (focused ? focused->objectName().toStdString() : "nothing");
  pressKey(program, Qt::Key_Return);
  program.waitFor([&] { return program.onPage("ResetPasswordRoute"); });
  const auto bloc = appAuthBloc();
  const bool signedOut = bloc && std::holds_alternative<AuthStateUnauthenticated>(bloc->state());
  text += ": [" + program.routes.take() + "] as " + signedInAs(program) + ", app sign-out " + (signedOut ? "yes" : "no") +
          ", code logged " + (program.logShows(code) ? "yes" : "no");
  StartedProgram::report(text);
}

TEST(StartViewDeathTest, AResetLinkForAnotherAccountAsksFirstAndStayingChangesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(askBeforeAResetLinkForAnotherAccount(), ::testing::ExitedWithCode(0),
              "asked for bob@example.org, focus on reset-link.switch.stay; "
              "stayed: \\[\\] as ann@example.org, session same, stored same, dialog closed; "
              "then reset-link.switch.leave: \\[push:SignInRoute replace:ResetPasswordRoute\\] as bob@example.org, "
              "app sign-out yes, code logged no");
}

// The start decision takes a reset link the program was started with as the start page always
// did, also with a kept session: the reset page, without a question.
[[noreturn]] void startSignedInWithAResetLink() {
  StartedProgram program(QString(), true, true);
  const std::string code = annSignedInWithBobsResetCode(program);
  program.plugin.deliver("io.grovanthel://reset-password?type=recovery&email=bob%40example.org&access_token=" + code);
  program.start();
  program.waitFor([&] { return program.onPage("ResetPasswordRoute"); });
  const bool asked = ui::findBySemanticsId(program.root, "reset-link.switch") != nullptr;
  StartedProgram::report("routes: " + program.routes.take() + "; asked " + (asked ? "yes" : "no") + "; as " +
                         signedInAs(program));
}

TEST(StartViewDeathTest, AResetLinkGivenAtTheStartIsTakenByTheStartDecisionAlsoWithASession) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startSignedInWithAResetLink(), ::testing::ExitedWithCode(0),
              "routes: push:SplashRoute replace:ResetPasswordRoute; asked no; as bob@example.org");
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

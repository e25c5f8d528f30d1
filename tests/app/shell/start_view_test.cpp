// The program's start and its links through the real wiring: buildAppRoot with an engine and the
// runner's app_links plug-in starts the shell services, the registrations and the root view, whose
// first page is the start page, on an embedded backend in memory and virtual time. The start-up
// starts process-wide services once, so each case runs in a child process of its own and reports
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

namespace grv {
namespace {

class StartRouteLog final : public NavigatorObserver {
 public:
  std::vector<std::string> names;
  void didPush(const PageRouteInfo& route, const PageRouteInfo*) override { names.push_back("push:" + route.name); }
  void didPop(const PageRouteInfo& route, const PageRouteInfo*) override { names.push_back("pop:" + route.name); }
  void didReplace(const PageRouteInfo& route, const PageRouteInfo*) override {
    names.push_back("replace:" + route.name);
  }
  std::string take() {
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : " ") + name;
    names.clear();
    return text;
  }
};

// The program as the runner starts it, with a fresh data folder, the embedded backend in memory
// (with the app's tables) and an installed FakeScheduler. Lives until the child exits.
struct StartedProgram {
  QTemporaryDir data;
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  Engine engine;
  AppLinksPlugin plugin{engine.messenger()};
  StartRouteLog routes;
  std::vector<std::string> logLines;
  std::shared_ptr<LogSink> sink = std::make_shared<CallbackSink>(
      [this](const LogRecord& r) { logLines.push_back(r.message + " " + r.error.value_or("")); });
  QWidget* root = nullptr;

  StartedProgram() {
    qputenv("XDG_DATA_HOME", data.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", data.filePath("config").toUtf8());
    time.install();
    backend = EmbeddedBackend::inMemory(time);
    declareEmbeddedBackendTables(*backend);
    backend->enableProviderSignInForTests();
    setSupabaseClient(backend);
    logger().addSink(sink);
    appRouter().setAnimationsEnabled(false);
    appRouter().addObserver(&routes);
  }
  void start() {
    root = buildAppRoot(&engine);
    root->resize(1280, 800);
    root->show();
  }
  // Turns the loop and the due timers until `done` holds (or `ms` passed), then a few more turns:
  // a later navigation would show.
  bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      time.flush();
    }
    for (int i = 0; i < 4; ++i) shelltest::settle(time);
    return done();
  }
  std::string page() const {
    const PageRouteInfo* top = appRouter().current();
    return top ? top->name : "none";
  }
  bool onPage(const char* name) const { return page() == name; }
  bool logShows(const std::string& secret) const {
    for (const auto& line : logLines)
      if (line.find(secret) != std::string::npos) return true;
    return false;
  }
  [[noreturn]] static void report(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::_Exit(0);
  }
};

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

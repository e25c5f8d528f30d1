// How the start-up connects the shell: the login guard reads the real session and failed
// navigations reach the global error handler.
#include <gtest/gtest.h>

#include <memory>

#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/core/supabase_client.h"
#include "app/services/global_error_handler.h"
#include "diagnostics_support.h"
#include "platform/backend/embedded_backend.h"
#include "shell_services_support.h"

namespace grv {
namespace {

using testing_support::RecordingSink;

TEST(LoginGuard, TheAppRouterLetsTheUserOfTheSharedBackendClientThrough) {
  FakeScheduler time;
  time.install();
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  setSupabaseClient(backend);
  {
    AppRouter router;  // built like the process router: no probe of its own
    router.setAnimationsEnabled(false);
    ASSERT_TRUE(router.replaceAllByPath("/").value());
    EXPECT_FALSE(router.push(GardenDetailRoute(7)).value());
    EXPECT_EQ(router.current()->name, "SignInRoute");

    // A guest session counts like any other.
    (void)shelltest::drive(time, backend->auth().signInAnonymously());
    ASSERT_TRUE(supabaseHasSession());
    EXPECT_TRUE(router.push(GardenDetailRoute(7)).value());
    EXPECT_EQ(router.current()->name, "GardenDetailRoute");

    shelltest::drive(time, backend->auth().signOut());
    EXPECT_FALSE(router.push(ProfileRoute()).value());
    EXPECT_EQ(router.current()->name, "SignInRoute");
  }
  setSupabaseClient(nullptr);
  EXPECT_FALSE(supabaseHasSession());
}

TEST(AppRouter, FailedNavigationsReachTheGlobalErrorHandlerWithSecretsHidden) {
  FakeScheduler time;
  Logger log{LogBuild::debug, LogLevel::trace};
  auto lines = std::make_shared<RecordingSink>(true);
  log.addSink(lines);
  GlobalErrorHandler handler([] { return std::optional<std::string>("GardensPage"); }, &log, &time);
  handler.install();
  AppRouter router([] { return true; });
  router.setAnimationsEnabled(false);
  ASSERT_TRUE(router.replaceAllByPath("/").value());

  struct Case {
    const char* path;
    const char* reported;  // what the error record says
  };
  const Case cases[] = {
      {"/gp/abc", "parameter \"gardenPlantId\" should be of type int, got \"abc\""},
      {"/details", "DetailsRouteArgs can not be null because the page has a required parameter"},
      {"/g/shr-secret-1/extra", "router cannot navigate to /g/<redacted>/extra"},
      {"/g/shr%zz-secret-2", "malformed escape in path segment \"<redacted>\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::size_t before = lines->records.size();
    EXPECT_FALSE(router.navigateByPath(c.path));
    ASSERT_EQ(lines->records.size(), before + 1);
    const LogRecord& record = lines->records.back();
    EXPECT_EQ(record.level, LogLevel::error);
    EXPECT_EQ(record.message, GlobalErrorHandler::kFrameworkSource);
    EXPECT_NE(record.error.value_or("").find(std::string("RouteError: ") + c.reported), std::string::npos)
        << record.error.value_or("");
  }
  EXPECT_EQ(router.stackNames(), std::vector<std::string>{"SplashRoute"});
  const std::string logged = lines->allText();
  EXPECT_EQ(logged.find("shr-secret"), std::string::npos);
  EXPECT_EQ(logged.find("%zz"), std::string::npos);
}

}  // namespace
}  // namespace grv

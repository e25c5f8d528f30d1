// How the start-up connects the shell: the login guard reads the real session, failed navigations
// reach the global error handler, and an app without its assets says so instead of starting.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "app/1_presentation/routes/router.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/app_services.h"
#include "app/core/supabase_client.h"
#include "app/services/global_error_handler.h"
#include "diagnostics_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/i18n/asset_root.h"
#include "platform/ui/semantics.h"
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

TEST(AppRoot, WithoutItsAssetsShowsWhyAndLogsItInsteadOfStarting) {
  auto lines = std::make_shared<RecordingSink>(true);
  logger().addSink(lines);
  const std::string folder = "/nonexistent/grovanthel-assets";
  setAssetRoot(folder);
  const auto clientBefore = supabaseClient();
  std::unique_ptr<QWidget> view(buildAppRoot(nullptr));
  setAssetRoot({});
  logger().removeSink(lines);

  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->objectName(), "app.startup-error");
  auto* detail = qobject_cast<QLabel*>(ui::findBySemanticsId(view.get(), "startup-error.detail"));
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->text().contains(QString::fromStdString(folder))) << detail->text().toStdString();
  bool logged = false;
  for (const auto& r : lines->records) {
    logged = logged || (r.level == LogLevel::error && r.error.value_or("").find(folder) != std::string::npos);
  }
  EXPECT_TRUE(logged) << lines->allText();
  // Nothing was started: no backend was chosen, from a configuration file or otherwise.
  EXPECT_EQ(supabaseClient(), clientBefore);
}

}  // namespace
}  // namespace grv

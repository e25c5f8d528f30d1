#include <gtest/gtest.h>

#include <QStandardPaths>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "app/theme.h"
#include "platform/backend/embedded_backend.h"
#include "platform/http/http_client.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

struct LocatorFixture {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  ServiceLocator locator;
  LocatorFixture() {
    setSupabaseClient(backend);
    drive(time, init(&locator));
  }
  ~LocatorFixture() {
    GrovanthelBinding::setBeforeExitCallback({});
    setSupabaseClient(nullptr);
  }
};

}  // namespace

TEST(ServiceLocatorSetup, RegistersTheProcessServicesByKind) {
  LocatorFixture f;
  // Eager: the messenger key and the two themes, by name only.
  EXPECT_TRUE(f.locator.isRegistered<ScaffoldMessengerKey>());
  EXPECT_THROW(f.locator.get<ui::Theme>(), ServiceNotRegistered);
  EXPECT_FALSE(f.locator.get<ui::Theme>(kLightTheme)->colors.dark);
  EXPECT_TRUE(f.locator.get<ui::Theme>(kDarkTheme)->colors.dark);

  // Lazy: one shared instance, created on first use.
  EXPECT_EQ(f.locator.get<BackendClient>().get(), f.backend.get());
  EXPECT_FALSE(f.locator.isLazySingletonCreated<HttpClient>());
  EXPECT_EQ(f.locator.get<HttpClient>(), f.locator.get<HttpClient>());

  // init runs once per locator.
  EXPECT_THROW(drive(f.time, init(&f.locator)), ServiceAlreadyRegistered);
}

TEST(ServiceLocatorSetup, TheBeforeExitCallbackClosesTheDatabaseOnlyWhenItWasCreated) {
  LocatorFixture f;
  auto callback = GrovanthelBinding::beforeExitCallback();
  ASSERT_TRUE(callback);
  EXPECT_FALSE(f.locator.isLazySingletonCreated<db::LocalDriftDatabase>()) << "init creates no database";
  drive(f.time, GrovanthelBinding::runBeforeExit(callback, &f.time));
  EXPECT_FALSE(f.locator.isLazySingletonCreated<db::LocalDriftDatabase>()) << "quitting does not open it";

  // Once used, the database is closed on the way out.
  QStandardPaths::setTestModeEnabled(true);  // the database file goes to the test folder
  auto database = f.locator.get<db::LocalDriftDatabase>();
  EXPECT_FALSE(database->connection().isClosed());
  drive(f.time, GrovanthelBinding::runBeforeExit(callback, &f.time));
  EXPECT_TRUE(database->connection().isClosed());
  QStandardPaths::setTestModeEnabled(false);
}

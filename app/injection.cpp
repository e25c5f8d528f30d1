#include "app/injection.h"

#include <QDir>
#include <QStandardPaths>

#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/core/grovanthel_binding.h"
#include "app/theme.h"
#include "platform/http/http_client.h"
#include "platform/log/logger.h"

namespace grv {

namespace {

std::filesystem::path documentsFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (dir.isEmpty()) dir = QDir::homePath() + "/.grovanthel";
  QDir().mkpath(dir);
  return std::filesystem::path(dir.toStdString());
}

}  // namespace

void registerServices(ServiceLocator& locator) {
  // Eager objects, in this order.
  locator.registerSingleton(std::make_shared<ScaffoldMessengerKey>());
  locator.registerSingleton(std::make_shared<ui::Theme>(AppThemes::lightTheme()), kLightTheme);
  locator.registerSingleton(std::make_shared<ui::Theme>(AppThemes::darkTheme()), kDarkTheme);

  // Clients and the local database.
  locator.registerLazySingleton<BackendClient>([] { return supabaseClient(); });
  locator.registerLazySingleton<HttpClient>([] { return std::make_shared<HttpClient>(); });
  locator.registerLazySingleton<db::LocalDriftDatabase>([] {
    db::LocalDriftDatabase::Options options;
    options.documentsDir = documentsFolder();
    options.scheduler = &scheduler();
    return std::make_shared<db::LocalDriftDatabase>(std::move(options));
  });

  ServiceLocator* self = &locator;
  GrovanthelBinding::setBeforeExitCallback([self] { return closeLocalDatabaseIfCreated(self); });
}

Task<void> init(ServiceLocator* locator) {
  registerServices(*locator);
  co_return;
}

Task<void> closeLocalDatabaseIfCreated(ServiceLocator* locator) {
  if (!locator->isLazySingletonCreated<db::LocalDriftDatabase>()) co_return;
  logger().debug("Closing the local database");
  locator->get<db::LocalDriftDatabase>()->close();
  co_return;
}

}  // namespace grv

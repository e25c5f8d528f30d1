#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/2_application/app_controller/connectivity_cubit/connectivity_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/4_infrastructure/daos/garden_plant_events_dao.h"
#include "app/4_infrastructure/daos/group_dao.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/datasources/client_local_data_source.h"
#include "app/4_infrastructure/datasources/note_local_data_source.h"
#include "app/4_infrastructure/datasources/note_photo_local_data_source.h"
#include "app/4_infrastructure/repositories/garden_multisource_repository_impl.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/services/connectivity_service.h"
#include "app/utils/language_service.h"
#include "app/core/app_preferences.h"
#include "app/core/grovanthel_binding.h"
#include "app/app_services.h"
#include "app/injection.h"
#include "app/1_presentation/core/app_theme.h"
#include "app/utils/analytics_helper.h"
#include "platform/backend/embedded_backend.h"
#include "platform/http/http_client.h"
#include "platform/prefs/data_folder.h"
#include "event_loop_support.h"
#include "shell_services_support.h"

#include <QWidget>

using namespace grv;
using shelltest::drive;

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The process services over a data folder and a preferences store of their own.
struct LocatorFixture : shelltest::RegisteredApp {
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

  // The local stores: made on first use, over the one local database.
  EXPECT_FALSE(f.locator.isLazySingletonCreated<NoteLocalDataSource>());
  EXPECT_EQ(f.locator.get<NoteLocalDataSource>(), f.locator.get<NoteLocalDataSource>());
  EXPECT_TRUE(f.locator.get<NotePhotoLocalDataSource>());
  EXPECT_TRUE(f.locator.get<ClientLocalDataSource>());
  EXPECT_TRUE(f.locator.get<GroupDao>());
  EXPECT_TRUE(f.locator.get<GardenPlantEventsDao>());

  // init runs once per locator.
  EXPECT_THROW(drive(f.time, init(&f.locator)), ServiceAlreadyRegistered);
}

TEST(ServiceLocatorSetup, ConnectivityTheOutboxAndTheCurrentUserAreSharedProcessObjectsMadeOnFirstUse) {
  LocatorFixture f;
  EXPECT_FALSE(f.locator.isLazySingletonCreated<ConnectivityService>());
  EXPECT_FALSE(f.locator.isLazySingletonCreated<OutboxReplayer>());
  EXPECT_FALSE(f.locator.isLazySingletonCreated<UserCubit>());

  // Their interfaces are the same objects.
  EXPECT_EQ(f.locator.get<CurrentUserId>().get(), static_cast<CurrentUserId*>(f.locator.get<UserCubit>().get()));
  EXPECT_EQ(f.locator.get<ConnectivityStatus>().get(),
            static_cast<ConnectivityStatus*>(f.locator.get<ConnectivityCubit>().get()));
  EXPECT_EQ(f.locator.get<OutboxReplayer>(), f.locator.get<OutboxReplayer>());
  EXPECT_EQ(f.locator.get<OutboxRepository>(), f.locator.get<OutboxRepository>());
  auto language = f.locator.get<LanguageService>();
  EXPECT_EQ(language->langCode(), "en");
  language->updateLangCode("de");
  EXPECT_EQ(f.locator.get<LanguageService>()->langCode(), "de");
  language->updateLangCode("");
  EXPECT_EQ(language->langCode(), "en");
  // The embedded backend answers: the app is online, and the interface knows.
  EXPECT_TRUE(f.locator.get<ConnectivityService>()->isOnline());
  EXPECT_TRUE(f.locator.get<ConnectivityStatus>()->hasInternetAccess());
  EXPECT_EQ(f.locator.get<CurrentUserId>()->currentUserId(), "");
  (void)drive(f.time, f.backend->auth().signInAnonymously());
  EXPECT_EQ(f.locator.get<CurrentUserId>()->currentUserId(), f.backend->auth().currentUser()->id);
}

TEST(ServiceLocatorSetup, TheGardenRepositoryIsOneObjectUnderItsInterfaceAndItsOwnTypeMadeOnFirstUse) {
  LocatorFixture f;
  EXPECT_FALSE(f.locator.isLazySingletonCreated<GardenMultisourceRepositoryImpl>());
  auto repository = f.locator.get<GardenRepository>();
  EXPECT_EQ(repository.get(), static_cast<GardenRepository*>(f.locator.get<GardenMultisourceRepositoryImpl>().get()));
}

TEST(ServiceLocatorSetup, TheBeforeExitCallbackClosesTheDatabaseOnlyWhenItWasCreated) {
  LocatorFixture f;
  auto callback = GrovanthelBinding::beforeExitCallback();
  ASSERT_TRUE(callback);
  EXPECT_FALSE(f.locator.isLazySingletonCreated<db::LocalDriftDatabase>()) << "init creates no database";
  drive(f.time, GrovanthelBinding::runBeforeExit(callback, &f.time));
  EXPECT_FALSE(f.locator.isLazySingletonCreated<db::LocalDriftDatabase>()) << "quitting does not open it";

  // Once used, the database is closed on the way out.
  auto database = f.locator.get<db::LocalDriftDatabase>();
  EXPECT_FALSE(database->connection().isClosed());
  drive(f.time, GrovanthelBinding::runBeforeExit(callback, &f.time));
  EXPECT_TRUE(database->connection().isClosed());
}

TEST(ServiceLocatorSetup, TheBeforeExitCallbackSavesTheAnalyticsQueueAndThePreferences) {
  LocatorFixture f;
  AnalyticsHelper::Options options;
  options.queueFile = f.home.filePath("analytics_queue.json").toStdString();
  options.scheduler = &f.time;
  auto analytics = AnalyticsHelper::create(std::move(options));
  AnalyticsHelper::setInstance(analytics);
  analytics->track("app_quit");  // its save would wait for the timer
  ASSERT_TRUE(f.prefs->setString("locale", "de"));

  drive(f.time, GrovanthelBinding::runBeforeExit(GrovanthelBinding::beforeExitCallback(), &f.time));
  AnalyticsHelper::setInstance(nullptr);
  EXPECT_FALSE(analytics->hasUnsavedChanges());
  EXPECT_NE(readFile(analytics->queueFile()).find("app_quit"), std::string::npos);
  EXPECT_EQ(Preferences(f.prefsFile.path()).getString("locale"), "de");
}

TEST(ServiceLocatorSetup, TheOldDatabaseIsResetInTheDataFolderBeforeItFirstOpens) {
  LocatorFixture f;
  // A file the reset marker says is from before the reset: not even a database.
  const auto folder = appDataFolder();
  EXPECT_EQ(folder, std::filesystem::path(f.home.path().toStdString()) / "share" /
                        QCoreApplication::applicationName().toStdString());
  const auto file = db::LocalDriftDatabase::filePath(folder);
  std::ofstream(file) << "written by a build from before the reset";

  auto database = f.locator.get<db::LocalDriftDatabase>();
  EXPECT_EQ(database->path(), file);
  EXPECT_EQ(f.prefs->getInt(db::kResetMarkerKey), 19);
  auto version = drive(f.time, database->connection().read(sqlite::noOwner, [](sqlite::Connection& c) { return c.userVersion(); }));
  ASSERT_TRUE(version) << version.error().toString();
  EXPECT_EQ(*version, db::kSchemaVersion);
  database->close();

  // The marker stays: the next start keeps the database.
  LocatorFixture next;
  ASSERT_TRUE(next.prefs->setInt(db::kResetMarkerKey, 19));
  const auto kept = db::LocalDriftDatabase::filePath(appDataFolder());
  std::ofstream(kept) << "kept";
  (void)next.locator.get<db::LocalDriftDatabase>();
  EXPECT_EQ(readFile(kept), "kept");
}

TEST(ServiceLocatorSetup, TheLocatorsPictureCacheRemovesOldFullSizePlantPicturesSparingThoseOfThisRun) {
  LocatorFixture f;
  const auto root = PersistentPlantImageCache::defaultRoot();
  EXPECT_EQ(f.locator.get<PersistentPlantImageCache>()->root(), root);
  std::filesystem::create_directories(root / "12");
  const auto oldPicture = root / "12" / "priority.webp";
  const auto oldThumb = root / "12" / "priority_t400.webp";
  for (const auto& file : {oldPicture, oldThumb}) {
    std::ofstream(file) << "picture";
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }
  // The start of this run; a minute back, since file times lag the precise clock by a few ms.
  const DateTime startedAt = DateTime::now() - std::chrono::minutes(1);
  const auto newPicture = root / "12" / "fruit.webp";  // written during this run
  std::ofstream(newPicture) << "picture";

  // The app's global init starts this after the first frame, with the time it began.
  spawn(f.locator.get<PersistentPlantImageCache>()->pruneLegacyOriginals(startedAt));
  EXPECT_TRUE(spinUntil([&] { return std::filesystem::exists(root / PersistentPlantImageCache::kPruneMarker); }));
  EXPECT_FALSE(std::filesystem::exists(oldPicture));
  EXPECT_TRUE(std::filesystem::exists(oldThumb));
  EXPECT_TRUE(std::filesystem::exists(newPicture));
}

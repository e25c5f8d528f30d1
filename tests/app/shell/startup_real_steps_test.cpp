// The real start-up steps, each case in a child process of its own (the start-up starts
// process-wide services once): the held-back first frame, a missing configuration file, the local
// database's reset check before it opens, and a start killed at any step.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLayout>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "app/1_presentation/routes/router_provider.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/app_startup.h"
#include "app/core/app_preferences.h"
#include "app/core/services/map_tokens.h"
#include "diagnostics_support.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"
#include "platform/prefs/data_folder.h"
#include "platform/prefs/preferences.h"
#include "started_program_support.h"

namespace grv {
namespace {

using shelltest::StartedProgram;

// Every record of the process logger (a local sink: info lines reach it in every build).
struct StartupLines {
  std::shared_ptr<testing_support::RecordingSink> sink = std::make_shared<testing_support::RecordingSink>(true);
  StartupLines() { logger().addSink(sink); }
  bool has(const std::string& start, bool errorsToo = true) const {
    for (const auto& r : sink->records)
      if (r.message.starts_with(start) && (errorsToo || r.level < LogLevel::error)) return true;
    return false;
  }
  bool anyError() const {
    for (const auto& r : sink->records)
      if (r.level >= LogLevel::error) return true;
    return false;
  }
};

[[noreturn]] void startAndWatchTheFirstFrame() {
  StartedProgram program;
  StartupLines lines;
  // A stored language without texts of its own: the start shows the English ones.
  (void)appPreferences()->setString("preferred_language", "pt");
  program.start();
  // Back from the entry at once: the window's container, nothing in it yet.
  const bool emptyAtFirst = program.root->objectName() == "app.root" && !program.root->findChild<QWidget*>("root.view");
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  const bool shownLater = program.root->findChild<QWidget*>("root.view") != nullptr;
  std::string text = std::string("empty at first ") + (emptyAtFirst ? "yes" : "no") + "; root view later " +
                     (shownLater ? "yes" : "no") + "; traced";
  for (const char* label : {"PrefsHealthCheck", "i18n", "UserPreferences", "Supabase", "Config", "di.init",
                            "DeviceInfoCache", "AssetManifest"})
    if (lines.has(std::string("✓ startup: ") + label)) text += std::string(" ") + label;
  text += lines.has("AssetManifest not ready") ? "; index retried" : "; index at once";
  text += "; texts " + translations().language() + (lines.has("The texts in \"pt\" could not be loaded") ? " (told)" : "");
  StartedProgram::report(text);
}

TEST(StartupDeathTest, TheFirstFrameShowsAnEmptyContainerAndTheRootViewComesAfterTheSteps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startAndWatchTheFirstFrame(), ::testing::ExitedWithCode(0),
              "empty at first yes; root view later yes; traced PrefsHealthCheck i18n UserPreferences Supabase Config "
              "di.init DeviceInfoCache AssetManifest; index at once; texts en \\(told\\)");
}

// An asset folder without "config/.env": the configuration step logs it below error level and
// succeeds; the map keys stay missing.
[[noreturn]] void configureWithoutAFile() {
  StartedProgram program;
  StartupLines lines;
  QTemporaryDir assets;
  setAssetRoot(assets.path().toStdString());
  auto* container = new QWidget();
  StartupSteps steps = appStartupSteps(nullptr, container);
  std::string outcome = "succeeded";
  try {
    shelltest::drive(program.time, steps.configuration());
  } catch (const std::exception& e) {
    outcome = std::string("failed: ") + e.what();
  }
  const std::string expected = "No configuration file at " + assets.path().toStdString() + "/config/.env";
  StartedProgram::report("configuration " + outcome + "; told " + (lines.has(expected, false) ? "yes" : "no") +
                         "; errors " + (lines.anyError() ? "yes" : "no") +
                         "; map keys " + (MapTokens::isLoaded() ? "loaded" : "missing"));
}

TEST(StartupDeathTest, AMissingConfigurationFileIsToleratedBelowErrorLevel) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(configureWithoutAFile(), ::testing::ExitedWithCode(0),
              "configuration succeeded; told yes; errors no; map keys missing");
}

// The installed program has no client before its start: it makes the embedded backend in its data
// folder during the start, and only then listens to the runner's links.
[[noreturn]] void startAsInstalled() {
  StartedProgram program(QString(), false);
  program.plugin.deliver("grovanthel://gp/17");
  program.start();
  program.waitFor([&] { return program.page() != "SplashRoute" && program.page() != "none"; });
  const bool ownBackend = std::filesystem::exists(appDataFolder() / "embedded-backend.sqlite");
  StartedProgram::report("page " + program.page() + "; own backend " + (ownBackend ? "yes" : "no"));
}

TEST(StartupDeathTest, TheInstalledProgramMakesItsBackendDuringTheStartAndThenTakesItsStartLink) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startAsInstalled(), ::testing::ExitedWithCode(0), "page GardenPlantDetailRoute; own backend yes");
}

// A data folder of a very old version: its marker says 18 and its database file is not one the
// current version can open. The reset check runs before the database is first opened.
[[noreturn]] void startOverAnOldDatabase() {
  StartedProgram program;
  const std::filesystem::path folder = appDataFolder();
  std::filesystem::create_directories(folder);
  {
    QFile prefs(QString::fromStdString((folder / "preferences.json").string()));
    (void)prefs.open(QIODevice::WriteOnly);
    prefs.write(R"({"drift_schema_version": 18})");
    QFile old(QString::fromStdString((folder / "db.sqlite").string()));
    (void)old.open(QIODevice::WriteOnly);
    old.write("an old database file that is not SQLite");
  }
  program.start();
  program.waitFor([&] { return program.onPage("SignInRoute"); });
  auto database = sl().get<db::LocalDriftDatabase>();
  program.waitFor([] { return false; }, 300);
  QFile opened(QString::fromStdString((folder / "db.sqlite").string()));
  (void)opened.open(QIODevice::ReadOnly);
  const bool fresh = opened.read(15) == "SQLite format 3";
  StartedProgram::report("marker " + std::to_string(appPreferences()->getInt(db::kResetMarkerKey).value_or(0)) +
                         "; database " + (fresh ? "new" : "old"));
}

TEST(StartupDeathTest, TheResetCheckOfAnOldDatabaseRunsBeforeTheDatabaseOpens) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(startOverAnOldDatabase(), ::testing::ExitedWithCode(0), "marker 19; database new");
}

// The start-up, ended without any clean-up right after the named step began (or ran).
[[noreturn]] void startAndDieAt(const QString& folder, const std::string& target) {
  StartedProgram program(folder);
  // Something stored already, as after an earlier run.
  (void)appPreferences()->setString("preferred_language", "de");
  (void)appPreferences()->flush();
  auto* container = new QWidget();
  auto* layout = new QVBoxLayout(container);
  (void)layout;
  StartupSteps steps = appStartupSteps(&program.engine, container);
  auto die = [target] {
    std::fprintf(stderr, "killed at %s\n", target.c_str());
    std::fflush(stderr);
    std::_Exit(0);
  };
  auto step = [&](StartupSteps::Step& slot, const std::string& label) {
    slot = [inner = slot, label, target, die] {
      Task<void> running = inner();
      if (label == target) die();
      return running;
    };
  };
  auto action = [&](StartupSteps::Action& slot, const std::string& label) {
    slot = [inner = slot, label, target, die] {
      inner();
      if (label == target) die();
    };
  };
  step(steps.prefsHealthCheck, "PrefsHealthCheck");
  step(steps.translations, "i18n");
  step(steps.userPreferences, "UserPreferences");
  step(steps.backendClient, "Supabase");
  step(steps.configuration, "Config");
  step(steps.serviceLocator, "di.init");
  step(steps.deviceInfoCache, "DeviceInfoCache");
  step(steps.assetManifest, "AssetManifest");
  action(steps.registerErrorHandler, "errorHandler");
  action(steps.startBackgroundServices, "backgroundServices");
  action(steps.startLifecycleHandler, "lifecycle");
  action(steps.startDeeplinks, "deeplinks");
  action(steps.startOutbox, "outbox");
  action(steps.showRootView, "rootView");
  spawn(runStartup(steps));
  // The database is used as soon as the locator has it; a late kill finds it open.
  program.waitFor([] { return false; }, 2000);
  std::fprintf(stderr, "not killed\n");
  std::_Exit(1);
}

std::optional<QString> fileBelow(const QString& folder, const QString& name) {
  QDirIterator it(folder, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  if (it.hasNext()) return it.next();
  return std::nullopt;
}

TEST(StartupDeathTest, AStartKilledAtAnyStepLeavesThePreferencesAndTheDatabaseReadable) {
  // The folders are the parent's: a child (which runs this test body again) finds the name here.
  if (qEnvironmentVariableIsEmpty("GROVANTHEL_TEST_KILLED_STARTS")) {
    QTemporaryDir made;
    made.setAutoRemove(false);
    qputenv("GROVANTHEL_TEST_KILLED_STARTS", made.path().toUtf8());
  }
  const QString root = qEnvironmentVariable("GROVANTHEL_TEST_KILLED_STARTS");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* targets[] = {"PrefsHealthCheck", "i18n",    "UserPreferences", "Supabase", "Config",
                           "di.init",          "DeviceInfoCache", "AssetManifest", "errorHandler",
                           "backgroundServices", "lifecycle", "deeplinks", "outbox", "rootView"};
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    const QString folder = root + "/" + target;
    EXPECT_EXIT(startAndDieAt(folder, target), ::testing::ExitedWithCode(0), std::string("killed at ") + target);
    const auto prefsFile = fileBelow(folder, "preferences.json");
    ASSERT_TRUE(prefsFile);
    Preferences reopened(prefsFile->toStdString());
    EXPECT_FALSE(reopened.openReport().wasReset()) << reopened.openReport().error;
    EXPECT_EQ(reopened.getString("preferred_language"), "de");
    EXPECT_FALSE(fileBelow(folder, "*.corrupt-bak"));
    if (const auto databaseFile = fileBelow(folder, "db.sqlite")) {
      sqlite3* database = nullptr;
      ASSERT_EQ(sqlite3_open_v2(databaseFile->toUtf8().constData(), &database, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
      std::string check;
      sqlite3_stmt* statement = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(database, "PRAGMA integrity_check", -1, &statement, nullptr), SQLITE_OK);
      if (sqlite3_step(statement) == SQLITE_ROW) check = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      sqlite3_finalize(statement);
      sqlite3_close(database);
      EXPECT_EQ(check, "ok");
    }
  }
  QDir(root).removeRecursively();
}

}  // namespace
}  // namespace grv

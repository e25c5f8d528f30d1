#include "app/app_services.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <cstdio>
#include <stdexcept>

#include "app/1_presentation/core/widgets/avatar.h"
#include "app/1_presentation/routes/app_link_navigator.h"
#include "app/1_presentation/routes/deeplink_service.h"
#include "app/app_startup.h"
#include "app/1_presentation/routes/observer_screen_time_tracker.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/2_application/user/user_cubit.h"
#include "app/core/user_preferences.h"
#include "app/services/notification_service.h"
#include "app/services/guest_session_keeper.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/backend/plant_seed.h"
#include "app/4_infrastructure/datasources/persistent_plant_image_cache.h"
#include "app/4_infrastructure/mappers/plant_codes.h"
#include "app/4_infrastructure/repositories/outbox_replayer.h"
#include "app/services/connectivity_service.h"
#include "app/1_presentation/routes/router_provider.h"
#include "app/core/analytics_bridge.h"
#include "app/core/app_build.h"
#include "app/core/app_preferences.h"
#include "app/core/app_secrets.h"
#include "app/core/grovanthel_binding.h"
#include "app/core/services/app_links.h"
#include "app/core/services/app_temperature_unit.h"
#include "app/core/services/applifecyclehandler.h"
#include "app/core/services/cadastre_kill_switch.h"
#include "app/core/services/device_info_cache.h"
#include "app/core/services/mac_window_service.h"
#include "app/core/services/map_tokens.h"
#include "app/core/services/public_site.h"
#include "app/core/services/update_device_infos.h"
#include "app/injection.h"
#include "app/root_view.h"
#include "app/services/shell_diagnostics.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/language_service.h"
#include "app/utils/prefs_recovery.h"
#include "platform/async/background_executor.h"
#include "platform/backend/backend_config.h"
#include "platform/backend/embedded_backend.h"
#include "platform/backend/supabase_backend.h"
#include "platform/engine/engine.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/load_translations.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/prefs/data_folder.h"
#include "platform/ui/overlay_host.h"


namespace grv {

namespace {

QString dataFolder() { return QString::fromStdString(appDataFolder().string()); }

std::shared_ptr<BackendClient> makeBackendClient(const std::optional<std::string>& envFile) {
  const BackendConfig config = loadBackendConfig(envFile);
  AuthOptions auth;
  auth.sessionStore = appSecretStore();
  if (config.isConfigured()) {
    return std::make_shared<SupabaseBackend>(scheduler(), config, auth, (dataFolder() + "/http-cache").toStdString());
  }
  logger().info("No backend address configured: using the embedded backend");
  EmbeddedOptions options;
  options.databasePath = (dataFolder() + "/embedded-backend.sqlite").toStdString();
  options.storageDir = (dataFolder() + "/embedded-storage").toStdString();
  options.auth = auth;
  auto embedded = std::make_shared<EmbeddedBackend>(scheduler(), options);
  declareEmbeddedBackendTables(*embedded);
  // The shipped catalogue and demo garden, when the database is new or the seed newer (a small
  // file, read once at start-up before anything asks the backend).
  if (auto assets = assetRoot()) {
    auto seed = loadPlantSeed(*embedded, *assets / "seed");
    if (!seed) logger().error("The plant seed could not be loaded: " + seed.error());
    else if (seed->loaded)
      logger().info("Plant seed version " + std::to_string(seed->version) + " loaded: " + std::to_string(seed->plants) +
                    " plants");
  }
  return embedded;
}

// Shell services hand their events to the process analytics queue once it exists.
void connectAnalytics() {
  AnalyticsBridge bridge;
  bridge.track = [](std::string event, std::optional<Json> metadata, std::optional<std::string> screen,
                    std::optional<std::int64_t> seconds) {
    if (auto helper = AnalyticsHelper::instance())
      helper->track(event, metadata ? std::move(*metadata) : Json(nullptr), std::move(screen), seconds);
  };
  bridge.flush = []() -> Task<void> {
    if (auto helper = AnalyticsHelper::instance()) co_await helper->flush();
  };
  setAnalyticsBridge(std::move(bridge));
}

AppLifecycleHandler* lifecycleHandler = nullptr;
DeeplinkService* deeplinkService = nullptr;
AnalyticsRouteObserver* analyticsObserver = nullptr;

// The configuration file lies among the assets only; without an asset folder the environment
// alone decides.
std::optional<std::string> configurationFile() {
  if (const auto root = assetRoot()) return (*root / "config" / ".env").string();
  return std::nullopt;
}

// The engine the App was started by (none in tests without one); its channel brings the links.
Engine*& startEngine() {
  static Engine* engine = nullptr;
  return engine;
}

// Steps 1 and 3, once: the app binding, the engine's channels, the diagnostics (the early error
// handler, the analytics queue, the release logger and the loading watchdog live for the process).
const ShellDiagnostics& startEarlyServices(Engine* engine) {
  static std::optional<ShellDiagnostics> diagnostics;
  if (diagnostics) return *diagnostics;
  GrovanthelBinding::ensureInitialized();
  diagnostics = startShellDiagnostics(
      *appPreferences(), []() -> BackendClient* { return hasSupabaseClient() ? &supabase() : nullptr; });
  connectAnalytics();
  const PackageInfo package = packageInfo();
  QCoreApplication::setApplicationVersion(QString::fromStdString(package.version + "+" + package.buildNumber));
  if (engine) {
    MacWindowService::setMessenger(&engine->messenger());
    startEngine() = engine;
  }
  return *diagnostics;
}

Task<void> loadStartTranslations() {
  const std::string language = startLanguage(*appPreferences(), QLocale::system().name().toStdString());
  auto loaded = co_await loadTranslationsInBackground(language);
  if (loaded || language == kFallbackLanguage) {
    if (!loaded) throw std::runtime_error("The texts of the app could not be loaded: " + loaded.error());
    co_return;
  }
  // A language without its own texts (or with damaged ones) shows the fallback's.
  logger().warning("The texts in \"" + language + "\" could not be loaded; English is shown", loaded.error());
  auto fallback = co_await loadTranslationsInBackground(std::string(kFallbackLanguage));
  if (!fallback) throw std::runtime_error("The texts of the app could not be loaded: " + fallback.error());
}

Task<void> openUserPreferences() {
  UserPreferences::instance().init(appPreferences());
  // The user's choice, else the device's country.
  AppTemperatureUnit::loadFromPrefs();
  co_return;
}

Task<void> startBackendClient() {
  // A client set before the start (a test's embedded backend in memory) is kept. Made before the
  // first wait: the steps after this one find it.
  if (!hasSupabaseClient()) setSupabaseClient(makeBackendClient(configurationFile()));
  // Links of the app's URL scheme (sign-in callbacks, password resets and the app's own pages) need
  // the client; the runner's plug-in keeps the links that came before.
  if (Engine* engine = startEngine()) appLinks()->attach(engine->messenger());
  // The stored session is restored in the background.
  spawnFn([]() -> Task<void> {
    // Earlier builds kept the session in a file of its own: it moves into the secret store once.
    const std::filesystem::path oldSessionFile = appDataFolder() / "session.json";
    auto moved = co_await moveFileIntoSecretStore(appSecretStore(), kBackendSessionSecret, oldSessionFile);
    if (!moved) logger().error("The stored session could not be moved into the secret store", moved.error().message);
    try {
      co_await supabase().auth().initialize();
    } catch (...) {
      logger().warning("The stored session could not be restored", describeException(std::current_exception()));
    }
  });
  co_return;
}

// The configuration file's values, read once off the loop; a missing file is no failure.
struct ConfigurationRead {
  std::map<std::string, std::string> values;
  bool found = false;
};

Task<void> loadConfiguration() {
  const std::optional<std::string> file = configurationFile();
  ConfigurationRead read;
  if (file) {
    auto work = [path = *file] {
      ConfigurationRead result;
      QFile in(QString::fromStdString(path));
      if (!in.open(QIODevice::ReadOnly)) return result;
      const QByteArray text = in.readAll();
      result.values = parseDotEnv(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
      result.found = true;
      return result;
    };
    BackgroundExecutor pool;
    read = co_await pool.run(std::move(work));
  }
  if (read.found) {
    MapTokens::load(read.values);
  } else {
    MapTokens::unload();
    logger().info("No configuration file at " + file.value_or("(no asset folder)") + ": map keys are missing");
  }
  // Plant links and pollination icons.
  startPlantDisplay(read.values);
}

void startBackgroundServices() {
  // A guest's session is kept in the secret store from now on, so a guest can come back.
  sl().get<GuestSessionKeeper>()->start();
  // The plant catalogue follows the signed-in user from now on.
  static Subscription catalogueSyncs = startPlantCatalogueSync(sl());
  startDeviceInfoReporter();
  spawn(CadastreKillSwitch::refresh());
  // No push service on the desktop: nothing waits for its readiness.
}

void startLifecycleHandler() {
  lifecycleHandler = new AppLifecycleHandler(appPreferences(), supabase());  // lives for the process
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app) {
    lifecycleHandler->setParent(app);
    lifecycleHandler->attach(*app);
    // Back in the foreground: ask the backend again when the last answer is 30 s old or older, and
    // take over a guest upgrade that was confirmed meanwhile (in the mail program).
    lifecycleHandler->setResumeHook([] {
      spawn(sl().get<ConnectivityService>()->refreshIfStale());
      spawnFn([]() -> Task<void> { (void)co_await AuthHelper::reconcileGuestUpgrade(); });
    });
    // After the usage minutes were sent, the user's figures are read again.
    lifecycleHandler->setUserRefresh([] { return sl().get<UserCubit>()->refresh(); });
  }
  // The window is not shown yet, so no state was reported: the usage time counts from now unless
  // the application is already hidden.
  const Qt::ApplicationState state = app ? QGuiApplication::applicationState() : Qt::ApplicationActive;
  if (state == Qt::ApplicationActive || state == Qt::ApplicationInactive) lifecycleHandler->usageTimer().start();
  analyticsObserver = new AnalyticsRouteObserver();
  appRouter().addObserver(analyticsObserver);
}

void startDeeplinks() {
  // The app's own page links that reach the running app; lives for the process.
  deeplinkService = new DeeplinkService(appRouter(), appLinks()->received());
  deeplinkService->init();
}

void showRootView(QWidget* container) {
  std::fprintf(stderr, "Grovanthel: showing the root view\n");
  logger().info("Showing the root view");
  // The root view makes the app's state holders (the one AuthBloc among them), tells the usage
  // timer about pointer events, sets the snack-bar host and runs the work that waits for the first
  // frame.
  RootViewOptions options;
  if (lifecycleHandler) options.usageTimer = &lifecycleHandler->usageTimer();
  QWidget* root = buildRootView(appRouter(), std::move(options));
  container->layout()->addWidget(root);
  // Links of the app's URL scheme reach their pages from now on: the start page (the router's
  // first page) while it decides, then the reset and sign-in callback pages. Lives for the process.
  static AppLinkNavigator* const linkNavigator =
      new AppLinkNavigator(appLinks(), appRouter(), scheduler(), supabase().auth());
  (void)linkNavigator;
  GrovanthelBinding::ensureInitialized().registerView(root);
}

}  // namespace

StartupSteps appStartupSteps(Engine* engine, QWidget* container) {
  const ShellDiagnostics& diagnostics = startEarlyServices(engine);
  std::shared_ptr<GlobalErrorHandler> errorHandler = diagnostics.errorHandler;
  QPointer<QWidget> target(container);
  StartupSteps steps;
  steps.prefsHealthCheck = [] { return ensureHealthyPrefs(); };
  steps.translations = loadStartTranslations;
  steps.userPreferences = openUserPreferences;
  steps.backendClient = startBackendClient;
  steps.configuration = loadConfiguration;
  steps.serviceLocator = [] { return init(&sl()); };
  steps.deviceInfoCache = [] { return DeviceInfoCache::initLocal(); };
  steps.assetManifest = [] { return warmAssetManifest(scheduler()); };
  steps.registerErrorHandler = [errorHandler] {
    if (!sl().isRegistered<GlobalErrorHandler>()) sl().registerSingleton<GlobalErrorHandler>(errorHandler);
  };
  steps.startBackgroundServices = startBackgroundServices;
  steps.startLifecycleHandler = startLifecycleHandler;
  steps.startDeeplinks = startDeeplinks;
  steps.startOutbox = [] {
    // Queued offline writes go out whenever the connection is online, from now on, and when a
    // user becomes signed in: a kept session is restored in the background, often after the first
    // online pass, which could not see that user's writes.
    auto replayer = sl().get<OutboxReplayer>();
    replayer->start();
    static Subscription signedInUsers = sl().get<UserCubit>()->stream().listen(
        [weak = std::weak_ptr<OutboxReplayer>(replayer), last = std::string()](const UserState& state) mutable {
          if (state.id == last) return;
          last = state.id;
          if (auto replayer = weak.lock(); replayer && !state.id.empty()) replayer->userSignedIn();
        });
  };
  steps.showRootView = [target] {
    if (target) showRootView(target);
    else logger().warning("The window closed before the start-up ended: no root view is shown");
  };
  steps.report = [errorHandler](std::exception_ptr error) { errorHandler->report(error); };
  return steps;
}

void startPlantDisplay(const std::map<std::string, std::string>& config) {
  PublicSite::load(config);
  AvatarSettings::load(config);
  setPollinationAssetPathFn(pollinationAssetPath);
}

QWidget* buildAppRoot(Engine* engine) {
  // Without its assets the app has no texts and no configuration: it says so instead of starting.
  if (auto assets = assetRoot(); !assets) {
    logger().error("The application cannot start: its assets are missing", assets.error());
    return buildStartupErrorView(assets.error());
  }
  // The window's content, empty until the start-up body shows the root view in it.
  auto* container = new QWidget();
  container->setObjectName("app.root");
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  static bool started = false;
  if (!started) {
    started = true;
    spawn(runStartup(appStartupSteps(engine, container)));
  }
  return container;
}

}  // namespace grv

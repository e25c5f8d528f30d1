// The root view over the app's registrations on an embedded backend in memory: the state holders
// across a language change and a restart, the global init after the first frame, the usage
// timer's pointer listener, the crash switch, links without a route, and the theme following the
// desktop. Pictures go to <build>/test-output/root/ (GROVANTHEL_TEST_OUTPUT).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QWheelEvent>

#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/services/usage_timer_service.h"
#include "app/root_view.h"
#include "app/services/global_error_handler.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/state/state_holder.h"
#include "platform/ui/desktop_color_scheme.h"
#include "platform/ui/semantics.h"
#include "diagnostics_support.h"
#include "shell_services_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// Counts the events each state holder receives, by the event's kind.
struct RootEventCounter : BlocObserver {
  std::vector<std::pair<const StateHolderBase*, std::string>> events;
  void onEvent(const StateHolderBase& holder, const ValueRef& event) override {
    events.emplace_back(&holder, event.activeTypeName());
  }
  int count(const std::string& kind, const StateHolderBase* holder = nullptr) const {
    int n = 0;
    for (const auto& [h, name] : events)
      if (name.ends_with(kind) && (!holder || h == holder)) ++n;
    return n;
  }
};

// The log lines written while it lives.
struct RootLogLines {
  std::shared_ptr<testing_support::RecordingSink> sink = std::make_shared<testing_support::RecordingSink>(true);
  RootLogLines() { logger().addSink(sink); }
  ~RootLogLines() { logger().removeSink(sink); }
  bool has(const std::string& text) const {
    return std::any_of(sink->records.begin(), sink->records.end(),
                       [&](const LogRecord& r) { return r.message.find(text) != std::string::npos; });
  }
};

// Loads a few texts for any language code that is offered, without files.
LanguageLoader rootTestLanguages() {
  return [](std::string code) -> Task<std::optional<std::string>> {
    Json texts = Json::object();
    texts["tAPP_TITLE"] = "Grovanthel (" + code + ")";
    auto loaded = translations().load(code, texts);
    if (!loaded) co_return loaded.error();
    co_return std::nullopt;
  };
}

// Lets the holders' first loads end before the app's folder goes.
void drainRootWork(FakeScheduler& time) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (int i = 0; i < 20; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    time.flush();
  }
}

// Two pages: "/" opens the home page; each page notes the app scope it was built in.
std::vector<RouteEntry> rootTestRoutes(std::vector<AppScope*>& scopes) {
  auto page = [&scopes](const char* name) {
    return [&scopes, name](const RouteData&) -> Result<QWidget*, RouteError> {
      scopes.push_back(AppScope::current());
      auto* label = new QLabel(QString::fromUtf8(name));
      label->setObjectName(name);
      label->setAlignment(Qt::AlignCenter);
      label->setProperty("textRole", "headlineSmall");
      return label;
    };
  };
  return {RouteEntry{"HomeRoute", page("home"), "/home", true}, RouteEntry{"OtherRoute", page("other"), "/other"}};
}

// The root view as the start-up builds it, on virtual time and the app's registrations.
struct RootFixture {
  // The application's look before the root view applied its theme, put back afterwards.
  QPalette paletteBefore = QApplication::palette();
  QString sheetBefore = qApp->styleSheet();
  QFont fontBefore = QApplication::font();
  shelltest::RegisteredApp app;
  std::shared_ptr<RootEventCounter> events = std::make_shared<RootEventCounter>();
  std::shared_ptr<BlocObserver> observerBefore = setBlocObserver(events);
  std::shared_ptr<GlobalErrorHandler> handler = std::make_shared<GlobalErrorHandler>(
      [] { return std::optional<std::string>("HomePage"); }, nullptr, &app.time);
  ValueNotifier<ui::DesktopScheme> scheme{ui::DesktopScheme::none};
  UsageTimerService usage{app.prefs, app.time};
  std::vector<AppScope*> pageScopes;
  Router router{rootTestRoutes(pageScopes)};
  std::shared_ptr<int> lateRuns = std::make_shared<int>(0);
  std::string languageBefore = translations().language();
  QPointer<RootView> root;

  explicit RootFixture(std::optional<ThemeMode> theme = ThemeMode::system,
                       LanguageLoader languages = rootTestLanguages()) {
    EXPECT_TRUE(translations().loadFromAssets("en").has_value());
    router.setAnimationsEnabled(false);
    RootViewOptions options;
    options.locator = &app.locator;
    options.scheduler = &app.time;
    options.usageTimer = &usage;
    options.errorHandler = handler;
    options.preferences = app.prefs;
    options.colorScheme = &scheme;
    options.themeOverride = theme;
    options.loadLanguage = std::move(languages);
    options.initializer.lateSteps = [runs = lateRuns]() -> Task<void> {
      ++*runs;
      co_return;
    };
    root = new RootView(router, std::move(options));
    root->resize(800, 600);
  }
  ~RootFixture() {
    delete root.data();
    drainRootWork(app.time);
    setBlocObserver(observerBefore);
    translations().setLanguage(languageBefore);
    qApp->setStyleSheet(sheetBefore);
    QApplication::setPalette(paletteBefore);
    QApplication::setFont(fontBefore);
  }
  AppScope& scope() const { return root->app()->scope(); }
  void showAndSettle() {
    root->show();
    shelltest::settle(app.time);
  }
};

TEST(RootView, LanguageChangeKeepsTheCreatedHoldersAndTheGardenBloc) {
  RootFixture f;
  AppScope* scope = &f.scope();
  ASSERT_EQ(AppScope::current(), scope);
  const auto auth = scope->authBloc();
  const auto garden = scope->gardenBloc();
  const auto notes = scope->noteBloc();
  ASSERT_TRUE(auth && garden && notes && scope->favoritesBloc());
  EXPECT_EQ(appAuthBloc(), auth);
  EXPECT_EQ(f.app.locator.get<ActiveGardenBlocHolder>()->gardenBloc(), garden);
  EXPECT_EQ(f.events->count("AuthCheckRequestedEvent"), 1);
  EXPECT_EQ(f.events->count("ObserveAllFavIDsEvent"), 1);

  ASSERT_TRUE(shelltest::drive(f.app.time, f.root->localisation()->setLanguage("de")));
  EXPECT_EQ(translations().language(), "de");
  EXPECT_EQ(translations().tr("tAPP_TITLE"), "Grovanthel (de)");
  EXPECT_EQ(f.app.prefs->getString("locale"), "de");
  EXPECT_EQ(&f.scope(), scope);
  EXPECT_EQ(scope->authBloc(), auth);
  EXPECT_EQ(scope->gardenBloc(), garden);
  EXPECT_EQ(scope->noteBloc(), notes);
  EXPECT_FALSE(garden->isClosed());
  EXPECT_EQ(f.events->count("AuthCheckRequestedEvent"), 1);
  EXPECT_EQ(f.events->count("ObserveAllFavIDsEvent"), 2);  // the app was built again

  // A language without texts changes nothing.
  EXPECT_FALSE(shelltest::drive(f.app.time, f.root->localisation()->setLanguage("xx")));
  EXPECT_EQ(translations().language(), "de");
  EXPECT_EQ(f.app.prefs->getString("locale"), "de");
  EXPECT_EQ(f.events->count("ObserveAllFavIDsEvent"), 2);
}

TEST(RootView, OfTwoQuickLanguageChangesTheLastWinsWhicheverTextsArriveLast) {
  // Each language's texts arrive when the test says so; the loader makes its language current.
  auto arrivals = std::make_shared<std::map<std::string, std::shared_ptr<Completer<bool>>>>();
  for (const char* code : {"fr", "es"}) (*arrivals)[code] = std::make_shared<Completer<bool>>();
  LanguageLoader slow = [arrivals](std::string code) -> Task<std::optional<std::string>> {
    std::shared_ptr<Completer<bool>> arrival = arrivals->at(code);
    (void)co_await arrival->future();
    Json texts = Json::object();
    texts["tAPP_TITLE"] = code;
    (void)translations().load(code, texts);
    translations().setLanguage(code);
    co_return std::nullopt;
  };
  RootFixture f(ThemeMode::system, slow);
  LocalisationScope* scope = f.root->localisation();
  std::optional<bool> first;
  std::optional<bool> second;
  spawnFn([&]() -> Task<void> { first = co_await scope->setLanguage("fr"); });
  spawnFn([&]() -> Task<void> { second = co_await scope->setLanguage("es"); });
  (*arrivals)["es"]->complete(true);
  for (int i = 0; i < 20 && !second; ++i) shelltest::settle(f.app.time);
  (*arrivals)["fr"]->complete(true);
  for (int i = 0; i < 20 && !first; ++i) shelltest::settle(f.app.time);
  EXPECT_EQ(second, std::optional<bool>(true));
  EXPECT_EQ(first, std::optional<bool>(false));
  EXPECT_EQ(translations().language(), "es");
  EXPECT_EQ(f.app.prefs->getString("locale"), "es");
}

TEST(RootView, RestartMakesNewHoldersAndRunsTheGlobalInitAgain) {
  RootFixture f;
  f.showAndSettle();
  AppScope* first = &f.scope();
  const auto auth = first->authBloc();
  const auto garden = first->gardenBloc();
  const auto notes = first->noteBloc();
  EXPECT_EQ(*f.lateRuns, 1);
  EXPECT_EQ(f.events->count("LoadNotes", notes.get()), 1);
  EXPECT_EQ(f.events->count("GetFilteredPlantsEvent"), 1);
  ASSERT_EQ(f.pageScopes, std::vector<AppScope*>{first});

  requestAppRestart();
  AppScope* second = &f.scope();
  EXPECT_NE(second, first);
  EXPECT_EQ(AppScope::current(), second);
  EXPECT_NE(second->authBloc(), auth);
  EXPECT_NE(second->gardenBloc(), garden);
  EXPECT_EQ(appAuthBloc(), second->authBloc());
  EXPECT_EQ(f.app.locator.get<ActiveGardenBlocHolder>()->gardenBloc(), second->gardenBloc());
  EXPECT_EQ(f.events->count("AuthCheckRequestedEvent", second->authBloc().get()), 1);
  EXPECT_EQ(f.events->count("AuthCheckRequestedEvent"), 2);
  // The page shown now was built in the new tree, which holds the router's pages.
  EXPECT_EQ(f.pageScopes.back(), second);
  EXPECT_EQ(f.router.currentPath(), "/home");
  EXPECT_TRUE(f.root->app()->isAncestorOf(f.router.host()));

  shelltest::settle(f.app.time);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The old tree is gone and its holders are closed.
  EXPECT_TRUE(auth->isClosed());
  EXPECT_TRUE(garden->isClosed());
  EXPECT_TRUE(notes->isClosed());
  EXPECT_EQ(*f.lateRuns, 2);
  EXPECT_EQ(f.events->count("LoadNotes", second->noteBloc().get()), 1);
  EXPECT_EQ(f.events->count("GetFilteredPlantsEvent"), 2);
}

TEST(RootView, PointerEventsKeepTheUsageTimerActive) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> interact;
    std::int64_t activeSeconds;  // after 160 s, the event at 80 s
  };
  const std::vector<Case> cases = {
      {"nothing", [](QWidget*) {}, 89},  // counted while the start is less than 90 s old
      {"the wheel alone",
       [](QWidget* target) {
         QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(target, &wheel);
       },
       160},
      {"a press",
       [](QWidget* target) {
         QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
         QCoreApplication::sendEvent(target, &press);
       },
       160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RootFixture f;
    f.showAndSettle();
    f.usage.start();
    f.app.time.advance(80s);
    c.interact(f.router.currentPage());
    f.app.time.advance(80s);
    EXPECT_EQ(f.usage.activeSeconds(), c.activeSeconds);
    f.usage.pause();
  }
}

TEST(RootView, CrashValueShowsTheCrashScreenAndRestartClearsIt) {
  RootFixture f;
  f.showAndSettle();
  AppScope* before = &f.scope();
  EXPECT_EQ(f.root->crashScreen(), nullptr);

  f.handler->crash().setValue(CrashInfo{f.app.time.now(), 3, false});
  QPointer<QWidget> screen = f.root->crashScreen();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_FALSE(f.root->localisation()->isVisible());  // nothing below the switch is shown

  auto* restart = qobject_cast<QPushButton*>(ui::findBySemanticsId(screen, "crash.restart"));
  ASSERT_NE(restart, nullptr);
  restart->click();
  EXPECT_FALSE(f.handler->crash().value());
  EXPECT_EQ(f.root->generation(), 1);
  EXPECT_NE(&f.scope(), before);
  EXPECT_EQ(f.root->crashScreen(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(screen.isNull());
  EXPECT_TRUE(f.root->localisation()->isVisible());
}

TEST(RootView, LinkWithoutRouteOpensHome) {
  struct Case {
    std::string link;
    std::string page;
    bool logged;
  };
  const std::vector<Case> cases = {
      {"/other", "other", false},
      {"grovanthel://open/other?from=mail", "other", false},
      {"/nowhere/at/all?token=secret", "home", true},
      {"grovanthel://open/missing", "home", true},
  };
  RootFixture f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    ASSERT_TRUE(f.router.replaceAllByPath(c.page == "home" ? "/other" : "/home").has_value());
    RootLogLines log;
    ASSERT_TRUE(f.root->openLink(c.link).has_value());
    ASSERT_NE(f.router.currentPage(), nullptr);
    EXPECT_EQ(f.router.currentPage()->objectName().toStdString(), c.page);
    EXPECT_EQ(log.has("No route for the link path"), c.logged);
    EXPECT_FALSE(log.has("secret"));
  }
}

TEST(RootView, ThemeFollowsTheDesktopUnlessOverriddenAndCrossFades) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString sheetBefore = app->styleSheet();
  struct Case {
    std::optional<ThemeMode> override;
    ui::DesktopScheme scheme;
    bool dark;
  };
  const std::vector<Case> cases = {
      {ThemeMode::system, ui::DesktopScheme::dark, true},
      {ThemeMode::system, ui::DesktopScheme::light, false},
      {ThemeMode::system, ui::DesktopScheme::none, false},
      {ThemeMode::light, ui::DesktopScheme::dark, false},
      {ThemeMode::dark, ui::DesktopScheme::light, true},
  };
  for (const auto& c : cases) {
    RootFixture f(c.override);
    f.showAndSettle();
    f.scheme.setValue(c.scheme);
    EXPECT_EQ(f.root->showsDarkTheme(), c.dark);
    EXPECT_EQ(app->property("grovanthelTheme").toString(), c.dark ? "dark" : "light");
  }

  // The desktop's first answer just after the start changes the theme at once; a later change
  // while shown lays the old look over the new one and fades it out over 200 ms.
  RootFixture f;
  f.showAndSettle();
  f.scheme.setValue(ui::DesktopScheme::dark);
  EXPECT_EQ(f.root->themeFade(), nullptr);
  f.scheme.setValue(ui::DesktopScheme::light);
  ASSERT_TRUE(f.root->themeFade());
  f.app.time.advance(300ms);
  ASSERT_FALSE(f.root->showsDarkTheme());
  f.scheme.setValue(ui::DesktopScheme::dark);
  QPointer<QLabel> fade = f.root->themeFade();
  ASSERT_TRUE(fade);
  auto opacity = [&] { return static_cast<QGraphicsOpacityEffect*>(fade->graphicsEffect())->opacity(); };
  EXPECT_DOUBLE_EQ(opacity(), 1.0);
  f.app.time.advance(100ms);
  EXPECT_NEAR(opacity(), 0.5, 0.1);
  f.app.time.advance(120ms);
  EXPECT_EQ(f.root->themeFade(), nullptr);
  app->setStyleSheet(sheetBefore);
}

// A tiny PNG that every asset read gives, except the paths listed as missing.
AssetLoader rootTestAssets(std::vector<std::string> missing) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return [png, missing](std::string path) -> Task<QByteArray> {
    if (std::find(missing.begin(), missing.end(), path) != missing.end())
      throw std::runtime_error("Unable to load asset: \"" + path + "\"");
    co_return png;
  };
}

TEST(AppInitializer, PreloadsThumbnailsAndEmojiAfterTheFirstFrameAndLogsFailures) {
  struct Case {
    const char* name;
    AssetLoader loader;  // none: the app's asset bundle
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"all there", rootTestAssets({}),
       {"✅ Precached 16 garden-type thumbnails", "✅ Precached 42 emoji PNGs"}},
      {"one emoji missing", rootTestAssets({"assets/emoji/bird.png"}),
       {"✅ Precached 16 garden-type thumbnails", "Emoji precache failed: Unable to load asset: \"assets/emoji/bird.png\""}},
      {"the app's own pictures, through its asset bundle", nullptr,
       {"✅ Precached 16 garden-type thumbnails", "✅ Precached 42 emoji PNGs"}},
  };
  EXPECT_EQ(gardenTypeThumbnailPaths().front(), "assets/photos/thumbs/gt_open.jpg");
  EXPECT_EQ(emojiImagePaths().size(), 42u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shelltest::RegisteredApp app;
    AppScope scope(app.locator, app.time);
    RootLogLines log;
    AppInitializer::Options options;
    options.loadAsset = c.loader;
    options.lateSteps = []() -> Task<void> { co_return; };
    QWidget window;
    auto* initializer = new AppInitializer(new QWidget(), scope, app.time, options, &window);
    shelltest::settle(app.time);
    EXPECT_FALSE(initializer->started());  // nothing before the first frame
    window.show();
    for (int i = 0; i < 400 && !(log.has(c.lines[0]) && log.has(c.lines[1])); ++i) {
      shelltest::settle(app.time);
      QThread::msleep(2);  // the images are read and decoded on other threads
    }
    EXPECT_TRUE(initializer->started());
    for (const auto& line : c.lines) EXPECT_TRUE(log.has(line)) << line;
    delete initializer;
    scope.close();
    drainRootWork(app.time);
  }
}

TEST(RootView, DrawsTheAppInLightAndDark) {
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  for (const auto scheme : {ui::DesktopScheme::light, ui::DesktopScheme::dark}) {
    RootFixture f;
    f.scheme.setValue(scheme);
    f.showAndSettle();
    const QImage image = f.root->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // The page's text is drawn on the theme's background.
    const QColor corner = image.pixelColor(5, 5);
    EXPECT_EQ(corner.lightness() < 128, scheme == ui::DesktopScheme::dark);
    if (!folder.isEmpty()) {
      const QString dir = QString::fromUtf8(folder) + "/root";
      QDir().mkpath(dir);
      image.save(dir + (scheme == ui::DesktopScheme::dark ? "/root_view_dark.png" : "/root_view_light.png"));
    }
  }
}

}  // namespace
}  // namespace grv

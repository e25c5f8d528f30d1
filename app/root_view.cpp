#include "app/root_view.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/1_presentation/core/connectivity/reconnect_refresh_listener.h"
#include "app/1_presentation/core/ui_mode_app_settings.h"
#include "app/1_presentation/core/widgets/garden_session_coordinator.h"
#include "app/1_presentation/core/widgets/global_limit_listener.h"
#include "app/1_presentation/core/web/web_update_banner.h"
#include "app/1_presentation/core/widgets/global_crash_screen.h"
#include "app/1_presentation/core/widgets/share_intent_listener.h"
#include "app/1_presentation/garden/widgets/future_overwrite_confirmer.h"
#include "app/1_presentation/onboarding/spotlight_overlay.h"
#include "app/2_application/badge/badge_cubit.h"
#include "app/2_application/comments/comment_bloc.h"
#include "app/2_application/notes/note_bloc.h"
#include "app/2_application/onboarding_cubit/onboarding_cubit.h"
#include "app/2_application/user/user_cubit.h"
#include "app/2_application/core/app_scope.h"
#include "app/core/app_preferences.h"
#include "app/core/services/usage_timer_service.h"
#include "app/core/typography/typography.h"
#include "app/injection.h"
#include "app/services/connectivity_service.h"
#include "app/services/global_error_handler.h"
#include "app/utils/language_service.h"
#include "platform/async/scheduler.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/load_translations.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/desktop_color_scheme.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr auto kThemeFade = std::chrono::milliseconds(200);
constexpr auto kThemeFadeTick = std::chrono::milliseconds(16);

RootView* currentRootView = nullptr;

QVBoxLayout* bareLayout(QWidget* owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// The locator's theme entry, else the app's own.
const ui::Theme& rootTheme(ServiceLocator& locator, bool dark) {
  const char* name = dark ? kDarkTheme : kLightTheme;
  if (locator.isRegistered<ui::Theme>(name)) return *locator.get<ui::Theme>(name);
  return dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
}

void applyRootTheme(ServiceLocator& locator, bool dark) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  registerAppFontFamilies();
  ui::applyTheme(*app, rootTheme(locator, dark));
}

bool darkFor(std::optional<ThemeMode> override, ui::DesktopScheme scheme) {
  if (override == ThemeMode::dark) return true;
  if (override == ThemeMode::light) return false;
  return scheme == ui::DesktopScheme::dark;
}

// Applies the theme before the root view itself exists: widgets take the application's font when
// they are made, so the first frame already has the theme's fonts and sizes.
QWidget* themedRootParent(ServiceLocator& locator, bool dark, QWidget* parent) {
  applyRootTheme(locator, dark);
  return parent;
}

void initLanguageCode(ServiceLocator& locator) {
  if (locator.isRegistered<LanguageService>()) initLang(*locator.get<LanguageService>(), &translations());
}

// Around the router's pages: pointer events anywhere in the window tell the usage timer; the
// garden wrappers (session, feedback, shared content, the future save confirmation); the
// onboarding overlay; the overlay host of snack bars and dialogs ("root.overlay"); the pages.
class PageWrapper : public QWidget {
 public:
  PageWrapper(Router& router, AppScope& scope, ServiceLocator& locator, Scheduler& scheduler,
              UsageTimerService* usageTimer, QWidget* parent = nullptr)
      : QWidget(parent), usageTimer_(usageTimer) {
    setObjectName("root.pages");
    auto* overlay = new ui::OverlayHost(router.host(), scheduler);
    overlay->setObjectName("root.overlay");
    if (locator.isRegistered<ScaffoldMessengerKey>()) locator.get<ScaffoldMessengerKey>()->host = overlay;
    QWidget* content = overlay;
    if (scope.onboardingCubit() && locator.isRegistered<OnboardingTargetRegistry>()) {
      content = new OnboardingOverlayHost(content, scope.onboardingCubit(), locator.get<OnboardingTargetRegistry>(),
                                          scope.userCubit(), scheduler);
      content->setObjectName("root.onboarding");
    }
    // Shared content is listened to while the tree lives; the tree's garden holder follows the
    // signed-in user (outermost).
    // The page banners above the pages (the web update slot, empty on the desktop).
    auto* banners = new QWidget;
    banners->setObjectName("root.banners");
    auto* bannerColumn = bareLayout(banners);
    bannerColumn->addWidget(new WebUpdateBanner(banners));
    bannerColumn->addWidget(content, 1);
    // A simulated garden replaces the stored one only after the user confirmed it.
    content = new FutureOverwriteConfirmer(banners, scope.gardenBloc(), overlay);
    content = new ShareIntentListener(content);
    // Garden operations answer with bars and the celebration of a new garden, above every page.
    content = new GlobalLimitListener(content, scope.gardenBloc(), router, overlay, scheduler);
    if (scope.userCubit()) content = new GardenSessionCoordinator(content, scope.userCubit(), scope.gardenBloc(), scheduler);
    bareLayout(this)->addWidget(content);
    if (usageTimer_) QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
        usageTimer_->notifyInteraction();
        break;
      default:
        break;
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  UsageTimerService* usageTimer_;
};

}  // namespace

ThemeMode themeModeFromEnvironment() {
  const QString value = qEnvironmentVariable("GROVANTHEL_THEME").trimmed().toLower();
  if (value == "light") return ThemeMode::light;
  if (value == "dark") return ThemeMode::dark;
  return ThemeMode::system;
}

LanguageLoader assetLanguageLoader() {
  return [](std::string code) -> Task<std::optional<std::string>> {
    Result<void, std::string> loaded = co_await loadTranslationsInBackground(std::move(code));
    if (!loaded) co_return loaded.error();
    co_return std::nullopt;
  };
}

// ---- Restart wrapper ----

RootView::RootView(Router& router, RootViewOptions options, QWidget* parent)
    : QWidget(themedRootParent(options.locator ? *options.locator : sl(),
                               darkFor(options.themeOverride ? options.themeOverride : themeModeFromEnvironment(),
                                       options.colorScheme ? options.colorScheme->value() : ui::DesktopScheme::none),
                               parent)),
      router_(router),
      options_(std::move(options)),
      locator_(options_.locator ? *options_.locator : sl()),
      scheduler_(options_.scheduler ? *options_.scheduler : grv::scheduler()) {
  setObjectName("root.view");
  setWindowTitle(QStringLiteral("Grovanthel"));
  if (!options_.themeOverride) options_.themeOverride = themeModeFromEnvironment();
  if (!options_.preferences) options_.preferences = appPreferences();
  if (!options_.loadLanguage) options_.loadLanguage = assetLanguageLoader();
  if (!options_.errorHandler && locator_.isRegistered<GlobalErrorHandler>())
    options_.errorHandler = locator_.get<GlobalErrorHandler>();
  colorScheme_ = options_.colorScheme;
  if (!colorScheme_) {
    desktopScheme_ = std::make_unique<ui::DesktopColorScheme>();
    colorScheme_ = &desktopScheme_->scheme();
  }
  dark_ = darkFor(options_.themeOverride, colorScheme_->value());
  lastScheme_ = colorScheme_->value();
  schemeChanges_ = colorScheme_->addListener([this](const ui::DesktopScheme& scheme) { followColorScheme(scheme); });
  bareLayout(this);
  currentRootView = this;
  setAppRestartHandler([] {
    if (auto* root = RootView::current()) root->restart();
  });
  buildTree();
  if (router_.depth() == 0) (void)router_.replaceAllByPath("/");
}

RootView::~RootView() {
  schemeChanges_.cancel();
  fadeTimer_.cancel();
  if (currentRootView == this) currentRootView = nullptr;
}

RootView* RootView::current() { return currentRootView; }


void RootView::buildTree() {
  ServiceLocator& locator = locator_;
  Scheduler& scheduler = scheduler_;
  Router& router = router_;
  UsageTimerService* usageTimer = options_.usageTimer;
  AppInitializer::Options initializer = options_.initializer;
  auto buildApp = [&router, &locator, &scheduler, usageTimer, initializer](AppSettings& settings) {
    return new MyApp(router, locator, scheduler, settings, usageTimer, initializer);
  };
  auto* localisation = new LocalisationScope(std::move(buildApp), options_.preferences, options_.loadLanguage);
  tree_ = new CrashSwitch(localisation, options_.errorHandler, scheduler_, this);
  layout()->addWidget(tree_);
  if (isVisible()) tree_->show();
}

void RootView::restart() {
  ++generation_;
  logger().info("The view tree restarts");
  QWidget* old = tree_;
  // The new tree's state holders exist before its first page is built; the router's host moves
  // into the new tree, and its pages are replaced by "/".
  buildTree();
  if (old) {
    layout()->removeWidget(old);
    old->hide();
    old->deleteLater();
  }
  (void)router_.replaceAllByPath("/");
}

LocalisationScope* RootView::localisation() const {
  auto* crashSwitch = static_cast<CrashSwitch*>(tree_);
  return crashSwitch ? static_cast<LocalisationScope*>(crashSwitch->content()) : nullptr;
}

MyApp* RootView::app() const {
  auto* scope = localisation();
  return scope ? scope->app() : nullptr;
}

QWidget* RootView::crashScreen() const {
  auto* crashSwitch = static_cast<CrashSwitch*>(tree_);
  return crashSwitch ? crashSwitch->crashScreen() : nullptr;
}

Result<bool, RouteError> RootView::openLink(const std::string& link) { return openPlatformLink(router_, link); }

void RootView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fade_) fade_->setGeometry(rect());
}

void RootView::followColorScheme(ui::DesktopScheme scheme) {
  const bool dark = darkFor(options_.themeOverride, scheme);
  // The portal's first answer comes just after the start: that change is not animated.
  const bool animate = isVisible() && lastScheme_ != ui::DesktopScheme::none;
  lastScheme_ = scheme;
  if (dark != dark_) applyTheme(dark, animate);
}

void RootView::applyTheme(bool dark, bool animate) {
  dark_ = dark;
  fadeTimer_.cancel();
  if (fade_) {
    fade_->deleteLater();
    fade_ = nullptr;
  }
  if (animate) {
    // The old look lies over the new one and fades out linearly.
    fade_ = new QLabel(this);
    fade_->setObjectName("root.theme-fade");
    fade_->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_->setPixmap(grab());
    fade_->setGeometry(rect());
    auto* opacity = new QGraphicsOpacityEffect(fade_);
    opacity->setOpacity(1.0);
    fade_->setGraphicsEffect(opacity);
    fade_->show();
    fade_->raise();
  }
  applyRootTheme(locator_, dark);
  if (!animate) return;
  const DateTime start = scheduler_.now();
  fadeTimer_ = scheduler_.every(kThemeFadeTick, [this, start] {
    const double elapsed = double((scheduler_.now() - start).count());
    const double t = std::clamp(elapsed / double(std::chrono::duration_cast<Duration>(kThemeFade).count()), 0.0, 1.0);
    if (!fade_) return;
    if (t >= 1.0) {
      fadeTimer_.cancel();
      fade_->deleteLater();
      fade_ = nullptr;
      return;
    }
    static_cast<QGraphicsOpacityEffect*>(fade_->graphicsEffect())->setOpacity(1.0 - t);
  });
}

// ---- Crash switch ----

CrashSwitch::CrashSwitch(QWidget* content, std::shared_ptr<GlobalErrorHandler> handler, Scheduler& scheduler,
                         QWidget* parent)
    : QWidget(parent), content_(content), handler_(std::move(handler)), scheduler_(scheduler) {
  setObjectName("root.crash-switch");
  stack_ = new QStackedLayout(this);
  stack_->addWidget(content_);
  if (!handler_) return;
  crashes_ = handler_->crash().addListener([this](const std::optional<CrashInfo>& crash) { showCrash(crash.has_value()); });
  showCrash(handler_->crash().value().has_value());
}

void CrashSwitch::showCrash(bool crashed) {
  if (crashed) {
    if (crashScreen_) return;
    crashScreen_ = new GlobalCrashScreen(*handler_->crash().value(), [] { requestAppRestart(); }, handler_,
                                         scheduler_);
    stack_->addWidget(crashScreen_);
    stack_->setCurrentWidget(crashScreen_);
    return;
  }
  stack_->setCurrentWidget(content_);
  if (crashScreen_) {
    // The reset comes from the screen's own button: it goes on a later turn.
    stack_->removeWidget(crashScreen_);
    crashScreen_->hide();
    crashScreen_->deleteLater();
    crashScreen_ = nullptr;
  }
}

// ---- Localisation and settings scopes ----

LocalisationScope::LocalisationScope(std::function<MyApp*(AppSettings&)> buildApp,
                                     std::shared_ptr<Preferences> preferences, LanguageLoader loader,
                                     QWidget* parent)
    : QWidget(parent),
      preferences_(std::move(preferences)),
      loader_(std::move(loader)),
      settings_(std::make_unique<AppSettings>(UiMode::simple)) {
  setObjectName("root.localisation");
  applied_ = translations().language();
  app_ = buildApp(*settings_);
  bareLayout(this)->addWidget(app_);
}

LocalisationScope::~LocalisationScope() {
  *alive_ = false;
  // The app goes before the settings it reads.
  delete app_;
  app_ = nullptr;
}

std::string LocalisationScope::language() const { return translations().language(); }

Task<bool> LocalisationScope::setLanguage(std::string code) {
  std::shared_ptr<bool> alive = alive_;
  if (!isSupportedLanguage(code)) {
    logger().warning("The language \"" + code + "\" is not offered: the texts stay in " + language());
    co_return false;
  }
  const int change = ++changes_;
  LanguageLoader loader = loader_;
  std::optional<std::string> error = co_await loader(code);
  if (!*alive) co_return false;
  if (change != changes_) {
    // A later change wins, also when this one's texts arrived last.
    if (!applied_.empty()) translations().setLanguage(applied_);
    co_return false;
  }
  if (error) {
    if (!applied_.empty()) translations().setLanguage(applied_);
    logger().error("The texts of \"" + code + "\" could not be loaded: the texts stay in " + language(), *error);
    co_return false;
  }
  applied_ = code;
  translations().setLanguage(code);
  if (preferences_) {
    auto saved = preferences_->setString(kSavedLocaleKey, code);
    if (!saved) logger().error("The language could not be saved", saved.error().message);
  }
  logger().info("Language changed to " + code);
  if (app_) app_->build();
  co_return true;
}

// ---- The app ----

MyApp::MyApp(Router& router, ServiceLocator& locator, Scheduler& scheduler, AppSettings& settings,
             UsageTimerService* usageTimer, AppInitializer::Options initializer, QWidget* parent)
    : QWidget(parent), locator_(locator) {
  setObjectName("root.app");
  // The first build: the language code first, then the state holders (resolved as they are made).
  initLanguageCode(locator_);
  scope_ = std::make_unique<AppScope>(locator_, scheduler, &settings);
  // The asset loader of everything below goes here; until then the global init reads the asset
  // folder itself.
  QWidget* content = new PageWrapper(router, *scope_, locator_, scheduler, usageTimer);
  initializer_ = new AppInitializer(content, *scope_, scheduler, std::move(initializer));
  content = initializer_;
  if (locator_.isRegistered<ConnectivityService>()) {
    ReconnectRefreshListener::Holders holders;
    AppScope* scope = scope_.get();
    holders.refreshBadges = [scope] {
      if (!scope->badgeCubit()) throw std::runtime_error("no BadgeCubit in the app scope");
      spawn(scope->badgeCubit()->refresh());
    };
    holders.noteBloc = [scope] {
      if (!scope->noteBloc()) throw std::runtime_error("no NoteBloc in the app scope");
      return scope->noteBloc();
    };
    holders.loadRecentComments = [scope] {
      if (!scope->commentBloc()) throw std::runtime_error("no CommentBloc in the app scope");
      scope->commentBloc()->add(LoadRecentComments{2});
    };
    holders.locator = &locator_;
    content = new ReconnectRefreshListener(content, std::move(holders), locator_.get<ConnectivityService>());
  }
  bareLayout(this)->addWidget(content);
}

MyApp::~MyApp() {
  // The pages' wrappers go first, then the holders they read.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
  scope_.reset();
}

void MyApp::build() {
  initLanguageCode(locator_);
  scope_->resolve();
}

// ---- Entry points ----

QWidget* buildRootView(Router& router, RootViewOptions options) { return new RootView(router, std::move(options)); }

Result<bool, RouteError> openPlatformLink(Router& router, const std::string& link) {
  const QUrl url(QString::fromStdString(link));
  std::string location = link;
  std::string path = link;
  if (url.isValid() && !url.scheme().isEmpty()) {
    path = url.path(QUrl::FullyEncoded).toStdString();
    location = path + (url.hasQuery() ? "?" + url.query(QUrl::FullyEncoded).toStdString() : std::string());
  } else if (const auto query = link.find('?'); query != std::string::npos) {
    path = link.substr(0, query);
  }
  if (location.empty()) location = "/";
  if (router.resolvePath(location)) return router.navigateByPath(location);
  logger().info("No route for the link path \"" + path + "\": opening /");
  return router.navigateByPath("/");
}


QWidget* buildStartupErrorView(const std::string& reason) {
  auto* view = new QWidget();
  view->setObjectName("app.startup-error");
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(32, 32, 32, 32);
  auto* title = new QLabel(QStringLiteral("Grovanthel cannot start"), view);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.4);
  title->setFont(bold);
  ui::setSemanticsId(title, "startup-error.title", false);
  auto* detail = new QLabel(QString::fromStdString("The application's files are missing or damaged: " + reason +
                                                   ".\nReinstall the program, or set GROVANTHEL_ASSET_DIR to its "
                                                   "assets folder."),
                            view);
  detail->setWordWrap(true);
  detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ui::setSemanticsId(detail, "startup-error.detail", false);
  title->setAlignment(Qt::AlignCenter);
  detail->setAlignment(Qt::AlignCenter);
  layout->addStretch(1);
  layout->addWidget(title);
  layout->addWidget(detail);
  layout->addStretch(1);
  return view;
}

}  // namespace grv

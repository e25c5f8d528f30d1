// The start page's decision on a router of its own: the start links the program was handed (through
// the runner's app_links plug-in), the links that come while it is on top, the session of an
// embedded backend in memory (or of a scripted authentication service where the embedded one
// cannot answer that way), the pending referral, on virtual time and headless.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/routes/app_link_navigator.h"
#include "app/1_presentation/routes/deeplink_service.h"
#include "app/1_presentation/routes/route_entry.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/splash/splash_page.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/3_domain/repositories/referral_repository.h"
#include "app/core/demo_mode.h"
#include "app/core/services/app_links.h"
#include "app/services/pending_referral_service.h"
#include "app/utils/analytics_helper.h"
#include "app/utils/logger.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
#include "platform/backend/embedded_backend.h"
#include "platform/channel/binary_messenger.h"
#include "platform/log/logger.h"
#include "platform/prefs/preferences.h"
#include "platform/router/router.h"
#include "platform/i18n/translations.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "runner/app_links_plugin.h"
#include "diagnostics_support.h"
#include "shell_services_support.h"

namespace grv {
namespace {

// An authentication service that answers a recovery code without a session, and a password
// sign-in with a session of an address not yet confirmed: answers the embedded backend never gives.
class ScriptedAuthTransport final : public AuthTransport {
 public:
  Task<Json> authRequest(std::string, std::string path, Json, std::optional<std::string>) override {
    if (path.starts_with("/verify")) co_return Json::object();
    if (path.starts_with("/token")) {
      Json user = {{"id", "u-waiting"}, {"email", "wait@example.org"}, {"is_anonymous", false}};
      co_return Json{{"access_token", "access-1"}, {"refresh_token", "refresh-1"}, {"expires_in", 3600},
                     {"expires_at", 4102444800}, {"user", user}};
    }
    throw BackendException(BackendException::Kind::service, "not scripted: " + path);
  }
  std::string authorizeUrl(const std::string&, const std::string&, const std::string&) const override { return {}; }
};

// Answers every referral application with `answer` and remembers the codes.
class ScriptedReferrals final : public ReferralRepository {
 public:
  ReferralApplyResult answer = ReferralApplySuccess{};
  std::vector<std::string> codes;
  void applyReferralOnSignup(std::string code, Completion<ReferralApplyResult> done) override {
    codes.push_back(code);
    done(answer);
  }
};

enum class StartSession { none, guest, registered, unconfirmed };

// A router with the start page as its first route and plain pages for the routes it may open; the
// app_links plug-in and the AppLinks service on a local messenger; a DeeplinkService on the same
// router and links, as the start-up makes one.
struct SplashHarness {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  ScriptedAuthTransport scripted;
  std::unique_ptr<AuthClient> scriptedAuth;
  AuthClient* auth = nullptr;
  shelltest::TempPrefs prefsDir;
  std::shared_ptr<Preferences> prefs = prefsDir.open();
  std::shared_ptr<ScriptedReferrals> referrals = std::make_shared<ScriptedReferrals>();
  LocalBinaryMessenger messenger;
  AppLinksPlugin plugin{messenger};
  std::shared_ptr<AppLinks> links;
  int deviceReports = 0;
  std::unique_ptr<Router> router;
  std::unique_ptr<ui::OverlayHost> overlay;
  std::unique_ptr<DeeplinkService> warm;
  std::unique_ptr<AppLinkNavigator> navigator;
  LogLevel levelBefore = logger().level();
  std::shared_ptr<testing_support::RecordingSink> sink = std::make_shared<testing_support::RecordingSink>(true);

  explicit SplashHarness(bool scriptedService = false) {
    time.install();
    EmbeddedOptions options;
    options.autoConfirm = false;
    backend = EmbeddedBackend::inMemory(time, options);
    shelltest::drive(time, backend->auth().initialize());  // as the start-up does: the session is known
    auth = &backend->auth();
    if (scriptedService) {
      AuthOptions authOptions;
      authOptions.autoRefresh = false;
      scriptedAuth = std::make_unique<AuthClient>(time, scripted, authOptions);
      shelltest::drive(time, scriptedAuth->initialize());
      auth = scriptedAuth.get();
    }
    links = std::make_shared<AppLinks>(*backend);
    AuthHelper::Environment env;
    env.auth = auth;
    env.preferences = prefs;
    env.refreshUser = []() -> Task<void> { co_return; };
    AuthHelper::setEnvironment(env);
    DemoMode::resetForTesting();
    setPasswordResetInProgress(false);
  }
  ~SplashHarness() {
    logger().removeSink(sink);
    logger().setLevel(levelBefore);
    navigator.reset();
    warm.reset();
    overlay.reset();
    router.reset();
    AuthHelper::setEnvironment({});
    setPasswordResetInProgress(false);
    DemoMode::resetForTesting();
    (void)prefs->flush();
  }

  // A confirmed account "ann@example.org", signed out.
  void account(const std::string& email = "ann@example.org") {
    shelltest::drive(time, [](AuthClient& a, EmbeddedBackend& b, std::string e) -> Task<void> {
      (void)co_await a.signUp(e, "secret-pass-1");
      const std::string token = b.sentMails().back().token;
      (void)co_await a.verifyOtp(OtpType::signup, e, token);
      co_await a.signOut();
    }(backend->auth(), *backend, email));
  }
  void session(StartSession kind) {
    switch (kind) {
      case StartSession::none: break;
      case StartSession::guest: (void)shelltest::drive(time, auth->signInAnonymously()); break;
      case StartSession::registered:
        account();
        (void)shelltest::drive(time, auth->signInWithPassword("ann@example.org", "secret-pass-1"));
        break;
      case StartSession::unconfirmed: (void)shelltest::drive(time, auth->signInWithPassword("wait@example.org", "x")); break;
    }
  }

  template <class R>
  static RouteEntry plain(std::optional<std::string> path) {
    return routeEntry<R>(std::move(path), placeholder<R>());
  }
  // Hands the plug-in the start links, opens the start page and turns the loop until it settles.
  void start(const std::vector<std::string>& startLinks) {
    open(startLinks);
    settle();
  }
  // The same without turning the loop: the page has not decided yet.
  void open(const std::vector<std::string>& startLinks) {
    logger().setLevel(LogLevel::trace);  // the debug lines too
    logger().addSink(sink);
    for (const auto& link : startLinks) plugin.deliver(link);
    links->attach(messenger);
    std::vector<RouteEntry> entries{
        routeEntry<SplashRoute>("/reset-password",
                                [this] {
                                  SplashPage::Deps deps;
                                  deps.router = router.get();
                                  deps.scheduler = &time;
                                  deps.auth = auth;
                                  deps.links = links;
                                  deps.reportDevice = [this]() -> Task<void> {
                                    ++deviceReports;
                                    co_return;
                                  };
                                  deps.referrals = referrals;
                                  deps.preferences = prefs;
                                  return new SplashPage(std::move(deps));
                                },
                                {.initial = true}),
        plain<SignInRoute>("/sign-in"),
        plain<HomeRoute>("/home"),
        plain<OnboardingProfilingRoute>("/onboarding-profiling"),
        plain<SearchRoute>("/search"),
        plain<GardenPlantDetailRoute>("/gp/:gardenPlantId"),
        plain<PlantDeepLinkRoute>("/plants/:latinSlug"),
        plain<PlantVarietyDeepLinkRoute>("/plants/:latinSlug/:varietySlug"),
        plain<PublicGardenRoute>("/publicgarden/:gardenId"),
        plain<DemoShowcaseRoute>("/demo"),
        plain<MapDraftImportRoute>("/map-draft/:draftId"),
        plain<GardenShareClaimRoute>("/g/:token"),
        plain<ResetPasswordRoute>(std::nullopt),
        plain<ResetPasswordFallbackRoute>(std::nullopt),
    };
    router = std::make_unique<Router>(std::move(entries));
    router->setAnimationsEnabled(false);
    overlay = std::make_unique<ui::OverlayHost>(router->host(), time);
    warm = std::make_unique<DeeplinkService>(*router, links->received());
    warm->init();
    navigator = std::make_unique<AppLinkNavigator>(links, *router, time, *auth);
    EXPECT_TRUE(router->replaceAllByPath("/").value());
  }
  void settle() {
    for (int i = 0; i < 8; ++i) shelltest::settle(time);
  }
  // The stack, each page with the arguments that matter here.
  std::string stack() const {
    std::string out;
    for (const auto& name : router->stackNames()) out += (out.empty() ? "" : " ") + name;
    const PageRouteInfo* top = router->current();
    if (const auto* gp = top->argsAs<GardenPlantDetailRouteArgs>()) out += "(" + std::to_string(gp->gardenPlantId) + ")";
    if (const auto* plant = top->argsAs<PlantDeepLinkRouteArgs>())
      out += "(" + plant->latinSlug + (plant->scrollToComments ? ", comments" : "") + ")";
    if (const auto* variety = top->argsAs<PlantVarietyDeepLinkRouteArgs>())
      out += "(" + variety->latinSlug + "/" + variety->varietySlug + (variety->scrollToComments ? ", comments" : "") + ")";
    if (const auto* garden = top->argsAs<PublicGardenRouteArgs>()) out += "(" + std::to_string(garden->gardenId) + ")";
    return out;
  }
  std::string snackbar() const { return overlay->snackbarText().toStdString(); }
  bool logShows(const std::string& text) const { return sink->allText().find(text) != std::string::npos; }
};

TEST(SplashPage, DecidesOnTheStartLinkThenOnTheSession) {
  const std::string web = "https://grovanthel.example.org";
  struct Case {
    std::string name;
    std::vector<std::string> links;
    StartSession session;
    std::string stack;
    std::optional<std::string> pendingCode = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"garden plant, path form", {web + "/gp/17"}, StartSession::none, "GardenPlantDetailRoute(17)"},
      {"garden plant, host form", {"grovanthel://GP/17"}, StartSession::none, "GardenPlantDetailRoute(17)"},
      {"garden plant without a number", {web + "/gp/abc"}, StartSession::none, "SignInRoute"},
      {"variety behind a language", {web + "/plants/xx/malus-domestica/gala"}, StartSession::none,
       "PlantVarietyDeepLinkRoute(malus-domestica/gala)"},
      {"plant index with a language", {web + "/plants/xx"}, StartSession::none, "SearchRoute"},
      {"plant index", {"grovanthel://plants"}, StartSession::guest, "SearchRoute"},
      {"plant to its comments", {web + "/plants/malus-domestica?comments=1"}, StartSession::none,
       "PlantDeepLinkRoute(malus-domestica, comments)"},
      {"plant, comments 2", {web + "/plants/malus-domestica?comments=2"}, StartSession::none,
       "PlantDeepLinkRoute(malus-domestica)"},
      {"public garden", {web + "/publicgarden/5"}, StartSession::none, "PublicGardenRoute(5)"},
      {"public garden without a number", {"grovanthel://publicgarden/x"}, StartSession::guest, "HomeRoute"},
      {"join keeps the code, then the session decides", {web + "/join/%20ab12%20"}, StartSession::none, "SignInRoute",
       "AB12"},
      {"join by host and query", {"grovanthel://join?code=zz9"}, StartSession::none, "SignInRoute", "ZZ9"},
      {"not a link of ours", {web + "/about"}, StartSession::none, "SignInRoute"},
      {"no session", {}, StartSession::none, "SignInRoute"},
      {"guest", {}, StartSession::guest, "HomeRoute"},
      {"registered: the sign-in flow", {}, StartSession::registered, "HomeRoute"},
      {"unconfirmed address: the page stays", {}, StartSession::unconfirmed, "SplashRoute"},
      {"a later start link is not the start link", {web + "/about", web + "/gp/17"}, StartSession::guest, "HomeRoute"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplashHarness h(c.session == StartSession::unconfirmed);
    h.session(c.session);
    h.start(c.links);
    EXPECT_EQ(h.stack(), c.stack);
    EXPECT_EQ(PendingReferralService(h.prefs).get(), c.pendingCode);
    EXPECT_EQ(h.deviceReports, 1) << "reported once, unawaited";
    if (c.session == StartSession::unconfirmed) {
      EXPECT_EQ(h.snackbar(), tr("tEMAIL_NOT_VERIFIED"));
    }
  }
}

TEST(SplashPage, APasswordRecoveryLinkIsVerifiedOnceAndNeverLogged) {
  struct Case {
    std::string name;
    bool scripted;  // the service answers without a session
    bool goodCode;
    bool appScheme;
    std::string stack;
    std::string snackbar;
  };
  const std::vector<Case> cases = {
      {"verified, web link", false, true, false, "ResetPasswordRoute", ""},
      {"verified, the app's reset link", false, true, true, "ResetPasswordRoute", ""},
      {"without a session", true, true, false, "SignInRoute", "invalid_token"},
      {"refused, throwing", false, false, false, "ResetPasswordFallbackRoute", "invalid_token"},
      {"refused, the app's reset link", false, false, true, "ResetPasswordFallbackRoute", "invalid_token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplashHarness h(c.scripted);
    std::string code = "000000";
    if (c.goodCode && !c.scripted) {
      h.account();
      shelltest::drive(h.time, h.backend->auth().resetPasswordForEmail("ann@example.org"));
      code = h.backend->sentMails().back().token;
    }
    // What the release build's log sink sends as events, kept in a queue file.
    QTemporaryDir dir;
    AnalyticsHelper::Options options;
    options.queueFile = dir.filePath("analytics_queue.json").toStdString();
    options.prefs = h.prefs.get();
    options.backend = [&]() -> BackendClient* { return h.backend.get(); };
    options.scheduler = &h.time;
    auto analytics = AnalyticsHelper::create(options);
    auto release = std::make_shared<ReleaseLogSink>(analytics);
    logger().addSink(release);

    const std::string query = "?type=recovery&email=ann%40example.org&access_token=" + code;
    h.start({(c.appScheme ? "grovanthel://reset-password" : "https://grovanthel.example.org/auth/confirm") + query});
    logger().removeSink(release);
    QCoro::waitFor(analytics->persist());
    QFile queue(QString::fromStdString(analytics->queueFile()));
    const std::string events = queue.open(QIODevice::ReadOnly) ? queue.readAll().toStdString() : std::string();

    EXPECT_EQ(h.stack(), c.stack);
    EXPECT_EQ(h.snackbar(), c.snackbar.empty() ? "" : tr(c.snackbar));
    int verified = 0;
    for (const auto& record : h.sink->records) verified += record.message == "Deep link type: recovery";
    EXPECT_EQ(verified, 1) << "one verification";
    EXPECT_TRUE(h.logShows("access_token=<redacted>") || c.appScheme) << "the link is logged, redacted";
    for (const std::string& secret : {code, std::string("ann@example.org"), std::string("ann%40example.org")}) {
      SCOPED_TRACE(secret);
      EXPECT_FALSE(h.logShows(secret));
      EXPECT_EQ(events.find(secret), std::string::npos);
    }
  }
}

TEST(SplashPage, PagesThatOwnTheStartKeepItFromNavigating) {
  struct Case {
    std::string name;
    std::string over;  // the page opened over the start page before it decides ("": the demo mode)
    std::string stack;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"demo mode", "", "SplashRoute", "Start page: the demo owns the screen"},
      {"demo page", "/demo?view=garden", "SplashRoute DemoShowcaseRoute", "Start page: the router shows the demo"},
      {"map draft", "/map-draft/d1", "SplashRoute MapDraftImportRoute", "Start page: a map draft page owns the start"},
      {"garden share", "/g/tok", "SplashRoute GardenShareClaimRoute", "Start page: a garden share page owns the start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplashHarness h;
    if (c.over.empty()) DemoMode::enter();
    h.open({});
    if (!c.over.empty()) {
      auto route = h.router->resolvePath(c.over);
      ASSERT_TRUE(route);
      ASSERT_TRUE(h.router->push(*route).value());
    }
    h.settle();
    EXPECT_EQ(h.stack(), c.stack);
    EXPECT_TRUE(h.logShows(c.reason));
  }
}

// Links that come while the page is on top: the first that navigates wins, the start page replaces
// itself (the warm-link service leaves them to it), and once it is gone warm links are pushed.
TEST(SplashPage, TwoQuickLinksNavigateOnceAndLaterLinksAreWarm) {
  SplashHarness h(true);
  h.session(StartSession::unconfirmed);  // the page stays on screen
  h.start({});
  ASSERT_EQ(h.stack(), "SplashRoute");
  h.plugin.deliver("grovanthel://plants/malus-domestica/gala?comments=1");
  h.plugin.deliver("grovanthel://gp/17");
  h.settle();
  EXPECT_EQ(h.stack(), "PlantVarietyDeepLinkRoute(malus-domestica/gala, comments)");
  h.plugin.deliver("grovanthel://publicgarden/5");
  h.settle();
  EXPECT_EQ(h.stack(), "PlantVarietyDeepLinkRoute PublicGardenRoute(5)");
}

TEST(SplashPage, APendingReferralIsAppliedAfterTheDecisionAndKeptOnlyForALaterTry) {
  struct Case {
    std::string name;
    StartSession session;
    ReferralApplyResult answer;
    std::optional<std::string> codeAfter;
    std::optional<std::int64_t> bonus;
    int calls;
  };
  const std::vector<Case> cases = {
      {"applied with a welcome bonus", StartSession::guest, ReferralApplySuccess{25, 0}, std::nullopt, 25, 1},
      {"applied without a bonus", StartSession::registered, ReferralApplySuccess{0, 0}, std::nullopt, std::nullopt, 1},
      {"offline: kept", StartSession::guest, ReferralApplyError{"network"}, "AB12", std::nullopt, 1},
      {"guest refused: kept", StartSession::guest, ReferralApplyError{"guest"}, "AB12", std::nullopt, 1},
      {"invalid: cleared", StartSession::guest, ReferralApplyError{"invalid_code"}, std::nullopt, std::nullopt, 1},
      {"no session: not tried", StartSession::none, ReferralApplyError{"invalid_code"}, "AB12", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplashHarness h;
    h.referrals->answer = c.answer;
    h.session(c.session);
    h.start({"https://grovanthel.example.org/join/%20ab12%20"});
    EXPECT_EQ(h.referrals->codes, std::vector<std::string>(static_cast<std::size_t>(c.calls), "AB12"));
    PendingReferralService pending(h.prefs);
    EXPECT_EQ(pending.get(), c.codeAfter);
    EXPECT_EQ(pending.getWelcomeBonus(), c.bonus);
  }
}

// The page as it looks: the garden picture covering it, the logo, the ring and the text. The
// picture goes to <build>/test-output/splash/ (GROVANTHEL_TEST_OUTPUT).
TEST(SplashPage, ShowsTheGardenPictureTheLogoTheRingAndTheText) {
  SplashHarness h(true);
  h.session(StartSession::unconfirmed);
  h.start({});
  QWidget* page = h.router->currentPage();
  ASSERT_NE(page, nullptr);
  QWidget* host = h.overlay.get();
  host->resize(1280, 800);
  host->show();
  for (int i = 0; i < 200 && (cachedAssetImage("logos/PremiumBackground.webp").isNull() ||
                              cachedAssetImage("logos/App_logo2.png").isNull());
       ++i)
    h.settle();
  h.settle();
  auto* logo = qobject_cast<QLabel*>(ui::findBySemanticsId(page, "splash.logo"));
  auto* status = qobject_cast<QLabel*>(ui::findBySemanticsId(page, "splash.status"));
  QWidget* ring = ui::findBySemanticsId(page, "splash.progress");
  ASSERT_TRUE(logo && status && ring);
  EXPECT_EQ(logo->height(), 250);
  EXPECT_FALSE(logo->pixmap().isNull());
  EXPECT_EQ(status->text(), qtr("tCheckingConnection"));
  EXPECT_LT(logo->mapTo(page, QPoint()).y(), ring->mapTo(page, QPoint()).y());
  EXPECT_LT(ring->mapTo(page, QPoint()).y(), status->mapTo(page, QPoint()).y());
  const QImage image = host->grab().toImage();
  // The corners show the green picture, not a plain colour of the theme.
  const QColor corner = image.pixelColor(5, image.height() - 5);
  EXPECT_GT(corner.green(), corner.red());
  EXPECT_GT(corner.green(), corner.blue());
  const QByteArray folder = qgetenv("GROVANTHEL_TEST_OUTPUT");
  if (!folder.isEmpty()) {
    const QString dir = QString::fromUtf8(folder) + "/splash";
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/splash_page.png"));
  }
}

}  // namespace
}  // namespace grv

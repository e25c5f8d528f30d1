#include "app/1_presentation/splash/splash_page.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <variant>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/core/widgets/busy_ring.h"
#include "app/1_presentation/routes/deeplink_service.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/2_application/auth/start_decision.h"
#include "app/3_domain/repositories/referral_repository.h"
#include "app/core/demo_mode.h"
#include "app/core/services/app_links.h"
#include "app/services/pending_referral_service.h"
#include "app/utils/redacted_link.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/backend/auth.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {

constexpr const char* kSplashBackground = "logos/PremiumBackground.webp";
constexpr int kSplashLogoHeight = 250;
constexpr int kSplashRingSize = 40;

// The garden picture covering the page; until it is decoded, or when it cannot be read, a calm
// green gradient in its place.
class SplashBackground final : public QWidget {
 public:
  explicit SplashBackground(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPointer<SplashBackground> self = this;
    // A picture that cannot be read is logged by the loader; the gradient stays.
    loadAssetImage(kSplashBackground, this, [self](const QImage&) {
      if (self) self->update();
    });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QImage picture = cachedAssetImage(kSplashBackground);
    if (picture.isNull()) {
      QLinearGradient green(0, 0, width() * 0.35, height());
      green.setColorAt(0, QColor(0x1f, 0x4d, 0x33));
      green.setColorAt(0.55, QColor(0x2f, 0x6b, 0x45));
      green.setColorAt(1, QColor(0x4f, 0x8a, 0x4e));
      painter.fillRect(rect(), green);
      return;
    }
    // Cover: scale to fill, centred, cut at the sides.
    const QSizeF scaled = QSizeF(picture.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
  }
};

}  // namespace

struct SplashPage::Shared {
  QPointer<SplashPage> page;
  Router* router = nullptr;
  Scheduler* scheduler = nullptr;
  AuthClient* auth = nullptr;
  bool navigated = false;
  std::shared_ptr<Completer<bool>> linkWork;  // the latest recovery link being verified
  std::shared_ptr<AuthFlowHost> host;
  std::shared_ptr<ReferralRepository> referrals;
  std::shared_ptr<Preferences> preferences;
  Subscription linkSubscription;

  // On screen: the router's top page.
  bool onTop() const { return page && router->currentPage() == page; }
  // The page's one navigation: replaces the page with `route` while it is on top and nothing has
  // navigated yet.
  bool navigateOnce(const PageRouteInfo& route) {
    if (!onTop() || navigated) return false;
    navigated = true;
    logger().info("Start page: " + route.name);
    const auto opened = router->replace(route);
    if (!opened) logger().error("The start page could not open " + route.name, opened.error().message);
    return true;
  }
};

namespace {

using SplashShared = std::shared_ptr<SplashPage::Shared>;

// The start page's host for the sign-in flows: the first navigation it is asked for is the page's
// only one; it counts as mounted while the page is the router's top page; nothing lies over the
// page to close.
class SplashFlowHost final : public AuthFlowHost {
 public:
  SplashFlowHost(std::weak_ptr<SplashPage::Shared> shared, std::shared_ptr<RouterAuthFlowHost> inner)
      : shared_(std::move(shared)), inner_(std::move(inner)) {}

  bool mounted() const override {
    auto s = shared_.lock();
    return s && s->onTop();
  }
  void replace(AuthDestination destination) override {
    if (takeNavigation(destination)) inner_->replace(std::move(destination));
  }
  void replaceAfterFrame(AuthDestination destination) override {
    if (takeNavigation(destination)) inner_->replaceAfterFrame(std::move(destination));
  }
  void replaceAll(AuthDestination destination) override {
    if (takeNavigation(destination)) inner_->replaceAll(std::move(destination));
  }
  void closeTopRoute() override {}
  void showSnackBar(std::string text) override { inner_->showSnackBar(std::move(text)); }

 private:
  bool takeNavigation(const AuthDestination& destination) {
    auto s = shared_.lock();
    if (!s || s->navigated || !s->onTop()) return false;
    s->navigated = true;
    logger().info("Start page: " + destination.routeName());
    return true;
  }
  std::weak_ptr<SplashPage::Shared> shared_;
  std::shared_ptr<RouterAuthFlowHost> inner_;
};

// A password-recovery link's query, verified once (the start link, a link while on top, or one
// AppLinkNavigator hands over all come here). The auth step waits for the latest one.
Task<bool> verifyRecoveryLink(SplashShared s, std::map<std::string, std::string> query) {
  auto work = std::make_shared<Completer<bool>>();
  s->linkWork = work;
  bool navigated = false;
  try {
    auto host = s->host;
    navigated = co_await StartDecision::recoveryLink(std::move(host), std::move(query), s->auth);
  } catch (...) {
    logger().error("Start page: the password-reset link failed", describeException(std::current_exception()));
  }
  work->complete(navigated);
  co_return navigated;
}

// One link, in the order of its shapes; true when the page navigated (or handed over).
Task<bool> handleSplashLink(SplashShared s, std::string link) {
  if (!s->onTop() || s->navigated) co_return false;
  const std::string shown = redactedLink(link);

  if (DeeplinkService::hasKindWord(link, "gp") || DeeplinkService::hasKindWord(link, "gardenplant")) {
    if (const auto id = DeeplinkService::gardenPlantIdOf(link)) {
      logger().debug("Deep link → GardenPlantDetailRoute(id=" + std::to_string(*id) + ")");
      s->navigateOnce(GardenPlantDetailRoute(*id));
      co_return true;
    }
    logger().debug("GP deep link without parsable id: " + shown);
  }
  if (DeeplinkService::hasKindWord(link, "plants") && !DeeplinkService::isPlantIndexLink(link)) {
    if (const auto slug = DeeplinkService::plantSlugOf(link)) {
      const bool toComments = appLinkQuery(link)["comments"] == "1";
      if (const auto variety = DeeplinkService::varietySlugOf(link)) {
        s->navigateOnce(PlantVarietyDeepLinkRoute(*slug, *variety, toComments));
      } else {
        s->navigateOnce(PlantDeepLinkRoute(*slug, std::nullopt, toComments));
      }
      co_return true;
    }
    logger().debug("Plant deep link without slug: " + shown);
  }
  if (DeeplinkService::isPlantIndexLink(link)) {
    s->navigateOnce(SearchRoute());
    co_return true;
  }
  if (DeeplinkService::hasKindWord(link, "publicgarden")) {
    if (const auto id = DeeplinkService::publicGardenIdOf(link)) {
      s->navigateOnce(PublicGardenRoute(*id));
      co_return true;
    }
    logger().debug("Public garden deep link without parsable id: " + shown);
  }
  if (DeeplinkService::hasKindWord(link, "join")) {
    if (const auto code = DeeplinkService::joinCodeOf(link)) {
      logger().debug("Referral code from deep link: " + *code);
      PendingReferralService(s->preferences).set(*code);
    }
    co_return false;  // the start goes on with the authentication step
  }
  // The app's own "reset-password" and "auth-callback" links are acted on by AppLinks and reach
  // the page through AppLinkNavigator (takeRecoveryLink): not verified a second time here.
  if (parseAppLink(link)) co_return false;
  auto query = appLinkQuery(link);
  if (query["type"] != "recovery") {
    logger().debug("Deep link type: " + query["type"]);
    co_return false;
  }
  co_return co_await verifyRecoveryLink(s, std::move(query));
}

// A link that came while the page is on top: its answer changes nothing.
Task<void> takeSplashStreamLink(SplashShared s, std::string link) { (void)co_await handleSplashLink(std::move(s), std::move(link)); }

// The router's current path, or none (logged) when it cannot be read.
std::optional<std::string> splashRouterPath(const SplashShared& s) {
  try {
    return s->router->currentPath();
  } catch (...) {
    logger().debug("Could not read the current router path: " + describeException(std::current_exception()));
    return std::nullopt;
  }
}

bool splashPathIsDemo(const std::string& path) {
  return path == "/demo" || path.starts_with("/demo?") || path.starts_with("/demo/");
}

// The authentication step, unless the page navigated or another page owns the start.
Task<void> splashAuthFlow(SplashShared s) {
  if (s->navigated) {
    logger().debug("Start page: already navigated");
    co_return;
  }
  if (DemoMode::active()) {
    logger().debug("Start page: the demo owns the screen");
    co_return;
  }
  const std::optional<std::string> path = splashRouterPath(s);
  if (path && splashPathIsDemo(*path)) {
    logger().debug("Start page: the router shows the demo");
    co_return;
  }
  if (path && MapDraftLink::isDraftPath(*path)) {
    logger().debug("Start page: a map draft page owns the start");
    co_return;
  }
  if (path && ShareLink::isSharePath(*path)) {
    logger().debug("Start page: a garden share page owns the start");
    co_return;
  }
  if (!s->auth) {
    logger().warning("Start page: no backend client, nothing to decide");
    co_return;
  }
  try {
    (void)co_await s->auth->authStateChanges().first();  // the session is known
  } catch (...) {
    logger().error("Start page: the session could not be read", describeException(std::current_exception()));
    co_return;
  }
  if (s->navigated || !s->onTop()) co_return;
  auto host = s->host;
  const bool handedOver = co_await StartDecision::authenticationStep(std::move(host), s->auth);
  if (handedOver) s->navigated = true;
}

std::string describeReferralResult(const ReferralApplyResult& result) {
  if (const auto* ok = std::get_if<ReferralApplySuccess>(&result))
    return "success (welcome " + std::to_string(ok->welcomeQuibets) + ")";
  return "error " + std::get<ReferralApplyError>(result).error;
}

// After the decision: a referral code a join link left is applied for a signed-in user.
Task<void> applyPendingReferral(SplashShared s) {
  try {
    if (!s->auth || !s->auth->currentSession()) co_return;
    PendingReferralService pending(s->preferences);
    const auto code = pending.get();
    if (!code) co_return;
    auto referrals = s->referrals;
    if (!referrals && sl().isRegistered<ReferralRepository>()) referrals = sl().get<ReferralRepository>();
    if (!referrals) {
      logger().debug("Pending referral kept: no referral service");
      co_return;
    }
    std::function<void(std::function<void(ReferralApplyResult)>)> call =
        [referrals, code = *code](std::function<void(ReferralApplyResult)> done) {
          referrals->applyReferralOnSignup(code, std::move(done));
        };
    const ReferralApplyResult result = co_await awaitCallback<ReferralApplyResult>(std::move(call));
    if (const auto* ok = std::get_if<ReferralApplySuccess>(&result)) {
      pending.clear();
      if (ok->welcomeQuibets > 0) pending.setWelcomeBonus(ok->welcomeQuibets);
    } else {
      const std::string& error = std::get<ReferralApplyError>(result).error;
      if (error != "network" && error != "guest") pending.clear();
    }
    logger().debug("Pending referral applied: " + describeReferralResult(result));
  } catch (...) {
    logger().warning("Pending referral not applied", describeException(std::current_exception()));
  }
}

// The start decision: the start link first, then the session once the client knows it, then the
// pending referral.
Task<void> decideStart(SplashShared s, std::shared_ptr<AppLinks> links) {
  if (links) {
    const std::optional<std::string> link = co_await links->initialLink();
    if (!s->page) co_return;
    if (link) {
      logger().debug("Initial deep link detected: " + redactedLink(*link));
      if (co_await handleSplashLink(s, *link)) co_return;
    }
  }
  if (auto work = s->linkWork) (void)co_await work->future();
  if (!s->page) co_return;
  co_await splashAuthFlow(s);
  s->scheduler->post([s] { spawn(applyPendingReferral(s)); });
}

}  // namespace

SplashPage::SplashPage(Deps deps, QWidget* parent) : QWidget(parent), s_(std::make_shared<Shared>()) {
  ui::setSemanticsId(this, "splash.page", false);
  s_->page = this;
  s_->router = deps.router;
  s_->scheduler = deps.scheduler;
  s_->auth = deps.auth;
  s_->referrals = std::move(deps.referrals);
  s_->preferences = std::move(deps.preferences);
  s_->host = std::make_shared<SplashFlowHost>(s_, accountFlowHost(this, *deps.router, *deps.scheduler));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* background = new SplashBackground(this);
  outer->addWidget(background);
  auto* column = new QVBoxLayout(background);
  column->setSpacing(24);
  column->addStretch(1);
  auto* logo = new QLabel(background);
  logo->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(logo, "splash.logo", "Grovanthel", false);
  showAssetImage(logo, kAppLogo, kSplashLogoHeight);
  column->addWidget(logo);
  auto* ring = new BusyRing(*deps.scheduler, kSplashRingSize, Qt::white, 4, background);
  ui::setSemanticsId(ring, "splash.progress", false);
  column->addWidget(ring, 0, Qt::AlignHCenter);
  auto* status = new QLabel(qtr("tCheckingConnection"), background);
  status->setAlignment(Qt::AlignCenter);
  status->setProperty("textRole", "bodyLarge");
  status->setStyleSheet("color: rgba(255, 255, 255, 0.85); font-weight: 300;");
  ui::setSemanticsId(status, "splash.status", false);
  column->addWidget(status);
  column->addStretch(1);

  auto s = s_;
  // The links that come while the page is on top, each on the next turn: DeeplinkService, which
  // hears them too, leaves them to the page while it is on top and has not navigated.
  if (deps.links) {
    std::weak_ptr<Shared> weak = s_;
    s_->linkSubscription = deps.links->received().listen(
        [weak](const std::string& link) {
          auto shared = weak.lock();
          if (!shared || !shared->page) return;
          logger().debug("Deep link received (stream): " + redactedLink(link));
          shared->scheduler->post([shared, link] { spawn(takeSplashStreamLink(shared, link)); });
        },
        [](std::exception_ptr error) { logger().warning("Start page: the link stream failed", describeException(error)); });
  }
  // The device-info and push report: nothing waits for it.
  if (deps.reportDevice) {
    deps.scheduler->post([s, report = std::move(deps.reportDevice)] {
      if (!s->page) return;
      spawnFn([report]() -> Task<void> {
        try {
          co_await report();
        } catch (...) {
          logger().warning("Start page: the device report failed", describeException(std::current_exception()));
        }
      });
    });
  }
  // Decides on a later turn: never inside the router's navigation that made the page.
  auto links = std::move(deps.links);
  deps.scheduler->post([s, links] {
    if (s->page) spawn(decideStart(s, links));
  });
}

SplashPage::~SplashPage() { s_->linkSubscription.cancel(); }

bool SplashPage::hasNavigated() const { return s_->navigated; }

void SplashPage::takeRecoveryLink(std::map<std::string, std::string> query) {
  if (s_->navigated || !s_->auth) {
    logger().info("Start page: a password-reset link after the start decision is left alone");
    return;
  }
  spawnFn([s = s_, query = std::move(query)]() -> Task<void> { (void)co_await verifyRecoveryLink(s, query); });
}

}  // namespace grv

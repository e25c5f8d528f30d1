#include "app/1_presentation/splash/splash_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/start_decision.h"
#include "app/core/demo_mode.h"
#include "app/core/services/app_links.h"
#include "platform/async/completer.h"
#include "platform/async/scheduler.h"
#include "platform/backend/auth.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

struct SplashPage::Shared {
  QPointer<SplashPage> page;
  Router* router = nullptr;
  AuthClient* auth = nullptr;
  bool navigated = false;
  std::shared_ptr<Completer<bool>> linkWork;  // the latest reset link being verified
  std::shared_ptr<AuthFlowHost> host;

  // On screen: the router's top page.
  bool onTop() const { return page && router->currentPage() == page; }
};

namespace {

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

// The start decision: the start links first, then the session once the client knows it.
Task<void> decideStart(std::shared_ptr<SplashPage::Shared> s, std::shared_ptr<AppLinks> links) {
  if (links) co_await links->startLinksTaken();
  if (auto work = s->linkWork) (void)co_await work->future();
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
  if (DemoMode::active()) {
    logger().debug("Start page: the demo owns the screen");
    co_return;
  }
  auto host = s->host;
  const bool handedOver = co_await StartDecision::authenticationStep(std::move(host), s->auth);
  if (handedOver) s->navigated = true;
}

}  // namespace

SplashPage::SplashPage(Deps deps, QWidget* parent) : QWidget(parent), s_(std::make_shared<Shared>()) {
  ui::setSemanticsId(this, "splash.page", false);
  s_->page = this;
  s_->router = deps.router;
  s_->auth = deps.auth;
  s_->host = std::make_shared<SplashFlowHost>(s_, accountFlowHost(this, *deps.router, *deps.scheduler));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  outer->addWidget(backdrop);
  auto* column = new QVBoxLayout(backdrop);
  column->addStretch(1);
  auto* logo = new QLabel(backdrop);
  logo->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(logo, "splash.logo", "Grovanthel", false);
  showAssetImage(logo, kAppLogo, 200);
  column->addWidget(logo);
  auto* status = new QLabel(qtr("tCheckingConnection"), backdrop);
  status->setAlignment(Qt::AlignCenter);
  status->setProperty("textRole", "bodyLarge");
  ui::setSemanticsId(status, "splash.status", false);
  column->addWidget(status);
  column->addStretch(1);

  // Decides on a later turn: never inside the router's navigation that made the page.
  auto s = s_;
  auto links = std::move(deps.links);
  deps.scheduler->post([s, links] {
    if (s->page) spawn(decideStart(s, links));
  });
}

SplashPage::~SplashPage() = default;

bool SplashPage::hasNavigated() const { return s_->navigated; }

void SplashPage::takeRecoveryLink(std::map<std::string, std::string> query) {
  auto s = s_;
  if (s->navigated || !s->auth) {
    logger().info("Start page: a password-reset link after the start decision is left alone");
    return;
  }
  auto work = std::make_shared<Completer<bool>>();
  s->linkWork = work;
  spawnFn([s, work, query = std::move(query)]() -> Task<void> {
    bool navigated = false;
    try {
      auto host = s->host;
      navigated = co_await StartDecision::recoveryLink(std::move(host), query, s->auth);
    } catch (...) {
      logger().error("Start page: the password-reset link failed", describeException(std::current_exception()));
    }
    work->complete(navigated);
  });
}

}  // namespace grv

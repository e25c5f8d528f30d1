#include "app/1_presentation/routes/app_link_navigator.h"

#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>
#include <map>
#include <string>
#include <variant>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/splash/splash_page.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/start_decision.h"
#include "app/3_domain/core/text_util.h"
#include "app/core/services/app_links.h"
#include "app/utils/session_guard.h"
#include "platform/async/completer.h"
#include "platform/backend/auth.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

struct AppLinkNavigator::Shared {
  Router* router = nullptr;
  Scheduler* scheduler = nullptr;
  AuthClient* auth = nullptr;
  bool alive = true;           // false once the navigator is gone: work under way ends quietly
  bool resetLinkBusy = false;  // a reset link is being asked about or verified
};

namespace {

using NavigatorShared = std::shared_ptr<AppLinkNavigator::Shared>;

std::string resetLinkParam(const std::map<std::string, std::string>& query, const std::string& key) {
  const auto it = query.find(key);
  return it == query.end() ? std::string() : it->second;
}

// The dialog that asks whether to leave the signed-in account for the one a reset link is for;
// true for "sign out and go on". The address is shown as plain text on a line of its own. The
// safe answer has the focus; Tab moves between the answers, Enter or Space takes the focused
// one, Escape and a click beside the dialog stay.
Task<bool> askToLeaveForResetLink(QWidget* context, std::string address, bool guest) {
  DialogSpec spec;
  spec.id = "reset-link.switch";
  spec.title = qtr("tRESET_LINK_SWITCH_TITLE");
  spec.dismissible = true;
  spec.dismissAnswer = 0;
  spec.content = [address, guest](QWidget* panel, QVBoxLayout* body) {
    auto* text = new QLabel(qtr(guest ? "tRESET_LINK_SWITCH_BODY_GUEST" : "tRESET_LINK_SWITCH_BODY"), panel);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    ui::setSemanticsLabel(text, "reset-link.switch.text", text->text(), false);
    body->addWidget(text);
    auto* shown = new QLabel(QString::fromStdString(address), panel);
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setProperty("textRole", "titleMedium");
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setSemanticsLabel(shown, "reset-link.switch.address", shown->text(), false);
    body->addWidget(shown);
  };
  DialogAction stay{"reset-link.switch.stay", qtr("tRESET_LINK_SWITCH_STAY"), DialogAction::Style::outlined, 0};
  DialogAction leave{"reset-link.switch.leave", qtr("tRESET_LINK_SWITCH_LEAVE"), DialogAction::Style::filled, 1};
  spec.actions.push_back(std::move(stay));
  spec.actions.push_back(std::move(leave));
  OpenDialog dialog = openDialog(context, std::move(spec));
  if (dialog.panel) {
    for (const char* id : {"reset-link.switch.stay", "reset-link.switch.leave"})
      if (QPushButton* button = dialog.button(id)) button->setAutoDefault(true);  // Enter takes the focused one
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), dialog.panel);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    auto close = dialog.close;
    QObject::connect(escape, &QShortcut::activated, dialog.panel, [close] { close(0); });
    if (QPushButton* safe = dialog.button("reset-link.switch.stay")) safe->setFocus(Qt::OtherFocusReason);
  }
  const int answer = co_await dialog.answer();
  co_return answer == 1;
}

// Signs the signed-in person out through the app's sign-out (every clearing step of the
// AuthBloc), and waits until it has ended; without the app's AuthBloc, through the client alone.
Task<void> signOutForResetLink(AuthClient* auth) {
  auto bloc = appAuthBloc();
  if (!bloc || bloc->isClosed()) {
    logger().warning("A password-reset link: no app sign-out, signing out of the backend client alone");
    co_await auth->signOut();
    co_return;
  }
  auto ended = std::make_shared<Completer<bool>>();
  Subscription watching = bloc->stream().listen(
      [ended](const AuthBlocState& state) {
        if (std::holds_alternative<AuthStateUnauthenticated>(state)) ended->complete(true);
      },
      [ended](std::exception_ptr) { ended->complete(false); }, [ended] { ended->complete(false); });
  bloc->add(SignOutPressedEvent{});
  if (!co_await ended->future()) logger().warning("A password-reset link: the sign-out ended without its answer");
}

// Verifies the link's code on the top page (StartDecision::recoveryLink), with the reset flag set
// meanwhile.
Task<void> verifyResetLinkOnTopPage(NavigatorShared s, std::map<std::string, std::string> query) {
  QWidget* top = s->router->currentPage();
  auto host = accountFlowHost(top, *s->router, *s->scheduler);
  // The verified code signs in: the flag keeps the sign-in page from moving on with that session
  // before the reset page opens, like the e-mail sheet's reset code does. Only the reset page
  // keeps it.
  setPasswordResetInProgress(true);
  bool navigated = false;
  try {
    navigated = co_await StartDecision::recoveryLink(host, std::move(query), s->auth);
  } catch (...) {
    logger().error("The password-reset link failed", describeException(std::current_exception()));
  }
  if (!s->alive) co_return;
  const PageRouteInfo* now = s->router->current();
  setPasswordResetInProgress(now && now->name == ResetPasswordRoute::kName);
  if (!navigated) logger().info("The password-reset link opened no page");
}

// A reset link away from the start page: acted on at once while nobody (or the link's own
// account) is signed in; otherwise only after a yes.
Task<void> takeResetLink(NavigatorShared s, std::map<std::string, std::string> query) {
  const std::string email = resetLinkParam(query, "email");
  const bool usable = resetLinkParam(query, "type") == "recovery" && !email.empty() &&
                      !resetLinkParam(query, "access_token").empty();
  const std::optional<Session> session = s->auth->currentSession();
  const std::string address = text::lower(text::trim(email));
  const bool guest = session && session->user.isAnonymous;
  const bool ownAccount = session && !guest && session->user.email &&
                          text::lower(text::trim(*session->user.email)) == address;
  if (usable && session && !ownAccount) {
    if (!isValidEmail(address)) {
      logger().info("A password-reset link names no valid address: left alone");
      if (auto* overlay = ui::OverlayHost::of(s->router->currentPage())) overlay->showSnackbar(qtr("invalid_token"));
      co_return;
    }
    logger().info("A password-reset link for another account: asking before leaving the signed-in one");
    QPointer<QWidget> asked = s->router->currentPage();
    const bool leave = co_await askToLeaveForResetLink(asked, address, guest);
    if (!s->alive) co_return;
    if (!leave) {
      logger().info("A password-reset link for another account was declined: nothing changed");
      co_return;
    }
    if (s->auth->currentSession()) co_await signOutForResetLink(s->auth);
    if (!s->alive) co_return;
    const auto shown = s->router->replaceAll(SignInRoute());
    if (!shown) logger().error("The sign-in page could not be opened", shown.error().message);
  }
  co_await verifyResetLinkOnTopPage(s, std::move(query));
}

}  // namespace

AppLinkNavigator::AppLinkNavigator(std::shared_ptr<AppLinks> links, Router& router, Scheduler& scheduler,
                                   AuthClient& auth)
    : links_(std::move(links)), s_(std::make_shared<Shared>()) {
  s_->router = &router;
  s_->scheduler = &scheduler;
  s_->auth = &auth;
  subscription_ = links_->links().listen([this](const AppLink& link) { onLink(link); });
}

AppLinkNavigator::~AppLinkNavigator() {
  s_->alive = false;
  subscription_.cancel();
}

void AppLinkNavigator::onLink(const AppLink& link) {
  Router& router = *s_->router;
  QWidget* top = router.currentPage();
  auto* splash = dynamic_cast<SplashPage*>(top);
  if (link.kind == AppLinkKind::resetPassword) {
    if (splash) {
      splash->takeRecoveryLink(link.params);
      return;
    }
    if (s_->resetLinkBusy) {
      logger().info("A password-reset link while another is handled: left alone");
      return;
    }
    s_->resetLinkBusy = true;
    spawnFn([s = s_, query = link.params]() -> Task<void> {
      try {
        co_await takeResetLink(s, query);
      } catch (...) {
        logger().error("The password-reset link failed", describeException(std::current_exception()));
      }
      s->resetLinkBusy = false;
    });
    return;
  }
  if (link.sessionTaken) return;  // the sign-in's announcement moves the pages that wait for it
  logger().info("The sign-in link could not be completed: showing the callback page");
  const auto opened = splash ? router.replace(AuthCallbackRoute()) : router.push(AuthCallbackRoute());
  if (!opened) logger().error("The sign-in callback page could not be opened", opened.error().message);
}

}  // namespace grv

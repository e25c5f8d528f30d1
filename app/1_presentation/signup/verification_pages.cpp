#include "app/1_presentation/signup/verification_pages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_helper.h"
#include "platform/async/scheduler.h"
#include "platform/backend/auth.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

OnboardingVerificationPage::OnboardingVerificationPage(AccountPageDeps deps, std::string email, std::string password,
                                                       QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)), email_(std::move(email)), password_(std::move(password)) {
  ui::setSemanticsId(this, "verify.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  outer->addWidget(backdrop);
  QVBoxLayout* column = signupColumn(backdrop, 520, 180);
  QWidget* form = column->parentWidget();
  column->addWidget(signupTitle("verify.title", qtr("welcome_to_app"), form));
  column->addWidget(signupLine("verify.subtitle", qtr("please_verify_email_first"), form));
  auto* address = signupLine("verify.email", QString::fromStdString(email_), form);
  address->setStyleSheet("font-weight: 700;");
  column->addWidget(address);
  notice_ = new QFrame(form);
  notice_->setProperty("verifyNotice", true);
  notice_->setStyleSheet("QFrame[verifyNotice=\"true\"] { background-color: #F9DEDC; border-radius: 12px; }"
                         "QLabel { color: #410E0B; background: transparent; }");
  auto* noticeRow = new QHBoxLayout(notice_);
  noticeRow->addWidget(new QLabel(QString::fromUtf8("\xF0\x9F\x93\xA9"), notice_));
  auto* noticeText = new QLabel(qtr("tVERIFY_STILL_PENDING"), notice_);
  noticeText->setWordWrap(true);
  ui::setSemanticsLabel(noticeText, "verify.pending", noticeText->text(), false);
  noticeRow->addWidget(noticeText, 1);
  notice_->hide();
  column->addWidget(notice_);
  verified_ = new QPushButton(qtr("verified_continue"), form);
  verified_->setMinimumHeight(44);
  ui::setSemanticsLabel(verified_, "verify.continue", verified_->text());
  connect(verified_, &QPushButton::clicked, this, [this] { verifiedPressed(); });
  column->addWidget(verified_);
  resend_ = new QPushButton(QString::fromUtf8("\xF0\x9F\x93\xA4  ") + qtr("tVERIFY_RESEND_MAIL"), form);
  resend_->setProperty("variant", "text");
  ui::setSemanticsLabel(resend_, "verify.resend", qtr("tVERIFY_RESEND_MAIL"));
  connect(resend_, &QPushButton::clicked, this, [this] { resendPressed(); });
  column->addWidget(resend_);
  auto* tutorials = new QPushButton(qtr("watch_tutorials_while_waiting"), form);
  tutorials->setProperty("variant", "text");
  ui::setSemanticsLabel(tutorials, "verify.tutorials", tutorials->text());
  connect(tutorials, &QPushButton::clicked, this,
          [this] { openUrlSafe(this, QString::fromStdString(deps_.websiteUrl)); });
  column->addWidget(tutorials);
}

void OnboardingVerificationPage::render() {
  notice_->setVisible(stillPending_);
  verified_->setEnabled(!checking_);
  verified_->setText(checking_ ? QString::fromUtf8("\xE2\x8F\xB3") : qtr("verified_continue"));
  resend_->setEnabled(!resending_);
}

void OnboardingVerificationPage::verifiedPressed() {
  if (checking_) return;
  checking_ = true;
  render();
  QPointer<OnboardingVerificationPage> self = this;
  auto host = flowHost_;
  const std::string email = email_;
  const std::string password = password_;
  spawnFn([self, host, email, password]() -> Task<void> {
    const bool routed = co_await AuthHelper::checkSessionAndProceed(host, email, password, true);
    if (!self) co_return;
    self->checking_ = false;
    self->stillPending_ = !routed;
    self->render();
  });
}

void OnboardingVerificationPage::resendPressed() {
  if (resending_) return;
  resending_ = true;
  render();
  QPointer<OnboardingVerificationPage> self = this;
  const std::string email = email_;
  spawnFn([self, email]() -> Task<void> {
    const std::optional<ResendFailure> failure = co_await AuthHelper::resendConfirmationMail(email);
    if (!self) co_return;
    self->resending_ = false;
    self->render();
    auto* host = ui::OverlayHost::of(self);
    if (host) host->hideSnackbar();
    if (!failure) {
      if (host) {
        ui::SnackbarLook look;
        look.background = QColor(0x2E, 0x7D, 0x32);
        look.foreground = Qt::white;
        host->showSnackbar(qtr("tVERIFY_MAIL_RESENT"), std::chrono::seconds(4), look);
      }
    } else if (failure->failed) {
      std::string errorText;
      try {
        if (failure->error) std::rethrow_exception(failure->error);
      } catch (const std::exception& error) {
        errorText = error.what();
      } catch (...) {
      }
      FriendlyError::show(self, QString::fromStdString(failure->text), errorText);
    } else if (host) {
      host->showSnackbar(QString::fromStdString(failure->text));
    }
  });
}

namespace {

Task<void> finishBrowserSignIn(QPointer<AuthCallbackPage> self, std::shared_ptr<RouterAuthFlowHost> host,
                               AuthClient* auth, Router* router, std::string address) {
  bool ok = false;
  try {
    const QUrl url(QString::fromStdString(address));
    QUrlQuery query(url.query());
    if (!url.fragment().isEmpty()) {
      for (const auto& [key, value] : QUrlQuery(url.fragment()).queryItems()) query.addQueryItem(key, value);
    }
    if (query.hasQueryItem("error_description")) {
      throw std::runtime_error("AuthException: " + query.queryItemValue("error_description").toStdString());
    }
    if (!query.hasQueryItem("code")) throw std::runtime_error("No code detected in query parameters.");
    const AuthResponse answer = co_await auth->exchangeCodeForSession(query.queryItemValue("code").toStdString());
    ok = answer.session.has_value();
  } catch (const std::exception& error) {
    logger().info(std::string("Browser sign-in could not be completed: ") + error.what());
  }
  if (!self || !host->mounted()) co_return;
  if (ok) {
    AuthHelper::proceedToAppOrOnboarding(host);
  } else {
    if (auto* overlay = ui::OverlayHost::of(self)) overlay->showSnackbar(qtr("tLOGIN_FAILED"), std::chrono::seconds(4));
    // A desktop window has no back gesture: instead of a spinner that never ends, the page
    // gives way to the page below it, else to the sign-in page.
    if (router->currentPage() != self) co_return;
    if (router->depth() > 1) {
      router->pop();
    } else {
      (void)router->replace(SignInRoute());
    }
  }
}

}  // namespace

AuthCallbackPage::AuthCallbackPage(AccountPageDeps deps, std::string address, QWidget* parent) : QWidget(parent) {
  ui::setSemanticsId(this, "callback.page", false);
  auto* layout = new QVBoxLayout(this);
  auto* spinner = new QLabel(QString::fromUtf8("\xE2\x8F\xB3"), this);
  spinner->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(spinner, "callback.spinner", qtr("tLOADING"), false);
  layout->addWidget(spinner);
  auto host = accountFlowHost(this, *deps.router, *deps.scheduler);
  QPointer<AuthCallbackPage> self = this;
  AuthClient* auth = deps.authClient;
  Router* router = deps.router;
  // On a later turn: the page is the router's top page by then, never inside the navigation that
  // made it (an exchange refused at once would otherwise find the page not yet shown).
  deps.scheduler->post([self, host, auth, router, address] {
    if (self) spawn(finishBrowserSignIn(self, host, auth, router, address));
  });
}

SignUpPage::SignUpPage(AccountPageDeps deps, QWidget* parent) : QWidget(parent) {
  ui::setSemanticsId(this, "signup-dev.page", false);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  auto* login = new QPushButton(qtr("login"), this);
  ui::setSemanticsLabel(login, "signup-dev.login", login->text());
  Router* router = deps.router;
  connect(login, &QPushButton::clicked, this, [router] {
    logger().debug("Developer entry: sign-in page");
    (void)router->push(SignInRoute());
  });
  layout->addWidget(login, 0, Qt::AlignHCenter);
  auto* onboarding = new QPushButton(qtr("onboarding"), this);
  ui::setSemanticsLabel(onboarding, "signup-dev.onboarding", onboarding->text());
  connect(onboarding, &QPushButton::clicked, this, [router, email = deps.testAccountEmail, password = deps.testAccountPassword] {
    logger().debug("Developer entry: verification page with the test account");
    (void)router->push(OnboardingVerificationRoute(email, password));
  });
  layout->addWidget(onboarding, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace grv

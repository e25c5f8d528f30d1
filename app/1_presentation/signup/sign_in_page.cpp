#include "app/1_presentation/signup/sign_in_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/asset_image.h"
#include "app/1_presentation/core/widgets/custom_button.h"
#include "app/1_presentation/core/widgets/friendly_error.h"
#include "app/1_presentation/core/widgets/open_url_safe.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/legal_notice_box.h"
#include "app/1_presentation/signup/login_bottom_sheet.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/sign_in_showcase.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/core/account_settings.h"
#include "app/services/guest_session_keeper.h"
#include "app/utils/session_guard.h"
#include "platform/async/completer.h"
#include "platform/backend/auth.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
QPushButton* providerButton(const QString& id, const QString& provider, const QString& glyph, QColor background,
                            QColor foreground, QWidget* parent) {
  const QString label = qtr("tSIGNIN_CONTINUE_WITH", {{"provider", provider.toStdString()}});
  auto* button = new QPushButton(glyph + "   " + label, parent);
  ui::setSemanticsLabel(button, id, label);
  button->setMinimumHeight(48);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QString("QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 24px;"
                                " font-size: 15px; font-weight: 600; padding: 0 16px; }")
                            .arg(background.name(), foreground.name(), foreground.lighter(250).name()));
  return button;
}

QPushButton* outlinedWide(const QString& id, const QString& text, const QString& glyph, QWidget* parent) {
  auto* button = new QPushButton(glyph.isEmpty() ? text : glyph + "  " + text, parent);
  button->setProperty("variant", "outlined");
  button->setMinimumHeight(52);
  button->setCursor(Qt::PointingHandCursor);
  ui::setSemanticsLabel(button, id, text);
  return button;
}
}  // namespace

SignInPage::SignInPage(AccountPageDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  ui::setSemanticsId(this, "signin.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  logger().info("Sign-in page opened");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  layout->addWidget(backdrop);
  body_ = backdrop;
  buildLayout(useSplitLayout(size()));
  checkRestorableGuest();
  // Every session of the authentication events continues into the app (the latest one at once).
  QPointer<SignInPage> self = this;
  deps_.scheduler->post([self] {
    if (!self || !self->deps_.auth) return;
    self->sessions_ = self->deps_.auth->watchAuthStateChange([self](const AuthChange& change) {
      if (self) self->onSessionFromStream(change);
    });
  });
}

SignInPage::~SignInPage() { sessions_.cancel(); }

void SignInPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool split = useSplitLayout(event->size());
  if (split != split_) buildLayout(split);
}

void SignInPage::buildLayout(bool split) {
  split_ = split;
  // Switching layouts builds the controls anew; the showcase exists only in the split layout.
  for (QObject* child : body_->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) w->deleteLater();
  }
  delete body_->layout();
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* scroll = new QScrollArea(body_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  scroll->viewport()->setAutoFillBackground(false);
  auto* canvas = new QWidget;
  // No background of its own: the backdrop shows through. (Translucency is an attribute of
  // windows; set on this widget before it has a parent, X11 leaves its area unpainted.)
  canvas->setAutoFillBackground(false);
  auto* canvasRows = new QVBoxLayout(canvas);
  canvasRows->setContentsMargins(24, 24, 24, 24);
  canvasRows->addStretch(1);
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  QWidget* controls = buildControls(split, canvas);
  controls->setMaximumWidth(split ? 432 : 520);
  centre->addWidget(controls, 100);
  centre->addStretch(1);
  canvasRows->addLayout(centre);
  canvasRows->addStretch(1);
  scroll->setWidget(canvas);
  if (split) {
    auto* panel = new QFrame(body_);
    panel->setFixedWidth(480);
    panel->setProperty("signinPanel", true);
    panel->setStyleSheet("QFrame[signinPanel=\"true\"] { background-color: rgba(255, 253, 247, 110); }");
    ui::setSemanticsId(panel, "signin.panel", false);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(scroll);
    row->addWidget(panel);
    auto* showcase = new SignInShowcase(false, false, body_);
    row->addWidget(showcase, 1);
  } else {
    row->addWidget(scroll, 1);
  }
  built_ = true;
  renderGuestButton();
}

QWidget* SignInPage::buildControls(bool dense, QWidget* parent) {
  auto* column = new QWidget(parent);
  ui::setSemanticsId(column, dense ? "signin.controls.dense" : "signin.controls", false);
  column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(dense ? 10 : 14);
  auto* logo = new QLabel(column);
  ui::setSemanticsLabel(logo, "signin.logo", "Grovanthel", false);
  showAssetImage(logo, kAppLogo, dense ? 96 : 180);
  layout->addWidget(logo);
  layout->addWidget(signupTitle("signin.title", qtr("welcome"), column));
  layout->addWidget(signupLine("signin.subtitle", qtr("please_register_or_sign_in"), column));

  auto* apple = providerButton("signin.apple", "Apple", QString::fromUtf8("\xEF\xA3\xBF"), Qt::black, Qt::white, column);
  apple->setText(QString::fromUtf8("\xE2\x97\x8F   ") + apple->accessibleName());
  connect(apple, &QPushButton::clicked, this, [this] { startProviderSignIn("apple"); });
  layout->addWidget(apple);
  auto* google = providerButton("signin.google", "Google", "G", Qt::white, QColor(0x1F, 0x1F, 0x1F), column);
  connect(google, &QPushButton::clicked, this, [this] { startProviderSignIn("google"); });
  logger().info("Google available: true");
  layout->addWidget(google);

  layout->addWidget(makeLegalNoticeBox(*deps_.router, column));
  auto* divider = new QFrame(column);
  divider->setFrameShape(QFrame::HLine);
  divider->setStyleSheet("color: rgba(0,0,0,60);");
  layout->addWidget(divider);

  QPixmap mark = QPixmap::fromImage(cachedAssetImage(kSoloLogo));
  auto* email = new LoginCustomButton("signin.email", qtr("sign_in_with_email"), mark, column);
  if (mark.isNull()) {
    QPointer<LoginCustomButton> ref = email;
    loadAssetImage(kSoloLogo, email, [ref](const QImage& image) {
      if (ref && !image.isNull()) {
        ref->setIcon(QIcon(QPixmap::fromImage(image)));
        ref->setIconSize(QSize(34, 34));
      }
    });
  }
  connect(email, &QPushButton::clicked, this, [this] { LoginBottomSheet::open(this, deps_, flowHost_); });
  layout->addWidget(email);

  if (!dense) {
    auto* peek = outlinedWide("signin.showcase", qtr("tSIGNIN_SHOW_PEEK"), QString::fromUtf8("\xE2\x96\xB6"), column);
    connect(peek, &QPushButton::clicked, this, [this] {
      logger().info("Sign-in showcase opened full screen");
      (void)deps_.router->push(SignInShowcaseRoute());
    });
    layout->addWidget(peek);
  }
  guestButton_ = outlinedWide("signin.guest", qtr("tGUEST_TRY_WITHOUT_ACCOUNT"), {}, column);
  connect(guestButton_, &QPushButton::clicked, this, [this] {
    if (hasRestorableGuest_) {
      returnToGuestSession();
    } else {
      continueAsGuest();
    }
  });
  layout->addWidget(guestButton_);
  auto* registerLink = new QPushButton(qtr("no_account_register_here"), column);
  registerLink->setProperty("variant", "text");
  registerLink->setCursor(Qt::PointingHandCursor);
  ui::setSemanticsLabel(registerLink, "signin.register", registerLink->text());
  connect(registerLink, &QPushButton::clicked, this, [this] { (void)deps_.router->push(RegisterRoute()); });
  layout->addWidget(registerLink);
  return column;
}

void SignInPage::renderGuestButton() {
  if (!guestButton_) return;
  QString text;
  if (busy_) {
    text = QString::fromUtf8("\xE2\x8F\xB3");  // the busy sign
  } else if (hasRestorableGuest_) {
    text = QString::fromUtf8("\xE2\x86\xBA  ") + qtr("tGUEST_BACK_TO_SESSION");
  } else {
    text = QString::fromUtf8("\xF0\x9F\x8C\xBF  ") + qtr("tGUEST_TRY_WITHOUT_ACCOUNT");
  }
  guestButton_->setText(text);
  guestButton_->setAccessibleName(busy_ ? qtr("tLOADING")
                                        : qtr(hasRestorableGuest_ ? "tGUEST_BACK_TO_SESSION" : "tGUEST_TRY_WITHOUT_ACCOUNT"));
  guestButton_->setEnabled(!busy_);
}

void SignInPage::checkRestorableGuest() {
  if (!deps_.guests) return;
  QPointer<SignInPage> self = this;
  auto keeper = deps_.guests;
  spawnFn([self, keeper]() -> Task<void> {
    const bool restorable = co_await keeper->hasRestorableGuest();
    if (!self) co_return;
    self->hasRestorableGuest_ = restorable;
    self->renderGuestButton();
  });
}

void SignInPage::continueAsGuest() {
  if (busy_) return;
  busy_ = true;
  renderGuestButton();
  QPointer<SignInPage> self = this;
  auto repository = deps_.auth;
  auto bloc = deps_.authBloc;
  Router* router = deps_.router;
  spawnFn([self, repository, bloc, router]() -> Task<void> {
    std::function<void(Completion<AuthOutcome>)> call = [repository](Completion<AuthOutcome> done) {
      repository->signInAnonymously(std::move(done));
    };
    const AuthOutcome outcome = co_await awaitCallback<AuthOutcome>(std::move(call));
    if (!self || !pageStillRouted(self, *self->deps_.router)) co_return;
    self->busy_ = false;
    self->renderGuestButton();
    if (!outcome) {
      logger().info("Guest sign-in failed: " + outcome.error().debugLabel());
      self->showFriendlyError("tGUEST_START_FAILED");
      co_return;
    }
    logger().info("Guest sign-in done");
    if (auto user = repository->getSignedInUser(); user && bloc) bloc->add(AuthEventLoggedIn{user->id});
    (void)router->replaceByPath("/home");
  });
}

void SignInPage::returnToGuestSession() {
  if (busy_ || !deps_.guests) return;
  busy_ = true;
  renderGuestButton();
  QPointer<SignInPage> self = this;
  auto keeper = deps_.guests;
  auto bloc = deps_.authBloc;
  Router* router = deps_.router;
  spawnFn([self, keeper, bloc, router]() -> Task<void> {
    const std::optional<std::string> userId = co_await keeper->restore();
    if (!self || !pageStillRouted(self, *self->deps_.router)) co_return;
    self->busy_ = false;
    self->renderGuestButton();
    if (!userId) {
      logger().info("The kept guest session could not be restored");
      const bool restorable = co_await keeper->hasRestorableGuest();
      if (!self) co_return;
      self->hasRestorableGuest_ = restorable;
      self->renderGuestButton();
      self->showError("tGUEST_SESSION_LOST");
      co_return;
    }
    logger().info("Returned to the kept guest session");
    if (bloc) bloc->add(AuthEventLoggedIn{*userId});
    (void)router->replaceByPath("/home");
  });
}

void SignInPage::startProviderSignIn(const std::string& provider) {
  const std::string redirect = accountSettings().appLink("auth-callback");
  std::string url;
  try {
    url = deps_.authClient->getOAuthSignInUrl(provider, redirect);
  } catch (const std::exception& error) {
    const std::string text = error.what();
    if (isUserCancelledSignIn(text) || text.find("Error while launching") != std::string::npos) {
      logger().info("Provider sign-in ended without a message: " + text);
      return;
    }
    logger().error(provider == "apple" ? "Apple login failed \xE2\x9D\x8C" : "Google login failed \xE2\x9D\x8C", text);
    showFriendlyError("auth_error", text);
    return;
  }
  logger().info("Provider sign-in opened in the browser: " + provider);
  openUrlSafe(this, QString::fromStdString(url));
}

void SignInPage::onSessionFromStream(const AuthChange& change) {
  if (!change.sessionUser) return;
  if (passwordResetInProgress()) {
    logger().info("A session arrived while a password reset runs; staying on the sign-in page");
    return;
  }
  logger().info("Sign-in success \xE2\x9C\x85");
  AuthHelper::proceedToAppOrOnboarding(flowHost_);
}

void SignInPage::showError(const char* key) {
  auto* host = ui::OverlayHost::of(this);
  if (!host) {
    logger().info(std::string("SignInPage: no ScaffoldMessenger in tree, dropping error message \"") + key + "\"");
    return;
  }
  host->hideSnackbar();
  ui::SnackbarLook look;
  look.background = QColor(0xFF, 0x52, 0x52);
  look.foreground = Qt::white;
  host->showSnackbar(qtr(key), std::chrono::seconds(4), look);
}

void SignInPage::showFriendlyError(const char* key, std::optional<std::string> error) {
  if (auto* host = ui::OverlayHost::of(this)) host->hideSnackbar();
  FriendlyError::show(this, qtr(key), std::move(error));
}

}  // namespace grv

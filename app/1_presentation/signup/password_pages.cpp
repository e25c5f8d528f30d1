#include "app/1_presentation/signup/password_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_flow.h"
#include "app/core/account_settings.h"
#include "platform/backend/auth.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

void passwordPageSnack(QWidget* page, const QString& text) {
  if (auto* host = ui::OverlayHost::of(page)) {
    host->hideSnackbar();
    host->showSnackbar(text);
  }
}

namespace {
QLineEdit* passwordField(const QString& id, const QString& label, QVBoxLayout* layout, QWidget* parent) {
  auto* caption = new QLabel(label, parent);
  layout->addWidget(caption);
  auto* edit = new QLineEdit(parent);
  edit->setEchoMode(QLineEdit::Password);
  edit->setPlaceholderText(label);
  ui::setSemanticsLabel(edit, id, label, false);
  caption->setBuddy(edit);
  layout->addWidget(edit);
  return edit;
}

// The backdrop, a white back arrow to the sign-in page, and the column with logo and title.
QVBoxLayout* resetPageFrame(QWidget* page, const QString& id, const QString& title, std::function<void()> onBack) {
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(page);
  outer->addWidget(backdrop);
  auto* layout = new QVBoxLayout(backdrop);
  layout->setContentsMargins(0, 0, 0, 0);
  PageBarSpec bar;
  bar.id = id;
  bar.transparent = true;
  bar.lightIcon = true;
  bar.onBack = std::move(onBack);
  layout->addWidget(makePageBar(backdrop, bar));
  QVBoxLayout* column = signupColumn(backdrop, 520, 180);
  column->addWidget(signupTitle(id + ".title", title, column->parentWidget()));
  return column;
}

}  // namespace

NewPasswordForm::NewPasswordForm(AuthClient* auth, Texts texts, QWidget* parent)
    : QWidget(parent), auth_(auth), texts_(std::move(texts)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  password_ = passwordField("new-password.field", QString::fromUtf8("\xF0\x9F\x94\x92 ") + texts_.label, layout, this);
  password_->setAccessibleName(texts_.label);
  error_ = new QLabel(this);
  error_->setStyleSheet("color: #c62828;");
  ui::setSemanticsId(error_, "new-password.error", false);
  error_->hide();
  layout->addWidget(error_);
  auto* button = new QPushButton(texts_.button, this);
  button->setStyleSheet("font-weight: 700;");
  button->setMinimumHeight(44);
  ui::setSemanticsLabel(button, "new-password.submit", texts_.button);
  connect(button, &QPushButton::clicked, this, [this] { submit(); });
  layout->addWidget(button);
}

QString NewPasswordForm::error() const { return error_->isHidden() ? QString() : error_->text(); }

void NewPasswordForm::submit() {
  const QString text = password_->text();
  if (text.size() < 6) {
    error_->setText(texts_.tooShort);
    error_->setAccessibleName(texts_.tooShort);
    error_->show();
    return;
  }
  error_->hide();
  QPointer<NewPasswordForm> self = this;
  AuthClient* auth = auth_;
  const std::string password = text.toStdString();
  spawnFn([self, auth, password]() -> Task<void> {
    std::optional<AuthUser> user;
    std::string failure;
    try {
      UserAttributes attributes;
      attributes.password = password;
      user = co_await auth->updateUser(std::move(attributes));
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (!self) co_return;
    if (user) {
      if (self->onSuccess) self->onSuccess(*user);
    } else if (self->onError) {
      self->onError(failure);
    }
  });
}

ResetPasswordPage::ResetPasswordPage(AccountPageDeps deps, std::string /*accessToken: the session holds it*/,
                                     QWidget* parent)
    : QWidget(parent) {
  ui::setSemanticsId(this, "reset.page", false);
  setPasswordResetInProgress(true);
  logger().info("Reset password page opened");
  Router* router = deps.router;
  QVBoxLayout* column = resetPageFrame(this, "reset", qtr("change_password"), [router] { (void)router->replace(SignInRoute()); });
  auto* form = new NewPasswordForm(deps.authClient, {qtr("please_enter_password"), qtr("error_weak_password"), qtr("confirm_new_password")},
                                   column->parentWidget());
  QPointer<ResetPasswordPage> self = this;
  form->onSuccess = [self, router](const AuthUser& user) {
    logger().info("\xE2\x9C\x85 Passwort erfolgreich ge\xC3\xA4ndert f\xC3\xBCr User=" + user.id);
    setPasswordResetInProgress(false);
    if (self) passwordPageSnack(self, qtr("reset_password_success"));
    (void)router->replace(HomeRoute());
  };
  form->onError = [self](const std::string& error) {
    logger().error("\xE2\x9D\x8C Fehler beim Passwort-Reset: " + error);
    if (self) passwordPageSnack(self, QString::fromStdString(error));
  };
  column->addWidget(form);
}

ResetPasswordPage::~ResetPasswordPage() { setPasswordResetInProgress(false); }

ResetPasswordFallbackPage::ResetPasswordFallbackPage(AccountPageDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {
  ui::setSemanticsId(this, "reset-fallback.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  Router* router = deps_.router;
  QVBoxLayout* column =
      resetPageFrame(this, "reset-fallback", qtr("reset_password"), [router] { (void)router->replace(SignInRoute()); });
  QWidget* parentColumn = column->parentWidget();
  codeEntry_ = new QWidget(parentColumn);
  auto* entry = new QVBoxLayout(codeEntry_);
  entry->setContentsMargins(0, 0, 0, 0);
  email_ = new QLineEdit(codeEntry_);
  email_->setPlaceholderText(qtr("enter_email"));
  ui::setSemanticsLabel(email_, "reset-fallback.email", qtr("enter_email"), false);
  entry->addWidget(email_);
  token_ = new QLineEdit(codeEntry_);
  token_->setPlaceholderText(qtr("enter_token_here"));
  ui::setSemanticsLabel(token_, "reset-fallback.token", qtr("enter_token_here"), false);
  entry->addWidget(token_);
  verify_ = new QPushButton(qtr("tVerifyOtp"), codeEntry_);
  verify_->setMinimumHeight(44);
  ui::setSemanticsLabel(verify_, "reset-fallback.verify", verify_->text());
  connect(verify_, &QPushButton::clicked, this, [this] { verifyOtp(); });
  entry->addWidget(verify_);
  column->addWidget(codeEntry_);
  form_ = new NewPasswordForm(deps_.authClient,
                              {qtr("tRESET_FALLBACK_PASSWORD_LABEL"), qtr("tRESET_FALLBACK_PASSWORD_SHORT"),
                               qtr("tRESET_FALLBACK_UPDATE")},
                              parentColumn);
  QPointer<ResetPasswordFallbackPage> self = this;
  form_->onSuccess = [self, router](const AuthUser& user) {
    logger().info("\xE2\x9C\x85 Passwort erfolgreich ge\xC3\xA4ndert f\xC3\xBCr User=" + user.id);
    if (self) passwordPageSnack(self, qtr("reset_password_success"));
    (void)router->replace(SignInRoute());
  };
  form_->onError = [self](const std::string& error) {
    logger().error("\xE2\x9D\x8C Fehler beim Passwort-Reset: " + error);
    if (self) passwordPageSnack(self, QString::fromStdString(error));
  };
  column->addWidget(form_);
  render();
}

void ResetPasswordFallbackPage::render() {
  codeEntry_->setVisible(!accessToken_);
  form_->setVisible(accessToken_.has_value());
  verify_->setEnabled(!verifying_);
  verify_->setText(verifying_ ? QString::fromUtf8("\xE2\x8F\xB3") : qtr("tVerifyOtp"));
}

void ResetPasswordFallbackPage::verifyOtp() {
  const std::string email = email_->text().trimmed().toStdString();
  const std::string code = token_->text().trimmed().toStdString();
  if (email.empty() || code.empty()) {
    passwordPageSnack(this, qtr("tFillAllFields"));
    return;
  }
  verifying_ = true;
  render();
  logger().info("\xF0\x9F\x94\x84 OTP Login gestartet f\xC3\xBCr " + email);
  QPointer<ResetPasswordFallbackPage> self = this;
  AuthClient* auth = deps_.authClient;
  spawnFn([self, auth, email, code]() -> Task<void> {
    std::optional<std::string> token;
    bool failed = false;
    try {
      const AuthResponse answer = co_await auth->verifyOtp(OtpType::recovery, email, code);
      if (answer.session) token = answer.session->accessToken;
    } catch (const std::exception& error) {
      failed = true;
      logger().error("\xE2\x9D\x8C Fehler beim OTP Login", error.what());
    }
    if (!self) co_return;
    if (token) {
      self->accessToken_ = token;
      passwordPageSnack(self, qtr("tOtpLoginSuccess"));
    } else {
      passwordPageSnack(self, qtr("invalid_token"));
    }
    (void)failed;
    self->verifying_ = false;
    self->render();
  });
}

ChangePasswordPage::ChangePasswordPage(AccountPageDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  ui::setSemanticsId(this, "change-password.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  Router* router = deps_.router;
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  outer->addWidget(backdrop);
  auto* layout = new QVBoxLayout(backdrop);
  layout->setContentsMargins(0, 0, 0, 0);
  PageBarSpec bar;
  bar.id = "change-password";
  bar.transparent = true;
  bar.onBack = [router] { router->pop(); };
  layout->addWidget(makePageBar(backdrop, bar));
  QVBoxLayout* column = signupColumn(backdrop, 520, 180);
  QWidget* form = column->parentWidget();
  column->addWidget(signupTitle("change-password.title", qtr("change_password"), form));
  current_ = passwordField("change-password.current", qtr("current_password"), column, form);
  next_ = passwordField("change-password.new", qtr("new_password"), column, form);
  confirm_ = passwordField("change-password.confirm", qtr("confirm_new_password"), column, form);
  change_ = new QPushButton(qtr("change_password"), form);
  change_->setMinimumHeight(44);
  ui::setSemanticsLabel(change_, "change-password.submit", change_->text());
  connect(change_, &QPushButton::clicked, this, [this] { changePassword(); });
  column->addWidget(change_);
  spinner_ = new QLabel(QString::fromUtf8("\xE2\x8F\xB3"), form);
  spinner_->setAlignment(Qt::AlignCenter);
  ui::setSemanticsLabel(spinner_, "change-password.loading", qtr("tLOADING"), false);
  spinner_->hide();
  column->addWidget(spinner_);
  auto* forgot = new QPushButton(qtr("forgot_password"), form);
  forgot->setProperty("variant", "text");
  ui::setSemanticsLabel(forgot, "change-password.forgot", forgot->text());
  connect(forgot, &QPushButton::clicked, this, [this] { forgotPassword(); });
  column->addWidget(forgot);
}

void ChangePasswordPage::changePassword() {
  const std::string current = current_->text().trimmed().toStdString();
  const std::string next = next_->text().trimmed().toStdString();
  const std::string confirm = confirm_->text().trimmed().toStdString();
  if (current.empty() || next.empty() || confirm.empty()) {
    passwordPageSnack(this, qtr("tFillAllFields"));
    return;
  }
  if (next != confirm) {
    passwordPageSnack(this, qtr("passwords_do_not_match"));
    return;
  }
  loading_ = true;
  change_->hide();
  spinner_->show();
  QPointer<ChangePasswordPage> self = this;
  AuthClient* auth = deps_.authClient;
  Router* router = deps_.router;
  auto host = flowHost_;
  spawnFn([self, auth, router, host, current, next]() -> Task<void> {
    bool changed = false;
    try {
      const auto user = auth->currentUser();
      if (!user || !user->email || user->email->empty()) throw std::runtime_error("User email missing");
      (void)co_await auth->signInWithPassword(*user->email, current);
      UserAttributes attributes;
      attributes.password = next;
      (void)co_await auth->updateUser(std::move(attributes));
      changed = true;
    } catch (const std::exception& error) {
      logger().error("Password change failed", error.what());
    }
    if (!self) co_return;
    if (changed && host->mounted()) {
      passwordPageSnack(self, qtr("password_changed_successfully"));
      (void)router->replace(HomeRoute());
      co_return;
    }
    if (!changed) passwordPageSnack(self, qtr("auth_error"));
    self->loading_ = false;
    self->spinner_->hide();
    self->change_->show();
  });
}

void ChangePasswordPage::forgotPassword() {
  const auto user = deps_.authClient->currentUser();
  QPointer<ChangePasswordPage> self = this;
  if (!user || !user->email || user->email->empty()) {
    logger().error("No email found for reset");
    DialogSpec spec;
    spec.id = "change-password.no-email";
    spec.title = qtr("forgot_password");
    spec.text = qtr("please_enter_email_first");
    spec.actions = {{"change-password.no-email.ok", qtr("tOK"), DialogAction::Style::filled, 0}};
    spawnFn([self, spec = std::move(spec)]() mutable -> Task<void> {
      if (self) (void)co_await showChoiceDialog(self, std::move(spec));
    });
    return;
  }
  const std::string email = *user->email;
  AuthClient* auth = deps_.authClient;
  const std::string redirect = accountSettings().appLink("reset-password");
  spawnFn([self, auth, email, redirect]() -> Task<void> {
    bool sent = false;
    try {
      co_await auth->resetPasswordForEmail(email, redirect);
      sent = true;
    } catch (const std::exception& error) {
      logger().error("Reset email failed", error.what());
    }
    if (!self) co_return;
    if (!sent) {
      DialogSpec failed;
      failed.id = "change-password.reset-failed";
      failed.title = qtr("forgot_password");
      failed.text = qtr("reset_password_failed");
      failed.actions = {{"change-password.reset-failed.ok", qtr("tOK"), DialogAction::Style::filled, 0}};
      (void)co_await showChoiceDialog(self, std::move(failed));
      co_return;
    }
    auto field = std::make_shared<QPointer<QLineEdit>>();
    DialogSpec spec;
    spec.id = "change-password.reset";
    spec.title = qtr("forgot_password");
    spec.text = qtr("reset_password_sent");
    const QString kept = self->resetCode_;
    spec.content = [field, kept](QWidget* panel, QVBoxLayout* body) {
      auto* hint = new QLabel(qtr("token_fallback_instruction"), panel);
      hint->setWordWrap(true);
      hint->setStyleSheet("font-size: 13px;");
      body->addWidget(hint);
      auto* code = new QLineEdit(kept, panel);
      code->setPlaceholderText(qtr("enter_token_here"));
      ui::setSemanticsLabel(code, "change-password.reset.code", qtr("enter_token_here"), false);
      body->addWidget(code);
      *field = code;
    };
    spec.actions = {{"change-password.reset.ok", qtr("tOK"), DialogAction::Style::filled, 1}};
    OpenDialog dialog = openDialog(self, std::move(spec));
    const QPointer<QLineEdit> codeField = *field;
    if (codeField) {
      QObject::connect(codeField, &QLineEdit::textChanged, self, [self](const QString& text) {
        if (self) self->resetCode_ = text;
      });
    }
    (void)co_await dialog.answer();
    if (!self) co_return;
    const std::string code = self->resetCode_.trimmed().toStdString();
    if (code.empty()) co_return;
    self->verifyResetCode(email, code);
  });
}

void ChangePasswordPage::verifyResetCode(std::string email, std::string code) {
  QPointer<ChangePasswordPage> self = this;
  AuthClient* auth = deps_.authClient;
  Router* router = deps_.router;
  spawnFn([self, auth, router, email, code]() -> Task<void> {
    std::optional<std::string> token;
    try {
      const AuthResponse answer = co_await auth->verifyOtp(OtpType::recovery, email, code);
      if (answer.session) token = answer.session->accessToken;
    } catch (const std::exception& error) {
      logger().error("OTP verification failed", error.what());
    }
    if (!self) co_return;
    if (!token) {
      passwordPageSnack(self, qtr("invalid_token"));
      co_return;
    }
    (void)router->push(ResetPasswordRoute(*token));
  });
}

}  // namespace grv

#include "app/1_presentation/signup/login_bottom_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/custom_button.h"
#include "app/1_presentation/core/widgets/modal_dialog.h"
#include "app/2_application/auth/auth_flow.h"
#include "app/2_application/auth/auth_helper.h"
#include "app/3_domain/repositories/auth_repository.h"
#include "platform/async/completer.h"
#include "platform/backend/auth.h"
#include "platform/backend/backend_error.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/utils/session_guard.h"

namespace grv {

namespace {
QLabel* fieldErrorLabel(const QString& id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet("color: #c62828;");
  label->setWordWrap(true);
  ui::setSemanticsId(label, id, false);
  label->hide();
  return label;
}
void showFieldError(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
  label->setVisible(!text.isEmpty());
}
}  // namespace

std::optional<const char*> LoginBottomSheet::validateEmail(const QString& text) {
  if (text.trimmed().isEmpty()) return "please_enter_email";
  if (!isValidEmail(text.toStdString())) return "invalid_email_format";
  return std::nullopt;
}

std::optional<const char*> LoginBottomSheet::validatePassword(const QString& text) {
  if (text.isEmpty()) return "please_enter_password";
  if (text.size() < 4) return "short_password";
  return std::nullopt;
}

LoginBottomSheet::LoginBottomSheet(AccountPageDeps deps, std::shared_ptr<AuthFlowHost> flowHost, QWidget* parent)
    : QFrame(parent), deps_(std::move(deps)), flowHost_(std::move(flowHost)) {
  setProperty("role", "card");
  ui::setSemanticsLabel(this, "login-sheet", qtr("sign_in_with_email"), false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(8);
  auto* emailLabel = new QLabel(qtr("email"), this);
  layout->addWidget(emailLabel);
  email_ = new QLineEdit(this);
  email_->setPlaceholderText(qtr("email"));
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  ui::setSemanticsLabel(email_, "login-sheet.email", qtr("email"), false);
  emailLabel->setBuddy(email_);
  layout->addWidget(email_);
  emailError_ = fieldErrorLabel("login-sheet.email.error", this);
  layout->addWidget(emailError_);
  auto* passwordLabel = new QLabel(qtr("password"), this);
  layout->addWidget(passwordLabel);
  auto* passwordRow = new QHBoxLayout;
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(qtr("password"));
  ui::setSemanticsLabel(password_, "login-sheet.password", qtr("password"), false);
  passwordLabel->setBuddy(password_);
  passwordRow->addWidget(password_, 1);
  eye_ = new QToolButton(this);
  eye_->setAutoRaise(true);
  eye_->setText(QString::fromUtf8("\xF0\x9F\x91\x81"));
  ui::setSemanticsLabel(eye_, "login-sheet.show-password", qtr("show_password"));
  connect(eye_, &QToolButton::clicked, this, [this] {
    const bool visible = password_->echoMode() == QLineEdit::Normal;
    password_->setEchoMode(visible ? QLineEdit::Password : QLineEdit::Normal);
    eye_->setText(visible ? QString::fromUtf8("\xF0\x9F\x91\x81") : QString::fromUtf8("\xF0\x9F\x99\x88"));
    eye_->setAccessibleName(qtr(visible ? "show_password" : "hide_password"));
  });
  passwordRow->addWidget(eye_);
  layout->addLayout(passwordRow);
  passwordError_ = fieldErrorLabel("login-sheet.password.error", this);
  layout->addWidget(passwordError_);
  auto* forgotRow = new QHBoxLayout;
  forgotRow->addStretch(1);
  auto* forgot = new QPushButton(qtr("forgot_password"), this);
  forgot->setProperty("variant", "text");
  forgot->setCursor(Qt::PointingHandCursor);
  ui::setSemanticsLabel(forgot, "login-sheet.forgot", forgot->text());
  connect(forgot, &QPushButton::clicked, this, [this] { forgotPassword(); });
  forgotRow->addWidget(forgot);
  layout->addLayout(forgotRow);
  auto* signIn = new CustomButton("login-sheet.sign-in", qtr("sign_in"), this);
  connect(signIn, &QPushButton::clicked, this, [this] { submit(); });
  connect(email_, &QLineEdit::returnPressed, this, [this] { submit(); });
  connect(password_, &QLineEdit::returnPressed, this, [this] { submit(); });
  layout->addWidget(signIn);
  error_ = fieldErrorLabel("login-sheet.error", this);
  error_->setAlignment(Qt::AlignCenter);
  layout->addWidget(error_);
  connect(email_, &QLineEdit::textEdited, this, [this] { setError({}); });
  connect(password_, &QLineEdit::textEdited, this, [this] { setError({}); });
}

LoginBottomSheet* LoginBottomSheet::open(QWidget* page, AccountPageDeps deps, std::shared_ptr<AuthFlowHost> flowHost) {
  auto* host = ui::OverlayHost::of(page);
  if (!host) return nullptr;
  auto* sheet = new LoginBottomSheet(std::move(deps), std::move(flowHost));
  ui::ModalOptions options;
  options.bottomSheet = true;
  options.maxWidth = 640;
  options.semanticsId = "login-sheet";
  host->openModal(sheet, options);
  sheet->email_->setFocus();
  return sheet;
}

QString LoginBottomSheet::emailError() const { return emailError_->isHidden() ? QString() : emailError_->text(); }
QString LoginBottomSheet::passwordError() const { return passwordError_->isHidden() ? QString() : passwordError_->text(); }
QString LoginBottomSheet::error() const { return error_->isHidden() ? QString() : error_->text(); }

void LoginBottomSheet::setError(const QString& text) { showFieldError(error_, text); }

void LoginBottomSheet::submit() {
  const auto emailProblem = validateEmail(email_->text());
  const auto passwordProblem = validatePassword(password_->text());
  showFieldError(emailError_, emailProblem ? qtr(*emailProblem) : QString());
  showFieldError(passwordError_, passwordProblem ? qtr(*passwordProblem) : QString());
  if (emailProblem || passwordProblem) {
    logger().info("E-mail sign-in: the form is not valid");
    return;
  }
  const std::string email = email_->text().trimmed().toLower().toStdString();
  const std::string password = password_->text().toStdString();
  logger().info("E-mail sign-in started");
  QPointer<LoginBottomSheet> self = this;
  auto host = flowHost_;
  spawnFn([self, host, email, password]() -> Task<void> {
    const std::optional<std::string> message = co_await AuthHelper::loginWithTracking(host, email, password);
    if (!self) co_return;
    if (!message) {
      self->setError({});
      co_return;
    }
    logger().info("Login error: " + *message);
    logger().info("Displayed error: " + *message);
    self->setError(qtr(*message));
  });
}

void LoginBottomSheet::forgotPassword() {
  QString email = email_->text().trimmed().toLower();
  QPointer<LoginBottomSheet> self = this;
  if (isValidEmail(email.toStdString())) {
    sendResetAndShowTokenDialog(email.toStdString());
    return;
  }
  // Ask for the address in a dialog with its own field and error line.
  auto field = std::make_shared<QPointer<QLineEdit>>();
  auto fieldError = std::make_shared<QPointer<QLabel>>();
  DialogSpec spec;
  spec.id = "forgot.ask";
  spec.title = qtr("forgot_password");
  spec.text = qtr("enter_email_to_reset");
  spec.content = [field, fieldError, email](QWidget* panel, QVBoxLayout* body) {
    auto* edit = new QLineEdit(email, panel);
    edit->setPlaceholderText(qtr("email"));
    ui::setSemanticsLabel(edit, "forgot.ask.email", qtr("email"), false);
    body->addWidget(edit);
    auto* error = fieldErrorLabel("forgot.ask.error", panel);
    body->addWidget(error);
    *field = edit;
    *fieldError = error;
    edit->setFocus();
  };
  spec.actions = {{"forgot.ask.cancel", qtr("cancel"), DialogAction::Style::text, 0},
                  {"forgot.ask.send", qtr("send_reset_link"), DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(this, std::move(spec));
  if (!dialog.panel) return;
  // "send_reset_link" and the done key check the address first; only a valid one closes.
  QPushButton* send = dialog.takeOverButton("forgot.ask.send");
  auto close = dialog.close;
  auto trySend = [field, fieldError, close] {
    if (!*field) return;
    const QString text = (*field)->text().trimmed().toLower();
    if (!isValidEmail(text.toStdString())) {
      showFieldError(*fieldError, qtr("invalid_email_format"));
      return;
    }
    (*field)->setProperty("chosenEmail", text);
    close(1);
  };
  QObject::connect(send, &QPushButton::clicked, send, trySend);
  QObject::connect(*field, &QLineEdit::returnPressed, send, trySend);
  spawnFn([self, dialog, field]() -> Task<void> {
    const int answer = co_await dialog.answer();
    if (answer != 1 || !self || !*field) co_return;
    const QString chosen = (*field)->property("chosenEmail").toString();
    if (!chosen.isEmpty()) self->sendResetAndShowTokenDialog(chosen.toStdString());
  });
}

void LoginBottomSheet::sendResetAndShowTokenDialog(std::string email) {
  QPointer<LoginBottomSheet> self = this;
  auto repository = deps_.auth;
  spawnFn([self, repository, email]() -> Task<void> {
    std::function<void(Completion<AuthOutcome>)> call = [repository, email](Completion<AuthOutcome> done) {
      repository->sendPasswordResetEmail(email, std::move(done));
    };
    const AuthOutcome outcome = co_await awaitCallback<AuthOutcome>(std::move(call));
    if (!self) co_return;
    if (!outcome) {
      DialogSpec failed;
      failed.id = "forgot.failed";
      failed.title = qtr("forgot_password");
      failed.text = qtr("reset_password_failed");
      failed.actions = {{"forgot.failed.ok", qtr("tOK"), DialogAction::Style::filled, 0}};
      (void)co_await showChoiceDialog(self, std::move(failed));
      co_return;
    }
    self->showTokenDialog(email);
  });
}

void LoginBottomSheet::showTokenDialog(std::string email) {
  struct TokenDialogState {
    QPointer<QLineEdit> code;
    QPointer<QLabel> error;
    bool verifying = false;
  };
  auto state = std::make_shared<TokenDialogState>();
  DialogSpec spec;
  spec.id = "token";
  spec.title = qtr("forgot_password");
  spec.text = qtr("reset_password_sent");
  spec.dismissible = false;
  spec.content = [state](QWidget* panel, QVBoxLayout* body) {
    auto* fallback = new QLabel(qtr("token_fallback_instruction"), panel);
    fallback->setWordWrap(true);
    ui::setSemanticsLabel(fallback, "token.fallback", fallback->text(), false);
    body->addWidget(fallback);
    auto* code = new QLineEdit(panel);
    code->setPlaceholderText(qtr("enter_token_here"));
    code->setInputMethodHints(Qt::ImhDigitsOnly);
    ui::setSemanticsLabel(code, "token.code", qtr("enter_token_here"), false);
    body->addWidget(code);
    auto* error = fieldErrorLabel("token.error", panel);
    body->addWidget(error);
    state->code = code;
    state->error = error;
    code->setFocus();
  };
  spec.actions = {{"token.close", qtr("close"), DialogAction::Style::text, 0},
                  {"token.verify", qtr("verify_token"), DialogAction::Style::filled, 1}};
  OpenDialog dialog = openDialog(this, std::move(spec));
  if (!dialog.panel) return;
  QPushButton* closeButton = dialog.takeOverButton("token.close");
  QPushButton* verifyButton = dialog.takeOverButton("token.verify");
  auto close = dialog.close;
  QObject::connect(closeButton, &QPushButton::clicked, closeButton, [close] {
    setPasswordResetInProgress(false);
    close(0);
  });
  QPointer<LoginBottomSheet> self = this;
  QPointer<QPushButton> verifyRef = verifyButton;
  QPointer<QPushButton> closeRef = closeButton;
  QPointer<QWidget> panel = dialog.panel;
  AuthClient* auth = deps_.authClient;
  Router* router = deps_.router;
  auto verify = [self, state, email, close, verifyRef, closeRef, panel, auth, router] {
    if (state->verifying || !state->code) return;
    const std::string code = state->code->text().trimmed().toStdString();
    if (code.empty()) {
      showFieldError(state->error, qtr("please_enter_token"));
      return;
    }
    auto setVerifying = [state, verifyRef, closeRef](bool on) {
      state->verifying = on;
      if (state->code) state->code->setEnabled(!on);
      if (verifyRef) {
        verifyRef->setEnabled(!on);
        verifyRef->setText(on ? QString::fromUtf8("\xE2\x8F\xB3") : qtr("verify_token"));
      }
      if (closeRef) closeRef->setEnabled(!on);
    };
    setVerifying(true);
    showFieldError(state->error, {});
    setPasswordResetInProgress(true);
    spawnFn([self, state, email, code, close, panel, auth, router, setVerifying]() -> Task<void> {
      std::optional<std::string> accessToken;
      try {
        const AuthResponse answer = co_await auth->verifyOtp(OtpType::recovery, email, code);
        if (answer.session) accessToken = answer.session->accessToken;
      } catch (const BackendException& error) {
        if (error.code() == "otp_expired") {
          logger().info("The reset code has expired");
        } else {
          logger().error("Error verifying OTP", error.what());
        }
      } catch (const std::exception& error) {
        logger().error("Error verifying OTP", error.what());
      }
      if (!panel) co_return;
      if (!accessToken) {
        setPasswordResetInProgress(false);
        setVerifying(false);
        showFieldError(state->error, qtr("invalid_token"));
        co_return;
      }
      close(1);
      if (self) {
        if (auto* host = ui::OverlayHost::of(self)) host->closeModal(self);
      }
      (void)router->push(ResetPasswordRoute(*accessToken));
    });
  };
  QObject::connect(verifyButton, &QPushButton::clicked, verifyButton, verify);
  QObject::connect(state->code, &QLineEdit::returnPressed, verifyButton, verify);
}

}  // namespace grv

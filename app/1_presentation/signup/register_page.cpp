#include "app/1_presentation/signup/register_page.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/custom_button.h"
#include "app/1_presentation/core/widgets/guest_gate.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/routes/router_gr.h"
#include "app/1_presentation/signup/guest_merge_dialog.h"
#include "app/1_presentation/signup/legal_notice_box.h"
#include "app/1_presentation/signup/login_bottom_sheet.h"
#include "app/1_presentation/signup/router_auth_flow_host.h"
#include "app/1_presentation/signup/signup_backdrop.h"
#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/user/user_cubit.h"
#include "app/services/pending_referral_service.h"
#include "app/utils/session_guard.h"
#include "platform/async/completer.h"
#include "platform/i18n/translations.h"
#include "platform/log/logger.h"
#include "platform/router/router.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"

namespace grv {

namespace {
QLabel* registerFieldError(const QString& id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setStyleSheet("color: #c62828;");
  ui::setSemanticsId(label, id, false);
  label->hide();
  return label;
}
void setRegisterFieldError(QLabel* label, const std::optional<QString>& text) {
  label->setText(text.value_or(QString()));
  label->setAccessibleName(label->text());
  label->setVisible(text.has_value());
}
QLineEdit* registerField(const QString& id, const QString& label, QVBoxLayout* layout, QWidget* parent) {
  auto* caption = new QLabel(label, parent);
  layout->addWidget(caption);
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(label);
  ui::setSemanticsLabel(edit, id, label, false);
  caption->setBuddy(edit);
  layout->addWidget(edit);
  return edit;
}
}  // namespace

std::optional<QString> RegisterController::validateEmail(const QString& value) {
  if (value.trimmed().isEmpty()) return qtr("please_enter_email");
  if (!isValidEmail(value.toStdString())) return qtr("invalid_email_format");
  if (emailError) return emailError;
  email = value.trimmed().toStdString();
  return std::nullopt;
}

std::optional<QString> RegisterController::validatePassword(const QString& value) {
  if (value.isEmpty()) return qtr("please_enter_password");
  if (value.size() < 6) return qtr("short_password");
  password = value.toStdString();
  return std::nullopt;
}

RegisterPage::RegisterPage(AccountPageDeps deps, QWidget* parent) : QWidget(parent), deps_(std::move(deps)) {
  ui::setSemanticsId(this, "register.page", false);
  flowHost_ = accountFlowHost(this, *deps_.router, *deps_.scheduler);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* backdrop = new SignupBackdrop(this);
  outer->addWidget(backdrop);
  auto* backdropLayout = new QVBoxLayout(backdrop);
  backdropLayout->setContentsMargins(0, 0, 0, 0);
  if (deps_.router->depth() > 1) {
    PageBarSpec bar;
    bar.id = "register";
    bar.transparent = true;
    bar.onBack = [this] { deps_.router->pop(); };
    backdropLayout->addWidget(makePageBar(backdrop, bar));
  }
  QVBoxLayout* column = signupColumn(backdrop, 520, 180);
  column->addWidget(signupTitle("register.title", qtr("register"), backdrop));
  column->addWidget(signupLine("register.subtitle", qtr("create_grovanthel_account"), backdrop));
  QWidget* form = column->parentWidget();
  email_ = registerField("register.email", qtr("email"), column, form);
  emailError_ = registerFieldError("register.email.error", form);
  column->addWidget(emailError_);
  password_ = registerField("register.password", QString::fromUtf8("\xF0\x9F\x94\x92 ") + qtr("password"), column, form);
  password_->setAccessibleName(qtr("password"));
  password_->setEchoMode(QLineEdit::Password);
  passwordError_ = registerFieldError("register.password.error", form);
  column->addWidget(passwordError_);
  referral_ = registerField("register.referral", QString::fromUtf8("\xF0\x9F\xA4\x9D ") + qtr("tREFERRAL_FIELD_LABEL"), column, form);
  referral_->setAccessibleName(qtr("tREFERRAL_FIELD_LABEL"));
  referral_->setInputMethodHints(Qt::ImhUppercaseOnly);
  auto* helper = new QLabel(qtr("tREFERRAL_FIELD_HELPER"), form);
  helper->setProperty("textRole", "bodySmall");
  helper->setWordWrap(true);
  column->addWidget(helper);
  auto* consentRow = new QHBoxLayout;
  consent_ = new QCheckBox(form);
  ui::setSemanticsLabel(consent_, "register.consent", qtr("i_agree_to"));
  connect(consent_, &QCheckBox::toggled, this, [this](bool on) { controller_.acceptedTerms = on; });
  consentRow->addWidget(consent_, 0, Qt::AlignTop);
  auto* consentText = new LegalLinksLabel(*deps_.router, "register.consent.text", qtr("i_agree_to"), form);
  consentRow->addWidget(consentText, 1);
  column->addLayout(consentRow);
  auto* submit = new CustomButton("register.submit", qtr("register"), form);
  connect(submit, &QPushButton::clicked, this, [this] { registerPressed(); });
  column->addWidget(submit);
  progress_ = new QProgressBar(form);
  progress_->setRange(0, 0);
  progress_->setFixedHeight(4);
  progress_->setTextVisible(false);
  ui::setSemanticsLabel(progress_, "register.progress", qtr("tLOADING"), false);
  progress_->hide();
  column->addWidget(progress_);
  auto* back = new QPushButton(qtr("back_to_login"), form);
  back->setProperty("variant", "text");
  ui::setSemanticsLabel(back, "register.back-to-login", back->text());
  connect(back, &QPushButton::clicked, this, [this] { backToLogin(); });
  column->addWidget(back);

  connect(email_, &QLineEdit::textChanged, this, [this](const QString& text) { onEmailChanged(text); });

  if (deps_.newSignupForm) bloc_ = deps_.newSignupForm();
  if (bloc_) {
    QPointer<RegisterPage> self = this;
    blocStates_ = bloc_->stream().listen([self](const SignupformState& state) {
      if (self) self->render(state);
    });
  }
  if (deps_.pendingReferral) {
    if (const auto code = deps_.pendingReferral->get()) referral_->setText(QString::fromStdString(*code));
  }
}

RegisterPage::~RegisterPage() {
  blocStates_.cancel();
  if (bloc_) bloc_->close();
}

void RegisterPage::onEmailChanged(const QString& text) {
  controller_.emailError.reset();
  controller_.email = text.trimmed().toStdString();
  if (!controller_.email.empty()) {
    checkEmailUnique(controller_.email);
  } else if (validationShown_) {
    setRegisterFieldError(emailError_, controller_.validateEmail(email_->text()));
  }
}

void RegisterPage::checkEmailUnique(std::string email) {
  controller_.emailError.reset();
  QPointer<RegisterPage> self = this;
  auto repository = deps_.auth;
  spawnFn([self, repository, email]() -> Task<void> {
    std::function<void(Completion<bool>)> call = [repository, email](Completion<bool> done) {
      repository->checkEmailExists(email, std::move(done));
    };
    const bool exists = co_await awaitCallback<bool>(std::move(call));
    if (!self) co_return;
    if (exists) self->controller_.emailError = qtr("email_already_taken");
    self->validateForm();
  });
}

bool RegisterPage::validateForm() {
  validationShown_ = true;
  const auto emailProblem = controller_.validateEmail(email_->text());
  const auto passwordProblem = controller_.validatePassword(password_->text());
  setRegisterFieldError(emailError_, emailProblem);
  setRegisterFieldError(passwordError_, passwordProblem);
  return !emailProblem && !passwordProblem;
}

void RegisterPage::registerPressed() {
  if (!controller_.acceptedTerms) {
    snack(qtr("please_accept_terms"), true);
    return;
  }
  if (!validateForm()) return;
  controller_.email = email_->text().trimmed().toStdString();
  controller_.password = password_->text().toStdString();
  if (bloc_) bloc_->add(RegisterWithEmailAndPasswordPressed{controller_.email, controller_.password});
}

void RegisterPage::render(const SignupformState& state) {
  progress_->setVisible(state.isSubmitting);
  if (state.authFailureOrSuccessOption && state.authFailureOrSuccessOption != lastOutcome_) {
    lastOutcome_ = state.authFailureOrSuccessOption;
    onResult(*state.authFailureOrSuccessOption);
  }
}

void RegisterPage::onResult(const Result<std::string, auth::AuthFailure>& result) {
  if (result) {
    snack(qtr("check_email_to_confirm_account"), false);
    logger().debug("[DEBUG] Registration success, userId: " + *result);
    const QString code = referral_->text().trimmed();
    if (!code.isEmpty() && deps_.pendingReferral) deps_.pendingReferral->set(code.toStdString());
    OnboardingVerificationRouteArgs args;
    args.email = controller_.email;
    args.password = Secret{controller_.password};
    (void)deps_.router->replace(OnboardingVerificationRoute(args));
    return;
  }
  const auth::AuthFailure& failure = result.error();
  if (failure.is(auth::AuthFailure::Kind::EmailAlreadyInUseFailure) && GuestGate::isGuest()) {
    offerGuestMerge();
    return;
  }
  const char* key = "auth_error";
  if (failure.is(auth::AuthFailure::Kind::EmailAlreadyInUseFailure)) key = "email_already_in_use";
  if (failure.is(auth::AuthFailure::Kind::WeakPasswordFailure)) key = "weak_password";
  if (failure.is(auth::AuthFailure::Kind::ServerFailure)) key = "error_server";
  snack(qtr(key), true);
}

void RegisterPage::offerGuestMerge() {
  QPointer<RegisterPage> self = this;
  auto repository = deps_.auth;
  auto userCubit = deps_.userCubit;
  const std::string email = controller_.email;
  Router* router = deps_.router;
  spawnFn([self, repository, userCubit, email, router]() -> Task<void> {
    const bool merged = co_await GuestMergeDialog::show(self, repository, email);
    if (!merged || !self) co_return;
    if (userCubit) {
      try {
        co_await userCubit->refresh();
      } catch (const std::exception& error) {
        logger().info(std::string("UserCubit.refresh after guest merge skipped: ") + error.what());
      }
    }
    if (!self) co_return;
    self->snack(qtr("tGUEST_MERGE_SUCCESS"), false);
    if (router->depth() > 1) {
      router->pop();
    } else {
      (void)router->replaceAll(HomeRoute());
    }
  });
}

void RegisterPage::backToLogin() {
  Router* router = deps_.router;
  if (GuestGate::isGuest()) {
    QPointer<RegisterPage> self = this;
    auto bloc = deps_.authBloc;
    spawnFn([self, bloc, router]() -> Task<void> {
      const bool confirmed = co_await GuestGate::confirmGuestDeletion(self);
      if (!confirmed || !self) co_return;
      if (router->depth() > 1) router->pop();
      if (bloc) bloc->add(DeleteAccountRequested{});
    });
    return;
  }
  if (router->depth() > 1) {
    router->pop();
  } else {
    (void)router->replace(SignInRoute());
  }
}

void RegisterPage::snack(const QString& text, bool error) {
  auto* host = ui::OverlayHost::of(this);
  if (!host) return;
  host->hideSnackbar();
  ui::SnackbarLook look;
  look.background = error ? QColor(0xFF, 0x52, 0x52) : QColor(0x2E, 0x7D, 0x32);
  look.foreground = Qt::white;
  host->showSnackbar(text, std::chrono::seconds(3), look);
}

}  // namespace grv

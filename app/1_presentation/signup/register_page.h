#pragma once
// The registration page: e-mail (checked for an existing account while typing), password, an
// optional referral code and the consent to the legal documents. The sign-up form state holder
// creates the account, or upgrades a signed-in guest in place; then the verification page
// follows. A guest whose address is taken is offered the guest merge.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/signup/account_page_deps.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "platform/async/stream.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace grv {

class RouterAuthFlowHost;

// The form's values and checks.
class RegisterController {
 public:
  std::string email;     // trimmed, case kept
  std::string password;  // as typed
  bool acceptedTerms = false;
  std::optional<QString> emailError;  // the last uniqueness check's message

  // The message key (translated) or none.
  std::optional<QString> validateEmail(const QString& value);
  std::optional<QString> validatePassword(const QString& value);
};

class RegisterPage : public QWidget {
 public:
  explicit RegisterPage(AccountPageDeps deps, QWidget* parent = nullptr);
  ~RegisterPage() override;

  RegisterController& controller() { return controller_; }
  // Validates every field (as the form does when asked); true when all are valid.
  bool validateForm();
  void registerPressed();

 private:
  void onEmailChanged(const QString& text);
  void checkEmailUnique(std::string email);
  void render(const SignupformState& state);
  void onResult(const Result<std::string, auth::AuthFailure>& result);
  void offerGuestMerge();
  void backToLogin();
  void snack(const QString& text, bool error);

  AccountPageDeps deps_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  RegisterController controller_;
  std::shared_ptr<SignupformBloc> bloc_;
  Subscription blocStates_;
  std::optional<Result<std::string, auth::AuthFailure>> lastOutcome_;
  QLineEdit* email_;
  QLineEdit* password_;
  QLineEdit* referral_;
  QCheckBox* consent_;
  QLabel* emailError_;
  QLabel* passwordError_;
  QProgressBar* progress_;
  bool validationShown_ = false;
};

}  // namespace grv

#pragma once
// The password pages: the reset page (a recovery session exists: a new password, then home),
// the fallback reset page (e-mail and the code from the reset mail first, then a new password,
// then sign-in) and the change-password page of a signed-in user (with its forgotten-password
// path through a mailed code).
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/signup/account_page_deps.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace grv {

class RouterAuthFlowHost;
struct AuthUser;

// The new-password form of both reset pages.
class NewPasswordForm : public QWidget {
 public:
  struct Texts {
    QString label, tooShort, button;
  };
  NewPasswordForm(AuthClient* auth, Texts texts, QWidget* parent = nullptr);
  std::function<void(const AuthUser&)> onSuccess;
  std::function<void(const std::string& error)> onError;
  // The field's message (empty: valid).
  QString error() const;

 private:
  void submit();
  AuthClient* auth_;
  Texts texts_;
  QLineEdit* password_;
  QLabel* error_;
};

class ResetPasswordPage : public QWidget {
 public:
  ResetPasswordPage(AccountPageDeps deps, std::string accessToken, QWidget* parent = nullptr);
  ~ResetPasswordPage() override;
};

class ResetPasswordFallbackPage : public QWidget {
 public:
  explicit ResetPasswordFallbackPage(AccountPageDeps deps, QWidget* parent = nullptr);
  bool showsNewPasswordForm() const { return accessToken_.has_value(); }

 private:
  void verifyOtp();
  void render();
  AccountPageDeps deps_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  QLineEdit* email_;
  QLineEdit* token_;
  QPushButton* verify_;
  QWidget* codeEntry_;
  NewPasswordForm* form_;
  bool verifying_ = false;
  std::optional<std::string> accessToken_;
};

class ChangePasswordPage : public QWidget {
 public:
  explicit ChangePasswordPage(AccountPageDeps deps, QWidget* parent = nullptr);

 private:
  void changePassword();
  void forgotPassword();
  void verifyResetCode(std::string email, std::string code);
  AccountPageDeps deps_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  QLineEdit* current_;
  QLineEdit* next_;
  QLineEdit* confirm_;
  QPushButton* change_;
  QLabel* spinner_;
  QString resetCode_;  // kept between openings of the reset dialog
  bool loading_ = false;
};

// The shared snack bar of the password pages.
void passwordPageSnack(QWidget* page, const QString& text);

}  // namespace grv

#pragma once
// The e-mail sign-in sheet of the sign-in page: e-mail and password (validated on submit), the
// sign-in through the sign-in flow, and the forgotten-password flow: the reset mail and a dialog
// for the one-time code from it; a correct code opens the reset-password page.
#include <QFrame>
#include <memory>
#include <optional>

#include "app/1_presentation/signup/account_page_deps.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace grv {

class AuthFlowHost;

class LoginBottomSheet : public QFrame {
 public:
  // `flowHost` is the page's (the sheet closes with the page's navigation).
  LoginBottomSheet(AccountPageDeps deps, std::shared_ptr<AuthFlowHost> flowHost, QWidget* parent = nullptr);

  // Opens the sheet on the overlay host of `page`.
  static LoginBottomSheet* open(QWidget* page, AccountPageDeps deps, std::shared_ptr<AuthFlowHost> flowHost);

  // The messages under the fields after the last submit (empty: valid) and under the button.
  QString emailError() const;
  QString passwordError() const;
  QString error() const;

  // Validation of submit: the message key, or none when valid.
  static std::optional<const char*> validateEmail(const QString& text);
  static std::optional<const char*> validatePassword(const QString& text);

 private:
  void submit();
  void forgotPassword();
  void sendResetAndShowTokenDialog(std::string email);
  void showTokenDialog(std::string email);
  void setError(const QString& text);

  AccountPageDeps deps_;
  std::shared_ptr<AuthFlowHost> flowHost_;
  QLineEdit* email_;
  QLineEdit* password_;
  QToolButton* eye_;
  QLabel* emailError_;
  QLabel* passwordError_;
  QLabel* error_;
};

}  // namespace grv

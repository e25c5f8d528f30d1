#pragma once
// The e-mail verification page (the waiting room between registration and the first use of an
// e-mail account), the sign-in callback page of a browser sign-in, and the developer entry page.
#include <QWidget>
#include <memory>
#include <string>

#include "app/1_presentation/signup/account_page_deps.h"

class QFrame;
class QPushButton;

namespace grv {

class RouterAuthFlowHost;

class OnboardingVerificationPage : public QWidget {
 public:
  OnboardingVerificationPage(AccountPageDeps deps, std::string email, std::string password, QWidget* parent = nullptr);
  bool stillPending() const { return stillPending_; }

 private:
  void verifiedPressed();
  void resendPressed();
  void render();

  AccountPageDeps deps_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  std::string email_;
  std::string password_;
  bool stillPending_ = false;
  bool checking_ = false;
  bool resending_ = false;
  QFrame* notice_;
  QPushButton* verified_;
  QPushButton* resend_;
};

// Finishes a browser sign-in opened at "/auth-callback": the session from the app's current
// address, then on like every sign-in; a failure says so and returns to the page below (else
// to the sign-in page).
class AuthCallbackPage : public QWidget {
 public:
  // `address`: the address the app was opened with (its query or fragment carries the code).
  AuthCallbackPage(AccountPageDeps deps, std::string address, QWidget* parent = nullptr);
};

// The developer entry page (debug builds with the test account configured).
class SignUpPage : public QWidget {
 public:
  explicit SignUpPage(AccountPageDeps deps, QWidget* parent = nullptr);
};

}  // namespace grv

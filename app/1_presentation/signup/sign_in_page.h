#pragma once
// The sign-in page: Apple and Google (in the browser), e-mail and password (in a sheet), a guest
// account or the way back into a kept one, the registration page, the legal documents and the
// showcase. Wide enough (1200 × 640) it shows the controls in a 480 wide panel beside the live
// showcase; otherwise the controls stand centred, at most 520 wide.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/1_presentation/signup/account_page_deps.h"
#include "app/3_domain/repositories/auth_repository.h"

class QPushButton;
class QStackedLayout;

namespace grv {

class RouterAuthFlowHost;
class SignInShowcase;

class SignInPage : public QWidget {
 public:
  explicit SignInPage(AccountPageDeps deps, QWidget* parent = nullptr);
  ~SignInPage() override;

  // The split layout for a body of at least 1200 × 640 (both inclusive).
  static bool useSplitLayout(QSize available) { return available.width() >= 1200 && available.height() >= 640; }
  bool isSplitLayout() const { return split_; }
  bool isBusy() const { return busy_; }
  bool hasRestorableGuest() const { return hasRestorableGuest_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildLayout(bool split);
  QWidget* buildControls(bool dense, QWidget* parent);
  void renderGuestButton();
  void checkRestorableGuest();
  void continueAsGuest();
  void returnToGuestSession();
  void startProviderSignIn(const std::string& provider);
  void onSessionFromStream(const AuthChange& change);
  void showError(const char* key);
  void showFriendlyError(const char* key, std::optional<std::string> error = std::nullopt);

  AccountPageDeps deps_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  bool split_ = false;
  bool built_ = false;
  bool busy_ = false;
  bool hasRestorableGuest_ = false;
  QWidget* body_ = nullptr;
  QPointer<QPushButton> guestButton_;
  AuthWatch sessions_;
};

}  // namespace grv

#pragma once
// The profiling page: the last step before a new account enters the app. A unique nickname, a
// country (required) and an optional short biography, prefilled from the user's profile row;
// "enter_app" saves them, clears the onboarding flag, applies a waiting referral code and opens
// the home page. When that fails, a dialog offers the support mail or signing out.
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/1_presentation/signup/account_page_deps.h"
#include "app/3_domain/entities/custom_user.h"
#include "app/utils/country_list.h"
#include "platform/async/task.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace grv {

class CountryBox;
class RouterAuthFlowHost;
struct AuthUser;

// The form's values and checks.
class ProfilingController {
 public:
  static constexpr int kBioLimit = 200;
  std::string nickname;  // trimmed
  const Country* country = nullptr;
  std::string bio;  // trimmed
  bool isCheckingNickname = false;
  std::optional<QString> nicknameError;
  std::optional<std::string> ownNickname;

  // The translated message, or none when valid.
  std::optional<QString> validateNickname(const QString& value);
  std::optional<QString> validateBio(const QString& value) const;
  bool isOwnNickname(const std::string& nickname) const;
  // The country for a profile's text (code or name; empty: the platform locale's region).
  static const Country* resolveCountry(const std::optional<std::string>& text);
};

class OnboardingProfilingPage : public QWidget {
 public:
  OnboardingProfilingPage(AccountPageDeps deps, std::shared_ptr<const AuthUser> user, QWidget* parent = nullptr);

  ProfilingController& controller() { return controller_; }
  bool isLoading() const { return loading_; }
  bool validateForm();
  void enterApp();

 private:
  std::optional<std::string> userId() const;
  void prefill();
  void onNicknameChanged(const QString& text);
  void checkNicknameUnique(std::string nickname);
  void render();
  Task<void> submit(CustomUser profile);
  Task<void> applyPendingReferral();
  void showEnterAppErrorDialog();
  void snack(const QString& text, bool error);

  AccountPageDeps deps_;
  std::shared_ptr<const AuthUser> user_;
  std::shared_ptr<RouterAuthFlowHost> flowHost_;
  ProfilingController controller_;
  std::optional<CustomUser> profile_;
  bool loading_ = true;
  bool validationShown_ = false;
  QLineEdit* nickname_;
  QLabel* nicknameError_;
  QLabel* checking_;
  CountryBox* country_;
  QPlainTextEdit* bio_;
  QLabel* bioCount_;
  QLabel* bioError_;
  QLabel* spinner_;
  QPushButton* enter_;
};

}  // namespace grv

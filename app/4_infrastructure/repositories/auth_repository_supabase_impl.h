#pragma once
// AuthRepositorySupabaseImpl: the AuthRepository over the process backend client: its
// authentication service, remote procedures and server functions.
//
// The guest merge signs in to the existing account with a second, short-lived client of the
// same backend, whose session never touches the app's own (guest) session; the merge itself is
// asked of the server function "merge-guest-account" through the app's client, so the guest's
// session authorises it. The second client is released on every path (success, refusal, error,
// time-out); an operation of it still running after a time-out keeps it until that operation
// ends, and its late answer is dropped. Tokens and passwords are never logged.
#include <functional>
#include <memory>
#include <string>

#include "app/3_domain/repositories/auth_repository.h"
#include "app/core/services/app_links.h"
#include "platform/async/scheduler.h"
#include "platform/async/task.h"

namespace grv {

class BackendClient;

class AuthRepositorySupabaseImpl final : public AuthRepository,
                                         public std::enable_shared_from_this<AuthRepositorySupabaseImpl> {
 public:
  struct Options {
    // The link of the password-reset mail (the "io." form of the app's URL scheme).
    std::string resetPasswordRedirect = std::string(kAppUrlSchemeIo) + "://" + kResetPasswordLinkPath;
    // Makes the second client of a guest merge (default: the client's createShortLivedClient()).
    std::function<std::shared_ptr<BackendClient>()> makeShortLivedClient;
    Scheduler* scheduler = nullptr;  // the time limits (default: the client's scheduler)
    Duration signInLimit = std::chrono::seconds(20);
    Duration mergeLimit = std::chrono::seconds(30);
    Duration linkLimit = std::chrono::seconds(20);
    Duration deleteLimit = std::chrono::seconds(20);
  };

  static std::shared_ptr<AuthRepositorySupabaseImpl> create(std::shared_ptr<BackendClient> client);
  static std::shared_ptr<AuthRepositorySupabaseImpl> create(std::shared_ptr<BackendClient> client, Options options);

  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)> onChange) override;
  std::optional<SignedInUser> getSignedInUser() const override;
  void signOut(Completion<std::exception_ptr> done) override;
  void signInAnonymously(Completion<AuthOutcome> done) override;
  void sendPasswordResetEmail(std::string email, Completion<AuthOutcome> done) override;
  void checkNicknameExists(std::string nickname, Completion<bool> done) override;
  void checkEmailExists(std::string email, Completion<bool> done) override;
  void deleteUserAccount(Completion<AuthOutcome> done) override;
  void mergeGuestIntoExistingAccount(std::string email, std::string password, Completion<AuthOutcome> done) override;
  void sendGuestMergePasswordLink(std::string email, std::string lang, Completion<AuthOutcome> done) override;
  void updateLastLogin(std::string userId, Completion<std::exception_ptr> done) override;

  // Use create().
  AuthRepositorySupabaseImpl(std::shared_ptr<BackendClient> client, Options options);

 private:
  Task<AuthOutcome> doSignInAnonymously();
  Task<AuthOutcome> doDelete();
  Task<AuthOutcome> doMerge(std::string email, std::string password);
  Task<AuthOutcome> doSendLink(std::string email, std::string lang);
  Scheduler& scheduler() const;

  std::shared_ptr<BackendClient> client_;
  Options options_;
};

}  // namespace grv

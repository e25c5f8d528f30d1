// No password, token or one-time code reaches the log over a sign-up, a password reset and a
// guest merge.
#include <gtest/gtest.h>

#include "app/2_application/auth/auth_helper.h"
#include "app/2_application/auth/signupform_bloc.h"
#include "app/2_application/auth/start_decision.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/services/guest_session_keeper.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::answer;
using accounttest::finish;
using accounttest::settle;

TEST(AccountLogSafety, NoSecretInAnyLogLineOfSignUpResetAndMerge) {
  FakeScheduler time;
  time.install();
  std::shared_ptr<EmbeddedBackend> backend = EmbeddedBackend::inMemory(time);
  backend->registerFunction("merge-guest-account", [](EmbeddedBackend&, const CallContext&, const Json& body) {
    return body.value("action", "") == "merge" ? FunctionResponse{409, Json{{"error", "target_has_data"}}, {}}
                                               : FunctionResponse{200, Json::object(), {}};
  });
  AuthHelper::Environment env;
  env.auth = &backend->auth();
  AuthHelper::setEnvironment(env);
  auto secrets = std::make_shared<accounttest::MemorySecretStore>();
  auto keeper = std::make_shared<GuestSessionKeeper>(backend->auth(), secrets);
  auto repo = AuthRepositorySupabaseImpl::create(backend);
  std::vector<std::string> secretsSeen = {"Pw-signup-1", "Pw-merge-target-2", "Pw-new-3"};
  accounttest::LogCapture log;
  keeper->start();

  // A guest registers (upgrade in place).
  (void)finish(time, backend->auth().signInAnonymously());
  settle(time);
  auto signup = std::make_shared<SignupformBloc>(repo, &backend->auth());
  signup->add(RegisterWithEmailAndPasswordPressed{"fern@example.org", "Pw-signup-1"});
  settle(time);
  for (const auto& mail : backend->sentMails()) secretsSeen.push_back(mail.token);
  secretsSeen.push_back(backend->auth().currentSession()->accessToken);
  secretsSeen.push_back(backend->auth().currentSession()->refreshToken);

  // A second guest tries to merge into an existing account.
  finish(time, backend->auth().signOut());
  (void)finish(time, backend->auth().signUp("ann@example.org", "Pw-merge-target-2"));
  finish(time, backend->auth().signOut());
  (void)finish(time, backend->auth().signInAnonymously());
  settle(time);
  secretsSeen.push_back(backend->auth().currentSession()->accessToken);
  secretsSeen.push_back(backend->auth().currentSession()->refreshToken);
  (void)answer<AuthOutcome>(time, [&](auto done) { repo->mergeGuestIntoExistingAccount("ann@example.org", "Pw-merge-target-2", std::move(done)); });
  (void)answer<AuthOutcome>(time, [&](auto done) { repo->mergeGuestIntoExistingAccount("ann@example.org", "wrong-Pw-4", std::move(done)); });
  secretsSeen.push_back("wrong-Pw-4");

  // The account's owner resets the password through the mailed code.
  finish(time, backend->auth().signOut());
  (void)answer<AuthOutcome>(time, [&](auto done) { repo->sendPasswordResetEmail("ann@example.org", std::move(done)); });
  const SentMail reset = backend->sentMails().back();
  secretsSeen.push_back(reset.token);
  secretsSeen.push_back(reset.tokenHash);
  if (!reset.authCode.empty()) secretsSeen.push_back(reset.authCode);
  auto host = std::make_shared<accounttest::RecordingHost>();
  ASSERT_TRUE(finish(time, StartDecision::recoveryLink(
                               host, {{"type", "recovery"}, {"email", "ann@example.org"}, {"access_token", reset.token}},
                               &backend->auth())));
  UserAttributes newPassword;
  newPassword.password = "Pw-new-3";
  (void)finish(time, backend->auth().updateUser(newPassword));
  secretsSeen.push_back(backend->auth().currentSession()->accessToken);
  (void)finish(time, AuthHelper::loginWithTracking(host, "ann@example.org", "Pw-new-3"));
  settle(time);

  ASSERT_FALSE(log.records().empty());
  for (const auto& line : log.lines()) {
    for (const auto& secret : secretsSeen) {
      if (!secret.empty()) {
        EXPECT_EQ(line.find(secret), std::string::npos) << "secret in: " << line;
      }
    }
  }
  AuthHelper::setEnvironment({});
  setPasswordResetInProgress(false);
}

}  // namespace
}  // namespace grv

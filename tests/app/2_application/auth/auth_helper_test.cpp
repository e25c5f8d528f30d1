// The sign-in flow's routing, the resend answers and the start page's account decisions.
#include "app/2_application/auth/auth_helper.h"

#include <gtest/gtest.h>

#include "platform/i18n/translations.h"

#include "app/2_application/auth/start_decision.h"
#include "platform/prefs/preferences.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::RecordingHost;

struct AuthHelperFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend;
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("grv-authhelper-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::shared_ptr<Preferences> preferences;
  int userRefreshes = 0;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();

  void SetUp() override {
    time.install();
    // The checks read the keys themselves: no texts from a test that ran before.
    translations() = Translations();
    EmbeddedOptions options;
    options.autoConfirm = false;
    backend = EmbeddedBackend::inMemory(time, options);
    std::filesystem::create_directories(folder);
    preferences = std::make_shared<Preferences>((folder / "preferences.json").string());
    AuthHelper::Environment env;
    env.auth = &backend->auth();
    env.preferences = preferences;
    env.refreshUser = [this]() -> Task<void> {
      ++userRefreshes;
      co_return;
    };
    AuthHelper::setEnvironment(env);
  }
  void TearDown() override {
    AuthHelper::setEnvironment({});
    (void)preferences->flush();  // others may still share them: wait for their last write
    preferences.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // A registered account, confirmed or not, with or without the onboarding flag; signed out.
  void account(const std::string& email, bool confirmed, bool needsOnboarding) {
    (void)finish(time, backend->auth().signUp(email, "secret-pass-1", Json{{"needs_onboarding", needsOnboarding}}));
    if (confirmed) {
      const auto& mail = backend->sentMails().back();
      (void)finish(time, backend->auth().verifyOtp(OtpType::signup, email, mail.token));
    }
    finish(time, backend->auth().signOut());
  }
  bool proceed(const std::string& email, const std::string& password, bool expectVerified = false) {
    return finish(time, AuthHelper::checkSessionAndProceed(host, email, password, expectVerified));
  }
};

TEST_F(AuthHelperFixture, CheckSessionAndProceedRoutesBySession) {
  account("done@example.org", true, false);
  account("new@example.org", true, true);
  account("open@example.org", false, false);
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string email, password;
    bool expectVerified;
    bool result;
    std::string calls;
  };
  const std::vector<Case> cases = {
      {"no session, no password", [] {}, "", "", false, true, "afterFrame:SignInRoute"},
      {"guest", [&] { (void)finish(time, backend->auth().signInAnonymously()); }, "", "", false, true,
       "closeTop afterFrame:HomeRoute"},
      {"guest on the verification page", [&] { (void)finish(time, backend->auth().signInAnonymously()); }, "", "", true,
       false, ""},
      {"account", [] {}, "done@example.org", "secret-pass-1", false, true, "closeTop afterFrame:HomeRoute"},
      {"account needing onboarding", [] {}, "new@example.org", "secret-pass-1", false, true,
       "afterFrame:OnboardingProfilingRoute"},
      {"unconfirmed address", [] {}, "open@example.org", "secret-pass-1", false, false, "snack:tEMAIL_NOT_VERIFIED"},
      {"unconfirmed address, verification page", [] {}, "open@example.org", "secret-pass-1", true, false, ""},
      {"wrong password", [] {}, "done@example.org", "wrong", false, false,
       "snack:tSIGN_IN_FAILED: Invalid login credentials closeTop afterFrame:SignInRoute"},
  };
  for (const auto& c : cases) {
    finish(time, backend->auth().signOut());
    c.arrange();
    *host = RecordingHost();
    EXPECT_EQ(proceed(c.email, c.password, c.expectVerified), c.result) << c.name;
    EXPECT_EQ(host->joined(), c.calls) << c.name;
  }
}

TEST_F(AuthHelperFixture, ProceedToAppPrefersAPendingDraftThenAShareThenHome) {
  AuthHelper::proceedToAppOrOnboarding(host);
  EXPECT_EQ(host->joined(), "replaceAll:SignInRoute");

  (void)finish(time, backend->auth().signInAnonymously());
  ASSERT_TRUE(preferences->setString(MapDraftLink::kPendingKey, "draft-7").has_value());
  ASSERT_TRUE(preferences->setString(ShareLink::kPendingKey, "share-token").has_value());
  auto run = [&] {
    *host = RecordingHost();
    AuthHelper::proceedToAppOrOnboarding(host);
    accounttest::settle(time);
    return host->joined();
  };
  EXPECT_EQ(run(), "replace:MapDraftImportRoute");
  EXPECT_EQ(host->destinations.back().value, "draft-7");
  ASSERT_TRUE(preferences->setString(MapDraftLink::kPendingKey, "").has_value());
  EXPECT_EQ(run(), "replace:GardenShareClaimRoute");
  ASSERT_TRUE(preferences->remove(ShareLink::kPendingKey).has_value());
  EXPECT_EQ(run(), "replace:HomeRoute");

  finish(time, backend->auth().signOut());
  account("new@example.org", true, true);
  (void)finish(time, backend->auth().signInWithPassword("new@example.org", "secret-pass-1"));
  EXPECT_EQ(run(), "replace:OnboardingProfilingRoute");
}

TEST_F(AuthHelperFixture, LoginTrimsAndLowerCasesTheAddressAndMapsRefusals) {
  account("fern@example.org", true, false);
  EXPECT_EQ(finish(time, AuthHelper::loginWithTracking(host, "  Fern@Example.ORG ", "secret-pass-1")), std::nullopt);
  EXPECT_EQ(backend->auth().currentUser()->email, "fern@example.org");
  EXPECT_EQ(host->joined(), "closeTop afterFrame:HomeRoute");
  finish(time, backend->auth().signOut());
  EXPECT_EQ(finish(time, AuthHelper::loginWithTracking(host, "fern@example.org", "wrong")), "error_invalid_login");
  for (int i = 0; i < 4; ++i) (void)finish(time, AuthHelper::loginWithTracking(host, "fern@example.org", "wrong"));
  EXPECT_EQ(finish(time, AuthHelper::loginWithTracking(host, "fern@example.org", "secret-pass-1")), "tSIGN_IN_TOO_MANY_ATTEMPTS")
      << "the service holds further attempts back for a while";
  backend->setUnreachable(true);
  EXPECT_EQ(finish(time, AuthHelper::loginWithTracking(host, "fern@example.org", "secret-pass-1")), "tUNEXPECTED_ERROR");
}

TEST(AuthHelper, ResendRateLimitIsStatusCodeOrTheExactWords) {
  struct Case {
    std::optional<int> status;
    std::string code, message;
    bool limited;
  };
  const std::vector<Case> cases = {
      {429, "429", "anything", true},
      {400, "over_email_send_rate_limit", "x", true},
      {400, "400", "For security purposes, you can only request this after 42 seconds.", true},
      {400, "400", "You can ONLY REQUEST THIS AFTER 42 seconds", false},
      {400, "validation_failed", "bad address", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AuthHelper::isResendRateLimited(BackendException::service(*c.status, c.code, c.message)), c.limited) << c.message;
}

TEST_F(AuthHelperFixture, AResendTooSoonIsNotAFailureAndAGuestUpgradeResendsTheChangeMail) {
  account("open@example.org", false, false);
  auto first = finish(time, AuthHelper::resendConfirmationMail(" Open@example.org "));
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->failed) << "the sign-up mail went out moments ago";
  EXPECT_EQ(first->text, "tVERIFY_RESEND_TOO_SOON");
  time.advance(std::chrono::seconds(61));
  EXPECT_EQ(finish(time, AuthHelper::resendConfirmationMail("open@example.org")), std::nullopt);

  (void)finish(time, backend->auth().signInAnonymously());
  EXPECT_FALSE(AuthHelper::hasPendingEmailConfirmation()) << "a guest that asked for nothing";
  UserAttributes upgrade;
  upgrade.email = "guest@example.org";
  upgrade.password = "secret-pass-2";
  (void)finish(time, backend->auth().updateUser(upgrade));
  EXPECT_EQ(AuthHelper::pendingEmailAddress(), "guest@example.org");
  time.advance(std::chrono::seconds(61));
  EXPECT_EQ(finish(time, AuthHelper::resendConfirmationMail("guest@example.org")), std::nullopt);
  EXPECT_EQ(backend->sentMails().back().type, "email_change");
  backend->setUnreachable(true);
  auto failed = finish(time, AuthHelper::resendConfirmationMail("guest@example.org"));
  ASSERT_TRUE(failed);
  EXPECT_TRUE(failed->failed);
  EXPECT_EQ(failed->text, "tVERIFY_RESEND_FAILED");
}

TEST_F(AuthHelperFixture, AGuestUpgradeConfirmedElsewhereIsTakenOverOnce) {
  account("done@example.org", true, false);
  (void)finish(time, backend->auth().signInWithPassword("done@example.org", "secret-pass-1"));
  EXPECT_FALSE(finish(time, AuthHelper::reconcileGuestUpgrade())) << "a registered user: nothing to do";
  finish(time, backend->auth().signOut());
  const std::string guest = finish(time, backend->auth().signInAnonymously()).user->id;
  EXPECT_FALSE(finish(time, AuthHelper::reconcileGuestUpgrade())) << "not upgraded yet";
  UserAttributes upgrade;
  upgrade.email = "guest@example.org";
  upgrade.password = "secret-pass-2";
  (void)finish(time, backend->auth().updateUser(upgrade));
  const std::string token = backend->sentMails().back().token;
  // The mail is confirmed outside the app: the app's local session still reads as a guest.
  auto elsewhere = backend->createShortLivedClient();
  (void)finish(time, elsewhere->auth().verifyOtp(OtpType::emailChange, "guest@example.org", token));
  elsewhere.reset();
  ASSERT_TRUE(backend->auth().currentUser()->isAnonymous);
  EXPECT_TRUE(finish(time, AuthHelper::reconcileGuestUpgrade()));
  EXPECT_EQ(backend->auth().currentUser()->id, guest);
  EXPECT_FALSE(backend->auth().currentUser()->isAnonymous);
  EXPECT_EQ(userRefreshes, 1);
  EXPECT_FALSE(finish(time, AuthHelper::reconcileGuestUpgrade())) << "done once";
}

TEST_F(AuthHelperFixture, TheStartPageRoutesBySessionAndHandlesRecoveryLinks) {
  EXPECT_TRUE(finish(time, StartDecision::authenticationStep(host, &backend->auth())));
  EXPECT_EQ(host->joined(), "replace:SignInRoute");
  (void)finish(time, backend->auth().signInAnonymously());
  *host = RecordingHost();
  EXPECT_TRUE(finish(time, StartDecision::authenticationStep(host, &backend->auth())));
  EXPECT_EQ(host->joined(), "replace:HomeRoute");
  finish(time, backend->auth().signOut());
  account("done@example.org", true, false);
  (void)finish(time, backend->auth().signInWithPassword("done@example.org", "secret-pass-1"));
  *host = RecordingHost();
  EXPECT_TRUE(finish(time, StartDecision::authenticationStep(host, &backend->auth()))) << "the session goes on";
  EXPECT_EQ(host->joined(), "closeTop afterFrame:HomeRoute");
  finish(time, backend->auth().signOut());

  (void)finish(time, backend->auth().resetPasswordForEmail("done@example.org"));
  const std::string code = backend->sentMails().back().token;
  setPasswordResetInProgress(false);
  *host = RecordingHost();
  EXPECT_FALSE(finish(time, StartDecision::recoveryLink(host, {{"type", "signup"}, {"email", "done@example.org"}}, &backend->auth())));
  EXPECT_TRUE(finish(time, StartDecision::recoveryLink(
                               host, {{"type", "recovery"}, {"email", "done@example.org"}, {"access_token", code}}, &backend->auth())));
  EXPECT_EQ(host->joined(), "replace:ResetPasswordRoute");
  EXPECT_TRUE(passwordResetInProgress());
  *host = RecordingHost();
  EXPECT_TRUE(finish(time, StartDecision::recoveryLink(
                               host, {{"type", "recovery"}, {"email", "done@example.org"}, {"access_token", code}}, &backend->auth())))
      << "a used code";
  EXPECT_EQ(host->joined(), "snack:invalid_token replace:ResetPasswordFallbackRoute");
  setPasswordResetInProgress(false);
}

// Anyone can send a link with any address and a made-up code: such links never use up the tries
// the address has for the code typed from its mail.
TEST_F(AuthHelperFixture, ForgedRecoveryLinksLeaveTheTypedTriesOfTheirAddress) {
  account("done@example.org", true, false);
  (void)finish(time, backend->auth().resetPasswordForEmail("done@example.org"));
  const std::string code = backend->sentMails().back().token;
  for (int i = 0; i < 6; ++i) {
    *host = RecordingHost();
    EXPECT_TRUE(finish(time, StartDecision::recoveryLink(
                                 host, {{"type", "recovery"}, {"email", "done@example.org"}, {"access_token", "000000"}},
                                 &backend->auth())));
    EXPECT_EQ(host->joined(), "snack:invalid_token replace:ResetPasswordFallbackRoute");
  }
  const AuthResponse typed = finish(time, backend->auth().verifyOtp(OtpType::recovery, "done@example.org", code));
  ASSERT_TRUE(typed.session) << "the code typed from the mail is still taken";
  EXPECT_EQ(typed.session->user.email, "done@example.org");
  setPasswordResetInProgress(false);
}

}  // namespace
}  // namespace grv

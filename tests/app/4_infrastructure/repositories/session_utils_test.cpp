// The session checks used across the app: the e-mail syntax, the no-session refusal and the
// cancelled provider sign-in.
#include <gtest/gtest.h>

#include "app/utils/session_guard.h"
#include "platform/backend/backend_error.h"

namespace grv {
namespace {

TEST(SessionUtils, IsValidEmailTrimsThenChecksLengthAndPattern) {
  const std::string local254 = std::string(254 - std::string("@example.org").size(), 'a');
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", false},
      {"   ", false},
      {"ann@example.org", true},
      {"  ann@example.org \t", true},  // blanks around it are trimmed first
      {local254 + "@example.org", true},         // 254 characters
      {local254 + "a@example.org", false},       // 255 characters
      {"  " + local254 + "@example.org  ", true},  // 254 after trimming
      {"ann@localhost", false},                    // no dot after "@"
      {"ann@-example.org", false},                 // a label starting with a hyphen
      {"ann@example-.org", false},
      {"ann example@example.org", false},
      {"ann@exa_mple.org", false},
      {"o'neil+tag@mail.example.co", true},
  };
  for (const auto& c : cases) EXPECT_EQ(isValidEmail(c.text), c.valid) << "[" << c.text << "] length " << c.text.size();
}

TEST(SessionUtils, NoSessionErrorNeedsBothTheCodeAndTheMessage) {
  EXPECT_TRUE(SessionGuard::isNoSessionError(
      BackendException::service(401, "42501", "permission denied for table gardens")));
  EXPECT_FALSE(SessionGuard::isNoSessionError(BackendException::service(403, "42501", "new row violates row-level security")));
  EXPECT_FALSE(SessionGuard::isNoSessionError(BackendException::service(401, "PGRST301", "permission denied for table gardens")));
}

TEST(SessionUtils, ACancelledSignInIsRecognisedAnywhereInTheErrorText) {
  EXPECT_TRUE(isUserCancelledSignIn("SignInWithAppleAuthorizationException(AuthorizationErrorCode.canceled, x)"));
  EXPECT_TRUE(isUserCancelledSignIn("PlatformException(AuthorizationError error 1001, null)"));
  EXPECT_TRUE(isUserCancelledSignIn(std::make_exception_ptr(std::runtime_error("wrapped: AuthorizationError error 1001"))));
  EXPECT_FALSE(isUserCancelledSignIn("AuthorizationError error 1000"));
  EXPECT_FALSE(isUserCancelledSignIn(std::exception_ptr()));
}

}  // namespace
}  // namespace grv

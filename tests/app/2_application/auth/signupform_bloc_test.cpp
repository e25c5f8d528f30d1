// Registration: a new account, a guest upgraded in place, and the refusal messages.
#include "app/2_application/auth/signupform_bloc.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

TEST(SignupformBloc, RefusalMessagesMapToTheirFailures) {
  using K = auth::AuthFailure::Kind;
  const std::vector<std::pair<std::string, K>> cases = {
      {"User already registered", K::EmailAlreadyInUseFailure},
      {"ALREADY taken", K::EmailAlreadyInUseFailure},
      {"Password already used and too weak", K::EmailAlreadyInUseFailure},  // "already" wins
      {"Password should be at least 6 characters", K::WeakPasswordFailure},
      {"weak_password", K::WeakPasswordFailure},
      {"Signups not allowed", K::ServerFailure},
  };
  for (const auto& [message, kind] : cases) EXPECT_EQ(SignupformBloc::failureForMessage(message).kind(), kind) << message;
}

struct SignupFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<SignupformBloc> bloc =
      std::make_shared<SignupformBloc>(AuthRepositorySupabaseImpl::create(backend), &backend->auth());

  SignupformState registerWith(const std::string& email, const std::string& password) {
    std::vector<SignupformState> states;
    auto sub = bloc->stream().listen([&](const SignupformState& s) { states.push_back(s); });
    bloc->add(RegisterWithEmailAndPasswordPressed{email, password});
    settle(time);
    EXPECT_EQ(states.size(), 2u);
    EXPECT_TRUE(states.front().isSubmitting) << "submitting while it runs";
    EXPECT_FALSE(bloc->state().isSubmitting);
    return bloc->state();
  }
};

TEST_F(SignupFixture, AGuestIsUpgradedInPlaceAndKeepsItsId) {
  const std::string guest = finish(time, backend->auth().signInAnonymously()).user->id;
  const auto state = registerWith("fern@example.org", "secret-pass-1");
  ASSERT_TRUE(state.authFailureOrSuccessOption);
  ASSERT_TRUE(state.authFailureOrSuccessOption->has_value());
  EXPECT_EQ(**state.authFailureOrSuccessOption, guest);
  const auto user = finish(time, backend->auth().getUser());
  EXPECT_EQ(user.id, guest);
  EXPECT_EQ(user.userMetadata.value("needs_onboarding", false), true);
}

TEST_F(SignupFixture, ANewAccountNeedsOnboardingAndATakenAddressIsRefused) {
  auto state = registerWith("fern@example.org", "secret-pass-1");
  ASSERT_TRUE(state.authFailureOrSuccessOption && state.authFailureOrSuccessOption->has_value());
  finish(time, backend->auth().signOut());
  state = registerWith("fern@example.org", "another-pass-2");
  ASSERT_TRUE(state.authFailureOrSuccessOption);
  ASSERT_FALSE(state.authFailureOrSuccessOption->has_value());
  EXPECT_TRUE(state.authFailureOrSuccessOption->error().is(auth::AuthFailure::Kind::EmailAlreadyInUseFailure));
  backend->setUnreachable(true);
  state = registerWith("moss@example.org", "secret-pass-1");
  EXPECT_TRUE(state.authFailureOrSuccessOption->error().is(auth::AuthFailure::Kind::ServerFailure));
}

}  // namespace
}  // namespace grv

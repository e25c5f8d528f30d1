// Who is signed in, by the authentication events of the backend client.
#include "app/2_application/user/user_cubit.h"

#include <gtest/gtest.h>

#include "platform/backend/embedded_backend.h"

namespace grv {
namespace {

template <class T>
T userTestRun(FakeScheduler& time, Task<T> task) {
  std::optional<T> value;
  auto wrap = [](Task<T> t, std::optional<T>& v) -> Task<void> { v.emplace(co_await std::move(t)); }(std::move(task), value);
  for (int i = 0; i < 100 && !value; ++i) time.flush();
  return std::move(value.value());
}

void userTestRun(FakeScheduler& time, Task<void> task) {
  auto wrap = [](Task<void> t) -> Task<int> {
    co_await std::move(t);
    co_return 0;
  };
  userTestRun<int>(time, wrap(std::move(task)));
}

TEST(UserCubit, TheIdFollowsSignInsAndSignOutsAndClearUserEmptiesIt) {
  FakeScheduler time;
  auto backend = EmbeddedBackend::inMemory(time);
  auto& auth = backend->auth();
  UserCubit cubit("", auth.authStateChanges());
  EXPECT_EQ(cubit.currentUserId(), "");

  const std::string guest = userTestRun(time, auth.signInAnonymously()).user->id;
  EXPECT_EQ(cubit.currentUserId(), guest);
  (void)userTestRun(time, auth.updateUser(UserAttributes{.data = Json{{"nickname", "x"}}}));
  EXPECT_EQ(cubit.currentUserId(), guest);
  userTestRun(time, auth.signOut());
  EXPECT_EQ(cubit.currentUserId(), "");

  (void)userTestRun(time, auth.signInAnonymously());
  EXPECT_FALSE(cubit.currentUserId().empty());
  cubit.clearUser();
  EXPECT_EQ(cubit.currentUserId(), "");
  cubit.close();
  (void)userTestRun(time, auth.signInAnonymously());
  EXPECT_EQ(cubit.currentUserId(), "") << "closed: no more events";
}

TEST(UserCubit, ASessionRestoredAfterTheHolderWasMadeIsAdoptedAndStreamErrorsAreDropped) {
  StreamController<AuthState> events(true);
  UserCubit cubit("", events.stream());
  Session session;
  session.user.id = "restored";
  events.add(AuthState{AuthChangeEvent::initialSession, session});
  EXPECT_EQ(cubit.currentUserId(), "restored");
  session.user.id = "other";
  events.add(AuthState{AuthChangeEvent::initialSession, session});
  EXPECT_EQ(cubit.currentUserId(), "restored") << "a known user stays";
  events.addError(std::make_exception_ptr(std::runtime_error("auth stream")));
  events.add(AuthState{AuthChangeEvent::signedOut, std::nullopt});
  EXPECT_EQ(cubit.currentUserId(), "");
  events.add(AuthState{AuthChangeEvent::tokenRefreshed, session});
  EXPECT_EQ(cubit.currentUserId(), "");
  events.add(AuthState{AuthChangeEvent::passwordRecovery, session});
  EXPECT_EQ(cubit.currentUserId(), "other");
}

}  // namespace
}  // namespace grv

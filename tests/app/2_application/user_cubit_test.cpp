// The current user: the record per authentication event, the plant permission, the refresh every
// 600 s and on reconnects, the message listener.
#include "app/2_application/user/user_cubit.h"

#include <gtest/gtest.h>

#include "app/3_domain/repositories/account_services.h"
#include "platform/di/service_locator.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

class ScriptedAuth final : public AuthRepository {
 public:
  std::optional<SignedInUser> signedIn;
  std::vector<std::function<void(const AuthChange&)>> listeners;

  void send(AuthEventKind kind, std::optional<std::string> userId) {
    AuthChange change;
    change.kind = kind;
    if (userId) change.sessionUser = SignedInUser{*userId};
    for (auto& l : listeners) l(change);
  }
  AuthWatch watchAuthStateChange(std::function<void(const AuthChange&)> onChange) override {
    listeners.push_back(std::move(onChange));
    return AuthWatch([this] { listeners.clear(); });
  }
  std::optional<SignedInUser> getSignedInUser() const override { return signedIn; }
  void signOut(Completion<std::exception_ptr> done) override { done(nullptr); }
  void signInAnonymously(Completion<AuthOutcome> done) override { done({}); }
  void sendPasswordResetEmail(std::string, Completion<AuthOutcome> done) override { done({}); }
  void checkNicknameExists(std::string, Completion<bool> done) override { done(false); }
  void checkEmailExists(std::string, Completion<bool> done) override { done(false); }
  void deleteUserAccount(Completion<AuthOutcome> done) override { done({}); }
  void mergeGuestIntoExistingAccount(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void sendGuestMergePasswordLink(std::string, std::string, Completion<AuthOutcome> done) override { done({}); }
  void updateLastLogin(std::string, Completion<std::exception_ptr> done) override { done(nullptr); }
};

class ScriptedUsers final : public UserRepository {
 public:
  std::vector<std::string> loads;
  int nextVersion = 1;
  std::function<UserResult<bool>()> permission = [] { return UserResult<bool>(true); };

  void getUserInformation(std::string id, Completion<std::optional<CustomUser>> done) override {
    loads.push_back(id);
    CustomUser user;
    user.id = id;
    user.nickname = id + "-v" + std::to_string(nextVersion++);
    done(user);
  }
  void canEditPlants(Completion<UserResult<bool>> done) override { done(permission()); }
  void updateUserPartial(std::string, Json, Completion<std::exception_ptr> done) override { done(nullptr); }
  void getCustomUserById(std::string, Completion<UserResult<CustomUser>> done) override { done(fail(std::exception_ptr())); }
  void updateUserInformation(CustomUser u, Completion<UserResult<CustomUser>> done) override { done(u); }
  void updateSupabaseUserInformation(Json, std::string, Completion<UserResult<CustomUser>> done) override {
    done(fail(std::exception_ptr()));
  }
  void getAllPlayers(Completion<UserResult<std::vector<CustomUser>>> done) override { done(std::vector<CustomUser>{}); }
  void getUserIdByGardenId(std::int64_t, Completion<UserResult<std::string>> done) override { done(std::string()); }
};

class RecordingListener final : public UserMessageListener {
 public:
  std::vector<std::string> calls;
  void start(const std::string& id) override { calls.push_back("start:" + id); }
  void stop() override { calls.push_back("stop"); }
  void reconnect() override { calls.push_back("reconnect"); }
};

struct UserCubitFixture : ::testing::Test {
  FakeScheduler time;
  ServiceLocator locator;
  std::shared_ptr<ScriptedAuth> auth = std::make_shared<ScriptedAuth>();
  std::shared_ptr<ScriptedUsers> users = std::make_shared<ScriptedUsers>();
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  StreamController<std::monostate> reconnects{true};
  std::shared_ptr<UserCubit> cubit;

  void SetUp() override {
    time.install();
    locator.registerSingleton<UserMessageListener>(listener);
  }
  void TearDown() override {
    if (cubit) cubit->close();
  }
  void make() {
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    options.reconnects = reconnects.stream();
    cubit = std::make_shared<UserCubit>(auth, users, options);
  }
  std::string nickname() const { return cubit->state().user ? cubit->state().user->nickname.value_or("") : "none"; }
};

TEST_F(UserCubitFixture, AStoredSessionIsLoadedAtStartAndRefreshedEvery600Seconds) {
  auth->signedIn = SignedInUser{"u1"};
  make();
  EXPECT_TRUE(cubit->state().isInitial());
  EXPECT_EQ(cubit->currentUserId(), "u1");
  EXPECT_FALSE(cubit->state().user);
  settle(time);
  EXPECT_EQ(nickname(), "u1-v1");
  EXPECT_TRUE(cubit->state().user->canEditPlants);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"start:u1"}));
  time.advance(std::chrono::seconds(599));
  EXPECT_EQ(nickname(), "u1-v1");
  time.advance(std::chrono::seconds(1));
  settle(time);
  EXPECT_EQ(nickname(), "u1-v2");
  reconnects.add(std::monostate{});
  settle(time);
  EXPECT_EQ(nickname(), "u1-v3") << "a reconnect refreshes too";
}

TEST_F(UserCubitFixture, EachAuthEventDoesItsPart) {
  make();
  settle(time);
  EXPECT_EQ(cubit->currentUserId(), "");
  EXPECT_FALSE(cubit->refreshTimerRunning()) << "no timer without a user";
  struct Step {
    AuthEventKind kind;
    std::optional<std::string> sessionUser;
    std::string id, nickname, listenerCall;
    bool timer;
  };
  const std::vector<Step> steps = {
      {AuthEventKind::userUpdated, "g1", "g1", "g1-v1", "start:g1", true},        // no id yet: adopted
      {AuthEventKind::signedIn, "g1", "g1", "g1-v2", "start:g1", true},           // loaded again
      {AuthEventKind::tokenRefreshed, "g1", "g1", "g1-v2", "reconnect", true},
      {AuthEventKind::userUpdated, "g1", "g1", "g1-v3", "", true},                // refresh
      {AuthEventKind::initialSession, "other", "g1", "g1-v3", "", true},          // a known user stays
      {AuthEventKind::signedOut, std::nullopt, "", "none", "stop", false},
      {AuthEventKind::initialSession, "r1", "r1", "r1-v4", "start:r1", true},     // restored later: adopted
      {AuthEventKind::passwordRecovery, "p1", "p1", "p1-v5", "start:p1", true},
  };
  for (const auto& step : steps) {
    listener->calls.clear();
    auth->send(step.kind, step.sessionUser);
    settle(time);
    EXPECT_EQ(cubit->currentUserId(), step.id) << authEventKindName(step.kind);
    EXPECT_EQ(nickname(), step.nickname) << authEventKindName(step.kind);
    EXPECT_EQ(listener->calls.empty() ? "" : listener->calls.back(), step.listenerCall) << authEventKindName(step.kind);
    EXPECT_EQ(cubit->refreshTimerRunning(), step.timer) << authEventKindName(step.kind);
  }
  auth->send(AuthEventKind::signedOut, std::nullopt);
  settle(time);
  const auto loads = users->loads.size();
  time.advance(std::chrono::seconds(1200));
  settle(time);
  EXPECT_EQ(users->loads.size(), loads) << "no tick after sign-out";
}

TEST_F(UserCubitFixture, OnlyTheBooleanTrueGrantsPlantEditingAndAFailedCheckKeepsThePermission) {
  auth->signedIn = SignedInUser{"u1"};
  make();
  settle(time);
  ASSERT_TRUE(cubit->state().user->canEditPlants);
  users->permission = [] { return UserResult<bool>(false); };
  finish(time, cubit->refresh());
  EXPECT_FALSE(cubit->state().user->canEditPlants);
  users->permission = [] { return UserResult<bool>(true); };
  finish(time, cubit->refresh());
  users->permission = [] { return UserResult<bool>(fail(std::make_exception_ptr(std::runtime_error("rpc down")))); };
  finish(time, cubit->refresh());
  EXPECT_TRUE(cubit->state().user->canEditPlants) << "the previous permission stays";
  EXPECT_EQ(nickname(), "u1-v4");
}

TEST_F(UserCubitFixture, SetUserSwitchesTheListenerAndClearUserStopsEverything) {
  auth->signedIn = SignedInUser{"u1"};
  make();
  settle(time);
  CustomUser other;
  other.id = "u2";
  cubit->setUser(other);
  EXPECT_EQ(cubit->currentUserId(), "u2");
  EXPECT_EQ(listener->calls.back(), "start:u2");
  EXPECT_TRUE(cubit->refreshTimerRunning()) << "the timer stays as it was";
  cubit->clearUser();
  EXPECT_EQ(cubit->currentUserId(), "");
  EXPECT_TRUE(cubit->state().isInitial());
  EXPECT_EQ(listener->calls.back(), "stop");
  EXPECT_FALSE(cubit->refreshTimerRunning());
  cubit->close();
  auth->send(AuthEventKind::signedIn, "late");
  settle(time);
  EXPECT_EQ(cubit->currentUserId(), "") << "closed: no more events";
}

}  // namespace
}  // namespace grv

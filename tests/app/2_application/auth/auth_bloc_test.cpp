// The authentication state: the session check, the user id, sign-out and account deletion, the
// announced guest sign-in.
#include "app/2_application/auth/auth_bloc.h"

#include <gtest/gtest.h>

#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/account_services.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/core/user_preferences.h"
#include "app/services/guest_session_keeper.h"
#include "platform/di/service_locator.h"
#include "tests/app/4_infrastructure/daos/local_db_support.h"
#include "tests/app/account_test_support.h"

namespace grv {
namespace {

using accounttest::finish;
using accounttest::settle;

// The kind each emitted state had, in order.
std::vector<std::string> kinds(const std::vector<AuthBlocState>& states) {
  std::vector<std::string> out;
  for (const auto& s : states) {
    out.push_back(std::visit([](const auto& alt) { return demangledTypeName(typeid(alt)); }, s));
    out.back().erase(0, out.back().rfind(':') + 1);
  }
  return out;
}

class FailingRoadmap final : public HomeRoadmapReset {
 public:
  int calls = 0;
  void resetLocal(Completion<std::exception_ptr> done) override {
    ++calls;
    done(std::make_exception_ptr(std::runtime_error("roadmap store broken")));
  }
};

struct AuthBlocFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<EmbeddedBackend> backend{EmbeddedBackend::inMemory(time)};
  std::shared_ptr<db::LocalDriftDatabase> database =
      std::make_shared<db::LocalDriftDatabase>(db::testing::memoryOptions(&time));
  std::shared_ptr<accounttest::MemorySecretStore> secrets = std::make_shared<accounttest::MemorySecretStore>();
  std::shared_ptr<Preferences> preferences;
  ServiceLocator locator;
  std::shared_ptr<AuthRepositorySupabaseImpl> repo;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<GuestSessionKeeper> keeper;
  std::shared_ptr<AuthBloc> bloc;
  std::vector<AuthBlocState> states;
  Subscription sub;
  int gardenResets = 0;
  int pushLogouts = 0;
  std::vector<std::string> pushRegistrations;

  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("grv-authbloc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    time.install();
    std::filesystem::create_directories(folder);
    preferences = std::make_shared<Preferences>((folder / "preferences.json").string());
    UserPreferences::instance().init(preferences);
    repo = AuthRepositorySupabaseImpl::create(backend);
    auto userRepo = std::make_shared<UserRepositorySupabaseImpl>(backend, preferences);
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(repo, userRepo, options);
    keeper = std::make_shared<GuestSessionKeeper>(backend->auth(), secrets);
    keeper->start();
    makeBloc();
  }
  void TearDown() override {
    sub.cancel();
    bloc->close();
    users->close();
    UserPreferences::instance().resetForTesting();
    // The user repository still shares the preferences: wait for their last write before the
    // folder goes.
    ASSERT_TRUE(preferences->flush().has_value());
    preferences.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  void makeBloc() {
    AuthBlocServices services;
    services.guestSessions = keeper;
    services.locator = &locator;
    services.pushLogout = [this]() -> Task<void> {
      ++pushLogouts;
      throw std::runtime_error("push service unreachable");
      co_return;
    };
    services.registerPush = [this](std::string id) -> Task<void> {
      pushRegistrations.push_back(id);
      co_return;
    };
    bloc = std::make_shared<AuthBloc>(repo, database, [this] { ++gardenResets; }, users, services);
    sub = bloc->stream().listen([this](const AuthBlocState& s) { states.push_back(s); });
  }
  void add(AuthEvent event) {
    bloc->add(std::move(event));
    settle(time);
  }
  std::string guest() {
    auto id = finish(time, backend->auth().signInAnonymously()).user->id;
    settle(time);
    return id;
  }
};

TEST_F(AuthBlocFixture, TheSessionCheckAndTheUserIdFollowTheSession) {
  add(AuthCheckRequestedEvent{});
  add(AuthenticatedUserIDRequestedEvent{});
  const std::string id = guest();
  add(AuthCheckRequestedEvent{});
  add(AuthenticatedUserIDRequestedEvent{});
  EXPECT_EQ(kinds(states), (std::vector<std::string>{"AuthStateUnauthenticated", "AuthCheckInProgress", "AuthStateUnauthenticated",
                                                     "AuthStateAuthenticated", "AuthCheckInProgress", "AuthenticatedUserID"}));
  EXPECT_EQ(std::get<AuthenticatedUserID>(states.back()).userId, id);
}

TEST_F(AuthBlocFixture, SignOutRunsEveryStepEvenAfterOneFails) {
  auto roadmap = std::make_shared<FailingRoadmap>();
  locator.registerSingleton<HomeRoadmapReset>(roadmap);
  const std::string id = guest();
  ASSERT_TRUE(secrets->values.contains(GuestSessionKeeper::kSnapshotKey));
  ASSERT_TRUE(UserPreferences::instance().setString("own_profile_row_" + id, "{}").has_value());
  ASSERT_EQ(users->currentUserId(), id);
  accounttest::LogCapture log;
  add(SignOutPressedEvent{});

  EXPECT_EQ(pushLogouts, 1);
  EXPECT_EQ(roadmap->calls, 1);
  EXPECT_EQ(gardenResets, 1);
  EXPECT_EQ(users->currentUserId(), "");
  EXPECT_FALSE(secrets->values.contains(GuestSessionKeeper::kSnapshotKey)) << "cleared after the failed roadmap step";
  EXPECT_FALSE(UserPreferences::instance().getString("own_profile_row_" + id));
  EXPECT_FALSE(backend->auth().currentSession()) << "signed out after the failed roadmap step";
  EXPECT_EQ(kinds(states), (std::vector<std::string>{"AuthStateUnauthenticated"}));
  EXPECT_TRUE(log.contains("Logout failed | home roadmap: "));
}

TEST_F(AuthBlocFixture, ARefusedDeletionKeepsTheSessionAndADoneOneClearsLikeSignOut) {
  const std::string id = guest();
  backend->registerFunction("delete_user_account", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return FunctionResponse{500, Json("refused"), {}};
  });
  add(DeleteAccountRequested{});
  EXPECT_EQ(kinds(states), (std::vector<std::string>{"AuthStateInProgress", "AuthStateError"}));
  EXPECT_TRUE(backend->auth().currentSession());
  EXPECT_EQ(users->currentUserId(), id);
  EXPECT_TRUE(secrets->values.contains(GuestSessionKeeper::kSnapshotKey));

  backend->registerFunction("delete_user_account", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return FunctionResponse{200, Json::object(), {}};
  });
  states.clear();
  add(DeleteAccountRequested{});
  EXPECT_EQ(kinds(states), (std::vector<std::string>{"AuthStateInProgress", "AuthStateUnauthenticated"}));
  EXPECT_FALSE(backend->auth().currentSession());
  EXPECT_EQ(users->currentUserId(), "");
  EXPECT_FALSE(secrets->values.contains(GuestSessionKeeper::kSnapshotKey));
  EXPECT_EQ(gardenResets, 1);
  EXPECT_EQ(pushLogouts, 0) << "deletion does not log out of the push service";
}

TEST_F(AuthBlocFixture, ALoggedInGuestIsAuthenticatedBeforeItsLoginTimeAndPushRegistration) {
  const std::string id = guest();
  bloc->add(AuthEventLoggedIn{id});
  ASSERT_EQ(kinds(states), (std::vector<std::string>{"AuthStateAuthenticated"}));
  settle(time);
  EXPECT_EQ(pushRegistrations, (std::vector<std::string>{id}));
  EXPECT_EQ(kinds(states).size(), 1u) << "the follow-up steps never change the state";
}

}  // namespace
}  // namespace grv

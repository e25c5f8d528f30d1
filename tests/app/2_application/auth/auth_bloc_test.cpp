// The authentication state: the session check, the user id, sign-out and account deletion, the
// announced guest sign-in.
#include "app/2_application/auth/auth_bloc.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <fstream>
#include <set>

#include "app/2_application/user/user_cubit.h"
#include "app/3_domain/repositories/account_services.h"
#include "app/4_infrastructure/daos/local_drift_database.h"
#include "app/4_infrastructure/repositories/auth_repository_supabase_impl.h"
#include "app/4_infrastructure/repositories/user_repository_supabase_impl.h"
#include "app/core/user_preferences.h"
#include "app/4_infrastructure/datasources/photo_storage_service.h"
#include "app/services/guest_session_keeper.h"
#include "app/services/notification_service.h"
#include "platform/di/service_locator.h"
#include "platform/i18n/translations.h"
#include "platform/notify/local_notifications.h"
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
  // Turns the loop (background work included) until `done`, at most 5 s.
  bool settleUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > 5000) return false;
      settle(time);
    }
    return true;
  }
  void sql(const std::string& script) {
    auto r = finish(time, database->connection().write(sqlite::noOwner, [script](sqlite::Connection& c) { return c.executeScript(script); }));
    ASSERT_TRUE(r) << r.error().toString();
  }
  std::int64_t rowsOf(const std::string& table, const std::string& userId) {
    auto r = finish(time, database->connection().read(sqlite::noOwner, [table, userId](sqlite::Connection& c) {
      return c.selectOne("SELECT COUNT(*) FROM " + table + " WHERE user_id = ?", {userId});
    }));
    return r && *r ? (*r)->get<std::int64_t>(std::size_t{0}).value_or(-1) : -1;
  }
  std::filesystem::path photoFile(const std::string& name) {
    std::filesystem::create_directories(folder / "note_photos");
    const auto file = folder / "note_photos" / name;
    std::ofstream(file) << "jpeg";
    return file;
  }
};

// What the signed-in user left on the device: queued writes (one unreadable), a synced and an
// unsynced note with photos whose files lie in the note photo folder, and a photo row that names
// a file outside it; another user's write, note and photo beside them.
struct DeviceData {
  std::filesystem::path synced, unsynced, outside, others;
};

DeviceData seedDeviceData(AuthBlocFixture& f, const std::string& me) {
  DeviceData d{f.photoFile("p1.jpg"), f.photoFile("p2.jpg"), f.folder / "outside.jpg", f.photoFile("p5.jpg")};
  std::ofstream(d.outside) << "jpeg";
  const std::string other = "someone-else";
  f.sql("INSERT INTO pending_ops (op_type, payload_json, created_at, user_id) VALUES "
        "('removeGarden', '{\"gardenId\": 1}', 1, '" + me + "'), ('addNote', '{broken', 2, '" + me + "'), "
        "('removeGarden', '{\"gardenId\": 2}', 3, '" + other + "');"
        "INSERT INTO notes (id, user_id, created_at, is_synced) VALUES ('n1', '" + me + "', 1, 1), "
        "('tmp-1', '" + me + "', 2, 0), ('n2', '" + other + "', 3, 1);"
        "INSERT INTO note_photos (id, note_id, user_id, upload_time, local_path, is_synced) VALUES "
        "('p1', 'n1', '" + me + "', 1, '" + d.synced.string() + "', 1), "
        "('p2', 'tmp-1', '" + me + "', 2, '" + d.unsynced.string() + "', 0), "
        "('p3', 'n1', '" + me + "', 3, '" + d.outside.string() + "', 1), "
        "('p5', 'n2', '" + other + "', 4, '" + d.others.string() + "', 1);");
  return d;
}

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

// The service may fail the sign-out (or never answer it): the app is signed out anyway, the
// session gone at once and the user's channels left.
TEST_F(AuthBlocFixture, ASignOutTheServiceFailsStillEndsTheSessionAndItsChannelsAtOnce) {
  const std::string id = guest();
  std::vector<ChannelStatus> statuses;
  auto channel = backend->channel("notes:" + id);
  channel->onPostgresChanges({ChangeEvent::all, "public", "notes"}, [](const PostgresChange&) {});
  channel->subscribe([&](ChannelStatus s, const std::optional<BackendException>&) { statuses.push_back(s); });
  settle(time);
  ASSERT_EQ(statuses, std::vector<ChannelStatus>{ChannelStatus::subscribed});
  backend->failNext("/auth/v1/logout", 1);
  add(SignOutPressedEvent{});

  EXPECT_EQ(kinds(states), (std::vector<std::string>{"AuthStateUnauthenticated"}));
  EXPECT_FALSE(backend->auth().currentSession());
  EXPECT_EQ(statuses, (std::vector<ChannelStatus>{ChannelStatus::subscribed, ChannelStatus::closed}));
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

// Sign-out keeps what the user still owes the backend for their next sign-in; account deletion
// leaves no row and no file of that user, and touches no file outside the note photo folder.
TEST_F(AuthBlocFixture, SignOutKeepsQueuedWritesAndUnsyncedNotes) {
  const std::string me = guest();
  const DeviceData files = seedDeviceData(*this, me);
  add(SignOutPressedEvent{});
  EXPECT_EQ(rowsOf("pending_ops", me), 2);
  EXPECT_EQ(rowsOf("notes", me), 1) << "the unsynced note";
  EXPECT_EQ(rowsOf("note_photos", me), 1) << "its photo";
  EXPECT_TRUE(std::filesystem::exists(files.unsynced));
}

TEST_F(AuthBlocFixture, DeletionLeavesNoRowAndNoFileOfThatUser) {
  locator.registerSingleton(std::make_shared<PhotoStorageService>(folder));
  backend->registerFunction("delete_user_account", [](EmbeddedBackend&, const CallContext&, const Json&) {
    return FunctionResponse{200, Json::object(), {}};
  });
  const std::string me = guest();
  const DeviceData files = seedDeviceData(*this, me);
  add(DeleteAccountRequested{});
  ASSERT_TRUE(settleUntil([&] { return states.size() == 2; }));  // the files go off the loop
  ASSERT_EQ(kinds(states), (std::vector<std::string>{"AuthStateInProgress", "AuthStateUnauthenticated"}));
  for (const char* table : {"pending_ops", "notes", "note_photos"}) EXPECT_EQ(rowsOf(table, me), 0) << table;
  EXPECT_FALSE(std::filesystem::exists(files.synced));
  EXPECT_FALSE(std::filesystem::exists(files.unsynced));
  EXPECT_TRUE(std::filesystem::exists(files.outside)) << "a file outside the note photo folder is never deleted";
  EXPECT_TRUE(std::filesystem::exists(files.others));
  for (const char* table : {"pending_ops", "notes", "note_photos"}) EXPECT_EQ(rowsOf(table, "someone-else"), 1) << table;
}

// Reminders name the user's notes: sign-out cancels them (also in the schedule file), a write that
// finishes after the sign-out schedules none, and the next user sees only their own.
TEST_F(AuthBlocFixture, RemindersBelongToTheSignedInUser) {
  struct Notifier final : notify::DesktopNotifier {
    void show(int, const std::string&, const std::string&) override {}
  };
  const auto scheduleFile = folder / notify::LocalNotifications::kScheduleFileName;
  auto center = notify::LocalNotifications::create(scheduleFile, std::make_shared<Notifier>(), time);
  auto notifications = std::make_shared<NotificationService>(center, time, [u = users] { return u->currentUserId(); });
  locator.registerSingleton(notifications);
  auto task = [&](const std::string& id) {
    NoteTask t;
    t.id = id;
    t.reminderDate = time.now() + std::chrono::hours(2);
    t.dueDate = time.now() + std::chrono::hours(24);
    return t;
  };
  auto titles = [&] {
    std::set<std::string> out;
    for (const auto& n : center->pending()) out.insert(n.title);
    return out;
  };

  guest();
  finish(time, notifications->scheduleTaskReminder(task("first-task"), "first user's note"));
  ASSERT_EQ(center->pending().size(), 2u);  // the reminder and the due notification
  add(SignOutPressedEvent{});
  EXPECT_TRUE(center->pending().empty());
  finish(time, notifications->scheduleTaskReminder(task("late-task"), "first user's late note"));
  EXPECT_TRUE(center->pending().empty()) << "nobody is signed in";
  finish(time, center->flush());
  {
    auto reopened = notify::LocalNotifications::create(scheduleFile, std::make_shared<Notifier>(), time);
    finish(time, reopened->initialize());
    EXPECT_TRUE(reopened->pending().empty()) << "cancelled in the schedule file too";
  }

  guest();
  finish(time, notifications->scheduleTaskReminder(task("second-task"), "second user's note"));
  EXPECT_EQ(titles(), (std::set<std::string>{"second user's note", tr("notif_task_due_title", {{"title", "second user's note"}})}));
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

// The garden state's registrations: a new garden state holder per request, the app intents over
// the view tree's garden, the contest store and the statistics publisher, and the sign-out's reset.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "app/2_application/auth/auth_bloc.h"
#include "app/2_application/garden/active_garden_bloc_holder.h"
#include "app/2_application/garden/public_garden_stats_publisher.h"
#include "app/2_application/garden_bloc/garden_bloc.h"
#include "app/3_domain/intents/app_intent_registry.h"
#include "app/3_domain/repositories/app_status.h"
#include "app/4_infrastructure/backend/backend_tables.h"
#include "app/4_infrastructure/repositories/design_contest_repository_impl.h"
#include "app/core/grovanthel_binding.h"
#include "app/injection.h"
#include "app/services/notification_service.h"
#include "platform/notify/local_notifications.h"
#include "platform/prefs/data_folder.h"
#include "shell_services_support.h"

using namespace grv;
using shelltest::drive;

namespace {

struct GardenStateLocator : shelltest::RegisteredApp {
  GardenStateLocator() : RegisteredApp([](EmbeddedBackend& b) { declareEmbeddedBackendTables(b); }) {}
};

}  // namespace

TEST(GardenStateRegistration, EachRequestGetsItsOwnGardenHolderAndTheIntentsActOnTheViewTreesOne) {
  GardenStateLocator f;
  auto first = f.locator.get<GardenBloc>();
  auto second = f.locator.get<GardenBloc>();
  EXPECT_NE(first, second);
  EXPECT_TRUE(std::dynamic_pointer_cast<DesignContestRepositoryImpl>(f.locator.get<DesignContestRepository>()));
  EXPECT_EQ(f.locator.get<PublicGardenStatsPublisher>(), f.locator.get<PublicGardenStatsPublisher>());

  auto intents = f.locator.get<AppIntentRegistry>();
  for (const char* name : {"open_profile", "show_achievements", "add_demo_plants", "remove_demo_plants"})
    EXPECT_TRUE(intents->contains(name)) << name;
  std::optional<AppIntentResult> answer;
  intents->invoke("remove_demo_plants", std::nullopt, [&](AppIntentResult r) { answer = r; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->message, "No active garden.") << "before a view stored its garden holder";

  // A stored holder that shows no garden (its single garden could not be loaded) has none either.
  f.locator.get<ActiveGardenBlocHolder>()->setGardenBloc(first);
  first->add(LoadGardenByIdEvent{3});
  shelltest::settle(f.time);
  answer.reset();
  intents->invoke("remove_demo_plants", std::nullopt, [&](AppIntentResult r) { answer = r; });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->message, "No active garden.");
  first->close();
  second->close();
}

TEST(GardenStateRegistration, SigningOutForgetsThePagesLastGardenList) {
  GardenStateLocator f;
  GardenListLoaded shown;
  shown.gardens.push_back(Garden{});
  ASSERT_TRUE(LastGardenList::resolve(shown));
  auto auth = f.locator.get<AuthBloc>();
  auth->add(SignOutPressedEvent{});
  // The clearing works on the database thread, which takes real time.
  QElapsedTimer waited;
  waited.start();
  while (!std::holds_alternative<AuthStateUnauthenticated>(auth->state()) && waited.elapsed() < 10000) {
    shelltest::settle(f.time);
    QThread::msleep(1);
  }
  ASSERT_TRUE(std::holds_alternative<AuthStateUnauthenticated>(auth->state()));
  EXPECT_FALSE(LastGardenList::resolve(NewGardenLoading{}));
  auth->close();
}

// The garden holder cancels a task's reminders before it removes what the task belongs to; the
// locator hands it the notification service's reminders, which belong to the signed-in user.
TEST(GardenStateRegistration, TheGardenHoldersReminderCancellingReachesTheNotificationSchedule) {
  GardenStateLocator f;
  auto notifications = f.locator.get<NotificationService>();
  NoteTask task;
  task.id = "task-garden-removal";
  task.dueDate = DateTime::now() + std::chrono::hours(48);
  const auto scheduleText = [] {
    QFile file(QString::fromStdString(
        (appDataFolder() / notify::LocalNotifications::kScheduleFileName).string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
  };
  const std::string due = std::to_string(NotificationService::dueNotificationId(task.id));
  drive(f.time, notifications->scheduleTaskReminder(task, "Mulch the beds"));
  drive(f.time, notifications->flush());
  EXPECT_EQ(scheduleText().find(due), std::string::npos) << "nobody is signed in";

  drive(f.time, f.backend->auth().signUp("gardener@example.org", "secret-1"));
  for (int turn = 0; turn < 20; ++turn) shelltest::settle(f.time);
  ASSERT_FALSE(f.locator.get<CurrentUserId>()->currentUserId().empty());
  drive(f.time, notifications->scheduleTaskReminder(task, "Mulch the beds"));
  drive(f.time, notifications->flush());
  ASSERT_NE(scheduleText().find(due), std::string::npos);

  ASSERT_TRUE(f.locator.isRegistered<TaskReminderCanceller>());
  drive(f.time, f.locator.get<TaskReminderCanceller>()->cancelTaskReminders(task.id));
  drive(f.time, notifications->flush());
  EXPECT_EQ(scheduleText().find(due), std::string::npos);
}

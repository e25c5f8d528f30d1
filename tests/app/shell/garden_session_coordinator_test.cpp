// The wrapper that keeps the view tree's garden state in step with the signed-in user: a reset
// for nobody once, a reset and a watch of the user's own gardens for each new user, a watchdog of
// 1 s ticks for a state settled before the first event, and nothing left running once the wrapper
// is gone.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/1_presentation/core/widgets/garden_session_coordinator.h"
#include "app/1_presentation/core/widgets/share_intent_listener.h"
#include "log_capture_support.h"
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

// Notes each event added to one garden holder: "reset" or "watch:<scope>".
class GardenEventRecorder final : public BlocObserver {
 public:
  const StateHolderBase* holder = nullptr;
  std::vector<std::string> events;
  void onEvent(const StateHolderBase& h, const ValueRef& e) override {
    if (&h != holder) return;
    if (e.as<ResetGardensEvent>()) {
      events.push_back("reset");
    } else if (const auto* watch = e.as<WatchAllGardensEvent>()) {
      events.push_back("watch:" + std::string(toCode(watch->scope)));
    } else {
      events.push_back("other");
    }
  }
};

struct SessionFixture {
  FakeScheduler time;
  ServiceLocator locator;
  std::shared_ptr<UserCubit> users;
  std::shared_ptr<GardenBloc> gardens;
  std::shared_ptr<GardenEventRecorder> recorder = std::make_shared<GardenEventRecorder>();
  std::shared_ptr<BlocObserver> previousObserver;

  explicit SessionFixture(const std::string& signedIn, bool withGardens = true) {
    time.install();
    UserCubit::Options options;
    options.scheduler = &time;
    options.locator = &locator;
    users = std::make_shared<UserCubit>(std::make_shared<gardenbloctest::GbNoAuth>(),
                                        std::make_shared<gardenbloctest::GbUsers>(), options);
    accounttest::settle(time);
    if (!signedIn.empty()) signIn(signedIn);
    if (withGardens) {
      GardenBlocServices services;
      services.users = users;
      services.locator = &locator;
      services.hasSession = [] { return true; };
      services.scheduler = &time;
      gardens = std::make_shared<GardenBloc>(std::make_shared<gardenbloctest::FakeGardens>(),
                                             std::make_shared<gardenbloctest::FilterPlants>(),
                                             std::make_shared<gardenbloctest::TaskNotes>(),
                                             std::make_shared<gardenbloctest::RecordingReminders>(), services);
      recorder->holder = gardens.get();
    }
    previousObserver = setBlocObserver(recorder);
  }
  ~SessionFixture() {
    setBlocObserver(previousObserver);
    if (gardens) gardens->close();
    users->close();
    accounttest::settle(time);
  }

  void signIn(const std::string& id, std::optional<std::string> nickname = std::nullopt) {
    CustomUser u;
    u.id = id;
    u.nickname = std::move(nickname);
    users->setUser(u);
    accounttest::settle(time);
  }
  void signOut() {
    users->clearUser();
    accounttest::settle(time);
  }
  // The user states in order: an id signs that user in, "" signs out.
  void follow(const std::vector<std::string>& ids) {
    for (const auto& id : ids) id.empty() ? signOut() : signIn(id);
  }
  std::vector<std::string> takeEvents() { return std::exchange(recorder->events, {}); }
};

using SessionEvents = std::vector<std::string>;
const SessionEvents kSessionStart = {"reset", "watch:own"};

TEST(GardenSessionCoordinator, SignedOutAtStartResetsOnceAndTheWatchdogEndsAtItsTenthTick) {
  SessionFixture f("");
  CapturedLog log;
  GardenSessionCoordinator coordinator(new QLabel("pages"), f.users, f.gardens, f.time);
  EXPECT_TRUE(f.takeEvents().empty());  // nothing before the first frame
  accounttest::settle(f.time);
  EXPECT_EQ(f.takeEvents(), SessionEvents{"reset"});
  EXPECT_EQ(coordinator.lastUserId(), std::optional<std::string>(""));
  ASSERT_EQ(log.matching("GardenSession [post-frame]: no user → reset").size(), 1u);

  f.time.advance(9s);
  EXPECT_TRUE(coordinator.watchdogRunning());  // still waiting for a user, resetting nothing
  f.time.advance(1s);
  EXPECT_FALSE(coordinator.watchdogRunning());
  f.time.advance(30s);
  EXPECT_TRUE(f.takeEvents().empty());
  EXPECT_EQ(log.matching("no user → reset").size(), 1u);
}

TEST(GardenSessionCoordinator, SignedInAtStartStartsOnceStopsTheWatchdogAndIgnoresTheSameUserAgain) {
  SessionFixture f("user-a");
  CapturedLog log;
  auto* pages = new QLabel("pages");
  GardenSessionCoordinator coordinator(pages, f.users, f.gardens, f.time);
  EXPECT_EQ(pages->parentWidget(), &coordinator);
  accounttest::settle(f.time);
  EXPECT_EQ(f.takeEvents(), kSessionStart);
  EXPECT_FALSE(coordinator.watchdogRunning());
  EXPECT_EQ(log.matching("GardenSession [post-frame]: user user-a active → start flow").size(), 1u);

  f.signIn("user-a", "Ann");  // a new state (the record changed) for the same user
  f.time.advance(20s);
  EXPECT_TRUE(f.takeEvents().empty());
  EXPECT_EQ(log.matching("start flow").size(), 1u);
}

TEST(GardenSessionCoordinator, EachNewUserResetsAndWatchesItsOwnGardensAndEachSignOutResetsOnce) {
  struct Case {
    const char* name;
    std::string atStart;
    std::vector<std::string> then;
    SessionEvents events;  // after the start's own evaluation
  };
  const std::vector<Case> cases = {
      {"A, B, A", "", {"a", "b", "a"}, {"reset", "watch:own", "reset", "watch:own", "reset", "watch:own"}},
      {"A signed in at start, then B", "a", {"b"}, {"reset", "watch:own"}},
      {"A twice", "", {"a", "a"}, {"reset", "watch:own"}},
      {"sign-out twice", "a", {"", ""}, {"reset"}},
      {"sign-out, then A again", "a", {"", "a"}, {"reset", "reset", "watch:own"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionFixture f(c.atStart);
    CapturedLog log;
    GardenSessionCoordinator coordinator(new QWidget, f.users, f.gardens, f.time);
    accounttest::settle(f.time);
    EXPECT_EQ(f.takeEvents(), c.atStart.empty() ? SessionEvents{"reset"} : kSessionStart);
    f.follow(c.then);
    EXPECT_EQ(f.takeEvents(), c.events);
    EXPECT_EQ(coordinator.lastUserId(), std::optional<std::string>(c.then.back()));
    if (c.then.back() == "a") {
      EXPECT_FALSE(log.matching("GardenSession [bloc-listener]: user a active → start flow").empty());
    }
  }
}

TEST(GardenSessionCoordinator, WithoutAGardenHolderLogsAnErrorAndTriesAgainOnTheNextUserState) {
  SessionFixture f("", false);
  CapturedLog log;
  GardenSessionCoordinator coordinator(new QWidget, f.users, nullptr, f.time);
  accounttest::settle(f.time);
  ASSERT_EQ(log.matching("GardenSession: reset failed").size(), 1u);  // logged, otherwise ignored
  EXPECT_EQ(log.matching("GardenSession: reset failed").front().level, LogLevel::error);

  f.signIn("a");
  EXPECT_EQ(log.matching("GardenSession: GardenBloc not available").size(), 1u);
  EXPECT_EQ(coordinator.lastUserId(), std::nullopt);
  EXPECT_FALSE(coordinator.watchdogRunning());
  f.signIn("a", "Ann");  // the same user, but nothing was started: tried again
  EXPECT_EQ(log.matching("GardenSession: GardenBloc not available").size(), 2u);
}

TEST(GardenSessionCoordinator, AWrapperDestroyedBeforeTheFirstFrameOrMidWatchdogLeavesNothingRunning) {
  for (bool afterFirstFrame : {false, true}) {
    SCOPED_TRACE(afterFirstFrame ? "mid-watchdog" : "before the first frame");
    SessionFixture f("");
    auto* coordinator = new GardenSessionCoordinator(new QWidget, f.users, f.gardens, f.time);
    if (afterFirstFrame) {
      accounttest::settle(f.time);
      f.time.advance(3s);
      EXPECT_EQ(f.takeEvents(), SessionEvents{"reset"});
    }
    delete coordinator;
    f.time.advance(20s);
    f.signIn("a");
    EXPECT_TRUE(f.takeEvents().empty());
    EXPECT_EQ(f.time.pendingCount(), 0u);
  }
}

TEST(ShareIntentListener, ListensToSharedContentWhileItLivesAndShowsItsChild) {
  auto* pages = new QLabel("pages");
  auto listener = std::make_unique<ShareIntentListener>(pages);
  EXPECT_EQ(pages->parentWidget(), listener.get());
  EXPECT_TRUE(listener->listening());
  listener.reset();  // cancels its subscription; the process-wide stream stays usable
  ShareIntentListener again(new QWidget);
  EXPECT_TRUE(again.listening());
}

}  // namespace
}  // namespace grv

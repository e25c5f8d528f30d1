// Garden edits parked while the session is gone: replay after the sign-in within 2 hours,
// expiry, replacement, closing, and the line logged for a write without user.
#include "tests/app/2_application/garden_bloc/garden_bloc_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using namespace gardenbloctest;

struct ParkedEditFixture : GardenBlocFixture {
  // Signed out with no backend session, nothing shown yet.
  void SetUp() override {
    GardenBlocFixture::SetUp();
    signOut();
    session = false;
  }
  void comeBack() {
    session = true;
    signIn("u1");
  }
};

TEST_F(ParkedEditFixture, AnEditWithoutUserButWithASessionFailsAndParksNothing) {
  session = true;
  showList(gardens(2));
  seen();
  add(EditGardenEvent{gardenNamed(2, "Renamed"), false});
  EXPECT_EQ(seen(), (std::vector<std::string>{"NewGardenLoading", "GardenFailure", "GardenListLoaded"}));
  EXPECT_EQ(list().gardens.size(), 2u);
  EXPECT_FALSE(bloc->pendingEdit().hasEvent());
  EXPECT_FALSE(bloc->watchingForSignIn());
}

TEST_F(ParkedEditFixture, ParkedEditsAreSentAfterTheSignInWithinTwoHoursAndDroppedLater) {
  struct Case {
    const char* name;
    Duration away;
    bool sent;
  };
  for (const Case& c : {Case{"back after 1 h", 1h, true}, Case{"back after 2 h", 2h, true},
                        Case{"back after 2 h 1 s", 2h + 1s, false}}) {
    SCOPED_TRACE(c.name);
    signOut();
    session = false;
    repo = std::make_shared<FakeGardens>();
    bloc->close();
    bloc = makeBloc();
    showList(gardens(2));
    accounttest::LogCapture log;
    seen();
    add(EditGardenEvent{gardenNamed(2, "Renamed"), false});
    const auto shownStates = seen();
    EXPECT_EQ(shownStates, (std::vector<std::string>{"NewGardenLoading", "GardenFailure", "GardenListLoaded"}));
    EXPECT_TRUE(bloc->pendingEdit().hasEvent());
    EXPECT_TRUE(bloc->watchingForSignIn());
    EXPECT_TRUE(repo->calls.empty());

    time.advance(c.away);
    comeBack();
    EXPECT_FALSE(bloc->pendingEdit().hasEvent()) << "sent or dropped at the first check";
    EXPECT_FALSE(bloc->watchingForSignIn());
    if (c.sent) {
      EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:2"}));
      EXPECT_EQ(list().gardens[1].name, "Renamed");
      EXPECT_TRUE(log.contains("🔁 Saving garden 2 after sign-in"));
    } else {
      EXPECT_TRUE(repo->calls.empty());
    }
  }
}

TEST_F(ParkedEditFixture, AParkedEditWaitsForTheListThatHoldsItsGarden) {
  add(EditGardenEvent{gardenNamed(2, "Renamed"), false});
  EXPECT_TRUE(std::get<GardenFailure>(states[1]).failure.is(DBFailure::Kind::SessionExpiredFailure));
  EXPECT_EQ(repo->liveWatches(), 1) << "nothing was shown before: the list is watched";
  comeBack();
  EXPECT_TRUE(bloc->pendingEdit().hasEvent()) << "the garden is not in a list yet";
  repo->push(gardens(1));
  accounttest::settle(time);
  EXPECT_TRUE(bloc->pendingEdit().hasEvent()) << "a list without the garden";
  repo->push(gardens(3));
  accounttest::settle(time);
  EXPECT_FALSE(bloc->pendingEdit().hasEvent());
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:2"}));
}

TEST_F(ParkedEditFixture, ASecondParkedEditReplacesTheFirst) {
  showList(gardens(3));
  add(EditGardenEvent{gardenNamed(2, "First"), false});
  add(EditGardenEvent{gardenNamed(3, "Second"), false});
  EXPECT_EQ(bloc->pendingEdit().gardenId(), 3);
  comeBack();
  EXPECT_EQ(repo->calls, (std::vector<std::string>{"updateGarden:3"}));
  EXPECT_EQ(list().gardens[1].name, "Garden 2");
  EXPECT_EQ(list().gardens[2].name, "Second");
}

TEST_F(ParkedEditFixture, ClosingTheHolderDropsAParkedEdit) {
  showList(gardens(2));
  add(EditGardenEvent{gardenNamed(2, "Renamed"), false});
  ASSERT_TRUE(bloc->pendingEdit().hasEvent());
  bloc->close();
  EXPECT_FALSE(bloc->pendingEdit().hasEvent());
  EXPECT_FALSE(bloc->watchingForSignIn());
  comeBack();
  EXPECT_TRUE(repo->calls.empty());
}

TEST_F(ParkedEditFixture, TheNoUserLineNamesThePlatformTheProgramRunsOn) {
  showList(gardens(2));
  accounttest::LogCapture log;
  add(EditGardenEvent{gardenNamed(2, "Renamed"), false});
  add(CreateGardenEvent{gardenNamed(0, "New")});
  const std::string platform = ", platform: " + runningPlatformName() + ")";
  EXPECT_FALSE(runningPlatformName().empty());
  EXPECT_TRUE(log.contains("❌ No user available, abort garden edit (garden=2, auth session: none" + platform));
  EXPECT_TRUE(log.contains("❌ No user available, abort garden creation (garden=0, auth session: none" + platform));
  EXPECT_FALSE(log.contains("macOS")) << "unless it runs there";
}

TEST(PendingGardenEditRules, TakesTheEventOnlyWhenReadyAndTheGardenIsListed) {
  FakeScheduler time;
  time.install();
  PendingGardenEdit pending;
  EXPECT_FALSE(pending.takeIfReady(gardens(2), true)) << "nothing parked";
  pending.park(EditGardenEvent{gardenNamed(2, "Renamed"), false}, gardenNamed(2, "Renamed"));
  EXPECT_FALSE(pending.takeIfReady(gardens(2), false));
  EXPECT_FALSE(pending.takeIfReady(gardens(1), true));
  EXPECT_TRUE(pending.hasEvent());
  auto taken = pending.takeIfReady(gardens(2), true);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->garden.name, "Renamed");
  EXPECT_FALSE(pending.hasEvent());

  pending.park(EditGardenEvent{gardenNamed(2, "Later"), false}, gardenNamed(2, "Later"));
  time.advance(2h + 1us);
  EXPECT_FALSE(pending.takeIfReady(gardens(2), false));
  EXPECT_FALSE(pending.hasEvent()) << "expired: dropped at the check";
}

}  // namespace
}  // namespace grv

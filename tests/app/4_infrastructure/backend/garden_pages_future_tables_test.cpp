// A garden's private plant events on the embedded backend: read by its owner and by those who
// share it through an accepted invitation, each event once; nobody else reads them.
#include <gtest/gtest.h>

#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "app/4_infrastructure/repositories/recent_garden_events_repository.h"

namespace grv {
namespace {

struct PrivateEventsFixture : ::testing::Test, publictest::PublicSide {
  RecentGardenEventsRepository repo{backend};
  std::string owner, member, stranger;
  std::int64_t gardenId = 0;

  void SetUp() override {
    stranger = account("reed");
    member = account("moss");
    owner = account("fern");
    gardenId = garden("Orchard");
    const auto plant = run(backend->from("gardenPlants")
                               .insert({{"garden_id", gardenId}, {"plant_id", 4}, {"nickname", "Old apple"}})
                               .select("id")
                               .single())["id"];
    for (const char* type : {"blossom_start", "pruning"})
      (void)run(backend->from("gardenPlant_events")
                    .insert({{"gardenplant_id", plant}, {"type", type}, {"event_date", "2026-05-20T10:00:00Z"}})
                    .execute());
    const std::string code = run(backend->from("garden_invites")
                                     .insert({{"garden_id", gardenId}, {"role", "viewer"}, {"expires_at", "2026-07-01T00:00:00Z"}})
                                     .select("invite_code")
                                     .single())["invite_code"]
                                 .get<std::string>();
    signIn("moss");
    (void)run(backend->rpc("accept_garden_invite", {{"p_code", code}}));
  }
  std::size_t eventsSeenBy(const char* nickname) {
    signIn(nickname);
    return run(repo.loadRecentEventsForPrivateGarden(gardenId, 10)).size();
  }
};

TEST_F(PrivateEventsFixture, TheOwnerAndTheMembersReadTheEventsAndNobodyElse) {
  EXPECT_EQ(eventsSeenBy("fern"), 2u) << "the owner";
  EXPECT_EQ(eventsSeenBy("moss"), 2u) << "a member through the accepted invitation";
  EXPECT_EQ(eventsSeenBy("reed"), 0u) << "a stranger";
  signOut();
  EXPECT_EQ(run(repo.loadRecentEventsForPrivateGarden(gardenId, 10)).size(), 0u) << "signed out";

  (void)insertAsSystem("garden_members", Json::array({{{"garden_id", gardenId}, {"user_id", owner}, {"role", "owner"}}}));
  signIn("fern");
  const auto events = run(repo.loadRecentEventsForPrivateGarden(gardenId, 10));
  ASSERT_EQ(events.size(), 2u) << "an owner who is a member too reads each event once";
  EXPECT_EQ(events[0].gpNick, "Old apple");
  EXPECT_EQ(events[0].gardenName, "Orchard");
}

}  // namespace
}  // namespace grv

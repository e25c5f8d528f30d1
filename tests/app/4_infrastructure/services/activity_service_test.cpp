// Activity reports: skipped without a user, recorded by the embedded backend, and every odd
// answer or failure of "award_activity" turned into the "error" verdict.
#include "app/4_infrastructure/services/activity_service.h"

#include <gtest/gtest.h>

#include "app/4_infrastructure/repositories/garden_public_side_support.h"
#include "platform/backend/backend_error.h"

namespace grv {
namespace {

struct ActivityFixture : ::testing::Test, publictest::PublicSide {
  ActivityService activities{backend};
  int calls = 0;

  // Replaces the procedure with one that answers `answer`, or throws `failure` when set.
  void script(Json answer, std::optional<BackendException> failure = std::nullopt) {
    backend->registerRpc("award_activity", [this, answer, failure](EmbeddedBackend&, const CallContext&, const Json&) {
      ++calls;
      if (failure) throw *failure;
      return answer;
    });
  }
};

TEST_F(ActivityFixture, WithoutAUserNothingIsSent) {
  script(Json::array({Json{{"awarded", true}}}));
  accounttest::LogCapture log;
  const ActivityResult result = run(activities.log("plant_discovered", "12"));
  EXPECT_EQ(result, ActivityResult::skipped());
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.contains("ActivityService: skip plant_discovered — no auth user"));
}

TEST_F(ActivityFixture, TheEmbeddedBackendRecordsEachActivityOfTheCaller) {
  const std::string me = account("fern");
  Json metadata = {{"points", 40}};
  const ActivityResult first = run(activities.log("game_played", "quiz", metadata));
  EXPECT_FALSE(first.awarded);
  EXPECT_EQ(first.reason, "recorded");
  EXPECT_EQ(run(activities.log("game_played", "quiz")).reason, "duplicate");
  EXPECT_EQ(run(activities.log("garden_liked", std::nullopt)).reason, "recorded");

  const Json rows = selectAsSystem("user_activities", {Filter::where("activity_type", FilterOp::eq, "game_played")});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["user_id"], me);
  EXPECT_EQ(rows[0]["reference_id"], "quiz");
  EXPECT_EQ(rows[0]["metadata"], metadata);
}

TEST_F(ActivityFixture, AnswersAreReadLenientlyAndOddOnesGiveTheErrorVerdict) {
  account("fern");
  struct Case {
    const char* name;
    Json answer;
    ActivityResult expected;
    bool errorLogged;
  };
  ActivityResult rewarded;
  rewarded.awarded = true;
  rewarded.quibetsEarned = 5;
  rewarded.xpEarned = 10;
  ActivityResult capped;
  capped.capReached = true;
  capped.xpEarned = 2;
  capped.reason = "daily_cap";
  const std::vector<Case> cases = {
      {"rewarded, other keys missing", Json::array({Json{{"awarded", true}, {"quibets_earned", 5}, {"xp_earned", 10}}}), rewarded, false},
      {"a fraction is truncated", Json::array({Json{{"cap_reached", true}, {"xp_earned", 2.9}, {"reason", "daily_cap"}}}), capped, false},
      {"an empty list", Json::array(), ActivityResult::error(), false},
      {"an object, not a list", Json{{"awarded", true}}, ActivityResult::error(), false},
      {"no answer", Json(nullptr), ActivityResult::error(), false},
      {"an element that is no object", Json::array({5}), ActivityResult::error(), true},
      {"awarded as a text", Json::array({Json{{"awarded", "yes"}}}), ActivityResult::error(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    script(c.answer);
    accounttest::LogCapture log;
    EXPECT_EQ(run(activities.log("garden_liked", "3")), c.expected);
    EXPECT_EQ(log.contains("ActivityService: garden_liked RPC failed"), c.errorLogged);
  }
}

TEST_F(ActivityFixture, AMissingProcedureIsOnlyADebugLineAndOtherFailuresAreErrors) {
  account("fern");
  struct Case {
    BackendException failure;
    bool errorLogged;
  };
  for (const Case& c : {Case{BackendException::service(404, "42883", "function award_activity does not exist"), false},
                        Case{BackendException::service(404, "42P01", "relation user_activities does not exist"), false},
                        Case{BackendException::service(500, "P0001", "boom"), true},
                        Case{BackendException(BackendException::Kind::network, "Connection refused"), true}}) {
    SCOPED_TRACE(c.failure.what());
    script(Json::array(), c.failure);
    accounttest::LogCapture log;
    EXPECT_EQ(run(activities.log("plant_discovered", "7")).reason, "error");
    EXPECT_EQ(log.contains("ActivityService: plant_discovered RPC failed"), c.errorLogged);
    EXPECT_EQ(log.contains("award_activity RPC not deployed yet (activity=plant_discovered)"), !c.errorLogged);
  }
  EXPECT_FALSE(isMissingSchemaError(nullptr));
}

}  // namespace
}  // namespace grv

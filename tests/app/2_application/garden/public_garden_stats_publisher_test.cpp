// The public garden statistics publisher: debounce, skips, deletes and retries.
#include "app/2_application/garden/public_garden_stats_publisher.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/json/json.h"

namespace grv {
namespace {

using namespace std::chrono_literals;

class PublisherStatsRows final : public PublicGardenStatsRepository {
 public:
  std::vector<std::string> calls;  // "upsert:<id>:<stats>" or "delete:<id>"
  std::deque<content::Failure> failures;  // answers of the next writes
  void upsertStats(std::optional<std::string> version, std::int64_t id, Json stats,
                   Completion<Result<void, content::Failure>> done) override {
    calls.push_back("upsert:" + std::to_string(id) + ":" + toJsonText(stats) + (version ? ":" + *version : ""));
    if (!failures.empty()) {
      auto f = failures.front();
      failures.pop_front();
      return done(fail(f));
    }
    done({});
  }
  void deleteStats(std::int64_t id, Completion<Result<void, content::Failure>> done) override {
    calls.push_back("delete:" + std::to_string(id));
    done({});
  }
};

struct StatsPublisherFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<PublisherStatsRows> rows = std::make_shared<PublisherStatsRows>();
  std::unique_ptr<PublicGardenStatsPublisher> publisher;

  void SetUp() override {
    time.install();
    PublicGardenStatsPublisher::Options options;
    options.scheduler = &time;
    // The summary: the plant count and the area given; none without plants.
    options.build = [](const Garden& g, std::optional<double> area, const ScoreWeightMap&) -> std::optional<Json> {
      if (g.gardenPlants.empty()) return std::nullopt;
      if (g.name == "throws") throw std::runtime_error("broken garden");
      return Json{{"v", 1}, {"plants", g.gardenPlants.size()}, {"area", area.value_or(0)}};
    };
    options.appVersion = [] { return std::optional<std::string>("2.1.0"); };
    publisher = std::make_unique<PublicGardenStatsPublisher>(rows, options);
  }

  static Garden publicGarden(std::optional<std::int64_t> id, int plants, std::string visibility = "public1_view") {
    Garden g;
    g.id = id;
    g.name = "Shared";
    g.publicVisibility = std::move(visibility);
    for (int i = 0; i < plants; ++i) g.gardenPlants.push_back(GardenPlant{});
    return g;
  }
};

TEST_F(StatsPublisherFixture, ThreeRequestsWithinFourSecondsWriteOnceWithTheLastData) {
  publisher->schedule(publicGarden(1, 1), 10.0, {});
  time.advance(3s);
  publisher->schedule(publicGarden(1, 2), 20.0, {});
  time.advance(3s);
  publisher->schedule(publicGarden(1, 3), 30.0, {});
  time.advance(4s - 1ms);
  EXPECT_TRUE(rows->calls.empty());
  EXPECT_TRUE(publisher->waiting(1));
  time.advance(1ms);
  EXPECT_EQ(rows->calls, (std::vector<std::string>{"upsert:1:{\"v\":1,\"plants\":3,\"area\":30.0}:2.1.0"}));
  EXPECT_FALSE(publisher->waiting(1));
}

TEST_F(StatsPublisherFixture, PrivateContestAndUnnumberedGardensAreNeverPublished) {
  Garden contest = publicGarden(4, 1);
  contest.contestId = "c1";
  for (const Garden& g : {publicGarden(1, 1, "private"), contest, publicGarden(std::nullopt, 1), publicGarden(0, 1),
                          publicGarden(-3, 1)}) {
    publisher->schedule(g, std::nullopt, {});
  }
  time.advance(10s);
  EXPECT_TRUE(rows->calls.empty());
}

TEST_F(StatsPublisherFixture, UnchangedSummariesAndRepeatedDeletesAreSkipped) {
  publisher->schedule(publicGarden(1, 2), std::nullopt, {});
  time.advance(4s);
  publisher->schedule(publicGarden(1, 2), std::nullopt, {});
  time.advance(4s);
  EXPECT_EQ(rows->calls.size(), 1u) << "the same summary is written once";

  publisher->schedule(publicGarden(1, 0), std::nullopt, {});  // every plant removed
  time.advance(4s);
  publisher->schedule(publicGarden(1, 0), std::nullopt, {});
  time.advance(4s);
  EXPECT_EQ(rows->calls, (std::vector<std::string>{"upsert:1:{\"v\":1,\"plants\":2,\"area\":0.0}:2.1.0", "delete:1"}));

  Garden broken = publicGarden(2, 1);
  broken.name = "throws";
  publisher->schedule(broken, std::nullopt, {});
  time.advance(4s);
  EXPECT_EQ(rows->calls.size(), 2u) << "a summary that cannot be built writes nothing";
}

TEST_F(StatsPublisherFixture, ARefusedWriteIsNotRepeatedButAServerFailureIs) {
  struct Case {
    const char* name;
    content::Failure failure;
    std::size_t writesAfterSecondRequest;
  };
  const Case cases[] = {{"not the owner", content::Failure::permission("42501"), 1},
                        {"server error", content::Failure::server("503"), 2}};
  std::int64_t id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows->calls.clear();
    rows->failures = {c.failure};
    publisher->schedule(publicGarden(id, 1), std::nullopt, {});
    time.advance(4s);
    publisher->schedule(publicGarden(id, 1), std::nullopt, {});
    time.advance(4s);
    EXPECT_EQ(rows->calls.size(), c.writesAfterSecondRequest);
    ++id;
  }
}

TEST_F(StatsPublisherFixture, GardensWaitIndependently) {
  publisher->schedule(publicGarden(1, 1), std::nullopt, {});
  time.advance(2s);
  publisher->schedule(publicGarden(2, 1), std::nullopt, {});
  time.advance(2s);
  EXPECT_EQ(rows->calls.size(), 1u);
  time.advance(2s);
  EXPECT_EQ(rows->calls.size(), 2u);
  publisher.reset();  // a publisher destroyed while a garden waits writes nothing later
  time.advance(10s);
}

}  // namespace
}  // namespace grv

// The one holder behind every garden like button: batched like state, optimistic toggles.
#include "app/2_application/garden_likes/garden_likes_cubit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>

#include "platform/async/completer.h"
#include "tests/app/account_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using namespace std::chrono_literals;
using accounttest::finish;
using accounttest::settle;

class LikesRepoFake final : public GardenLikeRepository {
 public:
  std::vector<std::vector<std::int64_t>> loads;
  std::vector<Completion<Result<GardenLikeLoad, std::exception_ptr>>> loadAnswers;
  std::vector<std::pair<std::string, std::int64_t>> writes;  // ("like" | "unlike", garden)
  std::vector<Completion<std::exception_ptr>> writeAnswers;

  void loadFor(std::vector<std::int64_t> ids, Completion<Result<GardenLikeLoad, std::exception_ptr>> done) override {
    loads.push_back(std::move(ids));
    loadAnswers.push_back(std::move(done));
  }
  void like(std::int64_t gardenId, Completion<std::exception_ptr> done) override {
    writes.emplace_back("like", gardenId);
    writeAnswers.push_back(std::move(done));
  }
  void unlike(std::int64_t gardenId, Completion<std::exception_ptr> done) override {
    writes.emplace_back("unlike", gardenId);
    writeAnswers.push_back(std::move(done));
  }
};

class LikesUserFake final : public CurrentUserId {
 public:
  std::string id = "u1";
  std::string currentUserId() const override { return id; }
};

std::exception_ptr likeWriteError() { return std::make_exception_ptr(std::runtime_error("permission denied")); }

struct GardenLikesFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<LikesRepoFake> repo = std::make_shared<LikesRepoFake>();
  std::shared_ptr<LikesUserFake> user = std::make_shared<LikesUserFake>();
  std::vector<std::string> told;  // what a new like told other features
  std::shared_ptr<GardenLikesCubit> likes;

  void SetUp() override {
    time.install();
    GardenLikeHooks hooks;
    hooks.recordActivity = [this](std::string activity, std::string reference) {
      told.push_back(activity + ":" + reference);
    };
    hooks.refreshAchievementsBadge = [this] { told.push_back("badge"); };
    hooks.reportLikeGardenStep = [this] { throw std::runtime_error("roadmap not ready"); };
    likes = std::make_shared<GardenLikesCubit>(repo, user, hooks, &time);
  }
  void TearDown() override {
    likes->close();
    installScheduler(nullptr);
  }

  // Registers and lets the flush answer with these liked and own gardens.
  void known(std::map<std::int64_t, std::int64_t> counts, std::set<std::int64_t> liked = {},
             std::set<std::int64_t> own = {}) {
    for (const auto& [id, count] : counts) likes->registerGarden(id, count);
    time.advance(GardenLikesCubit::kFlushDelay);
    ASSERT_FALSE(repo->loadAnswers.empty());
    auto answer = std::move(repo->loadAnswers.back());
    repo->loadAnswers.pop_back();
    answer(GardenLikeLoad{std::move(liked), std::move(own)});
    settle(time);
  }
  const GardenLikeStats& stats(std::int64_t id) const { return likes->state().at(id); }
};

TEST_F(GardenLikesFixture, TenButtonsBuiltTogetherMakeOneFlushWithAllTenGardensInOrder) {
  int states = 0;
  auto sub = likes->stream().listen([&states](const GardenLikesState&) { ++states; });
  for (std::int64_t id = 1; id <= 10; ++id) {
    likes->registerGarden(id, id * 10);
    time.advance(1ms);
  }
  likes->registerGarden(3, 999);  // pending already: not queued twice, its count not taken
  time.advance(58ms);
  EXPECT_TRUE(repo->loads.empty()) << "the timer starts again with every registration";
  time.advance(1ms);
  ASSERT_EQ(repo->loads.size(), 1u);
  EXPECT_EQ(repo->loads[0], (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  repo->loadAnswers[0](GardenLikeLoad{{2, 3}, {7}});
  settle(time);
  EXPECT_EQ(states, 1) << "one new map for the whole batch";
  ASSERT_EQ(likes->state().size(), 10u);
  EXPECT_EQ(stats(3).likeCount, 30);
  EXPECT_TRUE(stats(3).likedByMe);
  EXPECT_FALSE(stats(4).likedByMe);
  EXPECT_TRUE(stats(7).isOwnGarden);

  likes->registerGarden(3, 5);  // known: nothing changes and nothing is asked
  time.advance(1s);
  EXPECT_EQ(repo->loads.size(), 1u);
  EXPECT_EQ(stats(3).likeCount, 30);
}

TEST_F(GardenLikesFixture, ALikeShowsAtOnceIsWrittenAndToldToTheOtherFeatures) {
  known({{5, 41}});
  auto toggled = likes->toggle(5);
  EXPECT_TRUE(stats(5).likedByMe) << "optimistic";
  EXPECT_EQ(stats(5).likeCount, 42);
  ASSERT_EQ(repo->writes, (std::vector<std::pair<std::string, std::int64_t>>{{"like", 5}}));
  EXPECT_TRUE(told.empty()) << "nothing is told before the write succeeded";
  repo->writeAnswers[0](nullptr);
  EXPECT_EQ(finish(time, std::move(toggled)), std::optional<bool>(true));
  // The roadmap hook throws: ignored.
  EXPECT_EQ(told, (std::vector<std::string>{"garden_liked:5", "badge"}));

  auto unliked = likes->toggle(5);
  EXPECT_EQ(stats(5).likeCount, 41);
  repo->writeAnswers[1](nullptr);
  EXPECT_EQ(finish(time, std::move(unliked)), std::optional<bool>(false));
  EXPECT_EQ(told.size(), 2u) << "an unlike tells nobody";
}

TEST_F(GardenLikesFixture, AFailedWritePutsTheStatsBackAndAnswersNone) {
  CapturedLog log;
  known({{8, 3}}, {8});
  auto toggled = likes->toggle(8);
  EXPECT_FALSE(stats(8).likedByMe);
  EXPECT_EQ(stats(8).likeCount, 2);
  repo->writeAnswers[0](likeWriteError());
  EXPECT_EQ(finish(time, std::move(toggled)), std::nullopt);
  EXPECT_TRUE(stats(8).likedByMe);
  EXPECT_EQ(stats(8).likeCount, 3);
  ASSERT_EQ(log.matching("toggle garden like failed for 8").size(), 1u);
  EXPECT_EQ(log.matching("toggle garden like failed for 8")[0].level, LogLevel::error);
  EXPECT_TRUE(told.empty());

  // The garden is free again for the next tap.
  auto again = likes->toggle(8);
  repo->writeAnswers[1](nullptr);
  EXPECT_EQ(finish(time, std::move(again)), std::optional<bool>(false));
}

TEST_F(GardenLikesFixture, TogglesThatDoNothingAnswerNone) {
  known({{1, 4}, {2, 9}}, {}, {2});
  // A second tap while the first toggle runs.
  auto first = likes->toggle(1);
  EXPECT_EQ(finish(time, likes->toggle(1)), std::nullopt);
  EXPECT_EQ(stats(1).likeCount, 5);
  // The user's own garden.
  EXPECT_EQ(finish(time, likes->toggle(2)), std::nullopt);
  EXPECT_EQ(stats(2).likeCount, 9);
  // Nobody signed in.
  user->id.clear();
  EXPECT_EQ(finish(time, likes->toggle(3)), std::nullopt);
  EXPECT_FALSE(likes->state().contains(3));
  EXPECT_EQ(repo->writes.size(), 1u);
  repo->writeAnswers[0](nullptr);
  EXPECT_EQ(finish(time, std::move(first)), std::optional<bool>(true));
}

TEST_F(GardenLikesFixture, CountsAre64BitAndAToggleKeepsThemWithinZeroAnd2To31) {
  constexpr std::int64_t bound = std::int64_t{1} << 31;
  struct Case {
    std::int64_t registered;
    bool liked;
    std::int64_t shown;
  };
  const std::vector<Case> cases = {
      {0, true, 0},                  // unliking at 0 stays at 0
      {bound, false, bound},         // liking at 2^31 stays there
      {bound - 1, false, bound},     // reaches the bound
      {5'000'000'000, false, bound}, // a 64-bit count is clamped by a toggle
      {7, false, 8},
  };
  std::int64_t id = 100;
  for (const auto& c : cases) {
    ++id;
    known({{id, c.registered}}, c.liked ? std::set<std::int64_t>{id} : std::set<std::int64_t>{});
    EXPECT_EQ(stats(id).likeCount, c.registered) << "registered counts are kept as given";
    auto toggled = likes->toggle(id);
    EXPECT_EQ(stats(id).likeCount, c.shown) << c.registered;
    repo->writeAnswers.back()(nullptr);
    (void)finish(time, std::move(toggled));
  }
}

TEST_F(GardenLikesFixture, AGardenNeverRegisteredStartsFromZeroAndAFlushKeepsToggledEntries) {
  likes->registerGarden(4, 70);
  auto toggled = likes->toggle(4);  // before the flush: starts from count 0
  EXPECT_EQ(stats(4).likeCount, 1);
  time.advance(GardenLikesCubit::kFlushDelay);
  repo->loadAnswers[0](GardenLikeLoad{});
  settle(time);
  EXPECT_EQ(stats(4).likeCount, 1) << "the flush does not overwrite a toggled garden";
  EXPECT_TRUE(stats(4).likedByMe);
  repo->writeAnswers[0](nullptr);
  EXPECT_EQ(finish(time, std::move(toggled)), std::optional<bool>(true));
}

TEST_F(GardenLikesFixture, AFailedFlushIsLoggedAndDropsItsGardensUntilTheyRegisterAgain) {
  CapturedLog log;
  likes->registerGarden(1, 3);
  time.advance(GardenLikesCubit::kFlushDelay);
  repo->loadAnswers[0](std::unexpected(likeWriteError()));
  settle(time);
  EXPECT_TRUE(likes->state().empty());
  EXPECT_EQ(log.matching("Failed to load garden_likes stats").size(), 1u);
  likes->registerGarden(1, 3);
  time.advance(GardenLikesCubit::kFlushDelay);
  EXPECT_EQ(repo->loads.size(), 2u);
}

TEST_F(GardenLikesFixture, ClosingCancelsThePendingFlushAndALateAnswerPublishesNothing) {
  likes->registerGarden(1, 3);
  time.advance(GardenLikesCubit::kFlushDelay);
  likes->registerGarden(2, 3);
  likes->close();
  time.advance(1s);
  EXPECT_EQ(repo->loads.size(), 1u) << "the second flush never runs";
  repo->loadAnswers[0](GardenLikeLoad{});
  settle(time);
  EXPECT_TRUE(likes->state().empty());
  EXPECT_EQ(finish(time, likes->toggle(1)), std::nullopt);
}

}  // namespace
}  // namespace grv

// The observed plant list: visibility of catalogue plants, loading and failure states with their
// reports, the recommendation filter through the filter holder, and the photo credit enrichment
// (stale credits dropped, offline skipped, applied only under SUCCESS).
#include <gtest/gtest.h>

#include "app/2_application/search/observer_bloc.h"
#include "app/2_application/search/search_filter_cubit.h"
#include "tests/app/2_application/search/search_state_test_support.h"
#include "tests/log_capture_support.h"

namespace grv {
namespace {

using searchtest::plantOf;
using searchtest::settleSearch;

struct ObserverFixture : ::testing::Test {
  FakeScheduler time;
  std::shared_ptr<searchtest::ScriptedPlantRepository> repo = std::make_shared<searchtest::ScriptedPlantRepository>();
  std::shared_ptr<searchtest::ScriptedCreditSource> credits = std::make_shared<searchtest::ScriptedCreditSource>();
  std::shared_ptr<searchtest::SwitchedConnectivity> connectivity = std::make_shared<searchtest::SwitchedConnectivity>();
  std::shared_ptr<ObserverBloc> bloc;
  std::vector<ObserverStateCode> codes;
  Subscription sub;

  void SetUp() override {
    time.install();
    bloc = std::make_shared<ObserverBloc>(repo, credits, connectivity);
    sub = bloc->stream().listen([this](const ObserverState& s) { codes.push_back(s.state); });
  }
  void TearDown() override { bloc->close(); }
  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> out;
    for (const auto& p : bloc->state().plants) out.push_back(p.id);
    return out;
  }
};

TEST_F(ObserverFixture, EachSourceKeepsOnlyThePlantsItMayShowInTheRepositorysOrder) {
  repo->catalogue = {plantOf(1, "a", "P"),   plantOf(2, "b", "S"),      plantOf(3, "c", "XAPIX"),
                     plantOf(4, "d", "API"), plantOf(5, "e", "PS"),     plantOf(6, "f", "")};
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::SUCCESS);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2, 5, 6}));  // "API" anywhere is hidden

  bloc->add(GetRecommendedPlantsEvent{});
  settleSearch(time);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2}));  // exactly "P" or "S"
  EXPECT_EQ(codes, (std::vector<ObserverStateCode>{ObserverStateCode::LOADING, ObserverStateCode::SUCCESS,
                                                   ObserverStateCode::LOADING, ObserverStateCode::SUCCESS}));
}

TEST_F(ObserverFixture, RecommendationsForAGardenApplyTheHoldersCurrentFilter) {
  Plant acid = plantOf(1, "acid");
  acid.phvalue_min = 4;
  acid.phvalue_max = 5.5;
  Plant neutral = plantOf(2, "neutral");
  neutral.phvalue_min = 6;
  neutral.phvalue_max = 7.5;
  neutral.frostresistance_min = 4;
  neutral.frostresistance_max = 8;
  neutral.soiltype = "M";
  neutral.lime_stone_tolerant = "K";
  repo->catalogue = {acid, neutral};
  auto filter = std::make_shared<SearchFilterCubit>();
  Garden garden;
  garden.phValue = 7;
  garden.hardinessZone = 7;
  filter->applyGardenSettings(garden);

  bloc->add(GetRecommendedPlantsEvent{filter});
  settleSearch(time);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{2}));
  bloc->add(GetRecommendedPlantsEvent{});  // without a garden: no site filter
  settleSearch(time);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(ObserverFixture, FailuresKeepThePreviousListAndReportAllButNoInternet) {
  CapturedLog log;
  repo->catalogue = {plantOf(1, "a")};
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);

  repo->failure = DBFailure::noInternet();
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::FAILURE);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1}));
  EXPECT_TRUE(log.matching("Error loading filtered plants").empty());

  repo->failure = DBFailure::unexpectedWithMessage("disk gone");
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  bloc->add(GetRecommendedPlantsEvent{});
  settleSearch(time);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::FAILURE);
  EXPECT_EQ(ids(), (std::vector<std::int64_t>{1}));
  ASSERT_EQ(log.matching("Error loading filtered plants (filter: {").size(), 1u);
  EXPECT_EQ(log.matching("Error loading filtered plants")[0].level, LogLevel::error);
  EXPECT_EQ(log.matching("Failed to load plants for recommendations").size(), 1u);
}

TEST_F(ObserverFixture, CreditsFillPlantsWithoutPicturesAndStaleCreditsAreDropped) {
  Plant pictured = plantOf(2, "pictured");
  pictured.image_card_url = {"https://cdn.test/own.jpg"};
  repo->catalogue = {plantOf(1, "bare"), pictured, plantOf(3, "bare too")};
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  ASSERT_EQ(credits->asked.size(), 1u);
  EXPECT_EQ(credits->asked[0], (std::vector<std::int64_t>{1, 3}));

  // A second list starts its own run before the first answer comes: the first answer is stale.
  repo->catalogue = {plantOf(1, "bare")};
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  ASSERT_EQ(credits->asked.size(), 2u);
  credits->answers[0].complete(searchtest::ScriptedCreditSource::creditsFor({1, 3}));
  settleSearch(time);
  EXPECT_TRUE(bloc->state().plants[0].image_card_url.empty());

  const auto before = codes.size();
  credits->answers[1].complete(searchtest::ScriptedCreditSource::creditsFor({1}));
  settleSearch(time);
  EXPECT_EQ(codes.size(), before + 1);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::SUCCESS);
  EXPECT_EQ(bloc->state().plants[0].image_card_url, (std::vector<std::string>{"https://photos.test/free-1.jpg"}));
  ASSERT_TRUE(bloc->state().plants[0].cardCredit);
  EXPECT_EQ(bloc->state().plants[0].cardCredit->plantId, 1);
}

TEST_F(ObserverFixture, CreditsAreNotAskedOfflineNorAppliedUnderLoadingAndTimeOutAfter12Seconds) {
  repo->catalogue = {plantOf(1, "bare")};
  connectivity->online = false;
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  EXPECT_TRUE(credits->asked.empty());

  connectivity->online = true;
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  ASSERT_EQ(credits->asked.size(), 1u);
  repo->hold = true;  // the next load stays LOADING
  bloc->add(GetRecommendedPlantsEvent{});
  settleSearch(time);
  credits->answers[0].complete(searchtest::ScriptedCreditSource::creditsFor({1}));
  settleSearch(time);
  EXPECT_EQ(bloc->state().state, ObserverStateCode::LOADING);
  EXPECT_TRUE(bloc->state().plants[0].image_card_url.empty());
  repo->answerAll();
  settleSearch(time);

  // No answer within 12 s: the list stays as it is and nothing is pending.
  ASSERT_EQ(credits->asked.size(), 2u);
  time.advance(std::chrono::seconds(12));
  settleSearch(time);
  EXPECT_EQ(time.pendingCount(), 0u);
  EXPECT_TRUE(bloc->state().plants[0].image_card_url.empty());
}

TEST_F(ObserverFixture, AHolderClosedMidLoadPublishesNothing) {
  repo->hold = true;
  repo->catalogue = {plantOf(1, "a")};
  bloc->add(GetFilteredPlantsEvent{SearchFilterPlants::init()});
  settleSearch(time);
  bloc->close();
  repo->answerAll();
  settleSearch(time);
  EXPECT_EQ(codes, (std::vector<ObserverStateCode>{ObserverStateCode::LOADING}));
  EXPECT_TRUE(credits->asked.empty());
}

}  // namespace
}  // namespace grv

// Reading the pruning assistant's answer: cuts clamped and wrapped, the best month, and what
// fails the read.
#include "app/3_domain/pruning/pruning_advice_result.h"

#include <gtest/gtest.h>

#include "platform/json/json.h"

namespace grv {
namespace {

TEST(PruningAdviceResult, CutsAreClampedWrappedAndDefaulted) {
  const Json answer = Json::parse(R"({"advice": "  Thin the crown. ", "cuts": [
      {"x": 1.4, "y": -0.2, "angle": 390, "title": " Top ", "reason": null},
      {"title": "Only a title"}, 7, {"angle": -30}]})");
  const auto result = PruningAdviceResult::fromMap(answer).value();
  EXPECT_EQ(result.advice, "Thin the crown.");
  ASSERT_EQ(result.cuts.size(), 3u) << "the number is skipped";
  EXPECT_EQ(result.cuts[0], (PruningCut{1.0, 0.0, 30.0, "Top", ""}));
  EXPECT_EQ(result.cuts[1], (PruningCut{0.0, 0.0, 0.0, "Only a title", ""}));
  EXPECT_DOUBLE_EQ(result.cuts[2].angle, 150.0);
}

TEST(PruningAdviceResult, TheBestMonthIsAWholeMonthOrNothing) {
  const std::pair<Json, std::optional<int>> cases[] = {
      {0, std::nullopt}, {13, std::nullopt}, {nullptr, std::nullopt}, {"3", std::nullopt}, {3.7, 3}, {12, 12}};
  for (const auto& [month, expected] : cases) {
    Json answer = {{"advice", "Cut"}, {"best_cut_month", month}};
    EXPECT_EQ(PruningAdviceResult::fromMap(answer).value().bestCutMonth, expected) << month.dump();
  }
}

TEST(PruningAdviceResult, BlankAdviceOrAWrongKindFailsTheRead) {
  EXPECT_EQ(PruningAdviceResult::fromMap(Json{{"advice", "  "}, {"cuts", Json::array({Json::object()})}}).error().key,
            "advice");
  EXPECT_FALSE(PruningAdviceResult::fromMap(Json{{"cuts", Json::array()}}));
  EXPECT_EQ(PruningAdviceResult::fromMap(Json::parse(R"({"advice": "Cut", "cuts": [{"x": "0.5"}]})")).error(),
            (ParseFailure{"x", "number", "text"}));
  EXPECT_EQ(PruningAdviceResult::fromMap(Json::array()).error(), ParseFailure::notAMap(Json::array()));
}

}  // namespace
}  // namespace grv

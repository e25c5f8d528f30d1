#include <gtest/gtest.h>

#include "app/3_domain/entities/design_contest.h"
#include "fixed_clock_support.h"

namespace grv {
namespace {

Json contestRow(Json extra = Json::object()) {
  Json m = {{"id", 42}, {"slug", "spring"}, {"title", "Frühling"}, {"status", "active"},
            {"starts_at", "2025-03-01T09:00:00Z"}, {"ends_at", "2025-03-31T18:00:00Z"}};
  for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
  return m;
}

TEST(DesignContest, ReadsDefaultsAndFallbacks) {
  auto c = DesignContest::fromMap(contestRow());
  ASSERT_TRUE(c) << c.error().message();
  EXPECT_EQ(c->id, "42");
  EXPECT_EQ(c->status, ContestStatus::active);
  EXPECT_FALSE(c->startsAt.isUtc());
  EXPECT_EQ(c->startsAt, DateTime::utc(2025, 3, 1, 9).toLocal());
  EXPECT_EQ(c->budget, 1500);
  EXPECT_TRUE(c->penalizePoison);
  EXPECT_EQ(c->topN, 5);
  EXPECT_EQ(c->verifySample, 10);
  EXPECT_TRUE(c->missions.empty());
  EXPECT_FALSE(c->scoreWeights);
  EXPECT_EQ(c->rewardTiers, Json::object());

  struct Case {
    Json extra;
    std::function<bool(const DesignContest&)> check;
  };
  const Case cases[] = {
      {{{"status", nullptr}}, [](auto& x) { return x.status == ContestStatus::archived; }},
      {{{"status", "Active"}}, [](auto& x) { return x.status == ContestStatus::archived; }},
      {{{"penalize_poison", nullptr}}, [](auto& x) { return x.penalizePoison; }},
      {{{"penalize_poison", "false"}}, [](auto& x) { return x.penalizePoison; }},
      {{{"penalize_poison", false}}, [](auto& x) { return !x.penalizePoison; }},
      {{{"top_n", 3.0}}, [](auto& x) { return x.topN == 3; }},
      {{{"budget", 900}}, [](auto& x) { return x.budget == 900; }},
      {{{"missions", "none"}}, [](auto& x) { return x.missions.empty(); }},
      {{{"missions", Json::array({1, {{"type", "species"}, {"bonus", 10}}})}},
       [](auto& x) { return x.missions.size() == 1 && x.missions[0].bonus == 10; }},
      {{{"catalog_filter", "x"}}, [](auto& x) { return x.catalogFilter == Json::object(); }},
      {{{"score_weights", {{"diversity", 2}, {"yield", 0.5}}}},
       [](auto& x) { return x.scoreWeights && x.scoreWeights->at("yield") == 0.5; }},
      {{{"score_weights", "x"}}, [](auto& x) { return !x.scoreWeights; }},
      {{{"keep_until", "not a date"}}, [](auto& x) { return !x.keepUntil; }},
  };
  for (const auto& k : cases) {
    auto r = DesignContest::fromMap(contestRow(k.extra));
    ASSERT_TRUE(r) << k.extra.dump() << " " << r.error().message();
    EXPECT_TRUE(k.check(*r)) << k.extra.dump();
  }
}

TEST(DesignContest, WrongKindsAndMissingTimesFail) {
  Json noStart = contestRow();
  noStart.erase("starts_at");
  const Json bad[] = {noStart,
                      contestRow({{"ends_at", "soon"}}),
                      contestRow({{"budget", "1200"}}),
                      contestRow({{"status", 3}}),
                      contestRow({{"top_n", "5"}}),
                      contestRow({{"score_weights", {{"yield", "high"}}}})};
  for (const auto& row : bad) EXPECT_FALSE(DesignContest::fromMap(row)) << row.dump();
}

TEST(ContestMission, ParamsHoldEveryOtherKeyAndWriteBackAfterTheFixedKeys) {
  auto m = ContestMission::fromMap({{"type", "area"}, {"bonus", 12.7}, {"area", 30}, {"count", 4}, {"title", 7}});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->params, (Json{{"area", 30}, {"count", 4}}));
  EXPECT_EQ(m->bonus, 12);
  EXPECT_EQ(m->title, "7");
  auto simple = *ContestMission::fromMap({{"type", "species"}, {"bonus", 5}, {"title", "Vielfalt"}, {"min_species", 5}});
  EXPECT_EQ(toJsonText(simple.toMap()), R"({"type":"species","bonus":5,"title":"Vielfalt","min_species":5})");
  EXPECT_EQ(*ContestMission::fromMap(simple.toMap()), simple);
  simple.titleEn = " ";
  EXPECT_EQ(simple.localizedTitle("en"), " ");
  simple.titleEn = "";
  EXPECT_EQ(simple.localizedTitle("en"), "Vielfalt");
}

TEST(DesignContest, WriteFormOrderAndRoundTrip) {
  auto c = *DesignContest::fromMap(contestRow({{"missions", Json::array({{{"type", "t"}, {"bonus", 1}}})},
                                               {"keep_until", "2025-04-01T00:00:00Z"}}));
  Json out = c.toMap();
  std::vector<std::string> keys;
  for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "slug", "title", "title_en", "description", "description_en",
                                            "status", "starts_at", "ends_at", "template_garden_id", "budget",
                                            "hardiness_zone", "catalog_filter", "missions", "score_weights",
                                            "penalize_poison", "reward_tiers", "top_n", "verify_sample"}));
  EXPECT_EQ(out["starts_at"], "2025-03-01T09:00:00.000Z");
  EXPECT_EQ(out["status"], "active");
  auto back = DesignContest::fromMap(out);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
  EXPECT_EQ(back->missions, c.missions);
  c.id = "";
  EXPECT_FALSE(c.toMap().contains("id"));
}

TEST(DesignContest, OpenTimeLeftAndTitle) {
  auto c = *DesignContest::fromMap(contestRow({{"title_en", "Spring"}}));
  testing::FixedClock clock(DateTime::utc(2025, 3, 10));
  EXPECT_TRUE(c.isOpen());
  EXPECT_EQ(c.timeLeft(), DateTime::utc(2025, 3, 31, 18) - DateTime::utc(2025, 3, 10));
  clock.set(DateTime::utc(2025, 2, 1));
  EXPECT_FALSE(c.isOpen());
  clock.set(DateTime::utc(2025, 4, 1));
  EXPECT_LT(c.timeLeft().count(), 0);
  clock.set(DateTime::utc(2025, 3, 10));
  auto judging = *DesignContest::fromMap(contestRow({{"status", "judging"}}));
  EXPECT_FALSE(judging.isOpen());
  EXPECT_EQ(c.localizedTitle("en"), "Spring");
  EXPECT_EQ(c.localizedTitle("de"), "Frühling");
}

TEST(DesignContest, QuibetsForRanks) {
  auto c = *DesignContest::fromMap(contestRow(
      {{"reward_tiers",
        {{"participation_quibets", 20.9},
         {"tiers", Json::array({{{"min_pos", 1}, {"max_pos", 1}, {"quibets", 500}},
                                {{"min_pos", 2}, {"max_pos", 3}, {"quibets", 200}},
                                {{"min_pos", 3}, {"max_pos", 5}, {"quibets", 50}},
                                {{"min_pos", 6}, {"max_pos", 6}},
                                {{"min_pos", 6}, {"max_pos", 9}, {"quibets", 10}}})}}}}));
  const std::pair<int, int> expected[] = {{1, 500}, {3, 200}, {4, 50}, {6, 0}, {7, 10}, {10, 0}};
  for (auto [rank, q] : expected) EXPECT_EQ(*c.quibetsForRank(rank), q) << rank;
  EXPECT_EQ(*c.participationQuibets(), 20);

  auto unbounded = *DesignContest::fromMap(contestRow({{"reward_tiers", {{"tiers", Json::array({{{"quibets", 9}}})}}}}));
  EXPECT_EQ(*unbounded.quibetsForRank(0), 9);
  EXPECT_EQ(*unbounded.quibetsForRank(1), 0);
  EXPECT_EQ(*unbounded.participationQuibets(), 0);
  auto tiersMap = *DesignContest::fromMap(contestRow({{"reward_tiers", {{"tiers", {{"a", 1}}}}}}));
  EXPECT_EQ(*tiersMap.quibetsForRank(1), 0);
  auto badTier = *DesignContest::fromMap(contestRow({{"reward_tiers", {{"tiers", Json::array({{{"min_pos", "1"}}})}}}}));
  EXPECT_FALSE(badTier.quibetsForRank(1));
}

TEST(DesignContestEntry, ReadsAndComparesOverTheListedFields) {
  auto e = DesignContestEntry::fromMap({{"id", "e1"}, {"contest_id", "c1"}, {"user_id", "u1"}, {"garden_id", 3},
                                        {"score_total", 81.5}, {"is_finalist", 1}, {"keep_garden", true},
                                        {"score_breakdown", {{"categories", {{"diversity", 12.5}}}, {"flagged", true}}}});
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->isFinalist);
  EXPECT_TRUE(e->keepGarden);
  EXPECT_EQ(e->category("diversity"), 12.5);
  EXPECT_EQ(e->category("yield"), 0);
  EXPECT_TRUE(e->flagged());
  auto other = *e;
  other.plantCount = 99;
  EXPECT_EQ(other, *e);
  other.verifiedScore = 80;
  EXPECT_NE(other, *e);
  auto empty = *DesignContestEntry::fromMap(Json::object());
  EXPECT_EQ(empty.id, "null");
  EXPECT_FALSE(empty.flagged());
}

}  // namespace
}  // namespace grv

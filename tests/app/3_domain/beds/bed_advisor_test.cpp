// The bed advisor: season days of a garden, start dates, forecasts, rotation advice, crop
// suggestions for a strip and row and plant counts.
#include <gtest/gtest.h>

#include "app/3_domain/beds/bed_advisor.h"
#include "app/3_domain/beds/crop_profiles.h"
#include "app/3_domain/entities/garden.h"

namespace grv {
namespace {

DateTime advDay(int y, int m, int d) { return DateTime::local(y, m, d); }

const CropProfile& advCrop(const char* key) {
  const CropProfile* p = CropProfiles::curatedByKey(key);
  if (!p) throw std::logic_error(std::string("no curated crop ") + key);
  return *p;
}

// A planting of a curated crop: its plant name is the crop key.
BedPlanting advPlanting(const char* key, int year, std::optional<std::int64_t> strip = 1) {
  BedPlanting p;
  p.id = std::string(key) + "-" + std::to_string(year) + "-" + std::to_string(strip.value_or(0));
  p.gardenId = 1;
  p.layerId = 10;
  p.seasonYear = year;
  p.stripNo = strip;
  p.plantName = key;
  return p;
}

const PlantingProfileFn advProfileOf = [](const BedPlanting& p) -> const CropProfile* {
  return p.plantName ? CropProfiles::curatedByKey(*p.plantName) : nullptr;
};
const PlantingNameFn advNameOf = [](const BedPlanting& p) { return p.plantName.value_or(""); };

std::int64_t nextAdvisorPlantId() {
  static std::int64_t id = 7'400'000;
  return ++id;
}

Plant advPlant(const char* common, const char* latin) { return Plant(nextAdvisorPlantId(), common, latin); }

bool advHas(const CropSuggestion& s, SuggestionReason reason) {
  return std::any_of(s.reasons.begin(), s.reasons.end(), [&](const ReasonHit& h) { return h.reason == reason; });
}

TEST(BedAdvisor, SeasonDaysOfAGarden) {
  const BedAdvisor plain = BedAdvisor::forGarden(nullptr);
  EXPECT_EQ(plain.shiftDays(), 0);
  EXPECT_EQ(plain.frostFreeDay(), 130);
  EXPECT_EQ(plain.firstFrostDay(), 305);
  EXPECT_EQ(plain.firstFrost(2025), advDay(2025, 11, 1));

  Garden garden;
  garden.springStart1 = 60;
  garden.autumnStart7 = 250;
  const BedAdvisor later = BedAdvisor::forGarden(garden);
  EXPECT_EQ(later.shiftDays(), 10);
  EXPECT_EQ(later.frostFreeDay(), 140);
  EXPECT_EQ(later.firstFrost(2025), advDay(2025, 11, 11));

  garden.springStart1 = 0;
  garden.autumnStart7 = -3;
  EXPECT_EQ(BedAdvisor::forGarden(garden), plain);
  EXPECT_EQ(BedAdvisor::forGarden(std::optional<Garden>()), plain);
}

TEST(BedAdvisor, SuggestedStartWithinTheShiftedMonths) {
  CropProfile march;
  march.sowMonths = {3};
  march.daysDirect = 60;
  const BedAdvisor plain;
  const BedAdvisor later(60, 240);
  struct Case {
    const char* name;
    const BedAdvisor& advisor;
    std::optional<DateTime> notBefore;
    std::optional<DateTime> start;
  };
  for (const Case& c : std::vector<Case>{
           {"default March", plain, std::nullopt, advDay(2025, 3, 1)},
           {"spring 10 days later", later, std::nullopt, advDay(2025, 3, 11)},
           {"not before the window's last day", later, advDay(2025, 4, 10), advDay(2025, 4, 10)},
           {"after the window", later, advDay(2025, 4, 11), std::nullopt},
           {"not before a time of day counts as its day", plain, DateTime::local(2025, 3, 20, 15), advDay(2025, 3, 20)},
       }) {
    EXPECT_EQ(c.advisor.suggestedStart(march, BedPlantingMethod::direct, 2025, c.notBefore), c.start) << c.name;
  }
  // Frost-tender tomato planted out in May and June: not before the frost-free day, 10 May.
  EXPECT_EQ(plain.suggestedStart(advCrop("tomato"), BedPlantingMethod::transplant, 2025), advDay(2025, 5, 10));
  // No planting-out months: the sowing months serve, and the other way round.
  EXPECT_EQ(plain.suggestedStart(advCrop("carrot"), BedPlantingMethod::transplant, 2025), advDay(2025, 3, 1));
  EXPECT_EQ(plain.suggestedStart(advCrop("tomato"), BedPlantingMethod::direct, 2025), advDay(2025, 5, 10));
  EXPECT_EQ(plain.suggestedStart(CropProfile{}, BedPlantingMethod::direct, 2025), std::nullopt);
}

TEST(BedAdvisor, ForecastOfAPlanting) {
  const BedAdvisor advisor;
  struct Case {
    const char* name;
    const char* crop;
    BedPlantingMethod method;
    std::optional<DateTime> sow, plant, harvestFrom, harvestTo;
    CropForecast expected;
  };
  const auto d = advDay;
  for (const Case& c : std::vector<Case>{
           {"tomato planted out", "tomato", BedPlantingMethod::transplant, std::nullopt, d(2025, 5, 20), std::nullopt,
            std::nullopt,
            CropForecast{d(2025, 3, 25), std::nullopt, d(2025, 5, 20), d(2025, 7, 29), d(2025, 10, 17), d(2025, 5, 20),
                         d(2025, 10, 17), true, false}},
           {"tomato sown indoors only", "tomato", BedPlantingMethod::transplant, d(2025, 3, 1), std::nullopt,
            std::nullopt, std::nullopt,
            CropForecast{d(2025, 3, 1), std::nullopt, d(2025, 4, 26), d(2025, 7, 5), d(2025, 9, 23), d(2025, 4, 26),
                         d(2025, 9, 23), true, false}},
           {"tomato without dates", "tomato", BedPlantingMethod::transplant, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt,
            CropForecast{d(2025, 3, 15), std::nullopt, d(2025, 5, 10), d(2025, 7, 19), d(2025, 10, 7), d(2025, 5, 10),
                         d(2025, 10, 7), true, false}},
           {"late tomato cut by the first frost", "tomato", BedPlantingMethod::transplant, std::nullopt, d(2025, 8, 1),
            std::nullopt, std::nullopt,
            CropForecast{d(2025, 6, 6), std::nullopt, d(2025, 8, 1), d(2025, 10, 10), d(2025, 11, 1), d(2025, 8, 1),
                         d(2025, 11, 1), true, true}},
           {"a recorded harvest end is never cut", "tomato", BedPlantingMethod::transplant, std::nullopt, d(2025, 8, 1),
            std::nullopt, d(2025, 12, 1),
            CropForecast{d(2025, 6, 6), std::nullopt, d(2025, 8, 1), d(2025, 10, 10), d(2025, 12, 1), d(2025, 8, 1),
                         d(2025, 12, 1), true, false}},
           {"carrot with every date recorded", "carrot", BedPlantingMethod::direct, d(2025, 4, 1), std::nullopt,
            d(2025, 7, 1), d(2025, 8, 1),
            CropForecast{std::nullopt, d(2025, 4, 1), std::nullopt, d(2025, 7, 1), d(2025, 8, 1), d(2025, 4, 1),
                         d(2025, 8, 1), false, false}},
           {"carrot sown", "carrot", BedPlantingMethod::direct, d(2025, 4, 1), std::nullopt, std::nullopt, std::nullopt,
            CropForecast{std::nullopt, d(2025, 4, 1), std::nullopt, d(2025, 7, 10), d(2025, 9, 8), d(2025, 4, 1),
                         d(2025, 9, 8), true, false}},
           {"transplanted carrot counts as direct-sown", "carrot", BedPlantingMethod::transplant, d(2025, 4, 1),
            d(2025, 5, 1), std::nullopt, std::nullopt,
            CropForecast{std::nullopt, d(2025, 4, 1), std::nullopt, d(2025, 7, 10), d(2025, 9, 8), d(2025, 4, 1),
                         d(2025, 9, 8), true, false}},
       }) {
    BedPlanting p = advPlanting(c.crop, 2025);
    p.method = c.method;
    p.sowDate = c.sow;
    p.plantDate = c.plant;
    p.harvestFrom = c.harvestFrom;
    p.harvestTo = c.harvestTo;
    EXPECT_EQ(advisor.forecast(p, advCrop(c.crop)), c.expected) << c.name;
  }
}

TEST(BedAdvisor, GarlicSownInAutumnOccupiesTheNextYearToo) {
  const BedAdvisor advisor;
  BedPlanting garlic = advPlanting("garlic", 2025);
  garlic.sowDate = advDay(2025, 10, 5);
  EXPECT_TRUE(advisor.occupiesYear(garlic, &advCrop("garlic"), 2025));
  EXPECT_TRUE(advisor.occupiesYear(garlic, &advCrop("garlic"), 2026));
  EXPECT_FALSE(advisor.occupiesYear(garlic, &advCrop("garlic"), 2027));
  EXPECT_FALSE(advisor.occupiesYear(garlic, nullptr, 2026));
  EXPECT_TRUE(advisor.occupiesYear(garlic, nullptr, 2025));
  EXPECT_FALSE(advisor.occupiesYear(garlic, &advCrop("garlic"), 2024));
}

TEST(BedAdvisor, RotationAdviceOfAStrip) {
  const BedAdvisor advisor;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> earlier;
    std::optional<CropFeeder> feeder;
    std::set<std::string> conflicts;
  };
  for (const Case& c : std::vector<Case>{
           {"heavy and light last year", {{"tomato", 2024}, {"lettuce", 2024}}, CropFeeder::medium, {"Asteraceae", "Solanaceae"}},
           {"only two years back", {{"tomato", 2023}, {"lettuce", 2023}}, std::nullopt, {"Solanaceae"}},
           {"cabbage three years ago", {{"cabbage", 2022}}, std::nullopt, {"Brassicaceae"}},
           {"cabbage four years ago", {{"cabbage", 2021}}, std::nullopt, {}},
           {"a cover crop is no conflict and no feeder", {{"mustard", 2024}}, std::nullopt, {}},
           {"soil builder then heavy", {{"pea", 2024}}, CropFeeder::heavy, {"Fabaceae"}},
           {"light then soil builder", {{"onion", 2024}}, CropFeeder::soilBuilder, {"Amaryllidaceae"}},
           {"this year's crops do not count", {{"tomato", 2025}}, std::nullopt, {}},
       }) {
    std::vector<BedPlanting> strip;
    for (const auto& [key, year] : c.earlier) strip.push_back(advPlanting(key, year));
    const RotationAdvice advice = advisor.rotationAdvice(advNameOf, advProfileOf, strip, 2025);
    EXPECT_EQ(advice.feeder, c.feeder) << c.name;
    EXPECT_EQ(advice.conflicts, c.conflicts) << c.name;
  }
  // Failed plantings and plantings without a profile are left out.
  BedPlanting failed = advPlanting("tomato", 2024);
  failed.status = BedPlantingStatus::failed;
  BedPlanting unknown = advPlanting("tomato", 2024);
  unknown.plantName = "nonesuch";
  EXPECT_EQ(advisor.rotationAdvice(advNameOf, advProfileOf, {failed, unknown}, 2025), RotationAdvice{});
}

TEST(BedAdvisor, SuggestsBySeason) {
  const BedAdvisor advisor;
  const std::vector<Plant> tomato{advPlant("Tomate", "Solanum lycopersicum")};
  const auto april = advisor.suggest({}, tomato, std::nullopt, 5, advNameOf, advProfileOf, 1, std::nullopt, 2025,
                                     DateTime::local(2025, 4, 1, 9));
  ASSERT_EQ(april.size(), 1u);
  EXPECT_EQ(april[0].start, advDay(2025, 5, 10));
  EXPECT_EQ(april[0].method, BedPlantingMethod::transplant);
  EXPECT_EQ(april[0].reasons, (std::vector<ReasonHit>{{SuggestionReason::fitsSeason, std::nullopt}}));
  EXPECT_EQ(april[0].score, 1);

  const auto may = advisor.suggest({}, tomato, std::nullopt, 5, advNameOf, advProfileOf, 1, std::nullopt, 2025,
                                   DateTime::local(2025, 4, 20, 9));
  EXPECT_TRUE(advHas(may[0], SuggestionReason::sowNow));
  EXPECT_EQ(may[0].score, 3);

  const std::vector<Plant> carrot{advPlant("Möhre", "Daucus carota")};
  const auto august = advisor.suggest({}, carrot, std::nullopt, 5, advNameOf, advProfileOf, 1, std::nullopt, 2025,
                                      DateTime::local(2025, 8, 20, 9));
  ASSERT_EQ(august.size(), 1u);
  EXPECT_EQ(august[0].start, std::nullopt);
  EXPECT_EQ(august[0].reasons, (std::vector<ReasonHit>{{SuggestionReason::tooLate, std::nullopt}}));
  EXPECT_EQ(august[0].score, -10);

  // Next year's plan ignores today: the first window, not sowNow.
  const auto nextYear = advisor.suggest({}, carrot, std::nullopt, 5, advNameOf, advProfileOf, 1, std::nullopt, 2026,
                                        DateTime::local(2025, 8, 20, 9));
  EXPECT_EQ(nextYear[0].start, advDay(2026, 3, 1));
  EXPECT_TRUE(advHas(nextYear[0], SuggestionReason::fitsSeason));

  // After an earlier crop: a quick crop (radish, 30 days) gets afterCrop; carrot (100 days) does not.
  const std::vector<Plant> two{advPlant("Radieschen", "Raphanus sativus"), advPlant("Möhre", "Daucus carota")};
  const auto after = advisor.suggest({}, two, advDay(2026, 7, 1), 5, advNameOf, advProfileOf, 1, std::nullopt, 2026,
                                     DateTime::local(2025, 8, 20, 9));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].profile.key, "radish");
  EXPECT_EQ(after[0].start, advDay(2026, 8, 1));
  EXPECT_TRUE(advHas(after[0], SuggestionReason::afterCrop));
  EXPECT_EQ(after[1].profile.key, "carrot");
  EXPECT_EQ(after[1].start, advDay(2026, 7, 1));
  EXPECT_FALSE(advHas(after[1], SuggestionReason::afterCrop));
}

TEST(BedAdvisor, SuggestsByNeighboursAndRotation) {
  const BedAdvisor advisor;
  const DateTime now = DateTime::local(2025, 3, 1, 9);
  // Two onion plantings beside the strip (strip 2) at the same time, and cabbage three years ago in it.
  BedPlanting onion1 = advPlanting("onion", 2025, 2), onion2 = advPlanting("onion", 2025, 2);
  onion2.id = "onion-b";
  BedPlanting farOnion = advPlanting("onion", 2025, 4);
  BedPlanting failedBean = advPlanting("bush_bean", 2025, 1);
  failedBean.status = BedPlantingStatus::failed;
  BedPlanting oldCabbage = advPlanting("cabbage", 2022, 1);
  const std::vector<BedPlanting> plantings{onion1, onion2, farOnion, failedBean, oldCabbage};
  const std::vector<Plant> candidates{advPlant("Möhre", "Daucus carota"), advPlant("Karotte", "Daucus carota sativus"),
                                      advPlant("Kohlrabi", "Brassica oleracea gongylodes"),
                                      advPlant("Gelbsenf", "Sinapis alba"), advPlant("Erbse", "Pisum sativum")};
  const auto out = advisor.suggest(plantings, candidates, std::nullopt, 10, advNameOf, advProfileOf, 1, 1.2, 2025, now);
  std::map<std::string, const CropSuggestion*> byKey;
  for (const auto& s : out) byKey[s.profile.key] = &s;
  ASSERT_EQ(out.size(), 4u);  // the two carrots give one suggestion
  // Carrot: sowNow (+3), a good neighbour twice (+6), one hit shown.
  const CropSuggestion& carrot = *byKey.at("carrot");
  EXPECT_EQ(carrot.reasons, (std::vector<ReasonHit>{{SuggestionReason::sowNow, std::nullopt},
                                                    {SuggestionReason::goodNeighbor, "onion"}}));
  EXPECT_EQ(carrot.score, 9);
  // Pea: onion is a bad neighbour (−5 each); the failed bean beside it is ignored.
  const CropSuggestion& pea = *byKey.at("pea");
  EXPECT_EQ(pea.reasons, (std::vector<ReasonHit>{{SuggestionReason::sowNow, std::nullopt},
                                                 {SuggestionReason::badNeighbor, "onion"}}));
  EXPECT_EQ(pea.score, 3 - 10);
  // Kohlrabi: the cabbage three years ago is a rotation conflict; onion is a bad neighbour.
  const CropSuggestion& kohlrabi = *byKey.at("kohlrabi");
  EXPECT_TRUE(advHas(kohlrabi, SuggestionReason::rotationConflict));
  EXPECT_EQ(std::find_if(kohlrabi.reasons.begin(), kohlrabi.reasons.end(),
                         [](const ReasonHit& h) { return h.reason == SuggestionReason::rotationConflict; })
                ->detail,
            "Brassicaceae");
  // Mustard (a Brassicaceae cover crop) never conflicts.
  const CropSuggestion& mustard = *byKey.at("mustard");
  EXPECT_FALSE(advHas(mustard, SuggestionReason::rotationConflict));
  EXPECT_TRUE(advHas(mustard, SuggestionReason::coverCrop));
  // Best first.
  for (std::size_t i = 1; i < out.size(); ++i) EXPECT_GE(out[i - 1].score, out[i].score);
  EXPECT_EQ(out.front().profile.key, "carrot");
}

TEST(BedAdvisor, SuggestionPenaltiesAndOrder) {
  const BedAdvisor advisor;
  const DateTime now = DateTime::local(2025, 3, 1, 9);
  // Next year's plan: carrot already grows in the strip (−4); pumpkin rows (150 cm) are too wide
  // for a 1.2 m strip (−3); two catalogue plants without a curated profile start at −1.
  const std::vector<BedPlanting> plantings{advPlanting("carrot", 2026, 1)};
  Plant alpha = advPlant("alpha", "Nonesuch alpha"), beta = advPlant("Beta", "Nonesuch beta");
  alpha.width = beta.width = 0.3;
  const std::vector<Plant> candidates{advPlant("Möhre", "Daucus carota"), advPlant("Kürbis", "Cucurbita maxima"), beta,
                                      advPlant("Pastinake", "Pastinaca sativa"), alpha};
  const auto out = advisor.suggest(plantings, candidates, std::nullopt, 10, advNameOf, advProfileOf, 1, 1.2, 2026, now);
  std::vector<std::pair<std::string, int>> ranking;
  for (const auto& s : out) ranking.emplace_back(s.plant.name_common, s.score);
  EXPECT_EQ(ranking, (std::vector<std::pair<std::string, int>>{
                         {"Pastinake", 1}, {"alpha", 0}, {"Beta", 0}, {"Kürbis", -2}, {"Möhre", -3}}));
  EXPECT_EQ(advisor.suggest(plantings, candidates, std::nullopt, 2, advNameOf, advProfileOf, 1, 1.2, 2026, now).size(),
            2u);
  EXPECT_TRUE(advisor.suggest(plantings, candidates, std::nullopt, 0, advNameOf, advProfileOf, 1, 1.2, 2026, now).empty());
}

TEST(BedAdvisor, RowsAndPlantsOfAStrip) {
  const CropProfile& carrot = advCrop("carrot");
  EXPECT_EQ(BedAdvisor::lines(carrot, 1.2, 1.0), 4);
  EXPECT_EQ(BedAdvisor::plantCount(carrot, 10.0, 1.0, 1.2), 1000);
  EXPECT_EQ(BedAdvisor::lines(carrot, 1.2, 0.5), 2);
  EXPECT_EQ(BedAdvisor::lines(carrot, 1.2, 0.01), 1);  // counts as 0.05: 6 cm, still one line
  EXPECT_EQ(BedAdvisor::lines(carrot, 10.0, 0.01), 2);  // 0.05 of 10 m: 50 cm
  EXPECT_EQ(BedAdvisor::plantCount(carrot, 0.01, 1.0, 0.1), 1);
  EXPECT_EQ(BedAdvisor::defaultMethod(carrot), BedPlantingMethod::direct);
  EXPECT_EQ(BedAdvisor::defaultMethod(advCrop("tomato")), BedPlantingMethod::transplant);
  EXPECT_EQ(BedAdvisor::defaultMethod(advCrop("lettuce")), BedPlantingMethod::transplant);
  EXPECT_EQ(BedAdvisor::defaultMethod(advCrop("kohlrabi")), BedPlantingMethod::transplant);
  EXPECT_EQ(BedAdvisor::defaultMethod(advCrop("onion")), BedPlantingMethod::transplant);
  EXPECT_EQ(BedAdvisor::defaultMethod(advCrop("chard")), BedPlantingMethod::transplant);
}

}  // namespace
}  // namespace grv

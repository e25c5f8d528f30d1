// Bad input never breaks a garden rule: numbers that are not numbers, infinities, negative sizes,
// empty and malformed texts each give the documented default; and the rules that read the year
// follow the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/climate_zones.h"
#include "app/3_domain/services/crowding_timeline.h"
#include "app/3_domain/services/frost_range_text.h"
#include "app/3_domain/services/garden_conflicts.h"
#include "app/3_domain/services/garden_filters.h"
#include "app/3_domain/services/garden_growth_rules.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/guild_partners.h"
#include "app/3_domain/services/mycorrhiza.h"
#include "app/3_domain/services/plant_category.h"
#include "app/3_domain/services/plant_climate_match.h"
#include "app/3_domain/services/plant_propagation.h"
#include "app/3_domain/services/plant_vitality.h"
#include "app/3_domain/services/plants_by_footprint.h"
#include "app/3_domain/services/pollination_partners.h"
#include "app/3_domain/services/season_span.h"
#include "app/3_domain/services/site_vigour.h"
#include "app/3_domain/services/thorny_plants.h"
#include "app/3_domain/services/underplanting_field.h"
#include "app/3_domain/services/year_span.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A species whose every number is unusable and whose texts are malformed.
Plant brokenSpecies() {
  Plant p(7, "", "\xff\xfe broken");
  p.width = kNaN;
  p.height = -kInf;
  p.height_extreme = kInf;
  p.growrate = std::numeric_limits<std::int64_t>::min();
  p.age_max = -5;
  p.maturity_years = std::numeric_limits<std::int64_t>::max();
  p.phvalue_min = kNaN;
  p.phvalue_max = kInf;
  p.moisttolerance_min = -3;
  p.moisttolerance_max = std::numeric_limits<std::int64_t>::max();
  p.climatezone = "\xff?";
  p.growtype = "";
  p.roottype = "\xe2\x96";
  p.category = "";
  p.soiltype = ",,;";
  p.specificuse = "[[\"\"";
  p.blossom_months = "-,.,-.-";
  p.harvestmonth_fruit = "99999999999999999999";
  p.seeds_month = "1..2--3";
  p.propagation_type = ";;//";
  p.propagation_text = ". ! ?";
  p.selffertilization = "\xff";
  p.lime_stone_tolerant = "";
  return p;
}

Garden brokenGarden() {
  Garden g;
  g.hardinessZone = std::numeric_limits<std::int64_t>::max();
  g.phValue = kNaN;
  g.soilFertility = -4;
  g.siteData = Json{{"values", {{"heat_sum", "warm"}, {"water_balance", Json::array()}}}};
  return g;
}

bool finiteIn(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

TEST(GardenRulesDataSafety, BadNumbersAndTextsGiveTheDocumentedDefaults) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  const Plant broken = brokenSpecies();
  const Garden garden = brokenGarden();
  GardenPlant gp = rules_test::plantAt(broken, LatLng{kNaN, 11});  // a position that is not finite is no position
  gp.germYear = std::numeric_limits<std::int64_t>::min() / 2;
  GardenPlant placed = rules_test::plantAt(broken, rules_test::kOrigin, 3);
  placed.diameter = -kInf;
  placed.maxWidth = kNaN;
  placed.moreInfo = Json{{"_guild_anchor", kNaN}};
  const SuitabilityNeighbor odd{LatLng{kInf, kNaN}, kNaN, "\xff", false, 99, ""};

  struct Case {
    const char* rule;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      // growth
      {"growth parameters of unusable species values are the defaults",
       [&] {
         const GrowthParams g = GrowthModel::forPlant(broken, kNaN, kNaN, -kInf);
         return g.heightMaxM == 10 && g.widthMaxM == 7 && g.ageMaxYears == 1 && g.growrate == 1 &&
                g.heightMaturityYears == 1 && g.heightExtremeM == 10;
       }},
      {"curves of ages that are not numbers are 0",
       [&] {
         const GrowthParams g = GrowthModel::forPlant(broken);
         return GrowthModel::widthAtAge(kNaN, g) == 0 && GrowthModel::heightAtAge(-kInf, g) == 0 &&
                GrowthModel::chapmanRichards(kNaN, kNaN, kNaN, kNaN) == 0;
       }},
      {"widths at an age, heights and trunks stay finite",
       [&] {
         return finiteIn(GrowthModel::estimatedWidthAtAge(std::numeric_limits<std::int64_t>::max(), broken), 0, 80) &&
                finiteIn(GrowthModel::estimatedHeightFromGP(-5, broken, kInf), 0.05, 130) &&
                finiteIn(GrowthModel::trunkDiameterCmAtAge(std::numeric_limits<std::int64_t>::max(),
                                                            GrowthModel::forPlant(broken)), 0, 400);
       }},
      {"widthAfterYears of a start that is not a number starts at 0",
       [&] {
         const GrowthParams g = GrowthModel::forPlant(rules_test::neutralSpecies(1, "x"));
         return GrowthModel::widthAfterYears(g, kNaN, kNaN) == 0 && GrowthModel::widthAfterYears(g, kInf, 1) == 4 &&
                GrowthModel::widthAfterYears(g, -kInf, 1) == 0;
       }},
      {"ages and trunks from widths that are not numbers are 0",
       [&] {
         return GrowthModel::estimateAgeFromCrownWidth(broken, kNaN) == 0 &&
                GrowthModel::ageForWidth(GrowthModel::forPlant(broken), kInf) == 0 &&
                GrowthModel::estimateAgeFromBHD(broken, kNaN) == 0 && GrowthModel::estimateCrownFromBHD(kNaN) == 0 &&
                GrowthModel::estimateBHDFromCrown(kInf) == 0 && GrowthModel::estimateBHDFromCrown(-1) == 0 &&
                GrowthModel::estimateCrownFromBHD(kInf) == 80;
       }},
      {"the growth rules of the projection stay within their bounds",
       [&] {
         const GrowthModelRules rules;
         const double f = rules.siteFactor(garden, broken);
         return finiteIn(f, 0.7, 1.25) &&
                finiteIn(rules.widthAfterYears(rules.forPlant(broken, kNaN, kNaN), 10, kNaN), 0, 80);
       }},
      // climate
      {"warmth penalties of heat sums that are not numbers are 0",
       [&] {
         return warmthPenaltyFromHeatSum(-7, 99, kNaN) == 0 && warmthPenaltyFromHeatSum(1, 2, kInf) == 0 &&
                !warmthBandRange("\xff?") && std::isfinite(warmthPenaltyFromHeatSum(-7, 99, 1e300));
       }},
      {"zone labels and moisture readings",
       [&] {
         return !hardinessZoneFromLabel("") && !hardinessZoneFromLabel("\xff") && !hardinessZoneFromLabel("-7") &&
                siteMoistureFromReadings(kNaN) == 1 && siteMoistureFromReadings(kInf) == 8 &&
                siteMoistureFromReadings(-kInf) == 1;
       }},
      {"world suitability of site values that are not numbers is 0",
       [&] {
         const PlantSuitability s = evaluatePlantWorldSuitability(
             PlantClimateNeeds::fromPlant(broken), {.coarseFractionPercent = kNaN, .heatSum = kInf, .moisture = kNaN,
                                                    .ph = kNaN});
         return s == PlantSuitability{};
       }},
      {"site vigour of unreadable site values is neutral but for the zone",
       [&] {
         const SiteVigour v = SiteVigour::forPlant(garden, broken);
         return finiteIn(v.factor, 0.7, 1.25) && v.water == 1 && v.nutrients == 1 &&
                !SiteVigour::siteNumber(garden, "heat_sum") && !SiteVigour::siteNumber(garden, "water_balance");
       }},
      // suitability
      {"suitability of a broken species in a broken garden among odd neighbours",
       [&] {
         for (auto radius : {std::optional<double>(kNaN), std::optional<double>(-3), std::optional<double>(kInf)}) {
           const SuitabilityResult r = evaluatePlantingSuitability(LatLng{kNaN, kInf}, garden, gp,
                                                                   std::vector<SuitabilityNeighbor>{odd, odd}, kNaN, radius);
           if (!(r.score >= 0) || !finiteIn(r.severity(), 0, 1)) return false;
         }
         return true;
       }},
      {"crown radii of unusable widths and ages",
       [&] {
         return projectedCrownRadiusM(gp) == 0.25 && projectedCrownRadiusM(gp, std::numeric_limits<int>::max()) == 0.25 &&
                SuitabilityNeighbor::fromGardenPlant(gp).empty();
       }},
      {"site moisture of offsets that are not numbers",
       [&] {
         return computeSiteMoisture(SoilType::L, kInf, kNaN) == 1 && computeSiteMoisture(std::nullopt, kNaN, kInf) == 7;
       }},
      {"spacings to odd neighbours and the survival set of a broken frame",
       [&] {
         const auto spacings = neighborSpacings(rules_test::kOrigin, placed, std::vector<SuitabilityNeighbor>{odd}, kNaN);
         const auto set = SurvivalNeighborSet::build({{{kNaN, kInf}, placed}, {{0, 0}, gp}}, LatLng{kNaN, kNaN}, -5);
         return spacings.size() == 1 && set.neighbors.size() == 1;
       }},
      // crowding, conflicts, vitality, filters, partners
      {"crowding with horizons out of range",
       [&] {
         const std::vector<GardenPlant> plants = {placed, placed, gp};
         return crowdingTimeline(plants, -4).horizonYears == 0 &&
                crowdingTimeline(plants, std::numeric_limits<int>::max()).tips.empty() &&
                gardenConflicts(garden, -1).horizonYears == 0;
       }},
      {"vitality of a broken plant stays within 0.3..1",
       [&] {
         const auto v = plantVitalityToday(placed, garden, SpotShade{99, -99, kNaN});
         return v && finiteIn(v->vitality, 0.3, 1) && !plantVitalityToday(gp, garden);
       }},
      {"filter maps that are no objects or hold odd values",
       [&] {
         const std::vector<GardenPlant> plants = {placed, gp};
         return filterGardenPlants(plants, Json::array({1, 2})).size() == 2 &&
                filterGardenPlants(plants, Json("layer")).size() == 2 &&
                filterGardenPlants(plants, Json{{"blossom_months", {1, "x", nullptr}}, {"growrate", {}}}).empty() &&
                blossomColorsOf(",,, ,").empty();
       }},
      {"pollination partners of odd codes and copy counts",
       [&] {
         GardenPlant many = placed;
         many.copies = std::numeric_limits<std::int64_t>::max();
         GardenPlant none = placed;
         none.copies = std::numeric_limits<std::int64_t>::min();
         return plantsWithoutPollinationPartner({many, none, gp}).empty();
       }},
      // seasons and plant reading
      {"season texts that cannot be read add nothing",
       [&] {
         for (const char* text : {"-,.,-.-", "99999999999999999999", "1..2--3", "\xff", ".-.", "4.x-5", "+-"}) {
           const SeasonSpan s = SeasonSpan::parseAuto(std::string(text));
           if (!std::isfinite(s.totalLength())) return false;
         }
         return SeasonSpan::parseAuto(std::string("-,.,-.-")).isEmpty();
       }},
      {"season positions and looks of odd days and latitudes",
       [&] {
         const double p = PlantSeasonLook::seasonPosition(std::numeric_limits<int>::min(), kNaN);
         const auto look = PlantSeasonLook::forDay(std::string("\xff"), std::numeric_limits<int>::max(), false,
                                                   std::string("1-"), kInf, kNaN);
         return finiteIn(p, 0, 10) && look.leaf == 0 && finiteIn(look.fruit, 0, 1) && finiteIn(look.autumn, 0, 1);
       }},
      {"year spans and tree values",
       [&] {
         return !parseYearSpan(std::string("\xff-\xfe")) && !parseYearSpan(std::string("")) &&
                TreeValueHelper::calcTreeValue(kNaN) == 0 && TreeValueHelper::calcTreeValue(kInf) == 0 &&
                TreeValueHelper::calcTreeValueFromBHD(-kInf) == 0 && TreeValueHelper::calcTreeValueFromBHD(kNaN) == 0;
       }},
      {"propagation, categories and footprints of broken records",
       [&] {
         const PlantPropagation r = propagationOf(broken);
         const auto none = findPlantsByFootprint(rules_test::kOrigin, garden, FootprintHorizon::mature,
                                                 std::vector<FootprintCandidateInput>{{std::nullopt, broken}}, {}, kNaN,
                                                 kInf, kNaN);
         const auto any = findPlantsByFootprint(rules_test::kOrigin, garden, FootprintHorizon::any,
                                                std::vector<FootprintCandidateInput>{{std::nullopt, broken}}, {}, kNaN,
                                                kNaN, kNaN);
         return r.methods.empty() && r.source == PropagationSource::none && r.seedSeasons.isEmpty() &&
                plantCategoriesOf(broken).empty() && none.empty() && any.size() == 1 && any[0].widthM == 0 &&
                footprintDiameterFromRing(rules_test::kOrigin, std::vector<LatLng>{{kNaN, 0}, {0, kInf}}) == 0;
       }},
      // guilds
      {"guild sizes of unusable values",
       [&] {
         return !GuildPartners::anchorIdOf(placed) && GuildPartners::plantingDistanceM(broken) == 0.25 &&
                GuildPartners::maxCrownRadiusM(placed) == 0.5 && GuildPartners::purchaseAgeOf(broken) == 3 &&
                GuildPartners::purchaseWidthM(broken) >= 0.1 && GuildPartners::uses(broken).empty() &&
                GuildPartners::rolesOf(broken).empty() && GuildPartners::rootClass("\xff") == RootClass::unknown;
       }},
      {"guild ranking of broken species",
       [&] {
         const auto ranked = GuildPartners::rank(placed, rules_test::kOrigin,
                                                 std::vector<PlantRef>{broken, rules_test::neutralSpecies(2, "x")},
                                                 garden, {placed, gp});
         return ranked.size() == 1 && std::isfinite(ranked[0].score);
       }},
      {"underplanting grids of unusable radii and cells",
       [&] {
         const auto cell = UnderplantingField::evaluate(LatLng{kNaN, kNaN}, placed, SpotShade{-50, 50, kNaN}, garden,
                                                        {}, kInf);
         return UnderplantingField::cellSizeFor(kNaN) == 0.2 &&
                UnderplantingField::cellCenters(rules_test::kOrigin, kNaN, 0.5).empty() &&
                UnderplantingField::cellCenters(rules_test::kOrigin, kInf, 0.5).empty() &&
                UnderplantingField::cellCenters(rules_test::kOrigin, -1, 0.5).empty() &&
                UnderplantingField::cellCenters(rules_test::kOrigin, 30, 0).empty() &&
                UnderplantingField::cellCenters(rules_test::kOrigin, 50, 0.001).size() <= 1001u * 1001u &&
                UnderplantingField::shadeCaster(placed, LatLng{kNaN, kNaN}, UnderplantShadeHorizon::mature)
                    .geoLatLngPoints()
                    .empty() &&
                finiteIn(cell.severity, 0, 1);
       }},
      {"mycorrhiza, root spread and thorny names of malformed texts",
       [&] {
         return parseMycorrhiza(std::string("\xff,,")).empty() && rootSpreadOf("\xe2\x96\xe2") == RootSpread::unknown &&
                !isThornyLatin("   ") && !isThornyLatin("\xff\xfe");
       }},
      // temperatures and zones
      {"temperatures and zones of odd values",
       [&] {
         Plant extreme = broken;
         extreme.frostresistance_min = std::numeric_limits<std::int64_t>::min();
         extreme.frostresistance_max = std::numeric_limits<std::int64_t>::max();
         const TranslationArgs args = frostRangeArgs(extreme, TemperatureUnit::celsius);
         return TemperatureDisplay::format(kNaN, TemperatureUnit::celsius) == "? °C" &&
                TemperatureDisplay::formatDelta(kInf, TemperatureUnit::fahrenheit) == "?" &&
                !FrostZoneUtils::zoneToDisplayRange("\xff", TemperatureUnit::fahrenheit) &&
                ClimateUtilsComplex::zoneStringToDisplayRange("", TemperatureUnit::celsius) == ZoneTemperatureRange{} &&
                !ClimateUtilsSimple::usdaZoneToDisplayRange(std::numeric_limits<std::int64_t>::max(),
                                                            TemperatureUnit::fahrenheit)
                     .empty() &&
                !ClimateUtilsSimple::usdaZoneToCelsiusRange(std::numeric_limits<std::int64_t>::min()).empty() &&
                args.at("celsiusMin") == "?" && args.at("celsiusMax") == "?" &&
                getFrostRangeLocalized(extreme, nullptr, TemperatureUnit::fahrenheit) == "tFROSTRANGE_RANGE";
       }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds()) << c.rule;
}

TEST(GardenRulesDataSafety, OneGardenUnderTwoClocks) {
  // Two lime trees 5 m apart, planted in 2009: their crowns meet at the age of 28.
  const Plant lime = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 10.0);
  GardenPlant a = rules_test::plantAt(lime, rules_test::kOrigin, 1);
  GardenPlant b = rules_test::plantAt(lime, rules_test::offsetM(rules_test::kOrigin, 5, 0), 2);
  a.germYear = b.germYear = 2009;
  Garden g;
  g.gardenPlants = {a, b};
  auto crowdingYear = [&] {
    const GardenConflicts c = gardenConflicts(g, 10);
    return c.conflicts.size() == 1 ? c.conflicts[0].year : -1;
  };
  {
    grv::testing::FixedClock clock(DateTime::local(2030, 1, 1));
    EXPECT_EQ(crowdingYear(), 7);
    EXPECT_EQ(UnderplantingField::purchasedCandidate(1, lime).germYear, 2027);
  }
  {
    grv::testing::FixedClock clock(DateTime::local(2035, 12, 31));
    EXPECT_EQ(crowdingYear(), 2);
    EXPECT_EQ(UnderplantingField::purchasedCandidate(1, lime).germYear, 2032);
  }
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/boundary_rules.h"

namespace grv {
namespace {

using Kind = BoundaryPlantKind;

std::shared_ptr<const BoundaryRuleSet> lawSet(std::string_view id) {
  auto set = kBoundaryRuleSets.find(id);
  EXPECT_TRUE(set) << id;
  return set;
}

PlantBoundaryFacts lawFacts(double height, Kind kind, std::string genus = "malus", bool hedge = false) {
  return PlantBoundaryFacts{height, kind, hedge, std::move(genus)};
}

TEST(BoundaryLawTable, HoldsEverySetInLawOrderWithItsSourceAndStatus) {
  std::vector<std::string> ids;
  for (const auto& set : kBoundaryRuleSets) ids.push_back(set->id);
  const std::vector<std::string> expected{
      "de-bw", "de-by", "de-be", "de-bb", "de-hb", "de-hh", "de-he", "de-mv", "de-ni", "de-nw", "de-rp", "de-sl",
      "de-sn", "de-st", "de-sh", "de-th", "ch-zh", "ch-be", "ch-lu", "ch-sg", "ch-ag", "ch-tg", "ch-bs", "ch-bl",
      "ch-so", "ch-sz", "ch-zg", "ch-ur", "ch-ow", "ch-nw", "ch-gl", "ch-ar", "ch-ai", "ch-sh", "ch-gr", "ch-ti",
      "ch-vd", "ch-vs", "ch-ne", "ch-ju", "ch-fr", "ch-ge", "at",    "ch",    "fr",    "nl",    "be",    "it",
      "es"};
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(&kBoundaryRuleSets.list(), &kBoundaryRuleSets.list());  // built once

  const std::string swissLink = lawSet("ch")->sourceUrl;
  EXPECT_FALSE(swissLink.empty());
  for (const auto& set : kBoundaryRuleSets) {
    SCOPED_TRACE(set->id);
    EXPECT_EQ(set->checkedAt, "2026-09-10");
    const bool noLaw = set->id == "de-hb" || set->id == "de-hh" || set->id == "de-mv";
    EXPECT_EQ(set->sourceUrl.empty(), noLaw);
    EXPECT_TRUE(set->sourceUrl.empty() || set->sourceUrl.starts_with("https://"));
    EXPECT_EQ(set->rules.empty(), set->status == BoundaryRuleStatus::noStatute);
    if (set->status == BoundaryRuleStatus::subnational && set->id != "ch") {
      EXPECT_EQ(set->confidence, BoundarySourceConfidence::secondary);
      EXPECT_EQ(set->sourceUrl, swissLink);
      EXPECT_EQ(set->notes, std::vector<std::string>{"tBD_N_CANTON_PENDING"});
    }
  }

  // The builders' rules in law order: the number of rules per set and the prescription periods.
  struct Shape {
    const char* id;
    std::size_t rules;
    std::optional<int> prescription;
    BoundaryRuleStatus status;
  };
  for (const Shape& s : {Shape{"de-bw", 8, 5, BoundaryRuleStatus::statute}, Shape{"de-by", 2, 5, BoundaryRuleStatus::statute},
                         Shape{"de-he", 12, {}, BoundaryRuleStatus::statute}, Shape{"de-ni", 6, {}, BoundaryRuleStatus::statute},
                         Shape{"de-nw", 10, 6, BoundaryRuleStatus::statute}, Shape{"de-rp", 10, {}, BoundaryRuleStatus::statute},
                         Shape{"de-sl", 8, {}, BoundaryRuleStatus::statute}, Shape{"de-sn", 2, 3, BoundaryRuleStatus::statute},
                         Shape{"de-st", 5, {}, BoundaryRuleStatus::statute}, Shape{"de-th", 10, {}, BoundaryRuleStatus::statute},
                         Shape{"ch-be", 7, {}, BoundaryRuleStatus::statute}, Shape{"ch-tg", 1, {}, BoundaryRuleStatus::statute},
                         Shape{"at", 0, {}, BoundaryRuleStatus::noStatute}, Shape{"ch", 2, {}, BoundaryRuleStatus::subnational},
                         Shape{"fr", 2, 30, BoundaryRuleStatus::statute}, Shape{"nl", 3, 20, BoundaryRuleStatus::statute},
                         Shape{"it", 5, {}, BoundaryRuleStatus::statute}}) {
    SCOPED_TRACE(s.id);
    auto set = lawSet(s.id);
    EXPECT_EQ(set->rules.size(), s.rules);
    EXPECT_EQ(set->prescriptionYears, s.prescription);
    EXPECT_EQ(set->status, s.status);
  }

  const BoundaryRuleSet& world = *kBoundaryFallbackRules;
  EXPECT_EQ(world.id, "world");
  EXPECT_EQ(world.name, "Faustregel");
  EXPECT_EQ(world.status, BoundaryRuleStatus::fallback);
  EXPECT_EQ(world.confidence, BoundarySourceConfidence::secondary);
  EXPECT_TRUE(world.statute.empty() && world.sourceUrl.empty() && world.notes.empty());
  EXPECT_EQ(world.rules.size(), 2u);
  EXPECT_FALSE(kBoundaryRuleSets.find("xx"));
}

TEST(BoundaryLawMatch, TakesTheFirstRuleWhoseConditionHolds) {
  struct Case {
    const char* name;
    const char* set;
    PlantBoundaryFacts facts;
    int index;
    const char* label;
    double required;
  };
  for (const Case& c : {
           Case{"de-bw: a lime of any height", "de-bw", lawFacts(1.0, Kind::tree, "tilia"), 2, "tBD_C_TREE_LARGE_BW", 8},
           Case{"de-bw: a tall lime", "de-bw", lawFacts(30, Kind::tree, "tilia"), 2, "tBD_C_TREE_LARGE_BW", 8},
           Case{"de-bw: a 5 m tree of another genus", "de-bw", lawFacts(5, Kind::tree), 3, "tBD_C_TREE_MEDIUM_BW", 4},
           Case{"de-bw: a 5 m fruit tree", "de-bw", lawFacts(5, Kind::fruitTree), 4, "tBD_C_FRUIT_OTHER_BW", 3},
           Case{"de-bw: a 3 m tree", "de-bw", lawFacts(3, Kind::tree), 5, "tBD_C_FRUIT_SMALL_BW", 2},
           Case{"de-bw: a 1.8 m shrub (inclusive)", "de-bw", lawFacts(1.8, Kind::shrub), 6, "tBD_C_SMALL_BW", 0.5},
           Case{"de-bw: a 1.81 m shrub", "de-bw", lawFacts(1.81, Kind::shrub), 7, "tBD_C_SHRUB_TALL", 2},
           Case{"de-bw: a 2 m hedge", "de-bw", lawFacts(2, Kind::shrub, "carpinus", true), 1, "tBD_C_HEDGE_TALL", 0.7},
           Case{"de-he: a walnut as fruit tree", "de-he", lawFacts(12, Kind::fruitTree, "juglans"), 3, "tBD_C_WALNUT_HE", 4},
           Case{"de-he: a walnut classed as tree", "de-he", lawFacts(12, Kind::tree, "juglans"), 8, "tBD_C_TREE_OTHER", 1.5},
           Case{"de-he: a birch (strong)", "de-he", lawFacts(12, Kind::tree, "betula"), 7, "tBD_C_TREE_STRONG", 2},
           Case{"de-he: a herb falls through", "de-he", lawFacts(0.5, Kind::herb, "mentha"), 11, "tBD_C_SHRUB_OTHER", 0.5},
           Case{"de-rp: a 2.5 m hedge", "de-rp", lawFacts(2.5, Kind::shrub, "ligustrum", true), 3, "tBD_C_HEDGE_TALL", 1.25},
           Case{"de-rp: brambles", "de-rp", lawFacts(2, Kind::berryShrub, "rubus"), 4, "tBD_C_BRAMBLE", 1},
           Case{"de-ni: 1.2 m ends the first step", "de-ni", lawFacts(1.2, Kind::herb), 0, "tBD_C_ANY_PLANT", 0.25},
           Case{"de-ni: 1.21 m", "de-ni", lawFacts(1.21, Kind::herb), 1, "tBD_C_ANY_PLANT", 0.5},
           Case{"de-ni: 20 m", "de-ni", lawFacts(20, Kind::tree), 5, "tBD_C_ANY_PLANT", 8},
           Case{"de-sh: 10 m", "de-sh", lawFacts(10, Kind::tree), 1, "tBD_C_THIRD_OF_HEIGHT", 10.0 / 3},
           Case{"de-bb: 2 m needs nothing", "de-bb", lawFacts(2, Kind::tree), 0, "tBD_C_NO_LIMIT_LOW", 0},
           Case{"ch-be: a 3 m shrub", "ch-be", lawFacts(3, Kind::shrub), 2, "tBD_C_DWARF_TREE_BE", 1},
           Case{"ch-be: a 2.5 m tree", "ch-be", lawFacts(2.5, Kind::tree), 2, "tBD_C_DWARF_TREE_BE", 1},
           Case{"ch-be: a 3 m hedge", "ch-be", lawFacts(3, Kind::shrub, "taxus", true), 1, "tBD_C_HEDGE_TALL", 2.3},
           Case{"ch-ag: a 10 m tree", "ch-ag", lawFacts(10, Kind::tree), 4, "tBD_C_HALF_HEIGHT", 5},
           Case{"ch-ag: a 13 m tree", "ch-ag", lawFacts(13, Kind::tree), 5, "tBD_C_ANY_PLANT", 6},
           Case{"ch-tg: capped at 10 m", "ch-tg", lawFacts(30, Kind::tree), 0, "tBD_C_HALF_HEIGHT", 10},
           Case{"ch-sg: half height, at most 6 m", "ch-sg", lawFacts(11, Kind::tree), 3, "tBD_C_TREE_HALF_HEIGHT_SG", 5.5},
           Case{"nl: a herb takes the last rule", "nl", lawFacts(0.3, Kind::herb), 2, "tBD_C_SHRUB_OTHER", 0.5},
           Case{"it: a low fruit tree", "it", lawFacts(2.5, Kind::fruitTree), 1, "tBD_C_FRUIT_LOW_IT", 0.5},
       }) {
    SCOPED_TRACE(c.name);
    auto match = matchBoundaryRule(*lawSet(c.set), c.facts);
    EXPECT_EQ(match.index, c.index);
    ASSERT_TRUE(match.rule);
    EXPECT_EQ(match.rule->labelKey, c.label);
    EXPECT_NEAR(match.rule->requiredM(c.facts.height), c.required, 1e-9);
  }
}

TEST(BoundaryLawMatch, SetsWithoutRulesMatchNothing) {
  for (const char* id : {"de-hb", "de-hh", "de-mv", "at"}) {
    auto match = matchBoundaryRule(*lawSet(id), lawFacts(10, Kind::tree, "tilia"));
    EXPECT_EQ(match.index, -1) << id;
    EXPECT_EQ(match.rule, nullptr) << id;
  }
}

TEST(BoundaryLawFacts, ClassPlantsByGrowthTypeEdibilityHedgeAndLatinName) {
  struct Case {
    const char* growtype;
    std::optional<double> edibility;
    double height;
    bool hedge;
    const char* latin;
    PlantBoundaryFacts expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {
           Case{"B", 3, 8, false, "Malus domestica", {8, Kind::fruitTree, false, "malus"}},
           Case{"b", 2, 8, false, "Tilia cordata", {8, Kind::tree, false, "tilia"}},
           Case{"B", std::nullopt, 8, false, "Tilia", {8, Kind::tree, false, "tilia"}},
           Case{"S", 3, 2, false, "Ribes rubrum", {2, Kind::berryShrub, false, "ribes"}},
           Case{"Sx", nan, 2, false, "Corylus avellana", {2, Kind::shrub, false, "corylus"}},
           Case{"W", 5, 0.5, false, "Nymphaea alba", {0.5, Kind::vine, false, "nymphaea"}},
           Case{"PA", 5, 0.5, false, "Allium cepa", {0.5, Kind::herb, false, "allium"}},
           Case{"", 0, 0.5, false, "", {0.5, Kind::herb, false, ""}},
           Case{"S", 0, 3, true, "Carpinus betulus", {2, Kind::shrub, true, "carpinus"}},  // the capped hedge
           Case{"S", 0, 1.5, true, "\xC3\x97 Crataemespilus grandiflora", {1.5, Kind::shrub, true, "crataemespilus"}},
           Case{"B", 0, 20, false, "x Cupressocyparis leylandii", {20, Kind::tree, false, "cupressocyparis"}},
       }) {
    SCOPED_TRACE(c.latin);
    Plant plant(1, "plant", c.latin);
    plant.growtype = c.growtype;
    plant.edibility_rating_zd = c.edibility;
    plant.height = c.height;
    EXPECT_EQ(plantBoundaryFacts(plant, c.hedge), c.expected);
  }
  EXPECT_EQ(PlantBoundaryFacts::genusOf("  TILIA  "), "tilia");
  EXPECT_EQ(PlantBoundaryFacts::genusOf("\xC3\x97  \xC3\x97 Sorbaronia fallax"), "sorbaronia");
}

TEST(BoundaryLawTexts, RegionNamesComeFromTranslationsElseTheLiteralName) {
  auto set = lawSet("de-he");
  TranslationLookup english = [](std::string_view key, const TranslationArgs&) {
    return key == "tBD_REG_de-he" ? std::string("Hesse") : std::string(key);
  };
  EXPECT_EQ(set->displayName(english), "Hesse");
  EXPECT_EQ(lawSet("de-by")->displayName(english), "Bayern");
  EXPECT_EQ(set->displayName(nullptr), "Hessen");
  EXPECT_EQ(toString(BoundaryRuleStatus::noStatute), "BoundaryRuleStatus.noStatute");
  EXPECT_EQ(toString(BoundaryPlantKind::berryShrub), "BoundaryPlantKind.berryShrub");
  EXPECT_EQ(toString(BoundarySourceConfidence::secondary), "BoundarySourceConfidence.secondary");
}

}  // namespace
}  // namespace grv

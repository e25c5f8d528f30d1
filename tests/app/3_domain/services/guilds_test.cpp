#include <gtest/gtest.h>

#include "app/3_domain/fixed_clock_support.h"
#include "app/3_domain/services/growth_model.h"
#include "app/3_domain/services/guild_partners.h"
#include "app/3_domain/services/mycorrhiza.h"
#include "app/3_domain/services/thorny_plants.h"
#include "app/3_domain/services/underplanting_field.h"
#include "garden_rules_support.h"

namespace grv {
namespace {

using rules_test::kOrigin;

GardenPlant memberWith(Json anchor, std::int64_t id, PlantStatus status = PlantStatus::planted) {
  GardenPlant gp;
  gp.id = id;
  gp.moreInfo = Json{{"_guild_anchor", std::move(anchor)}};
  gp.plantStatus = status;
  return gp;
}

TEST(GuildMembership, AnchorIdsInTheirStoredForms) {
  GardenPlant anchor;
  anchor.id = 12;
  const std::vector<GardenPlant> plants = {
      memberWith(12, 1), memberWith(12.9, 2), memberWith("12", 3), memberWith("x12", 4),
      memberWith(12, 5, PlantStatus::dead), memberWith(12, 6, PlantStatus::transplanted), memberWith(" 0xC ", 7),
      memberWith("-12", 8), memberWith(true, 9), memberWith(13, 10)};
  std::vector<std::int64_t> ids;
  for (const auto& gp : GuildPartners::membersOf(anchor, plants)) ids.push_back(*gp.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 7}));
  EXPECT_EQ(GuildPartners::anchorIdOf(plants[7]), -12);
  EXPECT_FALSE(GuildPartners::anchorIdOf(GardenPlant{}));
  anchor.id = std::nullopt;
  EXPECT_TRUE(GuildPartners::membersOf(anchor, plants).empty());

  const auto groups = GuildPartners::byAnchor({memberWith(13, 1), memberWith(12.0, 2), memberWith("12", 3),
                                               memberWith(12, 4, PlantStatus::dead), memberWith("twelve", 5)});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].first, 13);
  EXPECT_EQ(groups[1].first, 12);
  EXPECT_EQ(groups[1].second.size(), 2u);
}

TEST(GuildSizes, DistancesRadiiAndPurchase) {
  Plant small = rules_test::neutralSpecies(1, "Thyme", "P", 0.2);
  Plant big = rules_test::neutralSpecies(2, "Walnut", "B", 5.0);
  EXPECT_EQ(GuildPartners::plantingDistanceM(small), 0.25);
  EXPECT_EQ(GuildPartners::plantingDistanceM(big), 4.0);

  GardenPlant gp;
  gp.plant = big;
  gp.maxWidth = 6;
  gp.diameter = 8;
  EXPECT_EQ(GuildPartners::maxCrownRadiusM(gp), 4.0);
  gp.plant = rules_test::neutralSpecies(3, "Sage", "S", 0.6);
  gp.maxWidth = std::nullopt;
  gp.diameter = std::nullopt;
  EXPECT_EQ(GuildPartners::maxCrownRadiusM(gp), 0.5);

  struct AgeCase {
    const char* growtype;
    std::int64_t ageMax;
    std::int64_t age;
  };
  for (const AgeCase& c : {AgeCase{"pa", 100, 1}, AgeCase{"P", 100, 2}, AgeCase{"B", 100, 3}, AgeCase{"B", 2, 2},
                           AgeCase{"B", 0, 3}}) {
    Plant p = big;
    p.growtype = c.growtype;
    p.age_max = c.ageMax;
    EXPECT_EQ(GuildPartners::purchaseAgeOf(p), c.age) << c.growtype << " " << c.ageMax;
  }
  EXPECT_EQ(GuildPartners::purchaseWidthM(small), 0.1);  // never below 0.1 m
  EXPECT_EQ(GuildPartners::purchaseWidthM(big), GrowthModel::estimatedWidthAtAge(3, big));

  struct UnderCase {
    const char* growtype;
    double width;
    bool hedge;
    bool underplantable;
  };
  for (const UnderCase& c : {UnderCase{"B", 5, false, true}, UnderCase{"S", 1.2, false, true},
                             UnderCase{"S", 1.19, false, false}, UnderCase{"B", 5, true, false},
                             UnderCase{"P", 5, false, false}}) {
    GardenPlant u;
    u.plant = rules_test::neutralSpecies(4, "x", c.growtype, c.width);
    u.isHedge = c.hedge;
    EXPECT_EQ(GuildPartners::isUnderplantable(u), c.underplantable) << c.growtype << " " << c.width;
  }
}

TEST(GuildRoles, RolesAndRootClasses) {
  Plant shrub = rules_test::neutralSpecies(1, "Elder", "S", 3.0);
  shrub.growrate = 4;
  shrub.pioneer = "p";
  EXPECT_EQ(GuildPartners::rolesOf(shrub), std::vector<GuildRole>{GuildRole::nurse});
  shrub.growrate = 6;
  EXPECT_TRUE(GuildPartners::rolesOf(shrub).empty());

  Plant clover = rules_test::neutralSpecies(2, "Clover", "PA", 0.3);
  clover.nitrogenbinder = "L";
  clover.groundcoverer = true;
  clover.specificuse = R"(["Erosion", "Compost"])";
  clover.wild_bee_species = 10;
  clover.dynacc = "d";
  EXPECT_EQ(GuildPartners::rolesOf(clover),
            (std::vector<GuildRole>{GuildRole::placenta, GuildRole::groundcover, GuildRole::nitrogen, GuildRole::mulch,
                                    GuildRole::erosion, GuildRole::pollinators, GuildRole::accumulator}));
  EXPECT_EQ(GuildPartners::uses(clover), (std::vector<std::string>{"erosion", "compost"}));
  clover.wild_bee_species = 9;
  const auto roles = GuildPartners::rolesOf(clover);
  EXPECT_EQ(std::count(roles.begin(), roles.end(), GuildRole::pollinators), 0);

  struct RootCase {
    const char* code;
    RootClass rootClass;
  };
  for (const RootCase& c : {RootCase{"TF", RootClass::deep}, RootCase{"FH", RootClass::shallow},
                            RootCase{"a", RootClass::shallow}, RootCase{"K", RootClass::heart},
                            RootCase{"", RootClass::unknown}}) {
    EXPECT_EQ(GuildPartners::rootClass(c.code), c.rootClass) << c.code;
  }
  EXPECT_EQ(toString(GuildHint::juglone), "GuildHint.juglone");
}

struct GuildRanking : ::testing::Test {
  grv::testing::FixedClock clock{DateTime::local(2030, 5, 1)};
  Garden garden;
  Plant walnut = [] {
    Plant p = rules_test::neutralSpecies(100, "Walnut", "B", 10.0, 20.0);
    p.name_latin = "Juglans regia";
    p.roottype = "T";
    return p;
  }();
  GardenPlant anchor = rules_test::plantAt(walnut, kOrigin, 50);

  static PlantRef candidate(std::int64_t id, std::string name, double height, std::int64_t shade, std::string roots,
                            std::string latin = "Genus species", std::string family = "Unknown") {
    Plant p = rules_test::neutralSpecies(id, std::move(name), "P", 0.5, height);
    p.shadowtolerance = shade;
    p.roottype = std::move(roots);
    p.name_latin = std::move(latin);
    p.family = std::move(family);
    return p;
  }
};

TEST_F(GuildRanking, ScoresHintsAndOrder) {
  Plant water = rules_test::neutralSpecies(9, "Water lily", "W", 1.0);
  const std::vector<PlantRef> catalogue = {
      walnut,
      water,
      candidate(1, "comfrey", 1.0, 3, "F"),                      // +3 roots, +1 below, +2 shade
      candidate(2, "Apple", 16.0, 2, "H", "Malus domestica"),    // +0.5, exactly 0.8 × 20 stays below, +1, −6 juglone
      candidate(3, "Tomato", 1.0, 1, "H", "Solanum lycopersicum", "Solanaceae"),  // −1 needs sun, −6 juglone
      candidate(4, "Borage", 1.0, 1, "H", "Borago officinalis", "solanaceae"),    // the family's case counts
      candidate(5, "Bean", 1.0, 2, "", "Phaseolus", "Fabaceae"),
      candidate(6, "bean", 1.0, 2, "", "Phaseolus", "Fabaceae"),
  };
  const auto ranked = GuildPartners::rank(anchor, kOrigin, catalogue, garden, {anchor});
  ASSERT_EQ(ranked.size(), 6u);  // the anchor's species and water plants are left out
  EXPECT_EQ(ranked[0].plant->id, 1);
  EXPECT_DOUBLE_EQ(ranked[0].score, 6);
  EXPECT_EQ(ranked[0].hints, (std::vector<GuildHint>{GuildHint::rootComplement, GuildHint::staysBelow,
                                                     GuildHint::shadeTolerant, GuildHint::fitsSite}));
  // Bean and bean tie at 2 and keep the order of their lower-cased names (a stable tie).
  EXPECT_EQ(ranked[1].plant->id, 5);
  EXPECT_EQ(ranked[2].plant->id, 6);
  EXPECT_EQ(ranked[3].plant->id, 4);  // 0.5 + 1 − 1: a family of another letter case is no Solanaceae
  EXPECT_DOUBLE_EQ(ranked[3].score, 0.5);
  EXPECT_EQ(ranked[4].plant->id, 2);
  EXPECT_DOUBLE_EQ(ranked[4].score, 0.5 + 1 + 1 - 6);
  EXPECT_EQ(ranked[4].hints.back(), GuildHint::fitsSite);
  EXPECT_EQ(ranked[5].plant->id, 3);
  EXPECT_EQ(ranked[5].hints, (std::vector<GuildHint>{GuildHint::staysBelow, GuildHint::needsSun, GuildHint::juglone,
                                                     GuildHint::fitsSite}));

  // Only the anchor's own species and water plants: nothing to rank.
  EXPECT_TRUE(GuildPartners::rank(anchor, kOrigin, std::vector<PlantRef>{walnut, water}, garden, {anchor}).empty());
}

TEST_F(GuildRanking, SiteHintsAndTheAnchorsHeight) {
  Plant flat = walnut;
  flat.height = 0;
  flat.name_latin = "Fagus sylvatica";
  GardenPlant low = rules_test::plantAt(flat, kOrigin, 51);
  garden.hardinessZone = 3;
  struct Case {
    std::int64_t zoneMin;  // garden zone 3: each zone short costs 1.5
    std::optional<GuildHint> siteHint;
    double sitePenalty;
  };
  for (const Case& c : {Case{3, GuildHint::fitsSite, 0}, Case{4, std::nullopt, 2.5}, Case{5, GuildHint::siteProblem, 5},
                        Case{9, GuildHint::siteProblem, 5}}) {
    Plant p = rules_test::neutralSpecies(1, "Candidate", "P", 0.5, 1.0);
    p.frostresistance_min = c.zoneMin;
    p.shadowtolerance = 2;
    const auto ranked = GuildPartners::rank(low, kOrigin, std::vector<PlantRef>{p}, garden, {low});
    ASSERT_EQ(ranked.size(), 1u);
    EXPECT_NEAR(ranked[0].score, 1 - c.sitePenalty, 1e-9) << c.zoneMin;  // shade 2 gives +1, no height hint
    const std::vector<GuildHint> hints = c.siteHint ? std::vector<GuildHint>{*c.siteHint} : std::vector<GuildHint>{};
    EXPECT_EQ(ranked[0].hints, hints) << c.zoneMin;
  }
}

TEST_F(GuildRanking, TheSpotIsJudgedTowardsTheEquatorWithTheAnchorUnderplantable) {
  const LatLng spot = GuildPartners::spotNear(anchor, kOrigin);  // crown radius 5 m: 3 m south
  EXPECT_NEAR(spot.latitude, kOrigin.latitude - 3.0 / 110540, 1e-12);
  EXPECT_EQ(spot.longitude, kOrigin.longitude);
  GardenPlant tiny = anchor;
  tiny.plant = rules_test::neutralSpecies(7, "Box", "S", 1.0);
  EXPECT_NEAR(GuildPartners::spotNear(tiny, LatLng{0, 0}).latitude, -0.6 / 110540, 1e-15);
  EXPECT_NEAR(GuildPartners::spotNear(tiny, LatLng{-10, 0}).latitude, -10 + 0.6 / 110540, 1e-12);

  // Under the walnut's crown, 3 m from its trunk, a herb would be refused without the anchor's consent.
  const auto ranked = GuildPartners::rank(anchor, kOrigin, std::vector<PlantRef>{candidate(1, "Herb", 0.5, 3, "")},
                                          garden, {anchor});
  EXPECT_EQ(ranked[0].suitability.score, 0);
  EXPECT_EQ(ranked[0].suitability.positives.back().key, "tSUIT_OK_SPACING");
}

TEST(UnderplantingField, CellsOfTheGrid) {
  EXPECT_EQ(UnderplantingField::cellSizeFor(3), 0.2);
  EXPECT_EQ(UnderplantingField::cellSizeFor(12), 0.4);
  EXPECT_EQ(UnderplantingField::cellSizeFor(30), 0.5);
  const auto cells = UnderplantingField::cellCenters(kOrigin, 1.0, 0.5);
  ASSERT_EQ(cells.size(), 13u);
  EXPECT_NEAR(cells.front().latitude, kOrigin.latitude + 1.0 / 111320, 1e-12);  // the northernmost first
  EXPECT_EQ(cells.front().longitude, kOrigin.longitude);
  EXPECT_NEAR(cells[6].latitude, kOrigin.latitude, 1e-12);  // the middle row, west to east
  EXPECT_LT(cells[5].longitude, cells[6].longitude);
  EXPECT_EQ(UnderplantingField::cellCenters(kOrigin, 0, 0.5).size(), 1u);
}

TEST(UnderplantingField, CasterCandidateAndVerdicts) {
  grv::testing::FixedClock clock(DateTime::local(2030, 5, 1));
  Plant lime = rules_test::neutralSpecies(1, "Lime", "B", 8.0, 12.0);
  GardenPlant anchor = rules_test::plantAt(lime, rules_test::offsetM(kOrigin, 50, 0), 3);
  anchor.diameter = 3;
  anchor.height = 4;
  const GardenPlant today = UnderplantingField::shadeCaster(anchor, kOrigin, UnderplantShadeHorizon::today);
  EXPECT_EQ(today.geoLatLngPoints(), std::vector<LatLng>{kOrigin});
  EXPECT_EQ(today.diameter, 3);
  const GardenPlant mature = UnderplantingField::shadeCaster(anchor, kOrigin, UnderplantShadeHorizon::mature);
  EXPECT_EQ(mature.diameter, 8);
  EXPECT_EQ(mature.height, 12);
  anchor.maxHeight = 0;
  EXPECT_EQ(UnderplantingField::shadeCaster(anchor, kOrigin, UnderplantShadeHorizon::mature).height, 4);

  const Plant fern = rules_test::neutralSpecies(2, "Fern", "P", 0.6);
  const GardenPlant bought = UnderplantingField::purchasedCandidate(9, fern);
  EXPECT_EQ(bought.gardenId, 9);
  EXPECT_EQ(bought.germYear, 2028);
  EXPECT_EQ(bought.plantStatus, PlantStatus::idea);
  EXPECT_TRUE(bought.isPlanted);
  EXPECT_FALSE(bought.id);
  EXPECT_FALSE(bought.geoData);
  EXPECT_EQ(bought.diameter, GuildPartners::purchaseWidthM(fern));

  struct Case {
    SpotShade shade;
    double severity;
  };
  for (const Case& c : {Case{{1, 1, 0.3}, 0}, Case{{2, 1, 0.5}, 0.45}, Case{{3, 1, 0.8}, 0.75},
                        Case{{3, 0, 0.9}, 1.0}, Case{{0, 2, 0}, 0}}) {
    const auto cell = UnderplantingField::evaluate(kOrigin, bought, c.shade, Garden{}, {}, std::nullopt);
    EXPECT_EQ(cell.severity, c.severity) << c.shade.level << "/" << c.shade.toleratedLevel;
    EXPECT_EQ(cell.shadeExcess, c.shade.level - c.shade.toleratedLevel);
    EXPECT_FALSE(cell.worst);
  }
  Plant listed = fern;
  listed.eu_invasive_listed = true;  // 1.5: severity 0.5
  const auto cell = UnderplantingField::evaluate(kOrigin, UnderplantingField::purchasedCandidate(9, listed),
                                                 SpotShade{2, 1, 0.5}, Garden{}, {}, std::nullopt);
  EXPECT_EQ(cell.severity, 0.5);
  EXPECT_EQ(cell.worst->cause, SuitabilityCause::euInvasive);
}

TEST(Mycorrhiza, TypesAndRootSpread) {
  EXPECT_EQ(parseMycorrhiza(std::string("am, EcM,am,xyz")), (std::vector<MycorrhizaType>{MycorrhizaType::am, MycorrhizaType::ecm}));
  EXPECT_TRUE(parseMycorrhiza(std::string("")).empty());
  EXPECT_TRUE(parseMycorrhiza(std::nullopt).empty());
  EXPECT_EQ(mycorrhizaCode(MycorrhizaType::orm), "ORM");
  struct Case {
    const char* text;
    RootSpread spread;
  };
  for (const Case& c : {Case{"FH", RootSpread::flat}, Case{"H", RootSpread::heart}, Case{"T", RootSpread::tap},
                        Case{"FI", RootSpread::unknown}, Case{"Fx", RootSpread::flat}, Case{"fb", RootSpread::flat},
                        Case{"", RootSpread::unknown}, Case{"H/T", RootSpread::heart}, Case{"T■RH", RootSpread::heart},
                        Case{"[\"T\", \"F\"]", RootSpread::flat}}) {
    EXPECT_EQ(rootSpreadOf(c.text), c.spread) << c.text;
  }
}

TEST(ThornyPlants, GeneraAndSpecies) {
  struct Case {
    const char* latin;
    bool thorny;
  };
  for (const Case& c : {Case{"Rosa canina", true}, Case{"  PRUNUS SPINOSA  ", true}, Case{"Prunus avium", false},
                        Case{"Malus sylvestris Red", true}, Case{"", false}, Case{"rubus", true},
                        Case{"Malus", false}, Case{"Rosa canina", true}}) {
    EXPECT_EQ(isThornyLatin(c.latin), c.thorny) << c.latin;
  }
  Plant p(1, "Sloe", "Prunus spinosa");
  EXPECT_TRUE(isThornyPlant(p));
}

}  // namespace
}  // namespace grv

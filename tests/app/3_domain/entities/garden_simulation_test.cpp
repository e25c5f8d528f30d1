#include <gtest/gtest.h>

#include <cmath>

#include "app/3_domain/entities/future_mode_provider.h"
#include "app/3_domain/entities/garden_simulation.h"
#include "app/3_domain/fixed_clock_support.h"
#include "platform/async/scheduler.h"

using namespace grv;

namespace {

// Growth on the curve W·(1 − e^(−k·age)); the species width (or the override) is W.
class FakeGrowth final : public GardenGrowthRules {
 public:
  explicit FakeGrowth(double rate = 0.3) : rate_(rate) {}
  double siteFactor(const Garden&, const Plant&) const override { return 1.0; }
  GrowthParams forPlant(const Plant& species, double, std::optional<double> widthOverride) const override {
    GrowthParams p;
    p.widthMaxM = std::clamp(widthOverride.value_or(species.width), 0.05, 80.0);
    p.widthRateK = rate_;
    return p;
  }
  double widthAtAge(double age, const GrowthParams& p) const override {
    agesAsked.push_back(age);
    if (age <= 0) return 0;
    return std::clamp(p.widthMaxM * (1 - std::exp(-p.widthRateK * age)), 0.0, p.widthMaxM);
  }
  double widthAfterYears(const GrowthParams& p, double years, double start) const override {
    if (years == 0) return start;
    double w = p.widthMaxM + (start - p.widthMaxM) * std::exp(-p.widthRateK * years);
    return std::clamp(w, 0.0, std::max(p.widthMaxM, start));
  }
  mutable std::vector<double> agesAsked;

 private:
  double rate_;
};

struct SimulationTest : ::testing::Test {
  grv::testing::FixedClock clock{DateTime::local(2030, 6, 1, 12)};
  std::shared_ptr<FakeGrowth> growth = std::make_shared<FakeGrowth>();

  static GardenPlant plant(PlantStatus status, std::optional<std::int64_t> age, std::int64_t maxAge = 10,
                           double width = 4.0) {
    Plant species;
    species.age_max = maxAge;
    species.width = width;
    GardenPlant gp;
    gp.id = 1;
    gp.gardenId = 9;
    gp.plant = species;
    gp.plantStatus = status;
    if (age) gp.germYear = 2030 - *age;
    gp.diameter = 1.234;
    return gp;
  }

  SimulatedPlant simulate(const GardenPlant& gp, int years) {
    return SimulatedPlant::fromGardenPlant(gp, years, Garden{}, growth);
  }
};

TEST_F(SimulationTest, StatusRules) {
  struct Case {
    PlantStatus status;
    std::optional<std::int64_t> age;
    std::optional<PlantLayer> layer;
    std::optional<std::int64_t> event;
    int years;
    PlantStatus projected;
  };
  const Case cases[] = {
      {PlantStatus::idea, 3, std::nullopt, std::nullopt, 0, PlantStatus::planted},
      {PlantStatus::idea, 3, std::nullopt, 2, 1, PlantStatus::idea},  // the planned planting is later
      {PlantStatus::idea, std::nullopt, std::nullopt, std::nullopt, 5, PlantStatus::idea},
      {PlantStatus::planted, 8, std::nullopt, std::nullopt, 1, PlantStatus::planted},
      {PlantStatus::planted, 8, std::nullopt, std::nullopt, 2, PlantStatus::dead},
      {PlantStatus::planted, 8, PlantLayer::G, std::nullopt, 5, PlantStatus::planted},
      {PlantStatus::idea, 8, std::nullopt, std::nullopt, 2, PlantStatus::planted},
      {PlantStatus::idea, 8, std::nullopt, std::nullopt, 3, PlantStatus::dead},
      {PlantStatus::idea_of_removal, 1, std::nullopt, 5, 4, PlantStatus::idea_of_removal},
      {PlantStatus::idea_of_removal, 8, std::nullopt, 5, 4, PlantStatus::dead},
      {PlantStatus::idea_of_removal, 1, std::nullopt, 5, 5, PlantStatus::transplanted},
      {PlantStatus::inpot, 9, std::nullopt, std::nullopt, 1, PlantStatus::dead},
  };
  for (const auto& c : cases) {
    auto gp = plant(c.status, c.age);
    gp.layer = c.layer;
    gp.futureEvent = c.event;
    EXPECT_EQ(simulate(gp, c.years).toGardenPlant().plantStatus, c.projected)
        << toString(c.status) << " age " << c.age.value_or(-1) << " in " << c.years;
  }
}

TEST_F(SimulationTest, ZeroAndNegativeYearsKeepTheDiameterButShiftTheGermYear) {
  auto gp = plant(PlantStatus::planted, 3);
  auto now = simulate(gp, 0).toGardenPlant();
  EXPECT_EQ(now.diameter, 1.23);
  EXPECT_EQ(now.germYear, 2027);
  auto back = simulate(gp, -2).toGardenPlant();
  EXPECT_EQ(back.diameter, 1.23);
  EXPECT_EQ(back.germYear, 2029);
  auto ahead = simulate(gp, 5).toGardenPlant();
  EXPECT_GT(*ahead.diameter, 1.23);
  EXPECT_LE(*ahead.diameter, 4.0);
}

TEST_F(SimulationTest, DiameterOfLayerGHedgesAndPlantsWithoutOne) {
  auto ground = plant(PlantStatus::planted, 3);
  ground.layer = PlantLayer::G;
  EXPECT_EQ(simulate(ground, 10).futureDiameter(), 1.234);  // unchanged, unrounded
  ground.diameter = std::nullopt;
  EXPECT_EQ(simulate(ground, 10).futureDiameter(), std::nullopt);

  // a hedge thickens by a tenth of the free crown growth: 0.8 + (3.8 - 0.8) / 10
  growth = std::make_shared<FakeGrowth>(100.0);
  auto hedge = plant(PlantStatus::planted, 3, 10, 3.8);
  hedge.isHedge = true;
  hedge.hedgeLength = 12;
  hedge.diameter = 0.8;
  EXPECT_EQ(simulate(hedge, 5).futureDiameter(), 1.1);

  growth = std::make_shared<FakeGrowth>();
  auto seedling = plant(PlantStatus::planted, 4);
  seedling.diameter = std::nullopt;
  simulate(seedling, 3).futureDiameter();
  ASSERT_FALSE(growth->agesAsked.empty());
  EXPECT_EQ(growth->agesAsked.back(), 4.0);
  auto unknownAge = plant(PlantStatus::planted, std::nullopt);
  unknownAge.diameter = 0;
  simulate(unknownAge, 3).futureDiameter();
  EXPECT_EQ(growth->agesAsked.back(), 1.0);
  EXPECT_EQ(simulate(unknownAge, 3).age(), 4);
  EXPECT_EQ(simulate(plant(PlantStatus::planted, 6), 3).age(), 9);

  // a width override above 0 replaces the species width
  auto capped = plant(PlantStatus::planted, 3, 100, 10.0);
  capped.maxWidth = 2.0;
  EXPECT_LE(*simulate(capped, 50).futureDiameter(), 2.0);
}

TEST_F(SimulationTest, ProjectedPlantCopiesAndClearsFields) {
  auto gp = plant(PlantStatus::planted, 3);
  gp.variant = "Boskoop";
  gp.trunkDiameter = 0.2;
  gp.realYieldKg = 30;
  gp.groupIds = {4, 5};
  gp.copies = 3;
  gp.moreInfo = Json::object({{"a", 1}});
  auto projected = simulate(gp, 10).toGardenPlant();
  EXPECT_EQ(projected.variant, "Boskoop in 10 tYEARS");
  EXPECT_EQ(projected.id, 1);
  EXPECT_EQ(projected.groupIds, (std::vector<std::int64_t>{4, 5}));
  EXPECT_EQ(projected.copies, 3);
  EXPECT_TRUE(projected.isSimulated);
  EXPECT_EQ(projected.quantityInCache, 1);
  EXPECT_EQ(projected.lastEditOn, DateTime::local(2030, 6, 1, 12));
  EXPECT_FALSE(projected.trunkDiameter);
  EXPECT_FALSE(projected.realYieldKg);
  EXPECT_FALSE(projected.moreInfo);

  gp.variant = std::nullopt;
  TranslationLookup de = [](std::string_view key, const TranslationArgs&) {
    return key == "tFUTUREPLANT" ? std::string("Zukunftspflanze") : std::string("Jahren");
  };
  Garden g;
  EXPECT_EQ(SimulatedPlant::fromGardenPlant(gp, 4, g, growth, de).toGardenPlant().variant,
            "Zukunftspflanze in 4 Jahren");
}

TEST_F(SimulationTest, ProjectedGarden) {
  Garden g;
  g.id = 3;
  g.name = "Orchard";
  g.gardenType = GardenType::orchard;
  g.size = 400;
  g.springStart1 = 60;
  g.contestId = "c";
  g.postalCode = "8000";
  g.tags = {"t"};
  g.likesCount = 4;
  g.siteData = Json::object();
  g.layers = std::vector<GardenLayer>{GardenLayer(GardenLayerFields{})};
  g.gardenPlants = {plant(PlantStatus::planted, 3), plant(PlantStatus::transplanted, 3), plant(PlantStatus::dead, 3),
                    plant(PlantStatus::planted, 9)};
  GardenSimulation simulation(g, 10, growth);
  EXPECT_EQ(simulation.simulatedPlants().size(), 2u);
  Garden projected = simulation.toSimulatedGarden();
  EXPECT_EQ(projected.name, "Orchard (Vision 10 Jahre)");
  EXPECT_TRUE(projected.isSimulated);
  EXPECT_EQ(projected.id, 3);
  EXPECT_EQ(projected.gardenType, GardenType::orchard);
  EXPECT_EQ(projected.size, 400);
  EXPECT_EQ(projected.springStart1, 60);
  EXPECT_FALSE(projected.contestId);
  EXPECT_FALSE(projected.postalCode);
  EXPECT_FALSE(projected.layers);
  EXPECT_FALSE(projected.siteData);
  EXPECT_TRUE(projected.tags.empty());
  EXPECT_EQ(projected.likesCount, 0);
  ASSERT_EQ(projected.gardenPlants.size(), 2u);
  EXPECT_EQ(projected.gardenPlants[1].plantStatus, PlantStatus::dead);  // dies in the projection, stays in
  for (const auto& p : projected.gardenPlants) EXPECT_TRUE(p.isSimulated);
}

TEST(FutureModeProvider, NotifiesAfterTheFrameUnlessDisposed) {
  FakeScheduler frame;
  auto afterFrame = [&](std::function<void()> cb) { frame.after(Duration::zero(), std::move(cb)); };
  FutureModeProvider p(afterFrame);
  EXPECT_FALSE(p.isFutureMode());
  EXPECT_EQ(p.yearsAhead(), 10);
  EXPECT_TRUE(p.isFutureModeAvailable());
  EXPECT_FALSE(p.futureModeToggled());

  std::vector<bool> seen;
  p.addListener([&] { seen.push_back(p.isFutureMode()); });
  p.toggleFutureMode(true);
  p.setFutureMode(false);
  EXPECT_TRUE(seen.empty());  // nothing before the frame is drawn
  EXPECT_TRUE(p.futureModeToggled());
  frame.flush();
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));  // two notifications, both with the final state

  // the planting mode suspends and restores the mode
  p.setYearsAhead(0);
  p.setFutureModeAvailability(false);
  EXPECT_EQ(p.yearsAhead(), 0);
  EXPECT_FALSE(p.isFutureModeAvailable());
  frame.flush();
  EXPECT_EQ(seen.size(), 4u);

  p.toggleFutureMode(true);
  p.dispose();
  frame.flush();
  EXPECT_EQ(seen.size(), 4u);  // disposed before the frame ended
  EXPECT_TRUE(p.disposed());
}

TEST(FutureModeProvider, PendingNotificationOfADestroyedProviderIsDropped) {
  FakeScheduler frame;
  int calls = 0;
  {
    FutureModeProvider p([&](std::function<void()> cb) { frame.after(Duration::zero(), std::move(cb)); });
    p.addListener([&] { ++calls; });
    p.setYearsAhead(3);
  }
  frame.flush();
  EXPECT_EQ(calls, 0);

  FutureModeProvider immediate;
  auto id = immediate.addListener([&] { ++calls; });
  immediate.setFutureMode(true);
  EXPECT_EQ(calls, 1);
  immediate.removeListener(id);
  immediate.setFutureMode(false);
  EXPECT_EQ(calls, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include "app/3_domain/entities/animal.h"
#include "app/3_domain/entities/garden_animal.h"

using namespace grv;

namespace {

AnimalProduct product(std::string type, std::optional<double> amount, std::optional<std::string> unit) {
  AnimalProduct p;
  p.type = std::move(type);
  p.amountPerYear = amount;
  p.unit = std::move(unit);
  return p;
}

Animal hen() {
  Animal a(1, "Hen", "Gallus gallus");
  auto eggs = product("eggs", 250, "pieces");
  eggs.gramPerUnit = 60;
  eggs.calPerG = 1.4;
  eggs.protein = 12.5;
  eggs.valuePerUnit = 0.4;
  auto feathers = product("feathers", 1, "kg");
  feathers.edible = false;
  feathers.valuePerUnit = 2;
  a.products = {eggs, feathers};
  return a;
}

TranslationLookup table(std::map<std::string, std::string, std::less<>> texts) {
  return [texts](std::string_view key, const TranslationArgs&) {
    auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
  };
}

TEST(AnimalProduct, ReadsAnEntryAndComputesYearlyValues) {
  auto p = AnimalProduct::fromMap(Json::parse(
      R"({"type": "milk", "amount_per_year": 500, "unit": "liter", "cal_per_g": 0.64, "value_per_unit": 1.2})"));
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->edible);
  EXPECT_DOUBLE_EQ(p->valuePerYear(), 600);
  EXPECT_DOUBLE_EQ(p->kcalPerYear(), 500 * 1030 * 0.64);
  EXPECT_FALSE(AnimalProduct::fromMap(Json::parse(R"({"type": "milk", "amount_per_year": "5"})")));
  EXPECT_FALSE(AnimalProduct::fromMap(Json::parse(R"({"edible": "yes"})")));
  auto pieces = product("eggs", 10, "pieces");
  pieces.calPerG = 1.4;
  EXPECT_EQ(pieces.kcalPerYear(), 0);  // no grams per unit for pieces
}

TEST(Animal, EqualityCoversEveryFieldMapsByContent) {
  Animal a = hen();
  Animal b = hen();
  a.metadata = Json::parse(R"({"image_license": "CC-BY", "image_credit": "X"})");
  b.metadata = Json::parse(R"({"image_credit": "X", "image_license": "CC-BY"})");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.image_user = "u";
  EXPECT_NE(a, b);
  b = a;
  b.products[0].fat = 3;
  EXPECT_NE(a, b);
  b = a;
  b.kcal_per_m2_max = 1;
  EXPECT_NE(a, b);
}

TEST(Animal, DisplayValues) {
  Animal a = hen();
  EXPECT_DOUBLE_EQ(a.totalValuePerYear(), 250 * 0.4 + 2);
  EXPECT_DOUBLE_EQ(a.totalEdibleKcalPerYear(), 250 * 60 * 1.4);
  EXPECT_EQ(Animal(2, "x", "y").totalValuePerYear(), 0);

  a.overall_rating_zd = 4.8;
  EXPECT_EQ(a.getOverallRating(), "4");
  EXPECT_EQ(a.getEdibleRating(), "");

  a.image_user = "";
  a.image_card = "card.jpg";
  EXPECT_EQ(a.primaryImageUrl(), "card.jpg");
  EXPECT_TRUE(a.hasImage());
  a.image_card = std::nullopt;
  EXPECT_FALSE(a.hasImage());

  a.weight_kg = 12.0;
  EXPECT_EQ(a.getWeightTxt(), "12 kg");
  a.weight_kg = 2.5;
  EXPECT_EQ(a.getWeightTxt(), "2.5 kg");
  a.age_max = 8;
  EXPECT_EQ(a.getAgeTxt(), "*8†");
  a.age_max = 0;
  EXPECT_EQ(a.getAgeTxt(), "");
}

TEST(Animal, ImageCreditLine) {
  struct Case {
    const char* metadata;
    std::optional<std::string> line;
  };
  const Case cases[] = {
      {R"({"image_license": "cc-by-sa 4.0", "image_credit": "X", "image_source": "wikimedia"})",
       "📷 X · cc-by-sa 4.0 · Wikimedia Commons"},
      {R"({"image_license": "cc-by-sa 4.0", "image_source": "Wikimedia"})", "📷 cc-by-sa 4.0"},
      {R"({"image_license": "CC0", "image_credit": "X"})", std::nullopt},
      {R"({"image_license": "", "image_credit": "X"})", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    Animal a = hen();
    a.metadata = Json::parse(c.metadata);
    EXPECT_EQ(a.imageCreditLine(), c.line) << c.metadata;
  }
  EXPECT_EQ(hen().imageCreditLine(), std::nullopt);
}

TEST(Animal, HardinessColoursAndFrostRange) {
  struct Case {
    std::int64_t min, max;
    std::vector<std::uint32_t> colors;
  };
  const Case cases[] = {
      {7, 7, {0xFFFCFF7C, 0xFFFCFF7C}},
      {12, 15, {0xFF009E23, 0xFFBEDC00}},
      {0, 0, {0xFF26A69A, 0xFF80CBC4}},
      {9, 5, {0xFF26A69A, 0xFF80CBC4}},
      {3, 5, {0xFF2DAAC6, 0xFF008C91, 0xFF00585B}},
  };
  for (const auto& c : cases) {
    Animal a = hen();
    a.frostresistance_min = c.min;
    a.frostresistance_max = c.max;
    EXPECT_EQ(a.getClimatezoneColorRange(), c.colors) << c.min << ".." << c.max;
  }

  Animal a = hen();
  a.frostresistance_min = 5;
  a.frostresistance_max = 8;
  auto zone = [](std::int64_t z) { return std::to_string(z * 10); };
  EXPECT_EQ(a.getFrostRangeLocalized(table({}), TemperatureUnit::celsius, zone), "5-8");
  TranslationArgs seen;
  TranslationLookup recording = [&](std::string_view, const TranslationArgs& args) {
    seen = args;
    return std::string("translated");
  };
  EXPECT_EQ(a.getFrostRangeLocalized(recording, TemperatureUnit::fahrenheit, zone), "translated");
  EXPECT_EQ(seen, (TranslationArgs{{"zoneMin", "5"}, {"zoneMax", "8"}, {"celsiusMin", "50"}, {"celsiusMax", "80"},
                                   {"unit", "°F"}}));
}

TEST(GardenAnimal, EnergyNutrientsAndOverrides) {
  GardenAnimal g;
  g.animal = hen();
  g.animalId = 1;
  g.count = 3;
  EXPECT_DOUBLE_EQ(g.totalKcalPerYear(), 63000);
  g.productOverrides = {{"Eggs", 1, std::nullopt}};
  EXPECT_DOUBLE_EQ(g.totalKcalPerYear(), 63000);  // the type must match exactly
  g.productOverrides = {{"eggs", 200, std::nullopt}};
  EXPECT_DOUBLE_EQ(g.totalKcalPerYear(), 50400);
  EXPECT_DOUBLE_EQ(g.totalProteinGramPerYear(), 200 * 60 * 12.5 / 100 * 3);
  EXPECT_DOUBLE_EQ(g.totalFatGramPerYear(), 0);

  Animal goat(2, "Goat", "Capra");
  auto meat = product("meat", 20, "kg");
  meat.protein = 10;
  goat.products = {meat};
  GardenAnimal herd;
  herd.animal = goat;
  herd.count = 2;
  EXPECT_DOUBLE_EQ(herd.totalProteinGramPerYear(), 4000);
  herd.animal->products[0].unit = "pieces";
  EXPECT_DOUBLE_EQ(herd.totalProteinGramPerYear(), 0);
  EXPECT_DOUBLE_EQ(herd.totalKcalPerYear(), 0);

  GardenAnimal none;
  none.count = 4;
  EXPECT_EQ(none.totalKcalPerYear(), 0);
  EXPECT_EQ(none.totalRevenuePerYear(), 0);
  EXPECT_TRUE(none.edibleProductLabels(nullptr).empty());
}

TEST(GardenAnimal, RevenueCostAndLabour) {
  GardenAnimal g;
  g.animal = hen();
  g.count = 2;
  // a price override without an amount: the catalogue amount with the override's price
  g.productOverrides = {{"eggs", std::nullopt, 0.5}};
  EXPECT_DOUBLE_EQ(g.totalRevenuePerYear(), 250 * 0.5 * 2 + 1 * 2 * 2);

  EXPECT_EQ(g.totalCostPerYear(), 0);
  g.animal->feed_cost_per_year = 30;
  EXPECT_DOUBLE_EQ(g.totalCostPerYear(), 60);
  g.ownCostPerYear = 10;
  EXPECT_DOUBLE_EQ(g.totalCostPerYear(), 20);

  struct Case {
    std::optional<std::int64_t> perAnimal, base;
    std::int64_t count, minutes;
  };
  const Case cases[] = {{600, 200, 5, 2200}, {600, 800, 5, 800}, {600, 200, 0, 200},
                        {std::nullopt, 200, 5, 0}, {600, std::nullopt, 2, 1200}};
  for (const auto& c : cases) {
    GardenAnimal l;
    l.animal = hen();
    l.animal->labor_minutes_per_year = c.perAnimal;
    l.animal->labor_base_minutes_per_year = c.base;
    l.count = c.count;
    EXPECT_EQ(l.totalLaborMinutesPerYear(), c.minutes);
  }
  g.animal->labor_minutes_per_year = 600;
  g.ownLaborMinutesPerYear = 100;
  EXPECT_EQ(g.totalLaborMinutesPerYear(), 200);
}

TEST(GardenAnimal, LabelsAndDisplayName) {
  Animal cow(3, "Cow", "Bos");
  auto milk = product("milk", 0.75, "liter");
  milk.calPerG = 0.64;
  auto cheese = product("cheese", 1.13, "kg");
  cheese.calPerG = 3;
  auto eggs = product("eggs", 100, "pieces");
  eggs.calPerG = 1.4;
  auto hide = product("hide", 1, std::nullopt);
  cow.products = {milk, cheese, eggs, hide};
  GardenAnimal g;
  g.animal = cow;
  g.count = 2;
  EXPECT_EQ(g.edibleProductLabels(table({{"tPRODUCT_MILK", "Milk"}, {"tPRODUCT_EGGS", "Eggs"}})),
            (std::vector<std::string>{"1.5 l Milk", "2.3 kg cheese", "200 Eggs"}));

  GardenAnimal named;
  named.nickname = "";
  named.breedName = "Sussex";
  EXPECT_EQ(named.displayName(), "Sussex");
  named.breedName = "";
  EXPECT_EQ(named.displayName(), "");
  named.animal = hen();
  EXPECT_EQ(named.displayName(), "Hen");
  named.nickname = "Berta";
  EXPECT_EQ(named.displayName(), "Berta");
}

GardenAnimal henGroup() {
  GardenAnimal g;
  g.id = 5;
  g.userId = "u";
  g.animalId = 1;
  g.animal = hen();
  g.count = 3;
  g.productOverrides = {{"eggs", 200, std::nullopt}};
  g.createdAt = DateTime::utc(2024, 1, 1);
  return g;
}

TEST(GardenAnimal, InsertMapEqualityAndCopy) {
  GardenAnimal g = henGroup();
  EXPECT_EQ(g.toInsertMap().dump(),
            R"({"animal_id":1,"nickname":null,"breed_name":null,"count":3,"females_count":null,"birthyear":null,)"
            R"("acquisition_cost":null,"status":"alive","more_info":null,)"
            R"("product_overrides":[{"type":"eggs","amount_per_year":200.0,"price_per_unit":null}],)"
            R"("own_cost_per_year":null,"own_labor_minutes_per_year":null})");
  GardenAnimal withGarden = henGroup();
  withGarden.gardenId = 9;
  EXPECT_EQ(withGarden.toInsertMap().begin().key(), "garden_id");

  GardenAnimal later = henGroup();
  later.createdAt = DateTime::utc(2025, 1, 1);
  later.lastEdit = DateTime::utc(2025, 1, 2);
  EXPECT_EQ(g, later);  // time stamps do not count
  EXPECT_EQ(g.hash(), later.hash());
  later.moreInfo = Json::object();
  EXPECT_NE(g, later);

  auto other = g.copyWith(Animal(7, "Duck", "Anas"));
  EXPECT_EQ(other.animal->id, 7);
  EXPECT_EQ(other.createdAt, g.createdAt);
  EXPECT_EQ(other.count, 3);
  EXPECT_NE(other, g);
}

}  // namespace

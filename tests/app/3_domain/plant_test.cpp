#include <gtest/gtest.h>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "domain_log_capture_support.h"
#include "json_text_support.h"

namespace grv {
namespace {

using testing::DomainLogCapture;

Plant read(const Json& map) {
  auto p = Plant::fromMap(map);
  EXPECT_TRUE(p.has_value()) << (p ? "" : p.error().message());
  return p ? *p : Plant();
}

// A plant with a value in every attribute that differs from its default.
Plant fullPlant() {
  Plant p(42, "Apple", "Malus domestica");
  p.category = "B";
  p.height = 6.5;
  p.height_extreme = 12;
  p.sunlover = 3;
  p.moisttolerability = "we";
  p.region = "EUR";
  p.phvalue_min = 5.5;
  p.blossom_months = "4,5";
  p.harvest_level3 = 40.5;
  p.cal_per_g = "0,52";
  p.agroforestry_services = "windbreak";
  p.native_regions = {"eur", "asia"};
  p.usage = {"food"};
  p.image_card_url = {"https://a/1.jpg", "https://a/2.jpg"};
  p.image_card = "card.jpg";
  p.vitamins = J(R"({"c": 12})");
  p.wildlife_meta = J(R"({"birds": [1, 2]})");
  p.caterpillar_host = true;
  p.native_dach = false;
  p.eu_invasive_listed = true;
  p.care_level = 2;
  p.price_per_kg = 3.2;
  p.mycorrhiza = "ecto";
  return p;
}

TEST(PlantFromMap, EmptyMapTakesTheReadersDefaultsNotTheConstructors) {
  Plant p = read(Json::object());
  EXPECT_EQ(p.id, 0);
  EXPECT_EQ(p.category, "");
  EXPECT_EQ(p.family, "");
  EXPECT_EQ(p.age_max, 0);
  EXPECT_EQ(p.kwh_per_rm, 0);
  EXPECT_EQ(p.price_per_kg, 0.0);
  EXPECT_EQ(p.height, 0.0);
  EXPECT_FALSE(p.leafs);
  EXPECT_TRUE(p.has_photo);
  EXPECT_FALSE(p.eu_invasive_listed);
  EXPECT_FALSE(p.sunlover);
  EXPECT_FALSE(p.vitamins);
  EXPECT_TRUE(p.image_card_url.empty());
  EXPECT_TRUE(p.native_regions.empty());
  // The constructor's defaults differ.
  Plant c(1, "a", "b");
  EXPECT_EQ(c.age_max, 111);
  EXPECT_EQ(c.price_per_kg, 11.0);
  EXPECT_EQ(c.category, "U");
}

TEST(PlantFromMap, WrongKindsFailTheWholeReadAndAreLogged) {
  struct Case {
    const char* map;
    const char* key;
  };
  for (auto c : {Case{R"({"growsize": "3"})", "growsize"}, Case{R"({"growsize": 3.0})", "growsize"},
                 Case{R"({"name_latin": 5})", "name_latin"}, Case{R"({"evergreen": 1})", "evergreen"},
                 Case{R"({"height": "2"})", "height"}, Case{R"({"sunlover": 2.5})", "sunlover"},
                 Case{R"({"care_level": "2"})", "care_level"}, Case{R"({"habitat": ["x"]})", "habitat"},
                 Case{R"({"agrofrestry_services": 3})", "agrofrestry_services"}}) {
    DomainLogCapture log;
    auto p = Plant::fromMap(J(c.map));
    ASSERT_FALSE(p.has_value()) << c.map;
    EXPECT_EQ(p.error().key, c.key);
    EXPECT_TRUE(log.any("❌ Plant.fromMap failed: ")) << c.map;
  }
  EXPECT_FALSE(Plant::fromMap(J("[1]")).has_value());
}

TEST(PlantFromMap, LenientKeysConvertOrFallBack) {
  Plant p = read(J(R"({"care_level": 2.9, "bird_value": -2.9, "wild_bee_species": 12, "native_dach": "true",
                     "caterpillar_host": 1, "eu_invasive_listed": "true", "has_photo": null,
                     "blossom_months": 5, "harvest_max_kg": 2.5, "author": "L."})"));
  EXPECT_EQ(p.care_level, 2);
  EXPECT_EQ(p.bird_value, -2);
  EXPECT_EQ(p.wild_bee_species, 12);
  EXPECT_EQ(p.native_dach, std::nullopt);
  EXPECT_EQ(p.caterpillar_host, std::nullopt);
  EXPECT_FALSE(p.eu_invasive_listed);
  EXPECT_TRUE(p.has_photo);
  EXPECT_EQ(p.blossom_months, "5");
  EXPECT_EQ(p.harvest_max_kg, "2.5");
  EXPECT_FALSE(read(J(R"({"has_photo": false})")).has_photo);
  EXPECT_FALSE(read(J(R"({"has_photo": "true"})")).has_photo);
}

TEST(PlantFromMap, PictureAddressLists) {
  using V = std::vector<std::string>;
  struct Case {
    const char* value;
    V expected;
  };
  for (const auto& c : {Case{R"("a,,b")", V{"a", "b"}}, Case{R"("a, b")", V{"a", " b"}}, Case{R"("one")", V{"one"}},
                        Case{R"("")", V{}}, Case{R"(["a", 3, null])", V{"a"}}, Case{"7", V{"7"}},
                        Case{"null", V{}}}) {
    Json m = Json::object();
    m["image_leaf_url"] = J(c.value);
    EXPECT_EQ(read(m).image_leaf_url, c.expected) << c.value;
  }
}

TEST(PlantFromMap, RegionListsAndJsonObjects) {
  using V = std::vector<std::string>;
  DomainLogCapture log;
  EXPECT_EQ(read(J(R"({"native_regions": "[\"eur\", \"\", null, 5]"})")).native_regions, (V{"eur", "5"}));
  EXPECT_EQ(read(J(R"({"native_regions": ["asia", ""]})")).native_regions, (V{"asia"}));
  EXPECT_EQ(read(J(R"({"invasive_regions": "{\"a\": 1}"})")).invasive_regions, V{});
  EXPECT_FALSE(log.any("Failed to decode plant string list: "));
  EXPECT_EQ(read(J(R"({"usage": "EUR"})")).usage, V{});
  EXPECT_TRUE(log.any("Failed to decode plant string list: "));

  EXPECT_FALSE(read(J(R"({"wildlife_meta": "[1]"})")).wildlife_meta);
  EXPECT_FALSE(read(J(R"({"vitamins": "{\"c\": 1}"})")).vitamins);
  EXPECT_EQ(read(J(R"({"wildlife_meta": "{\"c\": 1}"})")).wildlife_meta, J(R"({"c": 1})"));
  EXPECT_EQ(read(J(R"({"vitamins": {"c": 1}})")).vitamins, J(R"({"c": 1})"));
  EXPECT_FALSE(read(J(R"({"wildlife_meta": "{broken"})")).wildlife_meta);
  EXPECT_TRUE(log.any("Failed to decode plant json map: "));
}

TEST(PlantFromMap, AgroforestryAliasKey) {
  EXPECT_EQ(read(J(R"({"agroforestry_services": "a", "agrofrestry_services": "b"})")).agroforestry_services, "a");
  EXPECT_EQ(read(J(R"({"agroforestry_services": null, "agrofrestry_services": "b"})")).agroforestry_services, "b");
}

TEST(PlantToMap, RoundTripKeepsThePlantExceptTheUnwrittenAttributes) {
  Plant p = fullPlant();
  p.planning_images = J(R"({"x": 1})");
  p.has_photo = false;
  p.cardCredit = std::make_shared<PlantPhotoCredit>();
  p.native_regions = {"eur", "", "asia"};
  Json m = p.toMap();
  EXPECT_EQ(m.size(), 166u);
  EXPECT_FALSE(m.contains("planning_images"));
  EXPECT_FALSE(m.contains("has_photo"));
  EXPECT_EQ(m["agrofrestry_services"], "windbreak");

  Plant back = read(m);
  EXPECT_NE(back, p);  // planning_images, has_photo, credit and the empty region differ
  Plant expected = p;
  expected.planning_images.reset();
  expected.has_photo = true;
  expected.cardCredit.reset();
  expected.native_regions = {"eur", "asia"};
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.image_card, "card.jpg");
  EXPECT_EQ(Plant::fromMap(parseJson(p.toJson()).value()).value(), expected);
}

TEST(PlantToMap, UnstoredPlantHasNoIdAndNullAgroforestryUnderBothKeys) {
  for (std::int64_t id : {0, -3}) {
    Plant p(id, "x", "y");
    Json m = p.toMap();
    EXPECT_FALSE(m.contains("id"));
    EXPECT_EQ(m.size(), 165u);
    EXPECT_TRUE(m["agroforestry_services"].is_null());
    EXPECT_TRUE(m["agrofrestry_services"].is_null());
    Plant back = read(m);
    EXPECT_EQ(back.id, 0);
    EXPECT_EQ(back.price_per_kg, 11.0);
  }
  Plant none(1, "x", "y");
  none.price_per_kg.reset();
  EXPECT_EQ(read(none.toMap()).price_per_kg, 0.0);
}

TEST(PlantFromDao, ReadsALocalRow) {
  DomainLogCapture log;
  Json row = J(R"({"id": 7, "name_common": "Hazel", "name_latin": "Corylus", "category": "B", "height": 5,
                   "image_card_url": "", "image_bark_url": "a,,b", "has_photo": false, "vitamins": "not json",
                   "planning_images": "{\"a\": 1}", "native_regions": "[\"eur\"]", "wildlife_meta": "{\"b\": 2}",
                   "kwh_per_rm": null, "eu_invasive_listed": null, "sunlover": 4})");
  Plant p = Plant::fromDAO(row);
  EXPECT_EQ(p.id, 7);
  EXPECT_EQ(p.name_common, "Hazel");
  EXPECT_EQ(p.height, 5.0);
  EXPECT_EQ(p.image_card_url, std::vector<std::string>{""});
  EXPECT_EQ(p.image_bark_url, (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(p.image_leaf_url.empty());
  EXPECT_TRUE(p.has_photo);
  EXPECT_FALSE(p.vitamins);
  EXPECT_TRUE(log.any("Failed to decode planning_images: "));
  EXPECT_EQ(p.planning_images, J(R"({"a": 1})"));
  EXPECT_EQ(p.native_regions, std::vector<std::string>{"eur"});
  EXPECT_EQ(p.wildlife_meta, J(R"({"b": 2})"));
  EXPECT_EQ(p.kwh_per_rm, 0);
  EXPECT_FALSE(p.eu_invasive_listed);
  EXPECT_EQ(p.sunlover, 4);
  EXPECT_EQ(p.getPriorityImageUrl(), "");
}

TEST(PlantCopyWith, ReplacesOnlyWhatIsGivenAndStartsWithAnEmptyCache) {
  Plant p = fullPlant();
  (void)p.getPhColorRange(5, 7);
  Plant c = p.copyWith({.width = 3.0});
  EXPECT_EQ(c.width, 3.0);
  EXPECT_EQ(c.copyWith({.width = p.width}), p);
  EXPECT_TRUE(c.phColorCache.colors.empty());
  EXPECT_FALSE(p.phColorCache.colors.empty());
  EXPECT_EQ(p.copyWith({.sunlover = std::nullopt}).sunlover, 3);
  EXPECT_EQ(p.copyWith({.name_common = "Pear"}).id, 42);
}

TEST(PlantEquality, IgnoresPictureFileNamesAndTheCache) {
  Plant a = fullPlant();
  Plant b = fullPlant();
  b.image_card = "other.jpg";
  (void)b.getPhColorRange(3, 9);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  b.image_card_url.push_back("https://c");
  EXPECT_NE(a, b);
  Plant c = fullPlant();
  c.vitamins = J(R"({"c": 12.0})");
  EXPECT_EQ(a, c);
  Plant d = fullPlant();
  d.wildlife_meta = J(R"({"birds": [2, 1]})");
  EXPECT_NE(a, d);
  Plant e = fullPlant(), f = fullPlant();
  e.cardCredit = std::make_shared<PlantPhotoCredit>();
  f.cardCredit = std::make_shared<PlantPhotoCredit>();
  EXPECT_NE(e, f);  // credits compare as the same object
  f.cardCredit = e.cardCredit;
  EXPECT_EQ(e, f);
}

TEST(PlantDerived, NitrogenRootsAndPriorityPicture) {
  EXPECT_TRUE(Plant::codeFixesNitrogen("l"));
  EXPECT_TRUE(Plant::codeFixesNitrogen("xc"));
  EXPECT_FALSE(Plant::codeFixesNitrogen(""));
  EXPECT_FALSE(Plant::codeFixesNitrogen("B"));
  Plant p(1, "a", "b");
  p.roottype = "t";
  EXPECT_EQ(p.getRootDeepImg(), "");
  p.roottype = "HT";
  EXPECT_EQ(p.getRootDeepImg(), "assets/images/root_deep.png");

  p.image_fruit_tree_url = {"", "null", "images/a.jpg", "ftp://h/x.jpg", "http://"};
  p.image_card_url = {"HTTPS://cdn.example/card.jpg"};
  p.image_blossom_masculine_url = {"http://m/b.jpg"};
  EXPECT_EQ(p.getPriorityImageUrl(), "HTTPS://cdn.example/card.jpg");
  p.image_card_url.clear();
  EXPECT_EQ(p.getPriorityImageUrl(), "http://m/b.jpg");

  struct Case {
    const char* url;
    bool valid;
  };
  for (auto c : {Case{"https://h.org/a.png", true}, Case{"http://u:p@h:8080/x", true}, Case{" https://h/x", false},
                 Case{"https:///x", false}, Case{"mailto:a@b", false}, Case{"http://h:8o/x", false},
                 Case{"http://[::1]/x", true}})
    EXPECT_EQ(Plant::isValidHttpImageUrl(c.url), c.valid) << c.url;
}

TEST(PlantPlaceholder, UnknownPlantCarriesItsOwnValues) {
  const Plant& u = unknownPlant();
  EXPECT_EQ(u.id, 0);
  EXPECT_EQ(u.name_common, "Unknown");
  EXPECT_EQ(u.category, "");
  EXPECT_EQ(u.age_max, 100);
  EXPECT_EQ(u.kwh_per_rm, 1500);
  EXPECT_EQ(u.price_per_kg, 4.0);
  EXPECT_TRUE(u.has_photo);
}

}  // namespace
}  // namespace grv

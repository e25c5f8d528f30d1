// Generated from the attribute table of the plant record: reading, writing, copying and
// comparing the 168 attributes. Keep the attribute order of plant.h.
#include <functional>
#include <string_view>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/entities/json_content.h"
#include "app/3_domain/entities/plant.h"
#include "app/3_domain/entities/plant_photo_credit.h"
#include "app/3_domain/entities/plant_readers.h"

namespace grv {

using namespace plant_read;

namespace {
ParseResult<Plant> readPlant(const Json& m) {
  Plant p;

  GRV_READ(p.id, r2(m, "id"));
  GRV_READ(p.category, r1(m, "category"));
  GRV_READ(p.language, r1(m, "language"));
  GRV_READ(p.read_permission, r1(m, "read_permission"));
  GRV_READ(p.climatezone, r1(m, "climatezone"));
  GRV_READ(p.growtype, r1(m, "growtype"));
  GRV_READ(p.growsize, r2(m, "growsize"));
  GRV_READ(p.name_latin, r1(m, "name_latin"));
  GRV_READ(p.name_common, r1(m, "name_common"));
  GRV_READ(p.subtitle_common, r8(m, "subtitle_common"));
  GRV_READ(p.family, r1(m, "family"));
  GRV_READ(p.evergreen, r7(m, "evergreen"));
  GRV_READ(p.leafs, r7(m, "leafs"));
  GRV_READ(p.hedge, r7(m, "hedge"));
  GRV_READ(p.spikes, r7(m, "spikes"));
  GRV_READ(p.frostrisk, r7(m, "frostrisk"));
  GRV_READ(p.frostresistance_min, r2(m, "frostresistance_min"));
  GRV_READ(p.frostresistance_max, r2(m, "frostresistance_max"));
  GRV_READ(p.height, r3(m, "height"));
  GRV_READ(p.height_extreme, r4(m, "height_extreme"));
  GRV_READ(p.width, r3(m, "width"));
  GRV_READ(p.sunlover, r5(m, "sunlover"));
  GRV_READ(p.shadowtolerance, r2(m, "shadowtolerance"));
  GRV_READ(p.droughttolerance, r8(m, "droughttolerance"));
  GRV_READ(p.moisttolerability, r8(m, "moisttolerability"));
  GRV_READ(p.moisttolerance_max, r2(m, "moisttolerance_max"));
  GRV_READ(p.moisttolerance_min, r2(m, "moisttolerance_min"));
  GRV_READ(p.nut_fruit, r1(m, "nut_fruit"));
  GRV_READ(p.region, r1(m, "region"));
  GRV_READ(p.distribution, r8(m, "distribution"));
  GRV_READ(p.habitat, r8(m, "habitat"));
  GRV_READ(p.habitat_category, r8(m, "habitat_category"));
  GRV_READ(p.soiltype, r1(m, "soiltype"));
  GRV_READ(p.soilfertility, r2(m, "soilfertility"));
  GRV_READ(p.phvalue_min, r3(m, "phvalue_min"));
  GRV_READ(p.phvalue_max, r3(m, "phvalue_max"));
  GRV_READ(p.lime_stone_tolerant, r8(m, "lime_stone_tolerant"));
  GRV_READ(p.salt_pollution_tolerant, r8(m, "salt_pollution_tolerant"));
  GRV_READ(p.roottype, r1(m, "roottype"));
  GRV_READ(p.growrate, r2(m, "growrate"));
  GRV_READ(p.nitrogenbinder, r1(m, "nitrogenbinder"));
  GRV_READ(p.dynacc, r8(m, "dynacc"));
  GRV_READ(p.groundcoverer_type, r8(m, "groundcoverer_type"));
  GRV_READ(p.groundcoverer, r7(m, "groundcoverer"));
  GRV_READ(p.selffertilization, r1(m, "selffertilization"));
  GRV_READ(p.pollination, r1(m, "pollination"));
  GRV_READ(p.nectar, r5(m, "nectar"));
  GRV_READ(p.pollen, r5(m, "pollen"));
  GRV_READ(p.blossom_color, r8(m, "blossom_color"));
  GRV_READ(p.blossom_months, r9(m, "blossom_months"));
  GRV_READ(p.storable, r8(m, "storable"));
  GRV_READ(p.harvestmonth_fruit, r9(m, "harvestmonth_fruit"));
  GRV_READ(p.harvestmonth_leafs, r9(m, "harvestmonth_leafs"));
  GRV_READ(p.harvestmonth_plantjuice, r9(m, "harvestmonth_plantjuice"));
  GRV_READ(p.harvestmonth_other, r9(m, "harvestmonth_other"));
  GRV_READ(p.overall_rating_zd, r4(m, "overall_rating_zd"));
  GRV_READ(p.edibility_rating_zd, r4(m, "edibility_rating_zd"));
  GRV_READ(p.edibility_rating_user, r4(m, "edibility_rating_user"));
  GRV_READ(p.edible_parts, r9(m, "edible_parts"));
  GRV_READ(p.edible_raw, r8(m, "edible_raw"));
  GRV_READ(p.edible_use, r8(m, "edible_use"));
  GRV_READ(p.edible_text, r8(m, "edible_text"));
  GRV_READ(p.medicine_rating_zd, r4(m, "medicine_rating_zd"));
  GRV_READ(p.medicine_rating_user, r4(m, "medicine_rating_user"));
  GRV_READ(p.medicine_use, r8(m, "medicine_use"));
  GRV_READ(p.poison_parts, r8(m, "poison_parts"));
  GRV_READ(p.medicine_text, r8(m, "medicine_text"));
  GRV_READ(p.otheruse_rating_zd, r4(m, "otheruse_rating_zd"));
  GRV_READ(p.otheruse_rating_user, r4(m, "otheruse_rating_user"));
  GRV_READ(p.otheruse, r8(m, "otheruse"));
  GRV_READ(p.specificuse, r8(m, "specificuse"));
  GRV_READ(p.other_text, r8(m, "other_text"));
  GRV_READ(p.specialty_text, r8(m, "specialty_text"));
  GRV_READ(p.management_from, r8(m, "management_from"));
  GRV_READ(p.staple_crop, r8(m, "staple_crop"));
  GRV_READ(p.industrial_crop, r8(m, "industrial_crop"));
  GRV_READ(p.agroforestry_services, r8alias(m, "agroforestry_services", "agrofrestry_services"));
  GRV_READ(p.fodder, r8(m, "fodder"));
  GRV_READ(p.loppingperiod, r8(m, "loppingperiod"));
  GRV_READ(p.lopping, r7(m, "lopping"));
  GRV_READ(p.age_max, r2(m, "age_max"));
  GRV_READ(p.maturity_years, r5(m, "maturity_years"));
  GRV_READ(p.fruits_after_years, r2(m, "fruits_after_years"));
  GRV_READ(p.harvest_level1, r4(m, "harvest_level1"));
  GRV_READ(p.harvest_level2, r4(m, "harvest_level2"));
  GRV_READ(p.harvest_level3, r4(m, "harvest_level3"));
  GRV_READ(p.harvest_level4, r4(m, "harvest_level4"));
  GRV_READ(p.harvest_level5, r4(m, "harvest_level5"));
  GRV_READ(p.harvestmaximum_after_years, r8(m, "harvestmaximum_after_years"));
  GRV_READ(p.productive_period_years, r8(m, "productive_period_years"));
  GRV_READ(p.alternation_from, r8(m, "alternation_from"));
  GRV_READ(p.harvest_max_kg, r9(m, "harvest_max_kg"));
  GRV_READ(p.cal_per_g, r9(m, "cal_per_g"));
  GRV_READ(p.carbohydrates, r9(m, "carbohydrates"));
  GRV_READ(p.fat, r9(m, "fat"));
  GRV_READ(p.protein, r9(m, "protein"));
  GRV_READ(p.harvest_ton_per_ha, r9(m, "harvest_ton_per_ha"));
  GRV_READ(p.kcal_per_m2, r9(m, "kcal_per_m2"));
  GRV_READ(p.kcal_per_m2_max, r9(m, "kcal_per_m2_max"));
  GRV_READ(p.propagation_type, r8(m, "propagation_type"));
  GRV_READ(p.propagation_text, r8(m, "propagation_text"));
  GRV_READ(p.cuttings_month, r8(m, "cuttings_month"));
  GRV_READ(p.sprig_month, r8(m, "sprig_month"));
  GRV_READ(p.seeds_month, r8(m, "seeds_month"));
  GRV_READ(p.stratification, r8(m, "stratification"));
  GRV_READ(p.cultivation_text, r8(m, "cultivation_text"));
  GRV_READ(p.garden_type, r8(m, "garden_type"));
  GRV_READ(p.marinewind, r8(m, "marinewind"));
  GRV_READ(p.slope, r8(m, "slope"));
  GRV_READ(p.pioneer, r8(m, "pioneer"));
  GRV_READ(p.wildlife, r8(m, "wildlife"));
  GRV_READ(p.wildlife_text, r8(m, "wildlife_text"));
  GRV_READ(p.invert_shelter, r8(m, "invert_shelter"));
  GRV_READ(p.hazards, r8(m, "hazards"));
  GRV_READ(p.scented, r7(m, "scented"));
  GRV_READ(p.synonyme, r9(m, "synonyme"));
  GRV_READ(p.author, r9(m, "author"));
  GRV_READ(p.forest, r7(m, "forest"));
  GRV_READ(p.steppe, r7(m, "steppe"));
  GRV_READ(p.montan, r7(m, "montan"));
  GRV_READ(p.openland, r7(m, "openland"));
  GRV_READ(p.wetland, r7(m, "wetland"));
  GRV_READ(p.urban, r7(m, "urban"));
  GRV_READ(p.edge, r7(m, "edge"));
  GRV_READ(p.culture, r7(m, "culture"));
  GRV_READ(p.coast, r7(m, "coast"));
  GRV_READ(p.image_card, r8(m, "image_card"));
  GRV_READ(p.image_bark, r8(m, "image_bark"));
  GRV_READ(p.image_habitat, r8(m, "image_habitat"));
  GRV_READ(p.image_leaf, r8(m, "image_leaf"));
  GRV_READ(p.image_blossom_feminine, r8(m, "image_blossom_feminine"));
  GRV_READ(p.image_blossom_masculine, r8(m, "image_blossom_masculine"));
  GRV_READ(p.image_fruit, r8(m, "image_fruit"));
  GRV_READ(p.image_fruit_tree, r8(m, "image_fruit_tree"));
  p.image_card_url = r12(m, "image_card_url");
  p.image_bark_url = r12(m, "image_bark_url");
  p.image_habitat_url = r12(m, "image_habitat_url");
  p.image_leaf_url = r12(m, "image_leaf_url");
  p.image_blossom_feminine_url = r12(m, "image_blossom_feminine_url");
  p.image_blossom_masculine_url = r12(m, "image_blossom_masculine_url");
  p.image_fruit_url = r12(m, "image_fruit_url");
  p.image_fruit_tree_url = r12(m, "image_fruit_tree_url");
  p.planning_images = r14(m, "planning_images");
  p.has_photo = r10(m, "has_photo", true);
  GRV_READ(p.price_per_kg, r3(m, "price_per_kg"));
  GRV_READ(p.kwh_per_rm, r2(m, "kwh_per_rm"));
  GRV_READ(p.care_level, r6(m, "care_level"));
  GRV_READ(p.fruit_weight, r4(m, "fruit_weight"));
  p.vitamins = r14(m, "vitamins");
  GRV_READ(p.wild_bee_species, r6(m, "wild_bee_species"));
  GRV_READ(p.butterfly_species, r6(m, "butterfly_species"));
  GRV_READ(p.beetle_species, r6(m, "beetle_species"));
  p.caterpillar_host = r11(m, "caterpillar_host");
  GRV_READ(p.bird_value, r6(m, "bird_value"));
  GRV_READ(p.wildlife_value, r6(m, "wildlife_value"));
  p.native_regions = r13(m, "native_regions");
  p.introduced_regions = r13(m, "introduced_regions");
  p.invasive_regions = r13(m, "invasive_regions");
  p.native_dach = r11(m, "native_dach");
  p.eu_invasive_listed = r10(m, "eu_invasive_listed", false);
  p.wildlife_meta = r15(m, "wildlife_meta");
  p.usage = r13(m, "usage");
  GRV_READ(p.edible_text_long, r8(m, "edible_text_long"));
  GRV_READ(p.medicine_text_long, r8(m, "medicine_text_long"));
  GRV_READ(p.blossom_span, r8(m, "blossom_span"));
  GRV_READ(p.harvest_fruit_span, r8(m, "harvest_fruit_span"));
  GRV_READ(p.mycorrhiza, r8(m, "mycorrhiza"));
  return p;
}
}  // namespace

ParseResult<Plant> Plant::fromMap(const Json& map) {
  if (!map.is_object()) {
    auto failure = ParseFailure::notAMap(map);
    domainLog(DomainLogLevel::debug, "❌ Plant.fromMap failed: " + failure.message() + ", map = " + toJsonText(map));
    return fail(std::move(failure));
  }
  auto result = readPlant(map);
  if (!result)
    domainLog(DomainLogLevel::debug,
              "❌ Plant.fromMap failed: " + result.error().message() + ", map = " + toJsonText(map));
  return result;
}

Json Plant::toMap() const {
  Json m = Json::object();
  // Every key is written once, so entries are appended without the search a keyed insert makes.
  auto& entries = m.get_ref<Json::object_t&>();
  entries.reserve(166);
  auto put = [&entries](const char* key, Json value) { entries.Container::emplace_back(key, std::move(value)); };
  if (id > 0) put("id", id);
  put("category", toJsonValue(category));
  put("language", toJsonValue(language));
  put("read_permission", toJsonValue(read_permission));
  put("climatezone", toJsonValue(climatezone));
  put("growtype", toJsonValue(growtype));
  put("growsize", toJsonValue(growsize));
  put("name_latin", toJsonValue(name_latin));
  put("name_common", toJsonValue(name_common));
  put("subtitle_common", toJsonValue(subtitle_common));
  put("family", toJsonValue(family));
  put("evergreen", toJsonValue(evergreen));
  put("leafs", toJsonValue(leafs));
  put("hedge", toJsonValue(hedge));
  put("spikes", toJsonValue(spikes));
  put("frostrisk", toJsonValue(frostrisk));
  put("frostresistance_min", toJsonValue(frostresistance_min));
  put("frostresistance_max", toJsonValue(frostresistance_max));
  put("height", toJsonValue(height));
  put("height_extreme", toJsonValue(height_extreme));
  put("width", toJsonValue(width));
  put("sunlover", toJsonValue(sunlover));
  put("shadowtolerance", toJsonValue(shadowtolerance));
  put("droughttolerance", toJsonValue(droughttolerance));
  put("moisttolerability", toJsonValue(moisttolerability));
  put("moisttolerance_max", toJsonValue(moisttolerance_max));
  put("moisttolerance_min", toJsonValue(moisttolerance_min));
  put("nut_fruit", toJsonValue(nut_fruit));
  put("region", toJsonValue(region));
  put("distribution", toJsonValue(distribution));
  put("habitat", toJsonValue(habitat));
  put("habitat_category", toJsonValue(habitat_category));
  put("soiltype", toJsonValue(soiltype));
  put("soilfertility", toJsonValue(soilfertility));
  put("phvalue_min", toJsonValue(phvalue_min));
  put("phvalue_max", toJsonValue(phvalue_max));
  put("lime_stone_tolerant", toJsonValue(lime_stone_tolerant));
  put("salt_pollution_tolerant", toJsonValue(salt_pollution_tolerant));
  put("roottype", toJsonValue(roottype));
  put("growrate", toJsonValue(growrate));
  put("nitrogenbinder", toJsonValue(nitrogenbinder));
  put("dynacc", toJsonValue(dynacc));
  put("groundcoverer_type", toJsonValue(groundcoverer_type));
  put("groundcoverer", toJsonValue(groundcoverer));
  put("selffertilization", toJsonValue(selffertilization));
  put("pollination", toJsonValue(pollination));
  put("nectar", toJsonValue(nectar));
  put("pollen", toJsonValue(pollen));
  put("blossom_color", toJsonValue(blossom_color));
  put("blossom_months", toJsonValue(blossom_months));
  put("storable", toJsonValue(storable));
  put("harvestmonth_fruit", toJsonValue(harvestmonth_fruit));
  put("harvestmonth_leafs", toJsonValue(harvestmonth_leafs));
  put("harvestmonth_plantjuice", toJsonValue(harvestmonth_plantjuice));
  put("harvestmonth_other", toJsonValue(harvestmonth_other));
  put("overall_rating_zd", toJsonValue(overall_rating_zd));
  put("edibility_rating_zd", toJsonValue(edibility_rating_zd));
  put("edibility_rating_user", toJsonValue(edibility_rating_user));
  put("edible_parts", toJsonValue(edible_parts));
  put("edible_raw", toJsonValue(edible_raw));
  put("edible_use", toJsonValue(edible_use));
  put("edible_text", toJsonValue(edible_text));
  put("medicine_rating_zd", toJsonValue(medicine_rating_zd));
  put("medicine_rating_user", toJsonValue(medicine_rating_user));
  put("medicine_use", toJsonValue(medicine_use));
  put("poison_parts", toJsonValue(poison_parts));
  put("medicine_text", toJsonValue(medicine_text));
  put("otheruse_rating_zd", toJsonValue(otheruse_rating_zd));
  put("otheruse_rating_user", toJsonValue(otheruse_rating_user));
  put("otheruse", toJsonValue(otheruse));
  put("specificuse", toJsonValue(specificuse));
  put("other_text", toJsonValue(other_text));
  put("specialty_text", toJsonValue(specialty_text));
  put("management_from", toJsonValue(management_from));
  put("staple_crop", toJsonValue(staple_crop));
  put("industrial_crop", toJsonValue(industrial_crop));
  put("agroforestry_services", toJsonValue(agroforestry_services));
  put("agrofrestry_services", toJsonValue(agroforestry_services));
  put("fodder", toJsonValue(fodder));
  put("loppingperiod", toJsonValue(loppingperiod));
  put("lopping", toJsonValue(lopping));
  put("age_max", toJsonValue(age_max));
  put("maturity_years", toJsonValue(maturity_years));
  put("fruits_after_years", toJsonValue(fruits_after_years));
  put("harvest_level1", toJsonValue(harvest_level1));
  put("harvest_level2", toJsonValue(harvest_level2));
  put("harvest_level3", toJsonValue(harvest_level3));
  put("harvest_level4", toJsonValue(harvest_level4));
  put("harvest_level5", toJsonValue(harvest_level5));
  put("harvestmaximum_after_years", toJsonValue(harvestmaximum_after_years));
  put("productive_period_years", toJsonValue(productive_period_years));
  put("alternation_from", toJsonValue(alternation_from));
  put("harvest_max_kg", toJsonValue(harvest_max_kg));
  put("cal_per_g", toJsonValue(cal_per_g));
  put("carbohydrates", toJsonValue(carbohydrates));
  put("fat", toJsonValue(fat));
  put("protein", toJsonValue(protein));
  put("harvest_ton_per_ha", toJsonValue(harvest_ton_per_ha));
  put("kcal_per_m2", toJsonValue(kcal_per_m2));
  put("kcal_per_m2_max", toJsonValue(kcal_per_m2_max));
  put("propagation_type", toJsonValue(propagation_type));
  put("propagation_text", toJsonValue(propagation_text));
  put("cuttings_month", toJsonValue(cuttings_month));
  put("sprig_month", toJsonValue(sprig_month));
  put("seeds_month", toJsonValue(seeds_month));
  put("stratification", toJsonValue(stratification));
  put("cultivation_text", toJsonValue(cultivation_text));
  put("garden_type", toJsonValue(garden_type));
  put("marinewind", toJsonValue(marinewind));
  put("slope", toJsonValue(slope));
  put("pioneer", toJsonValue(pioneer));
  put("wildlife", toJsonValue(wildlife));
  put("wildlife_text", toJsonValue(wildlife_text));
  put("invert_shelter", toJsonValue(invert_shelter));
  put("hazards", toJsonValue(hazards));
  put("scented", toJsonValue(scented));
  put("synonyme", toJsonValue(synonyme));
  put("author", toJsonValue(author));
  put("forest", toJsonValue(forest));
  put("steppe", toJsonValue(steppe));
  put("montan", toJsonValue(montan));
  put("openland", toJsonValue(openland));
  put("wetland", toJsonValue(wetland));
  put("urban", toJsonValue(urban));
  put("edge", toJsonValue(edge));
  put("culture", toJsonValue(culture));
  put("coast", toJsonValue(coast));
  put("image_card", toJsonValue(image_card));
  put("image_bark", toJsonValue(image_bark));
  put("image_habitat", toJsonValue(image_habitat));
  put("image_leaf", toJsonValue(image_leaf));
  put("image_blossom_feminine", toJsonValue(image_blossom_feminine));
  put("image_blossom_masculine", toJsonValue(image_blossom_masculine));
  put("image_fruit", toJsonValue(image_fruit));
  put("image_fruit_tree", toJsonValue(image_fruit_tree));
  put("image_card_url", toJsonValue(image_card_url));
  put("image_bark_url", toJsonValue(image_bark_url));
  put("image_habitat_url", toJsonValue(image_habitat_url));
  put("image_leaf_url", toJsonValue(image_leaf_url));
  put("image_blossom_feminine_url", toJsonValue(image_blossom_feminine_url));
  put("image_blossom_masculine_url", toJsonValue(image_blossom_masculine_url));
  put("image_fruit_url", toJsonValue(image_fruit_url));
  put("image_fruit_tree_url", toJsonValue(image_fruit_tree_url));
  put("price_per_kg", toJsonValue(price_per_kg));
  put("kwh_per_rm", toJsonValue(kwh_per_rm));
  put("care_level", toJsonValue(care_level));
  put("fruit_weight", toJsonValue(fruit_weight));
  put("vitamins", toJsonValue(vitamins));
  put("wild_bee_species", toJsonValue(wild_bee_species));
  put("butterfly_species", toJsonValue(butterfly_species));
  put("beetle_species", toJsonValue(beetle_species));
  put("caterpillar_host", toJsonValue(caterpillar_host));
  put("bird_value", toJsonValue(bird_value));
  put("wildlife_value", toJsonValue(wildlife_value));
  put("native_regions", toJsonValue(native_regions));
  put("introduced_regions", toJsonValue(introduced_regions));
  put("invasive_regions", toJsonValue(invasive_regions));
  put("native_dach", toJsonValue(native_dach));
  put("eu_invasive_listed", toJsonValue(eu_invasive_listed));
  put("wildlife_meta", toJsonValue(wildlife_meta));
  put("usage", toJsonValue(usage));
  put("edible_text_long", toJsonValue(edible_text_long));
  put("medicine_text_long", toJsonValue(medicine_text_long));
  put("blossom_span", toJsonValue(blossom_span));
  put("harvest_fruit_span", toJsonValue(harvest_fruit_span));
  put("mycorrhiza", toJsonValue(mycorrhiza));
  return m;
}

Plant Plant::copyWith(const PlantPatch& patch) const {
  Plant p = *this;
  if (patch.age_max) p.age_max = *patch.age_max;
  if (patch.alternation_from) p.alternation_from = *patch.alternation_from;
  if (patch.author) p.author = *patch.author;
  if (patch.blossom_color) p.blossom_color = *patch.blossom_color;
  if (patch.blossom_months) p.blossom_months = *patch.blossom_months;
  if (patch.cal_per_g) p.cal_per_g = *patch.cal_per_g;
  if (patch.carbohydrates) p.carbohydrates = *patch.carbohydrates;
  if (patch.cardCredit) p.cardCredit = *patch.cardCredit;
  if (patch.category) p.category = *patch.category;
  if (patch.climatezone) p.climatezone = *patch.climatezone;
  if (patch.coast) p.coast = *patch.coast;
  if (patch.cultivation_text) p.cultivation_text = *patch.cultivation_text;
  if (patch.culture) p.culture = *patch.culture;
  if (patch.cuttings_month) p.cuttings_month = *patch.cuttings_month;
  if (patch.distribution) p.distribution = *patch.distribution;
  if (patch.edge) p.edge = *patch.edge;
  if (patch.edibility_rating_user) p.edibility_rating_user = *patch.edibility_rating_user;
  if (patch.edibility_rating_zd) p.edibility_rating_zd = *patch.edibility_rating_zd;
  if (patch.edible_parts) p.edible_parts = *patch.edible_parts;
  if (patch.edible_raw) p.edible_raw = *patch.edible_raw;
  if (patch.edible_text) p.edible_text = *patch.edible_text;
  if (patch.edible_use) p.edible_use = *patch.edible_use;
  if (patch.family) p.family = *patch.family;
  if (patch.fat) p.fat = *patch.fat;
  if (patch.forest) p.forest = *patch.forest;
  if (patch.frostresistance_max) p.frostresistance_max = *patch.frostresistance_max;
  if (patch.frostresistance_min) p.frostresistance_min = *patch.frostresistance_min;
  if (patch.fruits_after_years) p.fruits_after_years = *patch.fruits_after_years;
  if (patch.growrate) p.growrate = *patch.growrate;
  if (patch.growtype) p.growtype = *patch.growtype;
  if (patch.habitat) p.habitat = *patch.habitat;
  if (patch.harvest_level1) p.harvest_level1 = *patch.harvest_level1;
  if (patch.harvest_level2) p.harvest_level2 = *patch.harvest_level2;
  if (patch.harvest_level3) p.harvest_level3 = *patch.harvest_level3;
  if (patch.harvest_level4) p.harvest_level4 = *patch.harvest_level4;
  if (patch.harvest_level5) p.harvest_level5 = *patch.harvest_level5;
  if (patch.harvest_max_kg) p.harvest_max_kg = *patch.harvest_max_kg;
  if (patch.harvest_ton_per_ha) p.harvest_ton_per_ha = *patch.harvest_ton_per_ha;
  if (patch.harvestmonth_fruit) p.harvestmonth_fruit = *patch.harvestmonth_fruit;
  if (patch.harvestmonth_leafs) p.harvestmonth_leafs = *patch.harvestmonth_leafs;
  if (patch.harvestmonth_other) p.harvestmonth_other = *patch.harvestmonth_other;
  if (patch.hazards) p.hazards = *patch.hazards;
  if (patch.height) p.height = *patch.height;
  if (patch.image_card_url) p.image_card_url = *patch.image_card_url;
  if (patch.image_fruit_tree_url) p.image_fruit_tree_url = *patch.image_fruit_tree_url;
  if (patch.kcal_per_m2) p.kcal_per_m2 = *patch.kcal_per_m2;
  if (patch.language) p.language = *patch.language;
  if (patch.lime_stone_tolerant) p.lime_stone_tolerant = *patch.lime_stone_tolerant;
  if (patch.lopping) p.lopping = *patch.lopping;
  if (patch.medicine_rating_user) p.medicine_rating_user = *patch.medicine_rating_user;
  if (patch.medicine_rating_zd) p.medicine_rating_zd = *patch.medicine_rating_zd;
  if (patch.medicine_text) p.medicine_text = *patch.medicine_text;
  if (patch.medicine_use) p.medicine_use = *patch.medicine_use;
  if (patch.moisttolerance_max) p.moisttolerance_max = *patch.moisttolerance_max;
  if (patch.moisttolerance_min) p.moisttolerance_min = *patch.moisttolerance_min;
  if (patch.montan) p.montan = *patch.montan;
  if (patch.name_common) p.name_common = *patch.name_common;
  if (patch.name_latin) p.name_latin = *patch.name_latin;
  if (patch.nectar) p.nectar = *patch.nectar;
  if (patch.nitrogenbinder) p.nitrogenbinder = *patch.nitrogenbinder;
  if (patch.nut_fruit) p.nut_fruit = *patch.nut_fruit;
  if (patch.openland) p.openland = *patch.openland;
  if (patch.other_text) p.other_text = *patch.other_text;
  if (patch.otheruse_rating_user) p.otheruse_rating_user = *patch.otheruse_rating_user;
  if (patch.otheruse_rating_zd) p.otheruse_rating_zd = *patch.otheruse_rating_zd;
  if (patch.overall_rating_zd) p.overall_rating_zd = *patch.overall_rating_zd;
  if (patch.phvalue_max) p.phvalue_max = *patch.phvalue_max;
  if (patch.phvalue_min) p.phvalue_min = *patch.phvalue_min;
  if (patch.poison_parts) p.poison_parts = *patch.poison_parts;
  if (patch.pollen) p.pollen = *patch.pollen;
  if (patch.pollination) p.pollination = *patch.pollination;
  if (patch.productive_period_years) p.productive_period_years = *patch.productive_period_years;
  if (patch.propagation_text) p.propagation_text = *patch.propagation_text;
  if (patch.protein) p.protein = *patch.protein;
  if (patch.read_permission) p.read_permission = *patch.read_permission;
  if (patch.region) p.region = *patch.region;
  if (patch.roottype) p.roottype = *patch.roottype;
  if (patch.seeds_month) p.seeds_month = *patch.seeds_month;
  if (patch.selffertilization) p.selffertilization = *patch.selffertilization;
  if (patch.shadowtolerance) p.shadowtolerance = *patch.shadowtolerance;
  if (patch.soilfertility) p.soilfertility = *patch.soilfertility;
  if (patch.soiltype) p.soiltype = *patch.soiltype;
  if (patch.specialty_text) p.specialty_text = *patch.specialty_text;
  if (patch.specificuse) p.specificuse = *patch.specificuse;
  if (patch.sprig_month) p.sprig_month = *patch.sprig_month;
  if (patch.steppe) p.steppe = *patch.steppe;
  if (patch.storable) p.storable = *patch.storable;
  if (patch.stratification) p.stratification = *patch.stratification;
  if (patch.subtitle_common) p.subtitle_common = *patch.subtitle_common;
  if (patch.sunlover) p.sunlover = *patch.sunlover;
  if (patch.synonyme) p.synonyme = *patch.synonyme;
  if (patch.urban) p.urban = *patch.urban;
  if (patch.wetland) p.wetland = *patch.wetland;
  if (patch.width) p.width = *patch.width;
  if (patch.wildlife_text) p.wildlife_text = *patch.wildlife_text;
  return p;
}

bool Plant::operator==(const Plant& o) const {
  if (this == &o) return true;
  return
      id == o.id &&
      category == o.category &&
      language == o.language &&
      read_permission == o.read_permission &&
      climatezone == o.climatezone &&
      growtype == o.growtype &&
      growsize == o.growsize &&
      name_latin == o.name_latin &&
      name_common == o.name_common &&
      subtitle_common == o.subtitle_common &&
      family == o.family &&
      evergreen == o.evergreen &&
      leafs == o.leafs &&
      hedge == o.hedge &&
      spikes == o.spikes &&
      frostrisk == o.frostrisk &&
      frostresistance_min == o.frostresistance_min &&
      frostresistance_max == o.frostresistance_max &&
      height == o.height &&
      height_extreme == o.height_extreme &&
      width == o.width &&
      sunlover == o.sunlover &&
      shadowtolerance == o.shadowtolerance &&
      droughttolerance == o.droughttolerance &&
      moisttolerability == o.moisttolerability &&
      moisttolerance_max == o.moisttolerance_max &&
      moisttolerance_min == o.moisttolerance_min &&
      nut_fruit == o.nut_fruit &&
      region == o.region &&
      distribution == o.distribution &&
      habitat == o.habitat &&
      habitat_category == o.habitat_category &&
      soiltype == o.soiltype &&
      soilfertility == o.soilfertility &&
      phvalue_min == o.phvalue_min &&
      phvalue_max == o.phvalue_max &&
      lime_stone_tolerant == o.lime_stone_tolerant &&
      salt_pollution_tolerant == o.salt_pollution_tolerant &&
      roottype == o.roottype &&
      growrate == o.growrate &&
      nitrogenbinder == o.nitrogenbinder &&
      dynacc == o.dynacc &&
      groundcoverer_type == o.groundcoverer_type &&
      groundcoverer == o.groundcoverer &&
      selffertilization == o.selffertilization &&
      pollination == o.pollination &&
      nectar == o.nectar &&
      pollen == o.pollen &&
      blossom_color == o.blossom_color &&
      blossom_months == o.blossom_months &&
      storable == o.storable &&
      harvestmonth_fruit == o.harvestmonth_fruit &&
      harvestmonth_leafs == o.harvestmonth_leafs &&
      harvestmonth_plantjuice == o.harvestmonth_plantjuice &&
      harvestmonth_other == o.harvestmonth_other &&
      overall_rating_zd == o.overall_rating_zd &&
      edibility_rating_zd == o.edibility_rating_zd &&
      edibility_rating_user == o.edibility_rating_user &&
      edible_parts == o.edible_parts &&
      edible_raw == o.edible_raw &&
      edible_use == o.edible_use &&
      edible_text == o.edible_text &&
      medicine_rating_zd == o.medicine_rating_zd &&
      medicine_rating_user == o.medicine_rating_user &&
      medicine_use == o.medicine_use &&
      poison_parts == o.poison_parts &&
      medicine_text == o.medicine_text &&
      otheruse_rating_zd == o.otheruse_rating_zd &&
      otheruse_rating_user == o.otheruse_rating_user &&
      otheruse == o.otheruse &&
      specificuse == o.specificuse &&
      other_text == o.other_text &&
      specialty_text == o.specialty_text &&
      management_from == o.management_from &&
      staple_crop == o.staple_crop &&
      industrial_crop == o.industrial_crop &&
      agroforestry_services == o.agroforestry_services &&
      fodder == o.fodder &&
      loppingperiod == o.loppingperiod &&
      lopping == o.lopping &&
      age_max == o.age_max &&
      maturity_years == o.maturity_years &&
      fruits_after_years == o.fruits_after_years &&
      harvest_level1 == o.harvest_level1 &&
      harvest_level2 == o.harvest_level2 &&
      harvest_level3 == o.harvest_level3 &&
      harvest_level4 == o.harvest_level4 &&
      harvest_level5 == o.harvest_level5 &&
      harvestmaximum_after_years == o.harvestmaximum_after_years &&
      productive_period_years == o.productive_period_years &&
      alternation_from == o.alternation_from &&
      harvest_max_kg == o.harvest_max_kg &&
      cal_per_g == o.cal_per_g &&
      carbohydrates == o.carbohydrates &&
      fat == o.fat &&
      protein == o.protein &&
      harvest_ton_per_ha == o.harvest_ton_per_ha &&
      kcal_per_m2 == o.kcal_per_m2 &&
      kcal_per_m2_max == o.kcal_per_m2_max &&
      propagation_type == o.propagation_type &&
      propagation_text == o.propagation_text &&
      cuttings_month == o.cuttings_month &&
      sprig_month == o.sprig_month &&
      seeds_month == o.seeds_month &&
      stratification == o.stratification &&
      cultivation_text == o.cultivation_text &&
      garden_type == o.garden_type &&
      marinewind == o.marinewind &&
      slope == o.slope &&
      pioneer == o.pioneer &&
      wildlife == o.wildlife &&
      wildlife_text == o.wildlife_text &&
      invert_shelter == o.invert_shelter &&
      hazards == o.hazards &&
      scented == o.scented &&
      synonyme == o.synonyme &&
      author == o.author &&
      forest == o.forest &&
      steppe == o.steppe &&
      montan == o.montan &&
      openland == o.openland &&
      wetland == o.wetland &&
      urban == o.urban &&
      edge == o.edge &&
      culture == o.culture &&
      coast == o.coast &&
      image_card_url == o.image_card_url &&
      image_bark_url == o.image_bark_url &&
      image_habitat_url == o.image_habitat_url &&
      image_leaf_url == o.image_leaf_url &&
      image_blossom_feminine_url == o.image_blossom_feminine_url &&
      image_blossom_masculine_url == o.image_blossom_masculine_url &&
      image_fruit_url == o.image_fruit_url &&
      image_fruit_tree_url == o.image_fruit_tree_url &&
      jsonContentEqual(planning_images, o.planning_images) &&
      has_photo == o.has_photo &&
      price_per_kg == o.price_per_kg &&
      kwh_per_rm == o.kwh_per_rm &&
      care_level == o.care_level &&
      fruit_weight == o.fruit_weight &&
      jsonContentEqual(vitamins, o.vitamins) &&
      wild_bee_species == o.wild_bee_species &&
      butterfly_species == o.butterfly_species &&
      beetle_species == o.beetle_species &&
      caterpillar_host == o.caterpillar_host &&
      bird_value == o.bird_value &&
      wildlife_value == o.wildlife_value &&
      native_regions == o.native_regions &&
      introduced_regions == o.introduced_regions &&
      invasive_regions == o.invasive_regions &&
      native_dach == o.native_dach &&
      eu_invasive_listed == o.eu_invasive_listed &&
      jsonContentEqual(wildlife_meta, o.wildlife_meta) &&
      usage == o.usage &&
      edible_text_long == o.edible_text_long &&
      medicine_text_long == o.medicine_text_long &&
      blossom_span == o.blossom_span &&
      harvest_fruit_span == o.harvest_fruit_span &&
      mycorrhiza == o.mycorrhiza &&
      cardCredit == o.cardCredit;
}

std::size_t Plant::hash() const {
  std::size_t h = 0;
  hashInto(h, id);
  hashInto(h, category);
  hashInto(h, language);
  hashInto(h, read_permission);
  hashInto(h, climatezone);
  hashInto(h, growtype);
  hashInto(h, growsize);
  hashInto(h, name_latin);
  hashInto(h, name_common);
  hashInto(h, subtitle_common);
  hashInto(h, family);
  hashInto(h, evergreen);
  hashInto(h, leafs);
  hashInto(h, hedge);
  hashInto(h, spikes);
  hashInto(h, frostrisk);
  hashInto(h, frostresistance_min);
  hashInto(h, frostresistance_max);
  hashInto(h, height);
  hashInto(h, height_extreme);
  hashInto(h, width);
  hashInto(h, sunlover);
  hashInto(h, shadowtolerance);
  hashInto(h, droughttolerance);
  hashInto(h, moisttolerability);
  hashInto(h, moisttolerance_max);
  hashInto(h, moisttolerance_min);
  hashInto(h, nut_fruit);
  hashInto(h, region);
  hashInto(h, distribution);
  hashInto(h, habitat);
  hashInto(h, habitat_category);
  hashInto(h, soiltype);
  hashInto(h, soilfertility);
  hashInto(h, phvalue_min);
  hashInto(h, phvalue_max);
  hashInto(h, lime_stone_tolerant);
  hashInto(h, salt_pollution_tolerant);
  hashInto(h, roottype);
  hashInto(h, growrate);
  hashInto(h, nitrogenbinder);
  hashInto(h, dynacc);
  hashInto(h, groundcoverer_type);
  hashInto(h, groundcoverer);
  hashInto(h, selffertilization);
  hashInto(h, pollination);
  hashInto(h, nectar);
  hashInto(h, pollen);
  hashInto(h, blossom_color);
  hashInto(h, blossom_months);
  hashInto(h, storable);
  hashInto(h, harvestmonth_fruit);
  hashInto(h, harvestmonth_leafs);
  hashInto(h, harvestmonth_plantjuice);
  hashInto(h, harvestmonth_other);
  hashInto(h, overall_rating_zd);
  hashInto(h, edibility_rating_zd);
  hashInto(h, edibility_rating_user);
  hashInto(h, edible_parts);
  hashInto(h, edible_raw);
  hashInto(h, edible_use);
  hashInto(h, edible_text);
  hashInto(h, medicine_rating_zd);
  hashInto(h, medicine_rating_user);
  hashInto(h, medicine_use);
  hashInto(h, poison_parts);
  hashInto(h, medicine_text);
  hashInto(h, otheruse_rating_zd);
  hashInto(h, otheruse_rating_user);
  hashInto(h, otheruse);
  hashInto(h, specificuse);
  hashInto(h, other_text);
  hashInto(h, specialty_text);
  hashInto(h, management_from);
  hashInto(h, staple_crop);
  hashInto(h, industrial_crop);
  hashInto(h, agroforestry_services);
  hashInto(h, fodder);
  hashInto(h, loppingperiod);
  hashInto(h, lopping);
  hashInto(h, age_max);
  hashInto(h, maturity_years);
  hashInto(h, fruits_after_years);
  hashInto(h, harvest_level1);
  hashInto(h, harvest_level2);
  hashInto(h, harvest_level3);
  hashInto(h, harvest_level4);
  hashInto(h, harvest_level5);
  hashInto(h, harvestmaximum_after_years);
  hashInto(h, productive_period_years);
  hashInto(h, alternation_from);
  hashInto(h, harvest_max_kg);
  hashInto(h, cal_per_g);
  hashInto(h, carbohydrates);
  hashInto(h, fat);
  hashInto(h, protein);
  hashInto(h, harvest_ton_per_ha);
  hashInto(h, kcal_per_m2);
  hashInto(h, kcal_per_m2_max);
  hashInto(h, propagation_type);
  hashInto(h, propagation_text);
  hashInto(h, cuttings_month);
  hashInto(h, sprig_month);
  hashInto(h, seeds_month);
  hashInto(h, stratification);
  hashInto(h, cultivation_text);
  hashInto(h, garden_type);
  hashInto(h, marinewind);
  hashInto(h, slope);
  hashInto(h, pioneer);
  hashInto(h, wildlife);
  hashInto(h, wildlife_text);
  hashInto(h, invert_shelter);
  hashInto(h, hazards);
  hashInto(h, scented);
  hashInto(h, synonyme);
  hashInto(h, author);
  hashInto(h, forest);
  hashInto(h, steppe);
  hashInto(h, montan);
  hashInto(h, openland);
  hashInto(h, wetland);
  hashInto(h, urban);
  hashInto(h, edge);
  hashInto(h, culture);
  hashInto(h, coast);
  hashInto(h, image_card_url);
  hashInto(h, image_bark_url);
  hashInto(h, image_habitat_url);
  hashInto(h, image_leaf_url);
  hashInto(h, image_blossom_feminine_url);
  hashInto(h, image_blossom_masculine_url);
  hashInto(h, image_fruit_url);
  hashInto(h, image_fruit_tree_url);
  hashInto(h, planning_images);
  hashInto(h, has_photo);
  hashInto(h, price_per_kg);
  hashInto(h, kwh_per_rm);
  hashInto(h, care_level);
  hashInto(h, fruit_weight);
  hashInto(h, vitamins);
  hashInto(h, wild_bee_species);
  hashInto(h, butterfly_species);
  hashInto(h, beetle_species);
  hashInto(h, caterpillar_host);
  hashInto(h, bird_value);
  hashInto(h, wildlife_value);
  hashInto(h, native_regions);
  hashInto(h, introduced_regions);
  hashInto(h, invasive_regions);
  hashInto(h, native_dach);
  hashInto(h, eu_invasive_listed);
  hashInto(h, wildlife_meta);
  hashInto(h, usage);
  hashInto(h, edible_text_long);
  hashInto(h, medicine_text_long);
  hashInto(h, blossom_span);
  hashInto(h, harvest_fruit_span);
  hashInto(h, mycorrhiza);
  hashInto(h, cardCredit);
  return h;
}

namespace plant_row_index {

// A local plants row (one map of 168 columns) read column by column. The ordered map finds a key
// by walking its entries from the first, which makes reading every column quadratic; the index
// walks on from where the last key was found (wrapping round), so reading the columns in the
// map's order costs one step each. The readers below mean exactly what the readers over a map
// mean (null counts as absent); argument-dependent lookup finds them for a row index.
class PlantRowIndex {
 public:
  explicit PlantRowIndex(const Json& row)
      : row_(row.is_object() ? &static_cast<const Json::object_t::Container&>(row.get_ref<const Json::object_t&>())
                             : nullptr) {}
  const Json* find(std::string_view key) const {
    if (!row_ || row_->empty()) return nullptr;
    const std::size_t n = row_->size();
    for (std::size_t step = 0; step < n; ++step) {
      const std::size_t at = (next_ + step) % n;
      const auto& entry = (*row_)[at];
      if (entry.first == key) {
        next_ = at + 1;
        return entry.second.is_null() ? nullptr : &entry.second;
      }
    }
    return nullptr;
  }
  // A map of the one column, for the readers that take a map.
  Json single(std::string_view key) const {
    Json out = Json::object();
    if (const Json* v = find(key)) out[std::string(key)] = *v;
    return out;
  }

 private:
  const Json::object_t::Container* row_;
  mutable std::size_t next_ = 0;
};

const Json* field(const PlantRowIndex& row, std::string_view key) { return row.find(key); }
template <class Read>
auto readIndexed(const PlantRowIndex& row, std::string_view key, Read read) -> decltype(read(std::declval<const Json&>())) {
  const Json* v = row.find(key);
  if (!v) return std::nullopt;
  return read(*v);
}
std::optional<std::int64_t> readInt(const PlantRowIndex& row, std::string_view key) {
  return readIndexed(row, key, [](const Json& v) { return grv::readInt(v); });
}
std::optional<double> readDouble(const PlantRowIndex& row, std::string_view key) {
  return readIndexed(row, key, [](const Json& v) { return grv::readDouble(v); });
}
std::optional<bool> readBool(const PlantRowIndex& row, std::string_view key) {
  return readIndexed(row, key, [](const Json& v) { return grv::readBool(v); });
}
std::optional<std::string> readString(const PlantRowIndex& row, std::string_view key) {
  return readIndexed(row, key, [](const Json& v) { return grv::readString(v); });
}
std::vector<std::string> splitRowList(const PlantRowIndex& row, std::string_view key) {
  return plant_read::splitRowList(row.single(key), key);
}
std::optional<Json> decodePlanningImages(const PlantRowIndex& row, std::string_view key) {
  return plant_read::decodePlanningImages(row.single(key), key);
}

}  // namespace plant_row_index

Plant Plant::fromDAO(const Json& rowMap) {
  const plant_row_index::PlantRowIndex row(rowMap);  // the readers below find each column without a search
  Plant p;
  if (auto v = readInt(row, "id")) p.id = *v;
  if (auto v = readString(row, "category")) p.category = *v;
  if (auto v = readString(row, "language")) p.language = *v;
  if (auto v = readString(row, "read_permission")) p.read_permission = *v;
  if (auto v = readString(row, "climatezone")) p.climatezone = *v;
  if (auto v = readString(row, "growtype")) p.growtype = *v;
  if (auto v = readInt(row, "growsize")) p.growsize = *v;
  if (auto v = readString(row, "name_latin")) p.name_latin = *v;
  if (auto v = readString(row, "name_common")) p.name_common = *v;
  p.subtitle_common = readString(row, "subtitle_common");
  if (auto v = readString(row, "family")) p.family = *v;
  if (auto v = readBool(row, "evergreen")) p.evergreen = *v;
  if (auto v = readBool(row, "leafs")) p.leafs = *v;
  if (auto v = readBool(row, "hedge")) p.hedge = *v;
  if (auto v = readBool(row, "spikes")) p.spikes = *v;
  if (auto v = readBool(row, "frostrisk")) p.frostrisk = *v;
  if (auto v = readInt(row, "frostresistance_min")) p.frostresistance_min = *v;
  if (auto v = readInt(row, "frostresistance_max")) p.frostresistance_max = *v;
  if (auto v = readDouble(row, "height")) p.height = *v;
  p.height_extreme = readDouble(row, "height_extreme");
  if (auto v = readDouble(row, "width")) p.width = *v;
  p.sunlover = readInt(row, "sunlover");
  if (auto v = readInt(row, "shadowtolerance")) p.shadowtolerance = *v;
  p.droughttolerance = readString(row, "droughttolerance");
  p.moisttolerability = readString(row, "moisttolerability");
  if (auto v = readInt(row, "moisttolerance_max")) p.moisttolerance_max = *v;
  if (auto v = readInt(row, "moisttolerance_min")) p.moisttolerance_min = *v;
  if (auto v = readString(row, "nut_fruit")) p.nut_fruit = *v;
  if (auto v = readString(row, "region")) p.region = *v;
  p.distribution = readString(row, "distribution");
  p.habitat = readString(row, "habitat");
  p.habitat_category = readString(row, "habitat_category");
  if (auto v = readString(row, "soiltype")) p.soiltype = *v;
  if (auto v = readInt(row, "soilfertility")) p.soilfertility = *v;
  if (auto v = readDouble(row, "phvalue_min")) p.phvalue_min = *v;
  if (auto v = readDouble(row, "phvalue_max")) p.phvalue_max = *v;
  p.lime_stone_tolerant = readString(row, "lime_stone_tolerant");
  p.salt_pollution_tolerant = readString(row, "salt_pollution_tolerant");
  if (auto v = readString(row, "roottype")) p.roottype = *v;
  if (auto v = readInt(row, "growrate")) p.growrate = *v;
  if (auto v = readString(row, "nitrogenbinder")) p.nitrogenbinder = *v;
  p.dynacc = readString(row, "dynacc");
  p.groundcoverer_type = readString(row, "groundcoverer_type");
  if (auto v = readBool(row, "groundcoverer")) p.groundcoverer = *v;
  if (auto v = readString(row, "selffertilization")) p.selffertilization = *v;
  if (auto v = readString(row, "pollination")) p.pollination = *v;
  p.nectar = readInt(row, "nectar");
  p.pollen = readInt(row, "pollen");
  p.blossom_color = readString(row, "blossom_color");
  p.blossom_months = readString(row, "blossom_months");
  p.storable = readString(row, "storable");
  p.harvestmonth_fruit = readString(row, "harvestmonth_fruit");
  p.harvestmonth_leafs = readString(row, "harvestmonth_leafs");
  p.harvestmonth_plantjuice = readString(row, "harvestmonth_plantjuice");
  p.harvestmonth_other = readString(row, "harvestmonth_other");
  p.overall_rating_zd = readDouble(row, "overall_rating_zd");
  p.edibility_rating_zd = readDouble(row, "edibility_rating_zd");
  p.edibility_rating_user = readDouble(row, "edibility_rating_user");
  p.edible_parts = readString(row, "edible_parts");
  p.edible_raw = readString(row, "edible_raw");
  p.edible_use = readString(row, "edible_use");
  p.edible_text = readString(row, "edible_text");
  p.medicine_rating_zd = readDouble(row, "medicine_rating_zd");
  p.medicine_rating_user = readDouble(row, "medicine_rating_user");
  p.medicine_use = readString(row, "medicine_use");
  p.poison_parts = readString(row, "poison_parts");
  p.medicine_text = readString(row, "medicine_text");
  p.otheruse_rating_zd = readDouble(row, "otheruse_rating_zd");
  p.otheruse_rating_user = readDouble(row, "otheruse_rating_user");
  p.otheruse = readString(row, "otheruse");
  p.specificuse = readString(row, "specificuse");
  p.other_text = readString(row, "other_text");
  p.specialty_text = readString(row, "specialty_text");
  p.management_from = readString(row, "management_from");
  p.staple_crop = readString(row, "staple_crop");
  p.industrial_crop = readString(row, "industrial_crop");
  p.agroforestry_services = readString(row, "agroforestry_services");
  p.fodder = readString(row, "fodder");
  p.loppingperiod = readString(row, "loppingperiod");
  if (auto v = readBool(row, "lopping")) p.lopping = *v;
  if (auto v = readInt(row, "age_max")) p.age_max = *v;
  p.maturity_years = readInt(row, "maturity_years");
  if (auto v = readInt(row, "fruits_after_years")) p.fruits_after_years = *v;
  p.harvest_level1 = readDouble(row, "harvest_level1");
  p.harvest_level2 = readDouble(row, "harvest_level2");
  p.harvest_level3 = readDouble(row, "harvest_level3");
  p.harvest_level4 = readDouble(row, "harvest_level4");
  p.harvest_level5 = readDouble(row, "harvest_level5");
  p.harvestmaximum_after_years = readString(row, "harvestmaximum_after_years");
  p.productive_period_years = readString(row, "productive_period_years");
  p.alternation_from = readString(row, "alternation_from");
  p.harvest_max_kg = readString(row, "harvest_max_kg");
  p.cal_per_g = readString(row, "cal_per_g");
  p.carbohydrates = readString(row, "carbohydrates");
  p.fat = readString(row, "fat");
  p.protein = readString(row, "protein");
  p.harvest_ton_per_ha = readString(row, "harvest_ton_per_ha");
  p.kcal_per_m2 = readString(row, "kcal_per_m2");
  p.kcal_per_m2_max = readString(row, "kcal_per_m2_max");
  p.propagation_type = readString(row, "propagation_type");
  p.propagation_text = readString(row, "propagation_text");
  p.cuttings_month = readString(row, "cuttings_month");
  p.sprig_month = readString(row, "sprig_month");
  p.seeds_month = readString(row, "seeds_month");
  p.stratification = readString(row, "stratification");
  p.cultivation_text = readString(row, "cultivation_text");
  p.garden_type = readString(row, "garden_type");
  p.marinewind = readString(row, "marinewind");
  p.slope = readString(row, "slope");
  p.pioneer = readString(row, "pioneer");
  p.wildlife = readString(row, "wildlife");
  p.wildlife_text = readString(row, "wildlife_text");
  p.invert_shelter = readString(row, "invert_shelter");
  p.hazards = readString(row, "hazards");
  if (auto v = readBool(row, "scented")) p.scented = *v;
  p.synonyme = readString(row, "synonyme");
  p.author = readString(row, "author");
  if (auto v = readBool(row, "forest")) p.forest = *v;
  if (auto v = readBool(row, "steppe")) p.steppe = *v;
  if (auto v = readBool(row, "montan")) p.montan = *v;
  if (auto v = readBool(row, "openland")) p.openland = *v;
  if (auto v = readBool(row, "wetland")) p.wetland = *v;
  if (auto v = readBool(row, "urban")) p.urban = *v;
  if (auto v = readBool(row, "edge")) p.edge = *v;
  if (auto v = readBool(row, "culture")) p.culture = *v;
  if (auto v = readBool(row, "coast")) p.coast = *v;
  p.image_card = readString(row, "image_card");
  p.image_bark = readString(row, "image_bark");
  p.image_habitat = readString(row, "image_habitat");
  p.image_leaf = readString(row, "image_leaf");
  p.image_blossom_feminine = readString(row, "image_blossom_feminine");
  p.image_blossom_masculine = readString(row, "image_blossom_masculine");
  p.image_fruit = readString(row, "image_fruit");
  p.image_fruit_tree = readString(row, "image_fruit_tree");
  p.image_card_url = splitRowList(row, "image_card_url");
  p.image_bark_url = splitRowList(row, "image_bark_url");
  p.image_habitat_url = splitRowList(row, "image_habitat_url");
  p.image_leaf_url = splitRowList(row, "image_leaf_url");
  p.image_blossom_feminine_url = splitRowList(row, "image_blossom_feminine_url");
  p.image_blossom_masculine_url = splitRowList(row, "image_blossom_masculine_url");
  p.image_fruit_url = splitRowList(row, "image_fruit_url");
  p.image_fruit_tree_url = splitRowList(row, "image_fruit_tree_url");
  p.planning_images = decodePlanningImages(row, "planning_images");
  p.price_per_kg = readDouble(row, "price_per_kg");
  p.kwh_per_rm = readInt(row, "kwh_per_rm").value_or(0);
  p.care_level = readInt(row, "care_level");
  p.fruit_weight = readDouble(row, "fruit_weight");
  p.vitamins = decodePlanningImages(row, "vitamins");
  p.wild_bee_species = readInt(row, "wild_bee_species");
  p.butterfly_species = readInt(row, "butterfly_species");
  p.beetle_species = readInt(row, "beetle_species");
  p.caterpillar_host = readBool(row, "caterpillar_host");
  p.bird_value = readInt(row, "bird_value");
  p.wildlife_value = readInt(row, "wildlife_value");
  p.native_regions = decodePlantStringList(field(row, "native_regions"));
  p.introduced_regions = decodePlantStringList(field(row, "introduced_regions"));
  p.invasive_regions = decodePlantStringList(field(row, "invasive_regions"));
  p.native_dach = readBool(row, "native_dach");
  p.eu_invasive_listed = readBool(row, "eu_invasive_listed").value_or(false);
  p.wildlife_meta = decodePlantJsonMap(field(row, "wildlife_meta"));
  p.usage = decodePlantStringList(field(row, "usage"));
  p.edible_text_long = readString(row, "edible_text_long");
  p.medicine_text_long = readString(row, "medicine_text_long");
  p.blossom_span = readString(row, "blossom_span");
  p.harvest_fruit_span = readString(row, "harvest_fruit_span");
  p.mycorrhiza = readString(row, "mycorrhiza");
  return p;
}

}  // namespace grv

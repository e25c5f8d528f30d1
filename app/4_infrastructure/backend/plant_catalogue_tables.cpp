#include "app/4_infrastructure/backend/plant_catalogue_tables.h"

#include <utility>

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using CatalogueDefault = ColumnDef::Default;
using CatalogueType = ColumnType;

// The texts the procedure hands out in the caller's language.
constexpr const char* kLocalizedPlantTexts[] = {
    "name_common",      "distribution",     "habitat",          "edible_text",      "medicine_text",
    "otheruse",         "other_text",       "specialty_text",   "propagation_text", "cultivation_text",
    "wildlife_text",    "edible_text_long", "medicine_text_long"};

// The stored attributes of a plant by kind (id, date and metadata apart).
constexpr const char* kPlantTextColumns[] = {
    "category", "language", "read_permission", "climatezone", "growtype", "name_latin", "name_common",
    "subtitle_common", "family", "droughttolerance", "moisttolerability", "nut_fruit", "region", "distribution",
    "habitat", "habitat_category", "soiltype", "lime_stone_tolerant", "salt_pollution_tolerant", "roottype",
    "nitrogenbinder", "dynacc", "groundcoverer_type", "selffertilization", "pollination", "blossom_color",
    "blossom_months", "storable", "harvestmonth_fruit", "harvestmonth_leafs", "harvestmonth_plantjuice",
    "harvestmonth_other", "edible_parts", "edible_raw", "edible_use", "edible_text", "medicine_use", "poison_parts",
    "medicine_text", "otheruse", "specificuse", "other_text", "specialty_text", "management_from", "staple_crop",
    "industrial_crop", "agroforestry_services", "agrofrestry_services", "fodder", "loppingperiod",
    "harvestmaximum_after_years", "productive_period_years", "alternation_from", "harvest_max_kg", "cal_per_g",
    "carbohydrates", "fat", "protein", "harvest_ton_per_ha", "kcal_per_m2", "kcal_per_m2_max", "propagation_type",
    "propagation_text", "cuttings_month", "sprig_month", "seeds_month", "stratification", "cultivation_text",
    "garden_type", "marinewind", "slope", "pioneer", "wildlife", "wildlife_text", "invert_shelter", "hazards",
    "synonyme", "author", "image_card", "image_bark", "image_habitat", "image_leaf", "image_blossom_feminine",
    "image_blossom_masculine", "image_fruit", "image_fruit_tree", "edible_text_long", "medicine_text_long",
    "blossom_span", "harvest_fruit_span", "mycorrhiza"};
constexpr const char* kPlantIntegerColumns[] = {
    "growsize", "frostresistance_min", "frostresistance_max", "sunlover", "shadowtolerance", "moisttolerance_max",
    "moisttolerance_min", "soilfertility", "growrate", "nectar", "pollen", "age_max", "maturity_years",
    "fruits_after_years", "kwh_per_rm", "care_level", "wild_bee_species", "butterfly_species", "beetle_species",
    "bird_value", "wildlife_value"};
constexpr const char* kPlantRealColumns[] = {
    "height", "height_extreme", "width", "phvalue_min", "phvalue_max", "overall_rating_zd", "edibility_rating_zd",
    "edibility_rating_user", "medicine_rating_zd", "medicine_rating_user", "otheruse_rating_zd",
    "otheruse_rating_user", "harvest_level1", "harvest_level2", "harvest_level3", "harvest_level4", "harvest_level5",
    "price_per_kg", "fruit_weight"};
constexpr const char* kPlantFlagColumns[] = {
    "evergreen", "leafs", "hedge", "spikes", "frostrisk", "groundcoverer", "lopping", "scented", "forest",
    "steppe", "montan", "openland", "wetland", "edge", "urban", "culture", "coast", "caterpillar_host",
    "native_dach", "eu_invasive_listed"};
constexpr const char* kPlantJsonColumns[] = {"planning_images", "vitamins", "native_regions", "introduced_regions",
                                             "invasive_regions", "wildlife_meta", "usage"};

Json plantsLocalizedByIds(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json* ids = field(params, "plant_ids");
  if (!ids || !field(params, "lang_code"))
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.get_plants_localized_by_ids with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with lang_code and plant_ids.");
  if (!ids->is_array())
    throw BackendException::service(400, "22023", "plant_ids must be a list of ids, not " + kindName(*ids));
  QuerySpec read;
  read.table = "plants";
  read.filters = {Filter::where("id", FilterOp::in, *ids)};
  Json rows = backend.query(caller, read).data;
  for (auto& row : rows)
    for (const char* text : kLocalizedPlantTexts) row[std::string("localized_") + text] = row[text];
  return rows;
}

}  // namespace

void declarePlantCatalogueTables(EmbeddedBackend& backend) {
  TableDef plants("plants");
  plants.key("id").readableByAll(/*alsoWithoutSession=*/true);
  for (const char* c : kPlantTextColumns) plants.col(c, CatalogueType::text);
  for (const char* c : kPlantIntegerColumns) plants.col(c, CatalogueType::integer);
  for (const char* c : kPlantRealColumns) plants.col(c, CatalogueType::real);
  for (const char* c : kPlantFlagColumns) plants.col(c, CatalogueType::boolean);
  for (const char* c : kPlantJsonColumns) plants.col(c, CatalogueType::json);
  plants.col("has_photo", CatalogueType::boolean, CatalogueDefault::value, true)
      .col("metadata", CatalogueType::json, CatalogueDefault::value, Json::object())
      .col("date", CatalogueType::timestamp, CatalogueDefault::now);
  backend.declareTable(std::move(plants));
  backend.registerRpc("get_plants_localized_by_ids", plantsLocalizedByIds);

  BucketDef images;
  images.name = "plant-images";
  images.mayRead = [](EmbeddedBackend&, const CallContext& caller, const std::string&) { return caller.userId.has_value(); };
  backend.declareBucket(std::move(images));
}

}  // namespace grv

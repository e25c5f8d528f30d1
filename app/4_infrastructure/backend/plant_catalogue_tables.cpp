#include "app/4_infrastructure/backend/plant_catalogue_tables.h"

#include <QString>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "app/4_infrastructure/backend/comment_tables.h"
#include "app/4_infrastructure/backend/plant_catalogue_access.h"
#include "app/4_infrastructure/backend/plant_seed.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using CatalogueDefault = ColumnDef::Default;
using CatalogueType = ColumnType;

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

// ---- the catalogue table ----

void stampCatalogueChange(EmbeddedBackend& backend) {
  QuerySpec stamp;
  stamp.table = "tables_last_modified";
  stamp.action = QuerySpec::Action::upsert;
  stamp.values = {{"table_name", "plants"}, {"last_modified", backend.nowText()}};
  stamp.onConflict = "table_name";
  stamp.returning = false;
  backend.query(catalogueSystem(), stamp);
}

void refuseNonEditorPlantWrite(EmbeddedBackend& backend, const CallContext& caller, const Json&) {
  if (!isPlantEditor(backend, caller))
    throw BackendException::service(403, "42501", "permission denied: only plant editors change the catalogue",
                                    std::nullopt, "Plant data changes by other users go through a plant report.");
}

// The hosted table's unique key on the Latin name, with a refusal that names it.
void refuseTakenLatinName(EmbeddedBackend& backend, const CallContext&, const Json& row) {
  const Json& latin = row["name_latin"];
  if (!latin.is_string()) return;
  QuerySpec other;
  other.table = "plants";
  other.columns = "id";
  other.filters = {Filter::where("name_latin", FilterOp::eq, latin)};
  if (!row["id"].is_null()) other.filters.push_back(Filter::where("id", FilterOp::neq, row["id"]));
  other.limit = 1;
  const Json held = backend.query(catalogueSystem(), other).data;
  if (held.empty()) return;
  throw BackendException::service(409, "23505", "duplicate key value violates unique constraint \"plants_name_latin_key\"",
                                  "Key (name_latin)=(" + latin.get<std::string>() + ") already exists as plant " +
                                      held.front()["id"].dump() + ".");
}

// After each change: deletions only by editors and logged, the row date and the catalogue's
// last-modified time set to now.
void afterPlantChange(EmbeddedBackend& backend, const CallContext& caller, const RowChange& change) {
  if (change.type == "DELETE") {
    refuseNonEditorPlantWrite(backend, caller, change.oldRow);
    QuerySpec log;
    log.table = "deleted_plants";
    log.action = QuerySpec::Action::insert;
    log.values = {{"plant_id", change.oldRow["id"]}};
    log.returning = false;
    backend.query(catalogueSystem(), log);
  } else if (!caller.service) {
    // the server's time, not the client's (the system's own writes set "date" themselves)
    QuerySpec date;
    date.table = "plants";
    date.action = QuerySpec::Action::update;
    date.values = {{"date", backend.nowText()}};
    date.filters = {Filter::where("id", FilterOp::eq, change.newRow["id"])};
    date.returning = false;
    backend.query(catalogueSystem(), date);
  }
  stampCatalogueChange(backend);
}

// ---- the catalogue procedures ----

// The stored language is English; every language code gets those texts.
std::string requireLangCode(const Json& params, std::string_view procedure) {
  auto lang = catalogueTextParam(params, "lang_code");
  if (!lang) refuseCatalogueCall(procedure, "Call it with lang_code.");
  return *lang;
}

Json plantsLocalized(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "get_plants_localized");
  requireLangCode(params, "get_plants_localized");
  QuerySpec read;
  read.table = "plants";
  if (auto since = catalogueTextParam(params, "since"))  // converted to UTC by the column's reader
    read.filters = {Filter::where("date", FilterOp::gt, *since)};
  read.orders = {OrderSpec{"id", true, std::nullopt}};
  return localizedCatalogueRows(backend.query(catalogueSystem(), read).data);
}

Json plantsLocalizedByIds(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "get_plants_localized_by_ids");
  const Json* ids = field(params, "plant_ids");
  if (!ids) refuseCatalogueCall("get_plants_localized_by_ids", "Call it with lang_code and plant_ids.");
  requireLangCode(params, "get_plants_localized_by_ids");
  if (!ids->is_array())
    throw BackendException::service(400, "22023", "plant_ids must be a list of ids, not " + kindName(*ids));
  QuerySpec read;
  read.table = "plants";
  read.filters = {Filter::where("id", FilterOp::in, *ids)};
  read.orders = {OrderSpec{"id", true, std::nullopt}};
  return localizedCatalogueRows(backend.query(catalogueSystem(), read).data);
}

// A plant's slug: accented Latin letters folded, lower case, every run of other characters
// one "_", none at the ends.
std::string catalogueSlug(const std::string& name) {
  static const std::u32string from = U"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖØòóôõöøÙÚÛÜùúûüÝýÿÑñÇç×";
  static const std::u32string to = U"aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooooouuuuuuuuyyynnccx";
  std::string out;
  bool gap = false;
  for (char32_t c : QString::fromStdString(name).toStdU32String()) {
    if (const auto at = from.find(c); at != std::u32string::npos) c = to[at];
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    const bool kept = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
    if (!kept) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += '_';
    gap = false;
    out += static_cast<char>(c);
  }
  return out;
}

Json plantLocalized(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "get_plant_localized");
  requireLangCode(params, "get_plant_localized");
  QuerySpec read;
  read.table = "plants";
  const Json* id = field(params, "plant_id");
  const auto latin = catalogueTextParam(params, "plant_name_latin");
  const auto slug = catalogueTextParam(params, "plant_slug");
  if (id && !id->is_null()) {
    read.filters = {Filter::where("id", FilterOp::eq, *id)};
  } else if (latin) {
    read.filters = {Filter::where("name_latin", FilterOp::eq, *latin)};
  } else if (slug) {
    read.columns = "id,name_latin";
    Json ids = Json::array();
    for (const auto& row : backend.query(catalogueSystem(), read).data)
      if (row["name_latin"].is_string() && catalogueSlug(row["name_latin"].get<std::string>()) == *slug)
        ids.push_back(row["id"]);
    read.columns = "*";
    read.filters = {Filter::where("id", FilterOp::in, ids)};
  } else {
    refuseCatalogueCall("get_plant_localized", "Call it with lang_code and one of plant_id, plant_slug, plant_name_latin.");
  }
  read.limit = 1;
  return localizedCatalogueRows(backend.query(catalogueSystem(), read).data);
}

Json deletedPlantIds(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireCatalogueSession(caller, "get_deleted_plant_ids");
  const auto since = catalogueTextParam(params, "since");
  if (!since) refuseCatalogueCall("get_deleted_plant_ids", "Call it with since.");
  QuerySpec read;
  read.table = "deleted_plants";
  read.columns = "plant_id";
  read.filters = {Filter::where("deleted_at", FilterOp::gt, *since)};
  read.orders = {OrderSpec{"id", true, std::nullopt}};
  return backend.query(catalogueSystem(), read).data;
}

// ---- ratings ----

// The plant's average ratings in tenths (45 is 4.5), none without ratings.
void writeAverageRatings(EmbeddedBackend& backend, const Json& plantId) {
  if (plantId.is_null()) return;
  QuerySpec read;
  read.table = "plant_ratings";
  read.columns = "edibility_rating,medicinal_rating,other_use_rating";
  read.filters = {Filter::where("plant_id", FilterOp::eq, plantId)};
  const Json ratings = backend.query(catalogueSystem(), read).data;
  Json averages = Json::object();
  for (const auto& [scale, column] : {std::pair{"edibility_rating", "edibility_rating_user"},
                                      std::pair{"medicinal_rating", "medicine_rating_user"},
                                      std::pair{"other_use_rating", "otheruse_rating_user"}}) {
    double sum = 0;
    int count = 0;
    for (const auto& r : ratings)
      if (r[scale].is_number()) {
        sum += r[scale].get<double>();
        ++count;
      }
    averages[column] = count ? Json(std::round(sum * 10.0 / count)) : Json(nullptr);
  }
  QuerySpec write;
  write.table = "plants";
  write.action = QuerySpec::Action::update;
  write.values = averages;
  write.filters = {Filter::where("id", FilterOp::eq, plantId)};
  write.returning = false;
  backend.query(catalogueSystem(), write);
}

void afterRatingChange(EmbeddedBackend& backend, const CallContext&, const RowChange& change) {
  const Json before = change.oldRow.value("plant_id", Json());
  const Json after = change.newRow.value("plant_id", Json());
  writeAverageRatings(backend, change.type == "DELETE" ? before : after);
  if (change.type == "UPDATE" && before != after) writeAverageRatings(backend, before);
}

bool ratingInScale(const Json& v) { return v.is_null() || (v.is_number() && v.get<double>() >= 1 && v.get<double>() <= 9); }

// ---- translation gaps ----

// The languages of the catalogue: its own English texts, German (the second fallback) and every
// language that some plant has a translation in.
Json plantTranslationGaps(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  if (!isPlantEditor(backend, caller))
    throw BackendException::service(403, "42501", "permission denied for function plant_translation_gaps");
  const Json* ids = field(params, "p_ids");
  if (!ids) refuseCatalogueCall("plant_translation_gaps", "Call it with p_ids.");
  if (!ids->is_array()) throw BackendException::service(400, "22023", "p_ids must be a list of ids, not " + kindName(*ids));
  QuerySpec all;
  all.table = "plant_translations";
  all.columns = "plant_id,lang,updated_at";
  const Json translations = backend.query(catalogueSystem(), all).data;
  std::set<std::string> languages = {"de", "en"};
  for (const auto& t : translations) languages.insert(t["lang"].get<std::string>());

  QuerySpec plants;
  plants.table = "plants";
  plants.columns = "id,date";
  plants.filters = {Filter::where("id", FilterOp::in, *ids)};
  plants.orders = {OrderSpec{"id", true, std::nullopt}};
  Json out = Json::array();
  for (const auto& plant : backend.query(catalogueSystem(), plants).data) {
    std::set<std::string> present = {"en"};
    Json stale = Json::array();
    for (const auto& t : translations) {
      if (t["plant_id"] != plant["id"]) continue;
      present.insert(t["lang"].get<std::string>());
      // stored texts are UTC timestamps of one form, so the text order is the time order
      if (plant["date"].is_string() && t["updated_at"].is_string() && t["updated_at"] < plant["date"])
        stale.push_back(t["lang"]);
    }
    Json missing = Json::array();
    for (const auto& lang : languages)
      if (!present.contains(lang)) missing.push_back(lang);
    out.push_back({{"plant_id", plant["id"]},
                   {"present_languages", Json(std::vector<std::string>(present.begin(), present.end()))},
                   {"missing_languages", missing},
                   {"stale_languages", stale}});
  }
  return out;
}

// ---- server functions ----

// The functions behind outside services: unavailable here unless a test records an answer.
constexpr const char* kPlantServiceFunctions[] = {"translate-content", "plant-translate", "ai-plant-search",
                                                  "plant-question", "plantnet-identifier-with-ai-enrich",
                                                  "plant-resolver"};

FunctionResponse plantServiceUnavailable(EmbeddedBackend&, const CallContext&, const Json&) {
  FunctionResponse r;
  r.status = 503;
  r.data = {{"error", "unavailable"}};
  return r;
}

// ---- relations for display ----

constexpr const char* kShopProductsPublicSelect =
    "SELECT p.id, p.shop_id, p.title, p.description, p.price_min, p.price_max, p.currency, p.available, p.image_url, "
    "p.product_url, p.shopify_handle, p.plant_id, p.plant_variety_id, p.delisted_at, s.name, s.slug, s.domain, "
    "s.discount_code, s.garden_id FROM shop_products p JOIN shops s ON s.id = p.shop_id WHERE s.active = 1";

constexpr const char* kPlantAnalyticsSelect =
    "WITH held AS (SELECT gp.plant_id, COALESCE(gp.copies, 1) AS copies, gp.garden_id, g.user_id "
    "FROM \"gardenPlants\" gp JOIN gardens g ON g.id = gp.garden_id), "
    "counts AS (SELECT p.id AS plant_id, "
    "(SELECT COALESCE(SUM(copies), 0) FROM held WHERE held.plant_id = p.id) AS in_gardens, "
    "(SELECT COUNT(DISTINCT garden_id) FROM held WHERE held.plant_id = p.id) AS in_unique_gardens, "
    "(SELECT COUNT(DISTINCT user_id) FROM held WHERE held.plant_id = p.id) AS by_users, "
    "0 AS plant_events, "
    "(SELECT COUNT(*) FROM plant_ratings r WHERE r.plant_id = p.id) AS plant_ratings FROM plants p) "
    "SELECT plant_id, in_gardens, in_unique_gardens, by_users, plant_events, plant_ratings, "
    "RANK() OVER (ORDER BY in_gardens DESC), RANK() OVER (ORDER BY in_unique_gardens DESC), "
    "RANK() OVER (ORDER BY by_users DESC), RANK() OVER (ORDER BY plant_events DESC), '[]' FROM counts";

// The variety columns that fall back to the species' value, with their kinds.
constexpr std::pair<const char*, CatalogueType> kVarietyValueColumns[] = {
    {"height", CatalogueType::real},
    {"width", CatalogueType::real},
    {"growrate", CatalogueType::integer},
    {"age_max", CatalogueType::integer},
    {"fruit_weight", CatalogueType::real},
    {"blossom_months", CatalogueType::text},
    {"harvestmonth_fruit", CatalogueType::text},
    {"storable", CatalogueType::text},
    {"alternation_from", CatalogueType::text},
    {"climatezone", CatalogueType::text},
    {"frostresistance_min", CatalogueType::integer},
    {"frostresistance_max", CatalogueType::integer},
    {"frostrisk", CatalogueType::boolean},
    {"soiltype", CatalogueType::text},
    {"soilfertility", CatalogueType::integer},
    {"moisttolerance_min", CatalogueType::integer},
    {"moisttolerance_max", CatalogueType::integer},
    {"phvalue_min", CatalogueType::real},
    {"phvalue_max", CatalogueType::real},
    {"lime_stone_tolerant", CatalogueType::text},
    {"selffertilization", CatalogueType::text},
    {"harvest_max_kg", CatalogueType::text},
    {"harvest_ton_per_ha", CatalogueType::text},
    {"cal_per_g", CatalogueType::text},
    {"carbohydrates", CatalogueType::text},
    {"fat", CatalogueType::text},
    {"protein", CatalogueType::text},
    {"vitamins", CatalogueType::json},
    {"edible_use", CatalogueType::text},
    {"edible_parts", CatalogueType::text},
    {"medicine_use", CatalogueType::text},
    {"otheruse", CatalogueType::text},
    {"specificuse", CatalogueType::text},
    {"edibility_rating_zd", CatalogueType::real},
    {"medicine_rating_zd", CatalogueType::real},
    {"otheruse_rating_zd", CatalogueType::real},
    {"overall_rating_zd", CatalogueType::real},
    {"garden_type", CatalogueType::text},
    {"care_level", CatalogueType::integer},
    {"usage", CatalogueType::json}};

// The variety's own columns (before the value columns).
constexpr std::pair<const char*, CatalogueType> kVarietyOwnColumns[] = {
    {"name", CatalogueType::text},
    {"name_localized", CatalogueType::json},
    {"synonyms", CatalogueType::json},
    {"slug", CatalogueType::text},
    {"mother_variety_id", CatalogueType::integer},
    {"father_variety_id", CatalogueType::integer},
    {"parentage", CatalogueType::text},
    {"taste", CatalogueType::json},
    {"disease_resistance", CatalogueType::json},
    {"pollinators", CatalogueType::json},
    {"tagline", CatalogueType::json},
    {"description", CatalogueType::json},
    {"care_notes", CatalogueType::json},
    {"properties", CatalogueType::json},
    {"origin_country", CatalogueType::text},
    {"origin_year", CatalogueType::integer},
    {"breeder", CatalogueType::text},
    {"created_by", CatalogueType::uuid},
    {"created_at", CatalogueType::timestamp},
    {"updated_at", CatalogueType::timestamp},
    {"edible_parts_array", CatalogueType::json}};

void declareVarieties(EmbeddedBackend& backend) {
  TableDef table("plantVarieties");
  table.key("id").ref("plant_id", CatalogueType::integer, "plants").required();
  for (const auto& [name, type] : kVarietyOwnColumns) {
    const bool stamped = std::string_view(name) == "created_at" || std::string_view(name) == "updated_at";
    table.col(name, type, stamped ? CatalogueDefault::now : CatalogueDefault::none);
  }
  table.columns[2].notNull = true;  // the name
  for (const auto& [name, type] : kVarietyValueColumns) table.col(name, type);
  // a variety is changed by whoever created it; everybody reads them
  table.ownedBy("created_by").readableByAll(true).unique({"plant_id", "slug"});
  backend.declareTable(std::move(table));

  TableDef resolved("plant_varieties_resolved");
  std::string select = "SELECT v.id, v.plant_id";
  resolved.key("id", CatalogueType::integer, CatalogueDefault::none).ref("plant_id", CatalogueType::integer, "plants");
  for (const auto& [name, type] : kVarietyOwnColumns) {
    resolved.col(name, type);
    select += std::string(", v.\"") + name + "\"";
  }
  for (const auto& [name, type] : kVarietyValueColumns) {
    resolved.col(name, type);
    select += std::string(", COALESCE(v.\"") + name + "\", p.\"" + name + "\")";
  }
  resolved.col("species_name_latin", CatalogueType::text).col("species_name_common", CatalogueType::text);
  select += ", p.name_latin, p.name_common FROM \"plantVarieties\" v JOIN plants p ON p.id = v.plant_id";
  backend.declareTable(std::move(resolved.readableByAll(true).view(select)));
}

}  // namespace

void recordPlantServiceAnswer(EmbeddedBackend& backend, const std::string& function, FunctionHandler answer) {
  if (function != "plantnet-identifier-with-ai-enrich") {
    backend.registerFunction(function, std::move(answer));
    return;
  }
  // The identification runs for the signed-in user, whatever id the body names.
  backend.registerFunction(function, [answer = std::move(answer)](EmbeddedBackend& b, const CallContext& caller,
                                                                  const Json& body) {
    if (!caller.userId) {
      FunctionResponse refused;
      refused.status = 401;
      refused.data = {{"error", "not signed in"}};
      return refused;
    }
    Json own = body.is_object() ? body : Json::object();
    own["user_id"] = *caller.userId;
    return answer(b, caller, own);
  });
}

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
      .col("date", CatalogueType::timestamp, CatalogueDefault::now)
      .unique({"name_latin"})
      .rule(refuseNonEditorPlantWrite)
      .rule(refuseTakenLatinName)
      .afterChange(afterPlantChange);
  for (auto& c : plants.columns)
    if (c.name == "name_latin" || c.name == "name_common") c.notNull = true;
  plants.writeAll = true;  // signed-in callers reach the rules, which let editors through
  backend.declareTable(std::move(plants));

  backend.declareTable(TableDef("tables_last_modified")
                           .key("table_name", CatalogueType::text, CatalogueDefault::none)
                           .col("last_modified", CatalogueType::timestamp, CatalogueDefault::now)
                           .readableByAll(true));
  backend.declareTable(TableDef("deleted_plants")
                           .key("id")
                           .col("plant_id", CatalogueType::integer)
                           .required()
                           .col("deleted_at", CatalogueType::timestamp, CatalogueDefault::now));
  backend.registerRpc("get_plants_localized", plantsLocalized);
  backend.registerRpc("get_plants_localized_by_ids", plantsLocalizedByIds);
  backend.registerRpc("get_plant_localized", plantLocalized);
  backend.registerRpc("get_deleted_plant_ids", deletedPlantIds);

  backend.declareTable(TableDef("favorites")
                           .key("user_id", CatalogueType::uuid, CatalogueDefault::none)
                           .ownedBy("user_id")
                           .col("timestamp", CatalogueType::timestamp, CatalogueDefault::now)
                           .col("favorite_plants", CatalogueType::json, CatalogueDefault::value, Json::array())
                           .check("favorites_favorite_plants_check", [](const Json& row) {
                             const Json& ids = row["favorite_plants"];
                             if (ids.is_null()) return true;
                             if (!ids.is_array()) return false;
                             for (const auto& id : ids)
                               if (!id.is_number_integer()) return false;
                             return true;
                           }));

  backend.declareTable(TableDef("plant_ratings")
                           .key("rating_id")
                           .owner("user_id")
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .required()
                           .col("edibility_rating", CatalogueType::real)
                           .col("medicinal_rating", CatalogueType::real)
                           .col("other_use_rating", CatalogueType::real)
                           .col("comment_id", CatalogueType::integer)
                           .col("created_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .col("updated_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .unique({"user_id", "plant_id"})
                           .readableByAll(true)
                           .check("plant_ratings_scale_check",
                                  [](const Json& row) {
                                    return ratingInScale(row["edibility_rating"]) &&
                                           ratingInScale(row["medicinal_rating"]) &&
                                           ratingInScale(row["other_use_rating"]);
                                  })
                           .afterChange(afterRatingChange));

  backend.declareTable(TableDef("comments")
                           .key("comment_id")
                           .ref("user_id", CatalogueType::text, "users")
                           .ownedBy("user_id")
                           .col("content", CatalogueType::text)
                           .col("object_type", CatalogueType::text)
                           .required()
                           .col("object_id", CatalogueType::text)
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .ref("rating_id", CatalogueType::integer, "plant_ratings", "rating_id")
                           .col("image_path", CatalogueType::text)
                           .col("created_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .col("updated_at", CatalogueType::timestamp)
                           .col("parent_comment_id", CatalogueType::integer)
                           .col("ai_question", CatalogueType::text)
                           .col("lang", CatalogueType::text)
                           .changeableBy(isCommentStaff)
                           .readableByAll(true)
                           .check("comments_plant_review_length_check", [](const Json& row) {
                             const Json& text = row["content"];
                             return row["object_type"] != "plant" || !text.is_string() ||
                                    QString::fromStdString(text.get<std::string>()).size() <= 2000;
                           }));

  declarePlantReportProcedures(backend);

  backend.declareTable(TableDef("shops")
                           .key("id", CatalogueType::uuid, CatalogueDefault::uuid)
                           .col("name", CatalogueType::text)
                           .required()
                           .col("slug", CatalogueType::text)
                           .col("domain", CatalogueType::text)
                           .col("discount_code", CatalogueType::text)
                           .col("garden_id", CatalogueType::integer)
                           .col("active", CatalogueType::boolean, CatalogueDefault::value, true));
  backend.declareTable(TableDef("shop_products")
                           .key("id", CatalogueType::uuid, CatalogueDefault::uuid)
                           .ref("shop_id", CatalogueType::uuid, "shops")
                           .required()
                           .col("title", CatalogueType::text)
                           .col("description", CatalogueType::text)
                           .col("price_min", CatalogueType::real)
                           .col("price_max", CatalogueType::real)
                           .col("currency", CatalogueType::text)
                           .col("available", CatalogueType::boolean, CatalogueDefault::value, true)
                           .col("image_url", CatalogueType::text)
                           .col("product_url", CatalogueType::text)
                           .col("shopify_handle", CatalogueType::text)
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .col("plant_variety_id", CatalogueType::integer)
                           .col("delisted_at", CatalogueType::timestamp));
  backend.declareTable(TableDef("shop_products_public")
                           .key("id", CatalogueType::uuid, CatalogueDefault::none)
                           .col("shop_id", CatalogueType::uuid)
                           .col("title", CatalogueType::text)
                           .col("description", CatalogueType::text)
                           .col("price_min", CatalogueType::real)
                           .col("price_max", CatalogueType::real)
                           .col("currency", CatalogueType::text)
                           .col("available", CatalogueType::boolean)
                           .col("image_url", CatalogueType::text)
                           .col("product_url", CatalogueType::text)
                           .col("shopify_handle", CatalogueType::text)
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .col("plant_variety_id", CatalogueType::integer)
                           .col("delisted_at", CatalogueType::timestamp)
                           .col("shop_name", CatalogueType::text)
                           .col("shop_slug", CatalogueType::text)
                           .col("shop_domain", CatalogueType::text)
                           .col("discount_code", CatalogueType::text)
                           .col("shop_garden_id", CatalogueType::integer)
                           .readableByAll(true)
                           .view(kShopProductsPublicSelect));

  backend.declareTable(TableDef("plant_analytics_view")
                           .key("plant_id", CatalogueType::integer, CatalogueDefault::none)
                           .col("in_gardens", CatalogueType::integer)
                           .col("in_unique_gardens", CatalogueType::integer)
                           .col("by_users", CatalogueType::integer)
                           .col("plant_events", CatalogueType::integer)
                           .col("plant_ratings", CatalogueType::integer)
                           .col("rank_in_gardens", CatalogueType::integer)
                           .col("rank_in_unique_gardens", CatalogueType::integer)
                           .col("rank_by_users", CatalogueType::integer)
                           .col("rank_in_events", CatalogueType::integer)
                           .col("nicknames", CatalogueType::json)
                           .readableByAll(true)
                           .view(kPlantAnalyticsSelect));

  declareVarieties(backend);

  backend.declareTable(TableDef("content_translations")
                           .key("id")
                           .col("source_type", CatalogueType::text)
                           .required()
                           .col("source_id", CatalogueType::text)
                           .required()
                           .col("lang", CatalogueType::text)
                           .required()
                           .col("source_lang", CatalogueType::text)
                           .col("title", CatalogueType::text)
                           .col("body", CatalogueType::text)
                           .col("created_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .unique({"source_type", "source_id", "lang"})
                           .readableByAll());

  backend.declareTable(TableDef("plant_photo_credits")
                           .key("id")
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .required()
                           .col("image_category", CatalogueType::text)
                           .required()
                           .col("filename", CatalogueType::text)
                           .required()
                           .col("license", CatalogueType::text)
                           .col("license_url", CatalogueType::text)
                           .col("author", CatalogueType::text)
                           .col("source_url", CatalogueType::text)
                           .col("provider", CatalogueType::text)
                           .col("title", CatalogueType::text)
                           .col("attribution_required", CatalogueType::boolean, CatalogueDefault::value, true)
                           .col("created_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .readableByAll(true));

  backend.declareTable(TableDef("plant_translations")
                           .key("id")
                           .ref("plant_id", CatalogueType::integer, "plants")
                           .required()
                           .col("lang", CatalogueType::text)
                           .required()
                           .col("updated_at", CatalogueType::timestamp, CatalogueDefault::now)
                           .unique({"plant_id", "lang"}));
  backend.registerRpc("plant_translation_gaps", plantTranslationGaps);

  for (const char* function : kPlantServiceFunctions) backend.registerFunction(function, plantServiceUnavailable);

  declarePlantSeedTables(backend);

  BucketDef images;
  images.name = "plant-images";
  images.mayRead = [](EmbeddedBackend&, const CallContext& caller, const std::string&) { return caller.userId.has_value(); };
  backend.declareBucket(std::move(images));
  BucketDef thumbs;
  thumbs.name = "plant-thumbs";
  thumbs.isPublic = true;
  thumbs.mayWrite = [](EmbeddedBackend& b, const CallContext& caller, const std::string&) { return isPlantEditor(b, caller); };
  backend.declareBucket(std::move(thumbs));
  BucketDef reviewImages;
  reviewImages.name = "comment-image";
  reviewImages.isPublic = true;
  backend.declareBucket(std::move(reviewImages));
}

}  // namespace grv

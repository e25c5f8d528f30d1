#include "app/4_infrastructure/backend/garden_content_tables.h"

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using BedsColumn = ColumnType;
using BedsDefault = ColumnDef::Default;

CallContext bedsSystem() {
  CallContext c;
  c.service = true;
  return c;
}

void requireBedsSession(const CallContext& caller, const std::string& procedure) {
  if (caller.service || caller.userId) return;
  throw BackendException::service(401, "42501", "permission denied for function " + procedure);
}

// The texts of the catalogue that have translations; the embedded catalogue keeps one language.
constexpr const char* kAnimalLocalizedTexts[] = {
    "name_common", "subtitle_common", "region",      "distribution",     "housing_text", "edible_text",
    "edible_text_long", "medicine_text", "medicine_text_long", "otheruse", "other_text", "specialty_text"};

Json animalsLocalized(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireBedsSession(caller, "get_animals_localized");
  const Json* lang = field(params, "lang_code");
  if (!lang || !lang->is_string())
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.get_animals_localized with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with lang_code.");
  QuerySpec read;
  read.table = "animals";
  read.orders = {OrderSpec{"id", true, std::nullopt}};
  Json rows = backend.query(bedsSystem(), read).data;
  for (Json& row : rows)
    for (const char* key : kAnimalLocalizedTexts)
      if (row.contains(key)) row[std::string("localized_") + key] = row[key];
  return rows;
}

std::string draftIdParam(const Json& params, const std::string& procedure) {
  const Json* id = field(params, "p_id");
  if (!id || !id->is_string())
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public." + procedure +
                                        " with the given parameters in the schema cache",
                                    std::nullopt, "Call it with p_id.");
  return id->get<std::string>();
}

Json draftRow(EmbeddedBackend& backend, const std::string& id) {
  QuerySpec read;
  read.table = "map_drafts";
  read.filters = {Filter::where("id", FilterOp::eq, id)};
  read.shape = QuerySpec::Shape::maybeSingle;
  return backend.query(bedsSystem(), read).data;
}

void refuseOthersDraft(const Json& row, const CallContext& caller) {
  const Json* by = field(row, "claimed_by");
  if (caller.service || !by || by->is_null()) return;
  if (!by->is_string() || !caller.userId || by->get<std::string>() != *caller.userId)
    throw BackendException::service(403, "42501", "map draft claimed by another account");
}

Json claimMapDraft(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireBedsSession(caller, "claim_map_draft");
  const std::string id = draftIdParam(params, "claim_map_draft");
  const Json row = draftRow(backend, id);
  if (!row.is_object()) return nullptr;
  refuseOthersDraft(row, caller);
  if (const Json* by = field(row, "claimed_by"); caller.userId && (!by || by->is_null())) {
    QuerySpec claim;
    claim.table = "map_drafts";
    claim.action = QuerySpec::Action::update;
    claim.values = Json::object();
    claim.values["claimed_by"] = *caller.userId;
    claim.filters = {Filter::where("id", FilterOp::eq, id)};
    backend.query(bedsSystem(), claim);
  }
  return row.value("content", Json());
}

Json markMapDraftGarden(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  requireBedsSession(caller, "mark_map_draft_garden");
  const std::string id = draftIdParam(params, "mark_map_draft_garden");
  const auto garden = readInt(params, "p_garden_id");
  if (!garden) throw BackendException::service(400, "22P02", "invalid input syntax for type bigint");
  const Json row = draftRow(backend, id);
  if (!row.is_object()) return nullptr;
  refuseOthersDraft(row, caller);
  // The garden must be the caller's own: reading it as the caller finds only their gardens.
  QuerySpec own;
  own.table = "gardens";
  own.filters = {Filter::where("id", FilterOp::eq, *garden)};
  own.shape = QuerySpec::Shape::maybeSingle;
  if (!backend.query(caller, own).data.is_object())
    throw BackendException::service(403, "42501", "garden " + std::to_string(*garden) + " is not yours");
  QuerySpec mark;
  mark.table = "map_drafts";
  mark.action = QuerySpec::Action::update;
  mark.values = Json::object();
  mark.values["garden_id"] = *garden;
  mark.filters = {Filter::where("id", FilterOp::eq, id)};
  backend.query(bedsSystem(), mark);
  return nullptr;
}

}  // namespace

void declareGardenContentBedsTables(EmbeddedBackend& backend) {
  using T = BedsColumn;
  using D = BedsDefault;
  backend.declareTable(TableDef("bed_plantings")
                           .key("id", T::text, D::uuid)
                           .ref("garden_id", T::integer, "gardens")
                           .required()
                           .ownedThrough("garden_id", "gardens")
                           .ref("layer_id", T::integer, "garden_layers")
                           .required()
                           .col("season_year", T::integer)
                           .required()
                           .col("strip_no", T::integer)
                           .col("cell_no", T::integer)
                           .col("plant_id", T::integer)
                           .col("plant_name", T::text)
                           .col("status", T::text, D::value, "planned")
                           .col("method", T::text, D::value, "direct")
                           .col("sow_date", T::text)
                           .col("plant_date", T::text)
                           .col("harvest_from", T::text)
                           .col("harvest_to", T::text)
                           .col("share", T::real)
                           .col("quantity", T::integer)
                           .col("notes", T::text)
                           .col("updated_at", T::timestamp, D::now)
                           .check("bed_plantings_share_check", [](const Json& row) {
                             const Json* s = field(row, "share");
                             return !s || s->is_null() || (s->is_number() && s->get<double>() >= 0 && s->get<double>() <= 1);
                           }));

  TableDef animals("animals");
  animals.key("id");
  for (const char* text : {"animal_type", "name_latin", "name_common", "subtitle_common", "family", "region",
                           "distribution", "language", "author", "slug", "read_permission", "climatezone", "sex_ratio",
                           "housing_text", "edible_use", "edible_text", "edible_text_long", "medicine_use",
                           "medicine_text", "medicine_text_long", "otheruse", "other_text", "specificuse",
                           "specialty_text", "image_card", "image_habitat", "image_user"})
    animals.col(text, T::text);
  for (const char* whole : {"frostresistance_min", "frostresistance_max", "age_max", "productive_from_months",
                            "slaughter_age_months", "labor_minutes_per_year", "labor_base_minutes_per_year",
                            "min_group_size"})
    animals.col(whole, T::integer);
  for (const char* real : {"productive_years", "weight_kg", "dressing_pct", "offspring_per_year", "feed_kg_per_year",
                           "water_l_per_day", "feed_cost_per_year", "stable_size_m2", "range_size_m2",
                           "overall_rating_zd", "edibility_rating_zd", "edibility_rating_user", "medicine_rating_zd",
                           "medicine_rating_user", "otheruse_rating_zd", "otheruse_rating_user", "harvest_ton_per_ha",
                           "kcal_per_m2", "kcal_per_m2_max"})
    animals.col(real, T::real);
  for (const char* json : {"feed_plants", "products", "metadata"}) animals.col(json, T::json);
  animals.readableByAll(true);
  backend.declareTable(std::move(animals));

  backend.declareTable(TableDef("gardenanimals")
                           .key("id")
                           .ref("garden_id", T::integer, "gardens")
                           .required()
                           .ownedThrough("garden_id", "gardens")
                           .col("user_id", T::text, D::currentUser)
                           .ref("animal_id", T::integer, "animals")
                           .required()
                           .col("nickname", T::text)
                           .col("breed_name", T::text)
                           .col("count", T::integer, D::value, 1)
                           .col("females_count", T::integer)
                           .col("birthyear", T::integer)
                           .col("acquisition_cost", T::real)
                           .col("status", T::text, D::value, "alive")
                           .col("more_info", T::json)
                           .col("product_overrides", T::json, D::value, Json::array())
                           .col("own_cost_per_year", T::real)
                           .col("own_labor_minutes_per_year", T::integer)
                           .col("created_at", T::timestamp, D::now)
                           .col("last_edit", T::timestamp));
  backend.registerRpc("get_animals_localized", animalsLocalized);

  backend.declareTable(TableDef("map_drafts")
                           .key("id", T::text, D::uuid)
                           .col("content", T::json)
                           .required()
                           .col("claimed_by", T::text)
                           .col("garden_id", T::integer)
                           .col("created_at", T::timestamp, D::now));
  backend.registerRpc("claim_map_draft", claimMapDraft);
  backend.registerRpc("mark_map_draft_garden", markMapDraftGarden);
}

}  // namespace grv

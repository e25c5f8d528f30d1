#include "app/4_infrastructure/backend/garden_store_tables.h"

#include <QString>
#include <array>

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using D = ColumnDef::Default;
using T = ColumnType;

constexpr std::array kVisibilityLevels = {"private", "public1_view", "public2_vision", "public3_events",
                                          "public4_geodata"};

CallContext systemCaller() {
  CallContext c;
  c.service = true;
  return c;
}

std::string text(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// A survival garden with a plant cap holds at most that many copies of plants.
void refuseWhenSurvivalGardenFull(EmbeddedBackend& backend, const CallContext&, const Json& row) {
  const Json& gardenId = row["garden_id"];
  if (gardenId.is_null()) return;
  QuerySpec gardenQuery;
  gardenQuery.table = "gardens";
  gardenQuery.columns = "survival_run_id,survival_plant_cap";
  gardenQuery.filters = {Filter::where("id", FilterOp::eq, gardenId)};
  gardenQuery.shape = QuerySpec::Shape::maybeSingle;
  const Json garden = backend.query(systemCaller(), gardenQuery).data;
  if (garden.is_null() || garden["survival_run_id"].is_null() || garden["survival_plant_cap"].is_null()) return;
  const std::int64_t cap = garden["survival_plant_cap"].get<std::int64_t>();

  QuerySpec plantsQuery;
  plantsQuery.table = "gardenPlants";
  plantsQuery.columns = "id,copies";
  plantsQuery.filters = {Filter::where("garden_id", FilterOp::eq, gardenId)};
  std::int64_t held = 0;
  for (const auto& plant : backend.query(systemCaller(), plantsQuery).data)
    if (row["id"].is_null() || plant["id"] != row["id"]) held += plant["copies"].is_null() ? 1 : plant["copies"].get<std::int64_t>();
  const std::int64_t adding = row["copies"].is_null() ? 1 : row["copies"].get<std::int64_t>();
  if (held + adding > cap)
    throw BackendException::service(400, "P0001",
                                    std::string(kSurvivalGardenFull) + ": garden " + text(gardenId) + " holds " +
                                        std::to_string(held) + " of " + std::to_string(cap) + " plants, " +
                                        std::to_string(adding) + " more do not fit");
}

Json mergeGardenRoadmap(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json* gardenId = field(params, "p_garden_id");
  const Json* patch = field(params, "p_patch");
  if (!gardenId || !patch)
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.merge_garden_roadmap with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with p_garden_id and p_patch.");
  if (!patch->is_object())
    throw BackendException::service(400, "22023", "p_patch must be a JSON object, not " + kindName(*patch));
  if (!caller.userId && !caller.service)
    throw BackendException::service(401, "42501", "permission denied for function merge_garden_roadmap");

  QuerySpec read;
  read.table = "gardens";
  read.columns = "roadmap";
  read.filters = {Filter::where("id", FilterOp::eq, *gardenId)};
  read.shape = QuerySpec::Shape::maybeSingle;
  const Json stored = backend.query(caller, read).data;
  if (stored.is_null())  // not there, or not the caller's: the same answer, so nothing leaks
    throw BackendException::service(403, "42501", "permission denied for garden " + text(*gardenId));

  Json roadmap = stored["roadmap"];
  if (roadmap.is_string()) roadmap = parseJson(roadmap.get<std::string>()).value_or(Json::object());
  if (!roadmap.is_object()) roadmap = Json::object();
  for (const auto& [key, value] : patch->items()) roadmap[key] = value;

  QuerySpec write;
  write.table = "gardens";
  write.action = QuerySpec::Action::update;
  write.values = {{"roadmap", roadmap}};
  write.filters = read.filters;
  backend.query(caller, write);
  return roadmap;
}

}  // namespace

void declareGardenStoreTables(EmbeddedBackend& backend) {
  backend.declareTable(
      TableDef("gardens")
          .key("id")
          .owner("user_id")
          .col("name", T::text)
          .required()
          .col("garden_type", T::text)
          .col("hardiness_zone", T::integer)
          .col("soil_type", T::text)
          .col("soil_fertility", T::integer)
          .col("soil_conditions", T::json)
          .col("landscape_type", T::json)
          .col("is_active", T::boolean)
          .col("location", T::text)
          .col("geo_data", T::json)
          .col("site_data", T::json)
          .col("contest_id", T::text)
          .col("is_contest_template", T::boolean, D::value, false)
          .col("contest_kept", T::boolean, D::value, false)
          .col("survival_run_id", T::text)
          .col("survival_plant_cap", T::integer)
          .col("roadmap", T::json, D::value, Json::object())
          .col("size", T::integer, D::value, 1000)
          .col("creation_date", T::timestamp, D::now)
          .col("ph_value", T::real)
          .col("0winter_start", T::integer, D::value, 0)
          .col("1spring_start", T::integer, D::value, 50)
          .col("4summer_start", T::integer, D::value, 140)
          .col("7autumn_start", T::integer, D::value, 240)
          .col("is_public", T::boolean, D::value, false)
          .col("postal_code", T::text)
          .col("country_code", T::text, D::value, "DE")
          .col("public_description", T::text)
          .col("cover_image_url", T::text)
          .col("tags", T::json, D::value, Json::array())
          .col("show_owner", T::boolean, D::value, true)
          .col("public_visibility", T::text, D::value, "private")
          .col("unlocked_awards", T::json, D::value, Json::array())
          .col("likes_count", T::integer, D::value, 0)
          .col("views_count", T::integer, D::value, 0)
          .col("last_activity_at", T::timestamp, D::now)
          .check("gardens_public_visibility_check", [](const Json& row) {
            const Json& v = row["public_visibility"];
            if (v.is_null()) return true;
            for (const char* level : kVisibilityLevels)
              if (v == level) return true;
            return false;
          }));

  backend.declareTable(
      TableDef("gardenPlants")
          .key("id")
          .ref("garden_id", T::integer, "gardens")
          .required()
          .ownedThrough("garden_id", "gardens")
          .col("plant_id", T::integer)
          .required()
          .col("nickname", T::text)
          .col("plantVariety", T::integer)
          .col("germyear", T::integer)
          .col("diameter", T::real)
          .col("created_at", T::timestamp, D::now)
          .col("last_edit", T::timestamp)
          .col("sublayer_possible", T::boolean, D::value, false)
          .col("is_planted", T::boolean, D::value, true)
          .col("hedge", T::boolean, D::value, false)
          .col("hedge_length", T::real)
          .col("copies", T::integer, D::value, 1)
          .col("layer", T::text)
          .col("plant_status", T::text, D::value, "planted")
          .col("geo_data", T::json)
          .col("trunk_diameter", T::real)
          .col("height", T::real)
          .col("harvest_price_per_kg", T::real)
          .col("real_yield_kg", T::real)
          .col("max_width", T::real)
          .col("max_height", T::real)
          .col("future_event", T::integer)
          .col("care_visits", T::integer)
          .col("harvest_visits", T::integer)
          .col("care_minutes", T::integer)
          .col("harvest_minutes", T::integer)
          .col("more_info", T::json)
          .check("gardenPlants_nickname_check",
                 [](const Json& row) {
                   const Json& v = row["nickname"];
                   return !v.is_string() ||
                          QString::fromStdString(v.get<std::string>()).toStdU32String().size() <=
                              static_cast<std::size_t>(kGardenPlantNicknameMaxLength);
                 })
          .rule(refuseWhenSurvivalGardenFull));

  backend.declareTable(TableDef("groups_of_gardenplants")
                           .key("id")
                           .ref("gardenplantid", T::integer, "gardenPlants")
                           .required()
                           .ownedThrough("gardenplantid", "gardenPlants")
                           .col("groupid", T::integer)
                           .required()
                           .col("orderindex", T::integer, D::value, 0)
                           .unique({"gardenplantid", "groupid"}));

  backend.declareTable(TableDef("garden_layers")
                           .key("id")
                           .ref("garden_id", T::integer, "gardens")
                           .required()
                           .ownedThrough("garden_id", "gardens")
                           .col("type", T::text)
                           .required()
                           .col("title", T::text)
                           .col("subtitle", T::text)
                           .col("geodata", T::json)
                           .col("color", T::text)
                           .col("opacity", T::real)
                           .col("width", T::real)
                           .col("scale_x", T::real)
                           .col("scale_y", T::real)
                           .col("rotation", T::real)
                           .col("mask_color", T::text)
                           .col("mask_tolerance", T::real)
                           .col("brightness", T::real)
                           .col("display_order", T::integer, D::value, 0)
                           .col("layer_status", T::text)
                           .col("vision_element", T::text)
                           .col("linked_gardenplant_id", T::integer)
                           .col("linked_group_id", T::integer)
                           .col("is_obstacle", T::boolean)
                           .col("path_frequency", T::integer)
                           .col("terrain_mode", T::text)
                           .col("height_m", T::real)
                           .col("level_offset_m", T::real)
                           .col("edge_style", T::text)
                           .col("icon", T::text)
                           .col("stroke_styles", T::json)
                           .col("width_m", T::real)
                           .col("surface", T::text)
                           .col("bed_config", T::json)
                           .col("structure_config", T::json)
                           .col("created_at", T::timestamp, D::now)
                           .col("updated_at", T::timestamp, D::now));

  backend.registerRpc("merge_garden_roadmap", mergeGardenRoadmap);
}

}  // namespace grv

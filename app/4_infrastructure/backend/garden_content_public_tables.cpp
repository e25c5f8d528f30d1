// The public side of gardens on the embedded backend:
//
//   "garden_vision"        the owner's vision of a garden (goals, weights, elements), one per garden;
//   "garden_public_stats"  the published statistics snapshot of a garden, one row per garden,
//                          written by the garden's owner only ("42501" for anyone else), read by all;
//   "garden_likes"         likes of gardens, one per user and garden ("23505" for a second);
//   "garden_invites"       invitations to a garden, made by its owner; the backend makes the
//                          "invite_code" (a user may not set it) and records the acceptance;
//   "garden_members"       who accepted an invitation, with the role;
//   "garden_shares"        share tokens of gardens (32 random letters and digits);
//   "garden_showcases"     the gardens shown as showcase, in their order;
//   "garden_roadmap_rewards"  the gardens whose roadmap reward was paid;
//   "public_gardens"       view: the gardens that are not "private", with the owner's nickname
//                          and avatar (unless the owner hides them: "show_owner"), their counts,
//                          the plants and the vision they share (geodata and plant positions
//                          only at "public4_geodata", the vision from "public2_vision" on);
//   bucket "garden-models" public; a garden's folder is written by the garden's owner only.
// "gardens" gains "lat" and "lon" (a garden's position without drawn geodata).
// Procedures: "get_plant_of_the_day" (one catalogue plant per UTC day, the same all day; null
// for an empty catalogue; the roadmap reward's procedure is in garden_pages_pieces_tables.h),
// "get_public_gardenplant" (null when the garden is private or the plant unknown),
// "get_public_garden_layers", "get_active_showcase_garden_ids", "search_public_gardens",
// "get_explorable_gardens", "create_garden_share" (owner only), "get_garden_share",
// "claim_garden_share", "find_invite_by_code", "accept_garden_invite" (refusals name
// "expired", "already used" or "own invite").
#include <QRandomGenerator>
#include <algorithm>
#include <array>

#include "app/4_infrastructure/backend/garden_content_tables.h"
#include "platform/backend/embedded_backend.h"
#include "platform/time/date_time.h"

namespace grv {

namespace {

using PD = ColumnDef::Default;
using PT = ColumnType;

constexpr int kPublicContentShareTokenLength = 32;

CallContext publicContentService() {
  CallContext c;
  c.service = true;
  return c;
}

Json publicContentSelect(EmbeddedBackend& backend, const CallContext& caller, std::string table, std::vector<Filter> filters,
                         std::string columns = "*") {
  QuerySpec q;
  q.table = std::move(table);
  q.columns = std::move(columns);
  q.filters = std::move(filters);
  return backend.query(caller, q).data;
}

Json publicContentInsert(EmbeddedBackend& backend, const CallContext& caller, std::string table, Json row) {
  QuerySpec q;
  q.table = std::move(table);
  q.action = QuerySpec::Action::insert;
  q.values = std::move(row);
  q.returning = true;
  return backend.query(caller, q).data;
}

const Json& publicContentParam(const Json& params, const char* key, const char* procedure) {
  const Json* value = field(params, key);
  if (!value)
    throw BackendException::service(404, "PGRST202",
                                    std::string("Could not find the function public.") + procedure +
                                        " with the given parameters in the schema cache",
                                    std::nullopt, std::string("Call it with ") + key + ".");
  return *value;
}

void publicContentRequireUser(const CallContext& caller, const char* procedure) {
  if (!caller.userId) throw BackendException::service(401, "42501", std::string("permission denied for function ") + procedure);
}

// The caller's own garden row, or a refusal that does not tell a foreign garden from a missing one.
Json publicContentOwnGarden(EmbeddedBackend& backend, const CallContext& caller, const Json& gardenId) {
  if (!gardenId.is_number_integer()) throw BackendException::service(400, "22P02", "invalid garden id " + gardenId.dump());
  const Json rows = publicContentSelect(backend, caller, "gardens", {Filter::where("id", FilterOp::eq, gardenId)});
  if (!rows.is_array() || rows.empty() || !caller.userId || rows[0]["user_id"] != Json(*caller.userId))
    throw BackendException::service(403, "42501", "permission denied for garden " + gardenId.dump());
  return rows[0];
}

Json publicContentGarden(EmbeddedBackend& backend, const Json& gardenId) {
  const Json rows = publicContentSelect(backend, publicContentService(), "gardens", {Filter::where("id", FilterOp::eq, gardenId)});
  return rows.is_array() && !rows.empty() ? rows[0] : Json();
}

// ---- the public garden view ----

constexpr const char* kPublicGardensSelect =
    "SELECT g.id, g.name, CASE WHEN COALESCE(g.show_owner, 1) THEN u.nickname END, "
    "CASE WHEN COALESCE(g.show_owner, 1) THEN u.avatar_url END, g.postal_code, g.tags, "
    "(SELECT COUNT(*) FROM garden_likes l WHERE l.garden_id = g.id), g.views_count, g.public_visibility, "
    "g.country_code, g.garden_type, g.hardiness_zone, g.size, g.public_description, "
    "(SELECT json_group_array(name_latin) FROM (SELECT DISTINCT p.name_latin FROM \"gardenPlants\" gp "
    "JOIN plants p ON p.id = gp.plant_id WHERE gp.garden_id = g.id AND p.name_latin IS NOT NULL)), "
    "g.cover_image_url, g.unlocked_awards, "
    "(SELECT COUNT(*) FROM \"gardenPlants\" gp WHERE gp.garden_id = g.id), "
    "(SELECT COUNT(DISTINCT gp.plant_id) FROM \"gardenPlants\" gp WHERE gp.garden_id = g.id), "
    "(SELECT COUNT(*) FROM garden_layers gl WHERE gl.garden_id = g.id), "
    "CASE WHEN g.public_visibility = 'public4_geodata' THEN g.geo_data END, "
    "(SELECT json_group_array(json_object('plant_id', gp.plant_id, 'name_latin', p.name_latin, 'nickname', gp.nickname, "
    "'copies', gp.copies, 'diameter', gp.diameter, 'layer', gp.layer, 'status', gp.plant_status, "
    "'available', json(CASE WHEN gp.is_planted = 0 THEN 'false' ELSE 'true' END), "
    "'age_years', CASE WHEN gp.germyear IS NULL THEN NULL ELSE CAST(strftime('%Y', 'now') AS INTEGER) - gp.germyear END, "
    "'geodata', CASE WHEN g.public_visibility = 'public4_geodata' THEN json(gp.geo_data) END)) "
    "FROM \"gardenPlants\" gp LEFT JOIN plants p ON p.id = gp.plant_id WHERE gp.garden_id = g.id), "
    "CASE WHEN g.public_visibility IN ('public2_vision', 'public3_events', 'public4_geodata') THEN "
    "(SELECT json_object('vision', v.vision, 'weight_self_sufficiency', v.weight_self_sufficiency, "
    "'weight_autarky', v.weight_autarky, 'weight_creativity', v.weight_creativity, 'weight_wellness', v.weight_wellness, "
    "'weight_therapy', v.weight_therapy, 'weight_events', v.weight_events, 'weight_sales', v.weight_sales, "
    "'weight_movement', v.weight_movement, 'weight_learning', v.weight_learning) "
    "FROM garden_vision v WHERE v.garden_id = g.id) END, "
    "g.soil_type, g.soil_fertility, g.creation_date, g.last_activity_at, "
    "CASE WHEN g.public_visibility = 'public4_geodata' THEN g.lat END, "
    "CASE WHEN g.public_visibility = 'public4_geodata' THEN g.lon END "
    "FROM gardens g LEFT JOIN users u ON u.id = g.user_id "
    "WHERE COALESCE(g.public_visibility, 'private') <> 'private'";

void declarePublicGardensView(EmbeddedBackend& backend) {
  backend.declareTable(TableDef("public_gardens")
                           .key("id", PT::integer, PD::none)
                           .col("name", PT::text)
                           .col("owner_nickname", PT::text)
                           .col("owner_avatar_url", PT::text)
                           .col("postal_code", PT::text)
                           .col("tags", PT::json)
                           .col("likes_count", PT::integer)
                           .col("views_count", PT::integer)
                           .col("public_visibility", PT::text)
                           .col("country_code", PT::text)
                           .col("garden_type", PT::text)
                           .col("hardiness_zone", PT::integer)
                           .col("size", PT::integer)
                           .col("public_description", PT::text)
                           .col("species_list", PT::json)
                           .col("cover_image_url", PT::text)
                           .col("unlocked_awards", PT::json)
                           .col("plant_count", PT::integer)
                           .col("species_count", PT::integer)
                           .col("layer_count", PT::integer)
                           .col("geo_data", PT::json)
                           .col("public_plants", PT::json)
                           .col("public_vision", PT::json)
                           .col("soil_type", PT::text)
                           .col("soil_fertility", PT::integer)
                           .col("creation_date", PT::timestamp)
                           .col("last_activity_at", PT::timestamp)
                           .col("lat", PT::real)
                           .col("lon", PT::real)
                           .readableByAll(true)
                           .view(kPublicGardensSelect));
}

Json publicGardenRows(EmbeddedBackend& backend, std::vector<Filter> filters = {}) {
  return publicContentSelect(backend, publicContentService(), "public_gardens", std::move(filters));
}

// ---- procedures ----

Json plantOfTheDay(EmbeddedBackend& backend, const CallContext&, const Json&) {
  const Json plants = publicContentSelect(backend, publicContentService(), "plants", {}, "id");
  if (!plants.is_array() || plants.empty()) return nullptr;
  std::vector<std::int64_t> ids;
  for (const auto& p : plants) ids.push_back(p["id"].get<std::int64_t>());
  std::sort(ids.begin(), ids.end());
  const std::int64_t day = DateTime::now().toUtc().secondsSinceEpoch() / 86400;
  const std::int64_t plantId = ids[static_cast<std::size_t>(day % static_cast<std::int64_t>(ids.size()))];
  return {{"id", day},
          {"fk_plant", plantId},
          {"startDate", DateTime::fromSecondsSinceEpoch(day * 86400, true).toIso8601String()},
          {"card_credit", nullptr}};
}

Json publicGardenPlant(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json& id = publicContentParam(params, "p_id", "get_public_gardenplant");
  const Json plants = publicContentSelect(backend, publicContentService(), "gardenPlants", {Filter::where("id", FilterOp::eq, id)});
  if (!plants.is_array() || plants.empty()) return nullptr;
  const Json& gp = plants[0];
  const Json gardens = publicGardenRows(backend, {Filter::where("id", FilterOp::eq, gp["garden_id"])});
  if (!gardens.is_array() || gardens.empty()) return nullptr;  // private
  const Json& garden = gardens[0];
  const Json catalogue = publicContentSelect(backend, publicContentService(), "plants",
                                             {Filter::where("id", FilterOp::eq, gp["plant_id"])}, "name_latin");
  Json plant = {{"plant_id", gp["plant_id"]},
                {"name_latin", catalogue.empty() ? Json() : catalogue[0]["name_latin"]},
                {"nickname", gp["nickname"]},
                {"age_years", gp["germyear"].is_number_integer()
                                  ? Json(DateTime::now().toUtc().year() - gp["germyear"].get<std::int64_t>())
                                  : Json()},
                {"diameter", gp["diameter"]},
                {"copies", gp["copies"]},
                {"layer", gp["layer"]},
                {"status", gp["plant_status"]},
                {"is_planted", gp["is_planted"]}};
  return {{"gardenplant_id", gp["id"]},         {"garden_id", gp["garden_id"]},
          {"garden_name", garden["name"]},       {"owner_nickname", garden["owner_nickname"]},
          {"owner_avatar_url", garden["owner_avatar_url"]}, {"public_visibility", garden["public_visibility"]},
          {"plant", std::move(plant)},           {"public_notes", Json::array()}};
}

Json publicGardenLayers(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json& gardenId = publicContentParam(params, "p_garden_id", "get_public_garden_layers");
  const Json gardens = publicGardenRows(backend, {Filter::where("id", FilterOp::eq, gardenId)});
  if (!gardens.is_array() || gardens.empty() || gardens[0]["public_visibility"] != "public4_geodata") return nullptr;
  return publicContentSelect(backend, publicContentService(), "garden_layers", {Filter::where("garden_id", FilterOp::eq, gardenId)});
}

Json showcaseGardenIds(EmbeddedBackend& backend, const CallContext&, const Json&) {
  QuerySpec q;
  q.table = "garden_showcases";
  q.columns = "garden_id";
  q.filters = {Filter::where("active", FilterOp::eq, true)};
  q.orders = {OrderSpec{"sort_order", true, std::nullopt}};
  Json ids = Json::array();
  for (const auto& row : backend.query(publicContentService(), q).data) ids.push_back(row["garden_id"]);
  return ids;
}

std::int64_t publicContentLimit(const Json& params, const char* key, std::int64_t fallback) {
  const Json* v = field(params, key);
  return v && v->is_number_integer() ? std::max<std::int64_t>(0, v->get<std::int64_t>()) : fallback;
}

Json searchPublicGardens(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json& query = publicContentParam(params, "p_query", "search_public_gardens");
  const std::string text = query.is_string() ? query.get<std::string>() : std::string();
  const std::int64_t limit = publicContentLimit(params, "p_limit", 20);
  const std::string pattern = "%" + likeLiteral(text) + "%";  // the name searched for, taken literally
  QuerySpec q;
  q.table = "public_gardens";
  q.filters = {Filter::anyOf({Filter::where("name", FilterOp::ilike, pattern), Filter::where("owner_nickname", FilterOp::ilike, pattern),
                             Filter::where("postal_code", FilterOp::ilike, pattern)})};
  q.orders = {OrderSpec{"likes_count", false, std::nullopt}};
  q.limit = limit;
  return backend.query(publicContentService(), q).data;
}

Json explorableGardens(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const std::int64_t minPlants = publicContentLimit(params, "p_min_geo_plants", 10);
  const std::int64_t limit = publicContentLimit(params, "p_limit", 50);
  QuerySpec q;
  q.table = "public_gardens";
  q.filters = {Filter::where("public_visibility", FilterOp::eq, "public4_geodata"),
               Filter::where("plant_count", FilterOp::gte, minPlants)};
  q.limit = limit;
  return backend.query(publicContentService(), q).data;
}

std::string publicContentToken(int length = kPublicContentShareTokenLength,
                               std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") {
  std::string token;
  for (int i = 0; i < length; ++i)
    token += alphabet[QRandomGenerator::system()->bounded(static_cast<quint32>(alphabet.size()))];
  return token;
}

Json createGardenShare(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json& gardenId = publicContentParam(params, "p_garden_id", "create_garden_share");
  publicContentRequireUser(caller, "create_garden_share");
  (void)publicContentOwnGarden(backend, caller, gardenId);
  const std::string token = publicContentToken();
  (void)publicContentInsert(backend, publicContentService(), "garden_shares",
                            {{"id", token}, {"garden_id", gardenId}, {"created_by", *caller.userId}});
  return token;
}

Json publicContentShareGarden(EmbeddedBackend& backend, const Json& token) {
  if (!token.is_string()) return Json();
  const Json shares = publicContentSelect(backend, publicContentService(), "garden_shares", {Filter::where("id", FilterOp::eq, token)});
  if (!shares.is_array() || shares.empty()) return Json();
  return publicContentGarden(backend, shares[0]["garden_id"]);
}

Json gardenShare(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json garden = publicContentShareGarden(backend, publicContentParam(params, "p_id", "get_garden_share"));
  if (garden.is_null()) return nullptr;
  const auto count = [&](const char* table) {
    return static_cast<std::int64_t>(
        publicContentSelect(backend, publicContentService(), table, {Filter::where("garden_id", FilterOp::eq, garden["id"])}, "id").size());
  };
  return {{"name", garden["name"]},
          {"plants", count("gardenPlants")},
          {"layers", count("garden_layers")},
          {"size", garden["size"]},
          {"country", garden["country_code"]}};
}

Json claimGardenShare(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json& token = publicContentParam(params, "p_id", "claim_garden_share");
  publicContentRequireUser(caller, "claim_garden_share");
  Json garden = publicContentShareGarden(backend, token);
  if (garden.is_null()) return nullptr;
  const Json gardenId = garden["id"];
  const Json layers = publicContentSelect(backend, publicContentService(), "garden_layers", {Filter::where("garden_id", FilterOp::eq, gardenId)});
  const Json plants = publicContentSelect(backend, publicContentService(), "gardenPlants", {Filter::where("garden_id", FilterOp::eq, gardenId)});
  const std::string name = garden["name"].is_string() ? garden["name"].get<std::string>() : std::string();
  for (const char* key : {"id", "user_id", "likes_count", "views_count", "roadmap", "unlocked_awards"}) garden.erase(key);
  return {{"name", name}, {"garden", std::move(garden)}, {"layers", layers}, {"plants", plants}};
}

Json findInviteByCode(EmbeddedBackend& backend, const CallContext&, const Json& params) {
  const Json& code = publicContentParam(params, "p_code", "find_invite_by_code");
  const Json invites = publicContentSelect(backend, publicContentService(), "garden_invites", {Filter::where("invite_code", FilterOp::eq, code)});
  Json out = Json::array();
  if (!invites.is_array() || invites.empty()) return out;
  const Json& invite = invites[0];
  const Json garden = publicContentGarden(backend, invite["garden_id"]);
  const Json inviter = publicContentSelect(backend, publicContentService(), "users",
                                           {Filter::where("id", FilterOp::eq, invite["invited_by"])}, "nickname");
  out.push_back({{"garden_id", invite["garden_id"]},
                 {"garden_name", garden.is_null() ? Json() : garden["name"]},
                 {"inviter_name", inviter.empty() ? Json() : inviter[0]["nickname"]},
                 {"role", invite["role"]},
                 {"expires_at", invite["expires_at"]},
                 {"accepted_at", invite["accepted_at"]}});
  return out;
}

Json acceptGardenInvite(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json& code = publicContentParam(params, "p_code", "accept_garden_invite");
  publicContentRequireUser(caller, "accept_garden_invite");
  const Json invites = publicContentSelect(backend, publicContentService(), "garden_invites", {Filter::where("invite_code", FilterOp::eq, code)});
  if (!invites.is_array() || invites.empty()) throw BackendException::service(400, "P0001", "invite not found");
  const Json& invite = invites[0];
  if (invite["invited_by"] == Json(*caller.userId)) throw BackendException::service(400, "P0001", "cannot accept your own invite");
  if (!invite["accepted_at"].is_null()) throw BackendException::service(400, "P0001", "invite already used");
  const auto expires = invite["expires_at"].is_string() ? DateTime::parse(invite["expires_at"].get<std::string>()) : std::nullopt;
  if (!expires || expires->microsecondsSinceEpoch() <= DateTime::now().microsecondsSinceEpoch())
    throw BackendException::service(400, "P0001", "invite expired");
  backend.transaction([&] {
    QuerySpec mark;
    mark.table = "garden_invites";
    mark.action = QuerySpec::Action::update;
    mark.values = {{"accepted_at", backend.nowText()}, {"accepted_by", *caller.userId}};
    mark.filters = {Filter::where("id", FilterOp::eq, invite["id"])};
    backend.query(publicContentService(), mark);
    QuerySpec member;
    member.table = "garden_members";
    member.action = QuerySpec::Action::upsert;
    member.onConflict = "garden_id,user_id";
    member.values = {{"garden_id", invite["garden_id"]}, {"user_id", *caller.userId}, {"role", invite["role"]}};
    backend.query(publicContentService(), member);
  });
  return Json::array({{{"garden_id", invite["garden_id"]}, {"role", invite["role"]}}});
}

// A garden's vision and invitations are its owner's to write.
void refuseRowOfForeignGarden(EmbeddedBackend& backend, const CallContext& caller, const Json& row) {
  if (caller.service) return;
  (void)publicContentOwnGarden(backend, caller, row["garden_id"]);
}

// The first folder of a model's path is a garden id, written by the garden's owner only.
bool mayWriteGardenModel(EmbeddedBackend& backend, const CallContext& caller, const std::string& path) {
  if (!caller.userId) return false;
  const auto slash = path.find('/');
  const std::string folder = path.substr(0, slash);
  if (folder.empty() || !std::all_of(folder.begin(), folder.end(), [](char c) { return c >= '0' && c <= '9'; }) || folder.size() > 15)
    return false;
  const Json garden = publicContentGarden(backend, std::stoll(folder));
  return !garden.is_null() && garden["user_id"] == Json(*caller.userId);
}

// A table with one row per garden: its key is the garden's id.
TableDef gardenKeyed(std::string name) {
  TableDef t(std::move(name));
  t.key("garden_id", PT::integer, PD::none);
  t.columns.back().referencesTable = "gardens";
  return t;
}

}  // namespace

void declareGardenContentPublicTables(EmbeddedBackend& backend) {
  if (const TableDef* gardens = backend.table("gardens"); gardens && !gardens->column("lat")) {
    TableDef withPosition = *gardens;
    withPosition.col("lat", PT::real).col("lon", PT::real);
    backend.declareTable(std::move(withPosition));
  }

  backend.declareTable(TableDef("garden_vision")
                           .key("id")
                           .owner("user_id")
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .col("vision", PT::text)
                           .col("inspiration", PT::text)
                           .col("existing_elements", PT::json, PD::value, Json::array())
                           .col("desired_elements", PT::json, PD::value, Json::array())
                           .col("weight_self_sufficiency", PT::integer, PD::value, 3)
                           .col("weight_autarky", PT::integer, PD::value, 3)
                           .col("weight_creativity", PT::integer, PD::value, 3)
                           .col("weight_wellness", PT::integer, PD::value, 3)
                           .col("weight_therapy", PT::integer, PD::value, 3)
                           .col("weight_events", PT::integer, PD::value, 3)
                           .col("weight_sales", PT::integer, PD::value, 3)
                           .col("weight_movement", PT::integer, PD::value, 3)
                           .col("weight_learning", PT::integer, PD::value, 3)
                           .col("visibility", PT::integer, PD::value, 4)
                           .col("character", PT::integer, PD::value, 4)
                           .col("style", PT::integer, PD::value, 4)
                           .col("time_now", PT::integer, PD::value, 3)
                           .col("time_future", PT::integer, PD::value, 3)
                           .col("updated_at", PT::timestamp, PD::now)
                           .unique({"garden_id"})
                           .rule(refuseRowOfForeignGarden));

  backend.declareTable(gardenKeyed("garden_public_stats")
                           .ownedThrough("garden_id", "gardens")
                           .col("stats", PT::json)
                           .required()
                           .col("app_version", PT::text)
                           .col("updated_at", PT::timestamp, PD::now)
                           .readableByAll(true));

  backend.declareTable(TableDef("garden_likes")
                           .key("id")
                           .owner("user_id")
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .col("created_at", PT::timestamp, PD::now)
                           .unique({"user_id", "garden_id"})
                           .readableByAll(true));

  backend.declareTable(TableDef("garden_invites")
                           .key("id")
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .ref("invited_by", PT::uuid, "users")
                           .ownedBy("invited_by")
                           .col("role", PT::text)
                           .required()
                           .col("invite_code", PT::text, PD::uuid)
                           .col("expires_at", PT::timestamp)
                           .required()
                           .col("accepted_at", PT::timestamp)
                           .col("accepted_by", PT::text)
                           .col("created_at", PT::timestamp, PD::now)
                           .unique({"invite_code"})
                           .setByBackend({"invite_code", "accepted_at", "accepted_by"})
                           .rule(refuseRowOfForeignGarden));

  backend.declareTable(TableDef("garden_members")
                           .key("id")
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .owner("user_id")
                           .col("role", PT::text)
                           .unique({"garden_id", "user_id"}));

  backend.declareTable(TableDef("garden_shares")
                           .key("id", PT::text, PD::none)
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .owner("created_by")
                           .col("created_at", PT::timestamp, PD::now));

  backend.declareTable(TableDef("garden_showcases")
                           .key("id")
                           .ref("garden_id", PT::integer, "gardens")
                           .required()
                           .col("sort_order", PT::integer, PD::value, 0)
                           .col("active", PT::boolean, PD::value, true)
                           .readableByAll(true)
                           .setByBackend({"garden_id", "sort_order", "active"}));

  backend.declareTable(gardenKeyed("garden_roadmap_rewards")
                           .owner("user_id")
                           .col("amount", PT::integer)
                           .col("paid_at", PT::timestamp, PD::now));

  declarePublicGardensView(backend);

  BucketDef models;
  models.name = "garden-models";
  models.isPublic = true;
  models.mayWrite = mayWriteGardenModel;
  backend.declareBucket(std::move(models));

  backend.registerRpc("get_plant_of_the_day", plantOfTheDay);
  backend.registerRpc("get_public_gardenplant", publicGardenPlant);
  backend.registerRpc("get_public_garden_layers", publicGardenLayers);
  backend.registerRpc("get_active_showcase_garden_ids", showcaseGardenIds);
  backend.registerRpc("search_public_gardens", searchPublicGardens);
  backend.registerRpc("get_explorable_gardens", explorableGardens);
  backend.registerRpc("create_garden_share", createGardenShare);
  backend.registerRpc("get_garden_share", gardenShare);
  backend.registerRpc("claim_garden_share", claimGardenShare);
  backend.registerRpc("find_invite_by_code", findInviteByCode);
  backend.registerRpc("accept_garden_invite", acceptGardenInvite);
}

}  // namespace grv

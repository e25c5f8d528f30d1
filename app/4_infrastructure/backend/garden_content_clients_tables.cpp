#include "app/4_infrastructure/backend/garden_content_tables.h"

#include <string>

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

using ClientsDefault = ColumnDef::Default;
using ClientsType = ColumnType;

// The event views' columns, as the recent-events reader takes them.
std::string plantEventsViewSelect(const char* where) {
  return std::string(
             "SELECT e.id, e.event_date, e.type, e.note, gp.garden_id, e.gardenplant_id, gp.plant_id, "
             "p.name_common, gp.\"plantVariety\", g.name, g.postal_code, g.country_code, NULL, NULL, gp.nickname, "
             "NULL, 'event', g.user_id FROM \"gardenPlant_events\" e "
             "JOIN \"gardenPlants\" gp ON gp.id = e.gardenplant_id JOIN gardens g ON g.id = gp.garden_id "
             "LEFT JOIN plants p ON p.id = gp.plant_id WHERE ") +
         where;
}

TableDef plantEventsView(const char* name) {
  TableDef view(name);
  view.key("id", ClientsType::integer, ClientsDefault::none)
      .col("event_date", ClientsType::timestamp)
      .col("event_type", ClientsType::text)
      .col("note", ClientsType::text)
      .col("garden_id", ClientsType::integer)
      .col("gardenplant_id", ClientsType::integer)
      .col("plant_id", ClientsType::integer)
      .col("plant_name", ClientsType::text)
      .col("plant_variety", ClientsType::integer)
      .col("garden_name", ClientsType::text)
      .col("postal_code", ClientsType::text)
      .col("country_code", ClientsType::text)
      .col("lat", ClientsType::real)
      .col("lon", ClientsType::real)
      .col("gp_nick", ClientsType::text)
      .col("user_email", ClientsType::text)
      .col("source", ClientsType::text)
      .col("user_id", ClientsType::uuid);
  return view;
}

// "garden_drone_images": the drone image layers of a garden the caller may see, with their photo
// reference ("path"), whether it is a stored object ("in_cloud"), its size when known and time.
Json gardenDroneImages(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json* garden = field(params, "p_garden_id");
  if (!garden || !garden->is_number_integer())
    throw BackendException::service(400, "22023", "garden_drone_images needs an integer p_garden_id");
  if (!caller.userId && !caller.service)
    throw BackendException::service(401, "42501", "permission denied for function garden_drone_images");
  QuerySpec read;
  read.table = "garden_layers";
  read.columns = "id, title, subtitle, created_at";
  read.filters = {Filter::where("garden_id", FilterOp::eq, *garden), Filter::where("type", FilterOp::eq, "drone_image")};
  Json out = Json::array();
  for (const Json& layer : backend.query(caller, read).data) {
    const Json& subtitle = layer["subtitle"];
    const bool stored = subtitle.is_string() && !subtitle.get<std::string>().empty() && subtitle.get<std::string>()[0] != '/';
    Json row = Json::object();
    row["layer_id"] = layer["id"];
    row["title"] = layer["title"];
    row["path"] = subtitle.is_string() ? subtitle : Json("");
    row["size_bytes"] = nullptr;
    row["in_cloud"] = stored;
    row["created_at"] = layer["created_at"];
    out.push_back(std::move(row));
  }
  return out;
}

bool clientsNonEmptyText(const Json& value) { return value.is_string() && !value.get<std::string>().empty(); }

}  // namespace

void declareGardenContentClientsTables(EmbeddedBackend& backend) {
  // The client register: record ids are texts made on the device; each row is its designer's.
  backend.declareTable(TableDef("clients")
                           .key("id", ClientsType::text, ClientsDefault::none)
                           .owner("user_id")
                           .col("client_name", ClientsType::text)
                           .required()
                           .col("client_info", ClientsType::text)
                           .col("client_gardens", ClientsType::json, ClientsDefault::value, Json::array())
                           .col("email", ClientsType::text)
                           .col("phone", ClientsType::text)
                           .col("is_active", ClientsType::boolean, ClientsDefault::value, true)
                           .col("created_at", ClientsType::timestamp, ClientsDefault::now)
                           .col("address_street", ClientsType::text)
                           .col("address_city", ClientsType::text)
                           .col("address_postal_code", ClientsType::text)
                           .col("address_country", ClientsType::text)
                           .col("linked_user_id", ClientsType::uuid)
                           .check("clients_client_name_check",
                                  [](const Json& row) { return clientsNonEmptyText(row["client_name"]); }));

  backend.declareTable(TableDef("client_notes")
                           .key("id", ClientsType::text, ClientsDefault::none)
                           .col("client_id", ClientsType::text)
                           .required()
                           .owner("user_id")
                           .col("title", ClientsType::text)
                           .col("content", ClientsType::text)
                           .col("created_at", ClientsType::timestamp, ClientsDefault::now)
                           .col("updated_at", ClientsType::timestamp, ClientsDefault::now));

  backend.declareTable(TableDef("client_time_entries")
                           .key("id", ClientsType::text, ClientsDefault::none)
                           .col("client_id", ClientsType::text)
                           .required()
                           .owner("user_id")
                           .col("date", ClientsType::text)
                           .required()
                           .col("hours", ClientsType::real)
                           .required()
                           .col("hourly_rate", ClientsType::real)
                           .col("description", ClientsType::text)
                           .col("created_at", ClientsType::timestamp, ClientsDefault::now)
                           .check("client_time_entries_hours_check", [](const Json& row) {
                             const Json& hours = row["hours"];
                             return hours.is_number() && hours.get<double>() >= 0;
                           }));

  backend.declareTable(TableDef("garden_log")
                           .key("id", ClientsType::text, ClientsDefault::none)
                           .col("garden_id", ClientsType::integer)
                           .required()
                           .owner("user_id")
                           .col("date", ClientsType::text)
                           .required()
                           .col("title", ClientsType::text)
                           .required()
                           .col("description", ClientsType::text)
                           .col("created_at", ClientsType::timestamp, ClientsDefault::now));

  // Plant events and groups, owned through their garden plant and garden.
  backend.declareTable(TableDef("gardenPlant_events")
                           .key("id")
                           .ref("gardenplant_id", ClientsType::integer, "gardenPlants")
                           .required()
                           .ownedThrough("gardenplant_id", "gardenPlants")
                           .col("type", ClientsType::text)
                           .required()
                           .col("event_date", ClientsType::timestamp)
                           .required()
                           .col("note", ClientsType::text));

  backend.declareTable(TableDef("groups")
                           .key("id")
                           .col("name", ClientsType::text)
                           .required()
                           .ref("gardenid", ClientsType::integer, "gardens")
                           .ownedThrough("gardenid", "gardens")
                           .col("type", ClientsType::text)
                           .col("note", ClientsType::text));

  // Drone photos share the notes' private bucket "note-photo" (declared with the notes).
  backend.registerRpc("garden_drone_images", gardenDroneImages);

  // Read-only event views: the caller's own events, and those of gardens that are not private.
  // The app's tables replace the private one by a form that also serves the gardens' members
  // (garden_pages_future_tables.h).
  backend.declareTable(plantEventsView("gp_events_view_private").ownedBy("user_id").view(plantEventsViewSelect("1")));
  backend.declareTable(plantEventsView("public_gp_events_view")
                           .readableByAll(true)
                           .view(plantEventsViewSelect("COALESCE(g.public_visibility, 'private') <> 'private'")));
}

}  // namespace grv

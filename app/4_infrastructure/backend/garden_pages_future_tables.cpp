#include "app/4_infrastructure/backend/garden_pages_future_tables.h"

#include <string>

#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

// One row per event and reader: the garden's owner, and each member of the garden. A reader who
// is both (a member row of the owner) gets the row once.
constexpr const char* kPrivateEventsSelect =
    "SELECT e.id, e.event_date, e.type, e.note, gp.garden_id, e.gardenplant_id, gp.plant_id, "
    "p.name_common, gp.\"plantVariety\", g.name, g.postal_code, g.country_code, NULL, NULL, gp.nickname, "
    "NULL, 'event', g.user_id, r.reader_id FROM \"gardenPlant_events\" e "
    "JOIN \"gardenPlants\" gp ON gp.id = e.gardenplant_id JOIN gardens g ON g.id = gp.garden_id "
    "JOIN (SELECT id AS garden_id, user_id AS reader_id FROM gardens "
    "UNION SELECT garden_id, user_id FROM garden_members) r ON r.garden_id = g.id "
    "LEFT JOIN plants p ON p.id = gp.plant_id";

}  // namespace

void declareGardenPagesFutureTables(EmbeddedBackend& backend) {
  using Type = ColumnType;
  TableDef view("gp_events_view_private");
  view.key("id", Type::integer, ColumnDef::Default::none)
      .col("event_date", Type::timestamp)
      .col("event_type", Type::text)
      .col("note", Type::text)
      .col("garden_id", Type::integer)
      .col("gardenplant_id", Type::integer)
      .col("plant_id", Type::integer)
      .col("plant_name", Type::text)
      .col("plant_variety", Type::integer)
      .col("garden_name", Type::text)
      .col("postal_code", Type::text)
      .col("country_code", Type::text)
      .col("lat", Type::real)
      .col("lon", Type::real)
      .col("gp_nick", Type::text)
      .col("user_email", Type::text)
      .col("source", Type::text)
      .col("user_id", Type::uuid)
      .col("reader_id", Type::uuid)
      .ownedBy("reader_id")
      .view(kPrivateEventsSelect);
  backend.declareTable(std::move(view));
}

}  // namespace grv

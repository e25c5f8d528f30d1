#pragma once
// Backend garden rows into local change sets, as the sync stores them (insert-or-replace).
//
// Two pairs of converters. The plain ones (GardenMapper, GardenPlantMapper) read the rows of a
// full sync, which the backend sends well typed. The realtime ones (RealtimeGardenMapper,
// RealtimeGardenPlantMapper) read the rows of realtime snapshots and of newly followed gardens,
// and take looser values for the text fields. Both are strict where a column has one kind: an
// integer, a real, a boolean, a list, an object or an ISO date-time text of another kind fails
// the conversion (the failure names the key), and the caller's merge stores nothing of it.
//
// Columns a converter leaves out take their column default on insert-or-replace: a backend row
// stored this way is marked synced.
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "app/4_infrastructure/daos/tables.h"
#include "platform/json/json.h"

namespace grv {

struct GardenMapper {
  // userId is the owner written locally (never a value of the row).
  static ParseResult<db::GardensCompanion> fromJson(const Json& row, const std::string& userId);
};

struct RealtimeGardenMapper {
  static ParseResult<db::GardensCompanion> fromRealtime(const Json& row, const std::string& userId);
};

struct GardenPlantMapper {
  // "id" is required.
  static ParseResult<db::GardenPlantsCompanion> fromJson(const Json& row);
};

struct RealtimeGardenPlantMapper {
  // As GardenPlantMapper, but a row without "id" gives a change set without id.
  static ParseResult<db::GardenPlantsCompanion> fromRealtime(const Json& row);
};

// A row of "groups_of_gardenplants": none when "gardenplantid" or "groupid" is missing or null.
ParseResult<std::optional<db::GroupsOfGardenPlantsCompanion>> groupLinkFromRow(const Json& row);

}  // namespace grv

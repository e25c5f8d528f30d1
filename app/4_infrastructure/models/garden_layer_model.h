#pragma once
// The layer model: a backend "garden_layers" row as the local layer cache receives it. It keeps
// the columns the cache has and, besides them, the whole row as sent (the kept row), which the
// cache stores so that a layer can be rebuilt with every key the domain knows. It lives apart
// from the domain's GardenLayer of the same name.
#include <cstdint>
#include <optional>
#include <string>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"
#include "platform/time/date_time.h"

namespace grv::models {

struct GardenLayer {
  std::int64_t id = 0;
  std::int64_t gardenId = 0;
  std::string type;  // the drawing type name
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<Json> geodata;  // a geometry object: a text "type" and a list "coordinates"
  std::optional<std::string> color;
  std::optional<double> opacity;
  std::optional<double> width;
  std::optional<DateTime> createdAt;
  std::optional<std::string> layerStatus;
  std::optional<std::string> visionElement;
  std::optional<std::int64_t> linkedGardenplantId;
  std::optional<std::int64_t> linkedGroupId;
  std::optional<bool> isObstacle;
  std::optional<std::int64_t> pathFrequency;
  Json raw = Json::object();  // every key of the row as sent

  // Strict: "id", "garden_id" and "type" are required; a value of another kind, or a
  // "created_at" that is no date, fails the read. "geodata" is kept only when it is (or its text
  // decodes to) an object with a text "type" and a list "coordinates".
  static ParseResult<GardenLayer> fromJson(const Json& row);
  // "id" to "path_frequency" in the table's order, nulls included; neither "created_at" nor the
  // kept row.
  Json toJson() const;
};

}  // namespace grv::models

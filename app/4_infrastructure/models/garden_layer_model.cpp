#include "app/4_infrastructure/models/garden_layer_model.h"

#include "app/3_domain/core/map_reader.h"

namespace grv::models {

namespace {

// A map layer's geometry: an object with a text "type" and a list "coordinates", given as it is
// or as JSON text; anything else is none.
std::optional<Json> layerGeometry(const Json* value) {
  if (!value) return std::nullopt;
  Json decoded;
  if (value->is_string()) {
    const auto& text = value->get_ref<const std::string&>();
    if (text.empty()) return std::nullopt;
    auto parsed = parseJson(text);
    if (!parsed) return std::nullopt;
    decoded = std::move(*parsed);
  } else {
    decoded = *value;
  }
  if (!decoded.is_object()) return std::nullopt;
  const Json* type = field(decoded, "type");
  const Json* coordinates = field(decoded, "coordinates");
  if (!type || !type->is_string() || !coordinates || !coordinates->is_array()) return std::nullopt;
  return decoded;
}

template <class T>
Json orNullJson(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace

ParseResult<GardenLayer> GardenLayer::fromJson(const Json& row) {
  MapReader r(row);
  if (r.failed()) return fail(r.failure());
  GardenLayer l;
  if (!r.at("id")) r.fail(ParseFailure::missing("id", "integer"));
  l.id = r.integer("id");
  if (!r.at("garden_id")) r.fail(ParseFailure::missing("garden_id", "integer"));
  l.gardenId = r.integer("garden_id");
  l.type = r.requiredText("type");
  l.title = r.optText("title");
  l.subtitle = r.optText("subtitle");
  l.geodata = layerGeometry(r.at("geodata"));
  l.color = r.optText("color");
  l.opacity = r.optNumber("opacity");
  l.width = r.optNumber("width");
  if (auto created = r.optText("created_at")) {
    l.createdAt = DateTime::parse(*created);
    if (!l.createdAt) r.fail(ParseFailure{"created_at", "date-time text", "text that is not a date"});
  }
  l.layerStatus = r.optText("layer_status");
  l.visionElement = r.optText("vision_element");
  l.linkedGardenplantId = r.optIntTrunc("linked_gardenplant_id");
  l.linkedGroupId = r.optIntTrunc("linked_group_id");
  l.isObstacle = r.optFlag("is_obstacle");
  l.pathFrequency = r.optIntTrunc("path_frequency");
  if (r.failed()) return fail(r.failure());
  l.raw = row;
  return l;
}

Json GardenLayer::toJson() const {
  Json m = Json::object();
  m["id"] = id;
  m["garden_id"] = gardenId;
  m["type"] = type;
  m["title"] = orNullJson(title);
  m["subtitle"] = orNullJson(subtitle);
  m["geodata"] = geodata ? *geodata : Json(nullptr);
  m["color"] = orNullJson(color);
  m["opacity"] = orNullJson(opacity);
  m["width"] = orNullJson(width);
  m["layer_status"] = orNullJson(layerStatus);
  m["vision_element"] = orNullJson(visionElement);
  m["linked_gardenplant_id"] = orNullJson(linkedGardenplantId);
  m["linked_group_id"] = orNullJson(linkedGroupId);
  m["is_obstacle"] = orNullJson(isObstacle);
  m["path_frequency"] = orNullJson(pathFrequency);
  return m;
}

}  // namespace grv::models

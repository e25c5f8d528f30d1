#include "app/3_domain/entities/garden_layer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <stdexcept>

#include "app/3_domain/core/domain_log.h"
#include "app/3_domain/core/map_reader.h"

namespace grv {

namespace {

constexpr std::array<std::string_view, 22> kDrawModeNames{
    "pointOfInterest", "entry",   "contour", "waterways", "pathes", "row",         "swales", "walls",
    "infrastructureWires", "undergroundTubes", "structures", "waterareas", "zones", "spaces", "view",
    "sector", "sealed", "drone_image", "label", "arrow", "scribble", "pasture"};

std::string idText(const std::optional<std::int64_t>& id) { return id ? std::to_string(*id) : "null"; }

// A malformed geometry: ends the reading of points or strokes.
struct GeometryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Numbers too large for a double are read as infinities (and then left out like any other
// non-finite coordinate) instead of making the whole text unreadable. The scanner swaps such
// number tokens for a marker text that coordinate() turns back into an infinity.
const std::string kPlusInfinity = std::string("\0+inf", 5);
const std::string kMinusInfinity = std::string("\0-inf", 5);

struct DecodedGeometry {
  std::optional<Json> json;
  bool hadOverflow = false;
};

DecodedGeometry decodeGeometry(const std::string& text) {
  std::string rewritten;
  rewritten.reserve(text.size());
  bool overflow = false;
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      rewritten += c;
      if (c == '\\' && i + 1 < text.size()) {
        rewritten += text[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      rewritten += c;
      ++i;
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i + 1;
      while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                   text[end] == 'e' || text[end] == 'E' || text[end] == '+' || text[end] == '-'))
        ++end;
      const std::string token = text.substr(i, end - i);
      const double value = std::strtod(token.c_str(), nullptr);
      if (std::isinf(value)) {
        overflow = true;
        rewritten += value > 0 ? R"("\u0000+inf")" : R"("\u0000-inf")";
      } else {
        rewritten += token;
      }
      i = end;
      continue;
    }
    rewritten += c;
    ++i;
  }
  return {parseJson(rewritten), overflow};
}

double coordinate(const Json& position, std::size_t index) {
  if (!position.is_array()) throw GeometryError("a position is " + kindName(position) + ", not a list");
  if (position.size() <= index) throw GeometryError("a position has fewer than two numbers");
  const Json& v = position[index];
  if (v.is_string()) {
    const auto& t = v.get_ref<const std::string&>();
    if (t == kPlusInfinity) return std::numeric_limits<double>::infinity();
    if (t == kMinusInfinity) return -std::numeric_limits<double>::infinity();
  }
  if (!v.is_number()) throw GeometryError("a coordinate is " + kindName(v) + ", not a number");
  return v.get<double>();
}

std::optional<LayerPosition> finitePosition(const Json& position) {
  double lon = coordinate(position, 0);
  double lat = coordinate(position, 1);
  if (!std::isfinite(lon) || !std::isfinite(lat)) return std::nullopt;
  return LayerPosition{lon, lat};
}

std::vector<LayerPosition> ringPositions(const Json& ring) {
  if (!ring.is_array()) throw GeometryError("\"coordinates\" is " + kindName(ring) + ", not a list");
  std::vector<LayerPosition> out;
  for (const Json& position : ring)
    if (auto p = finitePosition(position)) out.push_back(*p);
  return out;
}

std::vector<LayerPosition> computePoints(const GardenLayerFields& f) {
  if (!f.geodata || f.geodata->empty()) return {};
  if (!GardenLayer::geodataIsValid(*f.geodata)) {
    domainLog(DomainLogLevel::debug, "Skipping geodata with non-finite coordinates for layer " + idText(f.id));
    return {};
  }
  try {
    auto decoded = decodeGeometry(*f.geodata).json;
    if (!decoded) throw GeometryError("the geodata is not JSON");
    if (!decoded->is_object()) throw GeometryError("the geodata is " + kindName(*decoded) + ", not a map");
    const Json& type = memberOrNull(*decoded, "type");
    const Json& coords = memberOrNull(*decoded, "coordinates");
    if (type == "Point") {
      if (!coords.is_array()) throw GeometryError("\"coordinates\" of a point is not a list");
      if (auto p = finitePosition(coords)) return {*p};
      return {};
    }
    if (type == "LineString") return ringPositions(coords);
    if (type == "Polygon") {
      if (coords.is_array() && !coords.empty() && coords[0].is_array() && !coords[0].empty() &&
          coords[0][0].is_array())
        return ringPositions(coords[0]);
      return ringPositions(coords);
    }
    return {};
  } catch (const std::exception& e) {
    domainLog(DomainLogLevel::error, "Failed to parse geodata for layer " + idText(f.id), e.what());
    return {};
  }
}

std::vector<ScribbleStroke> computeStrokes(const GardenLayerFields& f) {
  if (!f.geodata || f.geodata->empty()) return {};
  // A scribble with any non-finite number, also one too large for a double, is skipped whole.
  auto decodedGeometry = decodeGeometry(*f.geodata);
  if (!GardenLayer::geodataIsValid(*f.geodata) || decodedGeometry.hadOverflow) {
    domainLog(DomainLogLevel::debug, "Skipping scribble geodata with non-finite coordinates (" + idText(f.id) + ")");
    return {};
  }
  try {
    auto& decoded = decodedGeometry.json;
    if (!decoded) throw GeometryError("the geodata is not JSON");
    if (!decoded->is_object()) throw GeometryError("the geodata is " + kindName(*decoded) + ", not a map");
    if (memberOrNull(*decoded, "type") != "MultiLineString") return {};
    const Json& lines = memberOrNull(*decoded, "coordinates");
    if (!lines.is_array()) throw GeometryError("\"coordinates\" is " + kindName(lines) + ", not a list");
    std::vector<ScribbleStroke> strokes;
    for (const Json& line : lines) {
      if (!line.is_array()) throw GeometryError("a stroke is " + kindName(line) + ", not a list");
      ScribbleStroke stroke;
      for (const Json& position : line)
        if (auto p = finitePosition(position)) stroke.push_back(*p);
      if (stroke.size() >= 2) strokes.push_back(std::move(stroke));
    }
    return strokes;
  } catch (const std::exception& e) {
    domainLog(DomainLogLevel::error, "Failed to parse scribble geodata for layer " + idText(f.id), e.what());
    return {};
  }
}

// ---- row reading ----

#define GRV_TRY(target, expr)                                      \
  do {                                                             \
    auto read_ = (expr);                                           \
    if (!read_) return fail(ParseFailure::fromKindError(read_.error())); \
    target = *read_;                                               \
  } while (0)

// Any number truncated to an integer; integers are taken as they are.
Strict<std::int64_t> truncatedInt(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  if (!v) return std::optional<std::int64_t>();
  if (v->is_number_integer()) return std::optional<std::int64_t>(v->get<std::int64_t>());
  if (v->is_number_float()) {
    auto i = truncateToInt64(v->get<double>());
    if (!i) return std::unexpected(JsonKindError{std::string(key), "integer", "number"});
    return i;
  }
  return std::unexpected(JsonKindError{std::string(key), "number", kindName(*v)});
}

// A JSON column: text as it is, any other value as its JSON text.
std::optional<std::string> jsonColumn(const Json& row, std::string_view key) {
  const Json* v = field(row, key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  return toJsonText(*v);
}


Json decodedOrNull(const std::string& text) {
  if (text.empty()) return Json();
  auto decoded = parseJson(text);
  return decoded ? *decoded : Json();
}

template <class T>
void keepUnlessEmpty(T& field, const std::optional<T>& arg) {
  if (arg) field = *arg;
}

template <class T>
void clearable(std::optional<T>& field, const std::optional<std::optional<T>>& arg) {
  if (arg) field = *arg;
}

std::set<std::string>& reportedUnknownTypes() {
  static std::set<std::string> reported;
  return reported;
}
std::mutex& reportedMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

std::string_view toCode(DrawModeType type) { return kDrawModeNames[static_cast<std::size_t>(type)]; }

std::optional<DrawModeType> drawModeTypeFromCode(std::string_view text) {
  for (std::size_t i = 0; i < kDrawModeNames.size(); ++i)
    if (kDrawModeNames[i] == text) return static_cast<DrawModeType>(i);
  return std::nullopt;
}

GardenLayer::GardenLayer(GardenLayerFields fields) : d_(std::make_shared<Data>()) { d_->f = std::move(fields); }

ParseResult<GardenLayer> GardenLayer::fromJson(const Json& row) {
  if (!row.is_object()) return fail(ParseFailure::notAMap(row));
  GardenLayerFields f;
  GRV_TRY(f.id, strictInt(row, "id"));
  std::optional<std::int64_t> gardenId;
  GRV_TRY(gardenId, strictInt(row, "garden_id"));
  if (!gardenId) return fail(ParseFailure::missing("garden_id", "integer"));
  f.gardenId = *gardenId;
  std::optional<std::string> type;
  GRV_TRY(type, strictString(row, "type"));
  f.type = type.value_or("");

  struct TextKey {
    const char* key;
    std::optional<std::string> GardenLayerFields::*field;
  };
  for (auto [key, member] : {TextKey{"title", &GardenLayerFields::title}, TextKey{"subtitle", &GardenLayerFields::subtitle},
                             TextKey{"color", &GardenLayerFields::color}, TextKey{"mask_color", &GardenLayerFields::maskColor},
                             TextKey{"layer_status", &GardenLayerFields::layerStatus},
                             TextKey{"vision_element", &GardenLayerFields::visionElement},
                             TextKey{"terrain_mode", &GardenLayerFields::terrainMode},
                             TextKey{"edge_style", &GardenLayerFields::edgeStyle}, TextKey{"icon", &GardenLayerFields::icon},
                             TextKey{"surface", &GardenLayerFields::surface}})
    GRV_TRY(f.*member, strictString(row, key));

  f.geodata = jsonColumn(row, "geodata");
  f.strokeStyles = jsonColumn(row, "stroke_styles");
  f.bedConfig = jsonColumn(row, "bed_config");
  f.structureConfig = jsonColumn(row, "structure_config");

  struct NumberKey {
    const char* key;
    std::optional<double> GardenLayerFields::*field;
  };
  for (auto [key, member] :
       {NumberKey{"opacity", &GardenLayerFields::opacity}, NumberKey{"width", &GardenLayerFields::width},
        NumberKey{"scale_x", &GardenLayerFields::scaleX}, NumberKey{"scale_y", &GardenLayerFields::scaleY},
        NumberKey{"rotation", &GardenLayerFields::rotation}, NumberKey{"mask_tolerance", &GardenLayerFields::maskTolerance},
        NumberKey{"brightness", &GardenLayerFields::brightness}, NumberKey{"height_m", &GardenLayerFields::heightM},
        NumberKey{"level_offset_m", &GardenLayerFields::levelOffsetM}, NumberKey{"width_m", &GardenLayerFields::widthM}})
    GRV_TRY(f.*member, strictDouble(row, key));

  std::optional<std::int64_t> displayOrder;
  GRV_TRY(displayOrder, truncatedInt(row, "display_order"));
  f.displayOrder = displayOrder.value_or(0);
  GRV_TRY(f.linkedGardenplantId, truncatedInt(row, "linked_gardenplant_id"));
  GRV_TRY(f.linkedGroupId, truncatedInt(row, "linked_group_id"));
  GRV_TRY(f.pathFrequency, truncatedInt(row, "path_frequency"));
  GRV_TRY(f.isObstacle, strictBool(row, "is_obstacle"));
  return GardenLayer(std::move(f));
}

Json GardenLayer::toJson() const {
  const auto& f = d_->f;
  Json m = Json::object();
  if (f.id) m["id"] = *f.id;
  m["garden_id"] = f.gardenId;
  m["type"] = f.type;
  m["title"] = orNull(f.title);
  m["subtitle"] = orNull(f.subtitle);
  m["geodata"] = orNull(f.geodata);
  m["color"] = orNull(f.color);
  m["opacity"] = orNull(f.opacity);
  m["width"] = orNull(f.width);
  m["scale_x"] = orNull(f.scaleX);
  m["scale_y"] = orNull(f.scaleY);
  m["rotation"] = orNull(f.rotation);
  m["mask_color"] = orNull(f.maskColor);
  m["mask_tolerance"] = orNull(f.maskTolerance);
  m["brightness"] = orNull(f.brightness);
  m["display_order"] = f.displayOrder;
  m["layer_status"] = orNull(f.layerStatus);
  m["vision_element"] = orNull(f.visionElement);
  m["linked_gardenplant_id"] = orNull(f.linkedGardenplantId);
  m["linked_group_id"] = orNull(f.linkedGroupId);
  m["is_obstacle"] = orNull(f.isObstacle);
  m["path_frequency"] = orNull(f.pathFrequency);
  m["terrain_mode"] = orNull(f.terrainMode);
  m["height_m"] = orNull(f.heightM);
  m["level_offset_m"] = orNull(f.levelOffsetM);
  m["edge_style"] = orNull(f.edgeStyle);
  m["icon"] = orNull(f.icon);
  m["stroke_styles"] = orNull(f.strokeStyles);
  m["width_m"] = orNull(f.widthM);
  m["surface"] = orNull(f.surface);
  if (f.bedConfig) m["bed_config"] = decodedOrNull(*f.bedConfig);
  if (f.structureConfig) m["structure_config"] = decodedOrNull(*f.structureConfig);
  return m;
}

GardenLayer GardenLayer::copyWith(const GardenLayerPatch& p) const {
  GardenLayerFields f = d_->f;
  keepUnlessEmpty(f.type, p.type);
  if (p.title) f.title = p.title;
  if (p.subtitle) f.subtitle = p.subtitle;
  if (p.color) f.color = p.color;
  if (p.opacity) f.opacity = p.opacity;
  if (p.width) f.width = p.width;
  if (p.scaleX) f.scaleX = p.scaleX;
  if (p.scaleY) f.scaleY = p.scaleY;
  if (p.rotation) f.rotation = p.rotation;
  if (p.maskTolerance) f.maskTolerance = p.maskTolerance;
  keepUnlessEmpty(f.displayOrder, p.displayOrder);
  if (p.geodata) {
    const auto& g = *p.geodata;
    if (!g || g->is_null()) {
      f.geodata = std::nullopt;
    } else {
      f.geodata = g->is_string() ? g->get<std::string>() : toJsonText(*g);
    }
  }
  clearable(f.maskColor, p.maskColor);
  clearable(f.brightness, p.brightness);
  clearable(f.layerStatus, p.layerStatus);
  clearable(f.visionElement, p.visionElement);
  clearable(f.linkedGardenplantId, p.linkedGardenplantId);
  clearable(f.linkedGroupId, p.linkedGroupId);
  clearable(f.isObstacle, p.isObstacle);
  clearable(f.pathFrequency, p.pathFrequency);
  clearable(f.terrainMode, p.terrainMode);
  clearable(f.heightM, p.heightM);
  clearable(f.levelOffsetM, p.levelOffsetM);
  clearable(f.edgeStyle, p.edgeStyle);
  clearable(f.icon, p.icon);
  clearable(f.widthM, p.widthM);
  clearable(f.surface, p.surface);
  clearable(f.bedConfig, p.bedConfig);
  clearable(f.structureConfig, p.structureConfig);
  return GardenLayer(std::move(f));
}

std::optional<DrawModeType> GardenLayer::typeEnum() const {
  if (auto t = drawModeTypeFromCode(d_->f.type)) return t;
  bool first = false;
  {
    std::lock_guard lock(reportedMutex());
    first = reportedUnknownTypes().insert(d_->f.type).second;
  }
  if (first) domainLog(DomainLogLevel::debug, "Unknown DrawModeType (client too old?): " + d_->f.type);
  return std::nullopt;
}

const std::vector<LayerPosition>& GardenLayer::points() const {
  std::lock_guard lock(d_->mutex);
  if (!d_->points) d_->points = computePoints(d_->f);
  return *d_->points;
}

const std::vector<ScribbleStroke>& GardenLayer::strokes() const {
  std::lock_guard lock(d_->mutex);
  if (!d_->strokes) d_->strokes = computeStrokes(d_->f);
  return *d_->strokes;
}

std::vector<ScribbleStrokeStyle> GardenLayer::strokeStyleList() const {
  const auto& f = d_->f;
  if (!f.strokeStyles || f.strokeStyles->empty()) return {};
  auto fail = [&](const std::string& why) {
    domainLog(DomainLogLevel::error, "Failed to parse stroke_styles for layer " + idText(f.id), why);
    return std::vector<ScribbleStrokeStyle>{};
  };
  auto decoded = parseJson(*f.strokeStyles);
  if (!decoded) return fail("the stroke styles are not JSON");
  if (!decoded->is_array()) return {};
  std::vector<ScribbleStrokeStyle> styles;
  for (const Json& entry : *decoded) {
    if (!entry.is_object()) continue;
    ScribbleStrokeStyle s;
    const Json& c = memberOrNull(entry, "c");
    if (c.is_string()) {
      s.c = c.get<std::string>();
    } else if (!c.is_null()) {
      return fail("\"c\" is " + kindName(c) + ", not text");
    }
    const Json& w = memberOrNull(entry, "w");
    if (w.is_number()) {
      s.w = w.get<double>();
    } else if (!w.is_null()) {
      return fail("\"w\" is " + kindName(w) + ", not a number");
    }
    styles.push_back(std::move(s));
  }
  return styles;
}

bool GardenLayer::geodataIsValid(std::optional<std::string_view> text) {
  if (!text || text->empty()) return true;
  return text->find("NaN") == std::string_view::npos && text->find("Infinity") == std::string_view::npos;
}

}  // namespace grv

#undef GRV_TRY

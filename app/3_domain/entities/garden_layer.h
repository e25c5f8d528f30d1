#pragma once
// GardenLayer: one drawn layer of a garden map (a bed, path, wall, water area, zone, label,
// freehand scribble, placed drone photo, ...): its drawing type, title, geometry as GeoJSON
// text, style, terrain values for the 2.5D views, links to a garden plant or plant group and
// the JSON texts of its bed settings, structure settings and scribble stroke styles.
//
// A layer has no value equality: two layers are the same only when they are the same object.
// Copies of a GardenLayer value refer to the same object (the fields are shared and never
// change); copyWith and every reader make a new object. The parsed points, strokes and bed
// settings are remembered per object and live exactly as long as it does.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/3_domain/core/parse_failure.h"
#include "platform/json/json.h"

namespace grv {

enum class DrawModeType {
  pointOfInterest, entry, contour, waterways, pathes, row, swales, walls, infrastructureWires, undergroundTubes,
  structures, waterareas, zones, spaces, view, sector, sealed, drone_image, label, arrow, scribble, pasture
};

std::string_view toCode(DrawModeType type);
// Exact, case-sensitive match of the stored name.
std::optional<DrawModeType> drawModeTypeFromCode(std::string_view text);

// The style of one scribble stroke: colour "#RRGGBB" and width.
struct ScribbleStrokeStyle {
  std::optional<std::string> c;
  std::optional<double> w;
  bool operator==(const ScribbleStrokeStyle&) const = default;
};

// A position as stored in GeoJSON: [longitude, latitude].
using LayerPosition = std::array<double, 2>;
using ScribbleStroke = std::vector<LayerPosition>;

struct GardenLayerFields {
  std::optional<std::int64_t> id;
  std::int64_t gardenId = 0;
  std::string type;  // a DrawModeType name; empty when the row has none
  std::optional<std::string> title;
  std::optional<std::string> subtitle;  // for a drone photo: the local path of its image
  std::optional<std::string> geodata;   // JSON text of one GeoJSON geometry
  std::optional<std::string> color;     // "#RRGGBB"
  std::optional<double> opacity;
  std::optional<double> width;
  std::optional<double> scaleX;
  std::optional<double> scaleY;
  std::optional<double> rotation;
  std::optional<std::string> maskColor;
  std::optional<double> maskTolerance;
  std::optional<double> brightness;
  std::int64_t displayOrder = 0;
  std::optional<std::string> layerStatus;  // "existing" (also when empty), "desired", "remove"
  std::optional<std::string> visionElement;
  std::optional<std::int64_t> linkedGardenplantId;
  std::optional<std::int64_t> linkedGroupId;
  std::optional<bool> isObstacle;
  std::optional<std::int64_t> pathFrequency;
  std::optional<std::string> terrainMode;
  std::optional<double> heightM;
  std::optional<double> levelOffsetM;
  std::optional<std::string> edgeStyle;
  std::optional<std::string> icon;
  std::optional<double> widthM;
  std::optional<std::string> surface;
  std::optional<std::string> strokeStyles;     // JSON text: [{"c": "#RRGGBB", "w": 3}, ...]
  std::optional<std::string> bedConfig;        // JSON text of the bed settings
  std::optional<std::string> structureConfig;  // JSON text of the structure settings
};

// The arguments of GardenLayer::copyWith. Plain optionals: not given or empty keeps the field.
// Double optionals: not given keeps the field, a given empty value clears it.
struct GardenLayerPatch {
  std::optional<std::string> type;
  std::optional<std::string> title;
  std::optional<std::string> subtitle;
  std::optional<std::string> color;
  std::optional<double> opacity;
  std::optional<double> width;
  std::optional<double> scaleX;
  std::optional<double> scaleY;
  std::optional<double> rotation;
  std::optional<double> maskTolerance;
  std::optional<std::int64_t> displayOrder;
  std::optional<std::optional<Json>> geodata;  // text, or a map or list stored as its JSON text
  std::optional<std::optional<std::string>> maskColor;
  std::optional<std::optional<double>> brightness;
  std::optional<std::optional<std::string>> layerStatus;
  std::optional<std::optional<std::string>> visionElement;
  std::optional<std::optional<std::int64_t>> linkedGardenplantId;
  std::optional<std::optional<std::int64_t>> linkedGroupId;
  std::optional<std::optional<bool>> isObstacle;
  std::optional<std::optional<std::int64_t>> pathFrequency;
  std::optional<std::optional<std::string>> terrainMode;
  std::optional<std::optional<double>> heightM;
  std::optional<std::optional<double>> levelOffsetM;
  std::optional<std::optional<std::string>> edgeStyle;
  std::optional<std::optional<std::string>> icon;
  std::optional<std::optional<double>> widthM;
  std::optional<std::optional<std::string>> surface;
  std::optional<std::optional<std::string>> bedConfig;
  std::optional<std::optional<std::string>> structureConfig;
};

class GardenLayer {
 public:
  explicit GardenLayer(GardenLayerFields fields);

  // Reads a "garden_layers" row. JSON columns may come as text or as decoded values.
  static ParseResult<GardenLayer> fromJson(const Json& row);
  // The row map in the table's key order.
  Json toJson() const;
  GardenLayer copyWith(const GardenLayerPatch& patch) const;

  const GardenLayerFields& fields() const { return d_->f; }
  const GardenLayerFields* operator->() const { return &d_->f; }

  // Identity: the same layer object.
  bool operator==(const GardenLayer& other) const { return d_ == other.d_; }
  std::size_t identityHash() const { return std::hash<const void*>{}(d_.get()); }

  // The drawing type; nullopt for an unknown type text (reported once per process).
  std::optional<DrawModeType> typeEnum() const;
  // The positions of a Point, LineString or Polygon (outer ring) geometry, non-finite ones left
  // out; computed once per layer object.
  const std::vector<LayerPosition>& points() const;
  // The strokes of a scribble (MultiLineString) geometry; computed once per layer object.
  const std::vector<ScribbleStroke>& strokes() const;
  // The stroke styles, matched to the strokes by position.
  std::vector<ScribbleStrokeStyle> strokeStyleList() const;

  // The parsed bed settings through the bed planner's reader; a successful parse is remembered
  // for this layer object, a failed one is tried again on the next call.
  template <class Bed>
  std::optional<Bed> bed(const std::function<std::optional<Bed>(const Json&)>& tryParse) const {
    const auto& text = d_->f.bedConfig;
    if (!text || text->empty()) return std::nullopt;
    std::lock_guard lock(d_->mutex);
    if (const Bed* cached = std::any_cast<Bed>(&d_->bed)) return *cached;
    auto decoded = parseJson(*text);
    if (!decoded) return std::nullopt;
    std::optional<Bed> parsed = tryParse(*decoded);
    if (parsed) d_->bed = *parsed;
    return parsed;
  }

  // False when the text contains "NaN" or "Infinity"; no text and empty text are valid.
  static bool geodataIsValid(std::optional<std::string_view> text);

 private:
  struct Data {
    GardenLayerFields f;
    std::mutex mutex;
    std::optional<std::vector<LayerPosition>> points;
    std::optional<std::vector<ScribbleStroke>> strokes;
    std::any bed;
  };
  std::shared_ptr<Data> d_;
};

}  // namespace grv

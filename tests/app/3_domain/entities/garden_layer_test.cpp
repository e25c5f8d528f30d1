#include <gtest/gtest.h>

#include "app/3_domain/entities/garden_layer.h"
#include "app/3_domain/domain_log_support.h"

using namespace grv;
using grv::testing_support::CapturedDomainLog;

namespace {

GardenLayer layerWith(std::optional<std::string> geodata, std::string type = "zones") {
  GardenLayerFields f;
  f.id = 7;
  f.gardenId = 1;
  f.type = std::move(type);
  f.geodata = std::move(geodata);
  return GardenLayer(std::move(f));
}

TEST(GardenLayerRow, OnlyGardenIdGivesDefaults) {
  CapturedDomainLog log;
  auto layer = GardenLayer::fromJson(Json::parse(R"({"garden_id": 3})"));
  ASSERT_TRUE(layer) << layer.error().message();
  EXPECT_EQ(layer->fields().gardenId, 3);
  EXPECT_EQ(layer->fields().type, "");
  EXPECT_EQ(layer->fields().displayOrder, 0);
  EXPECT_FALSE(layer->fields().id);
  EXPECT_FALSE(layer->fields().title);
  EXPECT_FALSE(layer->fields().geodata);
  EXPECT_FALSE(layer->fields().isObstacle);
  EXPECT_EQ(layer->typeEnum(), std::nullopt);
  EXPECT_EQ(layer->toJson().dump(),
            R"({"garden_id":3,"type":"","title":null,"subtitle":null,"geodata":null,"color":null,"opacity":null,)"
            R"("width":null,"scale_x":null,"scale_y":null,"rotation":null,"mask_color":null,"mask_tolerance":null,)"
            R"("brightness":null,"display_order":0,"layer_status":null,"vision_element":null,)"
            R"("linked_gardenplant_id":null,"linked_group_id":null,"is_obstacle":null,"path_frequency":null,)"
            R"("terrain_mode":null,"height_m":null,"level_offset_m":null,"edge_style":null,"icon":null,)"
            R"("stroke_styles":null,"width_m":null,"surface":null})");
}

TEST(GardenLayerRow, FullRowRoundTripsAndJsonColumnsAcceptDecodedValues) {
  const Json row = Json::parse(R"({
    "id": 12, "garden_id": 3, "type": "structures", "title": "Shed", "subtitle": "s", "geodata": {"type":"Point","coordinates":[8.5,47.25]},
    "color": "#AABBCC", "opacity": 1, "width": 2.5, "scale_x": 1.0, "scale_y": 1.0, "rotation": 0.5, "mask_color": "#FFFFFF",
    "mask_tolerance": 0.1, "brightness": 0.2, "display_order": 4.9, "layer_status": "desired", "vision_element": "v",
    "linked_gardenplant_id": 55.7, "linked_group_id": 8, "is_obstacle": true, "path_frequency": 2, "terrain_mode": "t",
    "height_m": 2.2, "level_offset_m": -0.5, "edge_style": "e", "icon": "i", "stroke_styles": [{"c":"#000000","w":3}],
    "width_m": 1.5, "surface": "gravel", "bed_config": "{\"rows\":2}", "structure_config": {"roof":{"type":"gable"}}})");
  auto layer = GardenLayer::fromJson(row);
  ASSERT_TRUE(layer) << layer.error().message();
  const auto& f = layer->fields();
  EXPECT_EQ(f.geodata, R"({"type":"Point","coordinates":[8.5,47.25]})");
  EXPECT_EQ(f.strokeStyles, R"([{"c":"#000000","w":3}])");
  EXPECT_EQ(f.displayOrder, 4);
  EXPECT_EQ(f.linkedGardenplantId, 55);
  EXPECT_EQ(f.opacity, 1.0);
  EXPECT_EQ(layer->typeEnum(), DrawModeType::structures);

  Json written = layer->toJson();
  EXPECT_EQ(written["bed_config"], Json::parse(R"({"rows":2})"));
  EXPECT_EQ(written["structure_config"], Json::parse(R"({"roof":{"type":"gable"}})"));
  auto again = GardenLayer::fromJson(written);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->toJson(), written);
  EXPECT_NE(*again, *layer);  // no value equality: a new object
  GardenLayer copy = *layer;
  EXPECT_EQ(copy, *layer);  // a copy of the value is the same layer
}

TEST(GardenLayerRow, WrongKindsFailTheRead) {
  const char* rows[] = {
      R"({})",
      R"({"garden_id": "3"})",
      R"({"garden_id": 3.0})",
      R"({"garden_id": 3, "id": "x"})",
      R"({"garden_id": 3, "title": 5})",
      R"({"garden_id": 3, "type": 1})",
      R"({"garden_id": 3, "opacity": "1"})",
      R"({"garden_id": 3, "display_order": "2"})",
      R"({"garden_id": 3, "is_obstacle": 1})",
      R"([1, 2])",
  };
  for (const char* row : rows) EXPECT_FALSE(GardenLayer::fromJson(Json::parse(row))) << row;
}

TEST(GardenLayerRow, InvalidConfigurationTextIsWrittenAsNull) {
  GardenLayerFields f;
  f.gardenId = 1;
  f.bedConfig = "not json";
  f.structureConfig = "";
  Json m = GardenLayer(f).toJson();
  ASSERT_TRUE(m.contains("bed_config"));
  EXPECT_TRUE(m["bed_config"].is_null());
  EXPECT_TRUE(m["structure_config"].is_null());
}

TEST(GardenLayerType, UnknownTypeIsReportedOncePerProcess) {
  CapturedDomainLog log;
  auto shouting = layerWith(std::nullopt, "ZONES-test-unique");
  EXPECT_EQ(shouting.typeEnum(), std::nullopt);
  EXPECT_EQ(shouting.typeEnum(), std::nullopt);
  EXPECT_EQ(layerWith(std::nullopt, "ZONES-test-unique").typeEnum(), std::nullopt);
  EXPECT_EQ(log.entries.size(), 1u);
  EXPECT_TRUE(log.has("Unknown DrawModeType (client too old?): ZONES-test-unique"));
  EXPECT_EQ(layerWith(std::nullopt, "drone_image").typeEnum(), DrawModeType::drone_image);
}

TEST(GardenLayerGeodata, Validity) {
  EXPECT_TRUE(GardenLayer::geodataIsValid(std::nullopt));
  EXPECT_TRUE(GardenLayer::geodataIsValid(""));
  EXPECT_TRUE(GardenLayer::geodataIsValid(R"({"type":"Point","coordinates":[1,2]})"));
  EXPECT_FALSE(GardenLayer::geodataIsValid(R"({"type":"Point","coordinates":[NaN,2]})"));
  EXPECT_FALSE(GardenLayer::geodataIsValid(R"({"type":"Point","coordinates":[1,2],"note":"Infinity"})"));
}

struct PointsCase {
  const char* geodata;
  std::vector<LayerPosition> points;
  bool errorRecord;
};

class GardenLayerPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(GardenLayerPoints, ReadsTheGeometry) {
  CapturedDomainLog log;
  const auto& c = GetParam();
  auto layer = layerWith(std::string(c.geodata));
  EXPECT_EQ(layer.points(), c.points) << c.geodata;
  EXPECT_EQ(log.count(DomainLogLevel::error), c.errorRecord ? 1u : 0u) << c.geodata;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GardenLayerPoints,
    ::testing::Values(
        PointsCase{R"({"type":"Point","coordinates":[8.5,47.25]})", {{8.5, 47.25}}, false},
        PointsCase{R"({"type":"Point","coordinates":[1e999,47.25]})", {}, false},
        PointsCase{R"({"type":"LineString","coordinates":[[1,2],[3,4],[1e999,5],[6,7],[8,9]]})",
                   {{1, 2}, {3, 4}, {6, 7}, {8, 9}}, false},
        PointsCase{R"({"type":"LineString","coordinates":[[1,2],["3",4]]})", {}, true},
        PointsCase{R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1]],[[5,5],[6,6],[7,7]]]})",
                   {{0, 0}, {1, 0}, {1, 1}}, false},
        PointsCase{R"({"type":"Polygon","coordinates":[[0,0],[2,0],[2,2]]})", {{0, 0}, {2, 0}, {2, 2}}, false},
        PointsCase{R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,1],[2,2]]]]})", {}, false},
        PointsCase{R"({"type":"LineString","coordinates":[1,2]})", {}, true},
        PointsCase{R"([1,2])", {}, true},
        PointsCase{R"(not json)", {}, true},
        PointsCase{R"({"type":"Point","coordinates":[NaN,1]})", {}, false},
        PointsCase{R"({"type":"LineString","coordinates":[[1e-5,-2.5e2],[3,4]],"name":"a \"1e999\" b"})",
                   {{1e-5, -250}, {3, 4}}, false},
        PointsCase{"", {}, false}));

TEST(GardenLayerGeodata, MapAndTextGiveTheSamePointsComputedOncePerObject) {
  const Json geometry = Json::parse(R"({"type":"LineString","coordinates":[[1.5,2.5],[3.5,4.5]]})");
  auto fromMap = GardenLayer::fromJson(Json{{"garden_id", 1}, {"geodata", geometry}});
  auto fromText = GardenLayer::fromJson(Json{{"garden_id", 1}, {"geodata", geometry.dump()}});
  ASSERT_TRUE(fromMap && fromText);
  EXPECT_EQ(fromMap->points(), fromText->points());
  EXPECT_EQ(&fromMap->points(), &fromMap->points());
  auto copied = fromMap->copyWith({});
  EXPECT_NE(&copied.points(), &fromMap->points());
  EXPECT_EQ(copied.points(), fromMap->points());
}

TEST(GardenLayerGeodata, NonFiniteTextIsSkippedWithADiagnosticLine) {
  CapturedDomainLog log;
  auto layer = layerWith(R"({"type":"Point","coordinates":[1,2],"x":"NaN"})");
  EXPECT_TRUE(layer.points().empty());
  EXPECT_TRUE(log.has("Skipping geodata with non-finite coordinates for layer 7"));
}

TEST(GardenLayerCopy, ClearsOnlyTheClearableFields) {
  GardenLayerFields f;
  f.id = 1;
  f.gardenId = 2;
  f.type = "zones";
  f.title = "Bed";
  f.linkedGroupId = 9;
  f.strokeStyles = "[]";
  f.geodata = "{}";
  GardenLayer layer(f);

  GardenLayerPatch p;
  p.title = std::nullopt;                        // empty: keeps the title
  p.linkedGroupId = std::optional<std::int64_t>();  // given as none: clears the link
  p.geodata = std::optional<Json>(Json::parse(R"({"type":"Point","coordinates":[1,2]})"));
  p.displayOrder = 3;
  auto copy = layer.copyWith(p);
  EXPECT_EQ(copy->title, "Bed");
  EXPECT_EQ(copy->linkedGroupId, std::nullopt);
  EXPECT_EQ(copy->geodata, R"({"type":"Point","coordinates":[1,2]})");
  EXPECT_EQ(copy->displayOrder, 3);
  EXPECT_EQ(copy->id, 1);
  EXPECT_EQ(copy->strokeStyles, "[]");
  EXPECT_EQ(layer->linkedGroupId, 9);  // the original is unchanged

  GardenLayerPatch clearGeo;
  clearGeo.geodata = std::optional<Json>();
  EXPECT_EQ(layer.copyWith(clearGeo)->geodata, std::nullopt);
}

struct StrokesCase {
  const char* geodata;
  std::vector<ScribbleStroke> strokes;
  const char* logLine;  // nullptr: nothing logged
};

class GardenLayerStrokes : public ::testing::TestWithParam<StrokesCase> {};

TEST_P(GardenLayerStrokes, ReadsTheScribble) {
  CapturedDomainLog log;
  const auto& c = GetParam();
  auto layer = layerWith(std::string(c.geodata), "scribble");
  EXPECT_EQ(layer.strokes(), c.strokes) << c.geodata;
  if (c.logLine) {
    EXPECT_TRUE(log.has(c.logLine)) << c.geodata;
  } else {
    EXPECT_TRUE(log.entries.empty()) << c.geodata;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GardenLayerStrokes,
    ::testing::Values(
        // a stroke of one point is dropped, a stroke of two is kept
        StrokesCase{R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6]],[[7,8],[9,10]]]})",
                    {{{1, 2}, {3, 4}}, {{7, 8}, {9, 10}}}, nullptr},
        StrokesCase{R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[7,8],[-1e999,1],[9,10]]]})", {},
                    "Skipping scribble geodata with non-finite coordinates (7)"},
        StrokesCase{R"({"type":"LineString","coordinates":[[1,2],[3,4]]})", {}, nullptr},
        StrokesCase{R"({"type":"MultiLineString","coordinates":[[[1,2],[3,Infinity]]]})", {},
                    "Skipping scribble geodata with non-finite coordinates (7)"},
        StrokesCase{R"({"type":"MultiLineString","coordinates":[[[1,2],[3,"x"]]]})", {},
                    "Failed to parse scribble geodata for layer 7"},
        StrokesCase{R"({"type":"MultiLineString","coordinates":[[[1,2],[3]]]})", {},
                    "Failed to parse scribble geodata for layer 7"},
        StrokesCase{R"({"type":"MultiLineString","coordinates":[5]})", {},
                    "Failed to parse scribble geodata for layer 7"}));

TEST(GardenLayerStrokesCache, ParsedOncePerLayerObject) {
  const std::string geo = R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]]]})";
  auto layer = layerWith(geo, "scribble");
  auto equal = layerWith(geo, "scribble");
  EXPECT_EQ(&layer.strokes(), &layer.strokes());
  EXPECT_NE(&layer.strokes(), &equal.strokes());
}

TEST(GardenLayerStrokeStyles, ReadsObjectsAndFailsOnWrongKinds) {
  struct Case {
    std::optional<std::string> text;
    std::vector<ScribbleStrokeStyle> styles;
    bool errorRecord;
  };
  const Case cases[] = {
      {R"([{"c":"#112233","w":2},5])", {{"#112233", 2.0}}, false},
      {R"([{"c":"#112233"},{"w":1.5}])", {{"#112233", std::nullopt}, {std::nullopt, 1.5}}, false},
      {R"({"c":"#112233"})", {}, false},
      {std::nullopt, {}, false},
      {"", {}, false},
      {R"([{"c":3}])", {}, true},
      {R"([{"w":"3"}])", {}, true},
      {"[", {}, true},
  };
  for (const auto& c : cases) {
    CapturedDomainLog log;
    GardenLayerFields f;
    f.id = 4;
    f.gardenId = 1;
    f.strokeStyles = c.text;
    EXPECT_EQ(GardenLayer(f).strokeStyleList(), c.styles) << c.text.value_or("<none>");
    EXPECT_EQ(log.has("Failed to parse stroke_styles for layer 4"), c.errorRecord) << c.text.value_or("<none>");
  }
}

struct FakeBed {
  int rows = 0;
};

TEST(GardenLayerBed, SuccessIsRememberedFailureIsTriedAgain) {
  int parses = 0;
  std::function<std::optional<FakeBed>(const Json&)> parser = [&](const Json& v) -> std::optional<FakeBed> {
    ++parses;
    if (!v.contains("rows")) return std::nullopt;
    return FakeBed{v["rows"].get<int>()};
  };
  GardenLayerFields good;
  good.gardenId = 1;
  good.bedConfig = R"({"rows":3})";
  GardenLayer layer(good);
  EXPECT_EQ(layer.bed(parser)->rows, 3);
  EXPECT_EQ(layer.bed(parser)->rows, 3);
  EXPECT_EQ(parses, 1);

  GardenLayerFields bad = good;
  bad.bedConfig = R"({"beds":3})";
  GardenLayer unusable(bad);
  EXPECT_FALSE(unusable.bed(parser));
  EXPECT_FALSE(unusable.bed(parser));
  EXPECT_EQ(parses, 3);

  bad.bedConfig = "not json";
  EXPECT_FALSE(GardenLayer(bad).bed(parser));
  EXPECT_EQ(parses, 3);
}

}  // namespace

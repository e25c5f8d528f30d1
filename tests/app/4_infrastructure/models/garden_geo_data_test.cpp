#include <gtest/gtest.h>

#include "app/4_infrastructure/models/garden_geo_data.h"
#include "json_text_support.h"
#include "platform/log/logger.h"

using namespace grv;

namespace {

// Error records of the process logger while alive.
struct ErrorRecords {
  std::vector<std::string> messages;
  std::shared_ptr<CallbackSink> sink =
      std::make_shared<CallbackSink>([this](const LogRecord& r) {
        if (r.level >= LogLevel::error) messages.push_back(r.message);
      });
  ErrorRecords() { logger().addSink(sink); }
  ~ErrorRecords() { logger().removeSink(sink); }
};

}  // namespace

TEST(GeoPoint, ReadsLongitudeFirstAndFallsBackToZeroOnBadCoordinates) {
  ErrorRecords errors;
  GeoPoint p = GeoPoint::fromJson(J(R"({"type": "Point", "coordinates": [8.5, 47.25, 420]})"));
  EXPECT_EQ(p, (GeoPoint{47.25, 8.5}));
  EXPECT_EQ(p.toJson(), J(R"({"type": "Point", "coordinates": [8.5, 47.25]})"));
  EXPECT_EQ(GeoPoint::fromJson(J(R"({"coordinates": [8, 47]})")).toString(), "(47.0, 8.0)");
  EXPECT_EQ(GeoPoint::fromJson(J(R"({"coordinates": [8.5]})")), kUnreadableGeoPoint);
  EXPECT_EQ(GeoPoint::fromJson(J("{}")), kUnreadableGeoPoint);
  EXPECT_TRUE(errors.messages.empty());  // missing or short: a debug line only
  EXPECT_EQ(GeoPoint::fromJson(J(R"({"coordinates": ["8.5", 47]})")), kUnreadableGeoPoint);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_NE(errors.messages[0].find("Failed to parse GeoPoint"), std::string::npos);
}

TEST(GardenGeoData, RoundTripsPathsAndRefusesMalformedShapes) {
  auto empty = GardenGeoData::fromJson(J("{}")).value();
  EXPECT_TRUE(empty.paths.empty());
  EXPECT_EQ(empty.toJson(), J(R"({"paths": [], "extraData": null})"));

  const Json outline = J(R"({"paths": [[{"type": "Point", "coordinates": [8.5, 47.25]},
                                        {"type": "Point", "coordinates": [8.6, 47.3]}]],
                             "extraData": {"area": 12}})");
  auto data = GardenGeoData::fromJson(outline).value();
  ASSERT_EQ(data.paths.size(), 1u);
  EXPECT_EQ(data.paths[0][1], (GeoPoint{47.3, 8.6}));
  EXPECT_EQ(data.toJson(), outline);

  for (const char* bad : {R"({"paths": {}})", R"({"paths": [{}]})", R"({"paths": [[1]]})", R"({"extraData": []})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(GardenGeoData::fromJson(J(bad)));
  }
}

TEST(ParseGeoData, AcceptsOnlyTypedGeometriesFromObjectsOrText) {
  const Json polygon = J(R"({"type": "Polygon", "coordinates": [[[8.5, 47.2], [8.6, 47.3], [8.5, 47.2]]], "k": 1})");
  EXPECT_EQ(parseGeoData(polygon), polygon);
  EXPECT_EQ(parseGeoData(Json(toJsonText(polygon))), polygon);
  for (const Json& bad : {Json(nullptr), Json(""), Json("{nope"), J(R"({"type": "Point"})"),
                          J(R"({"type": "Point", "coordinates": {}})"), J(R"({"type": 1, "coordinates": []})")}) {
    SCOPED_TRACE(toJsonText(bad));
    EXPECT_EQ(parseGeoData(bad), std::nullopt);
  }
}

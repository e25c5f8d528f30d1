#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "app/3_domain/entities/plant.h"
#include "app/3_domain/services/boundary_distance.h"
#include "platform/json/json.h"

namespace grv {
namespace {

// A flat frame in metres around an origin, with the rules' own scale (111320 m per degree).
struct PlotFrame {
  double lat0 = 48.0, lng0 = 9.0;
  double k() const { return 111320.0 * std::cos(lat0 * std::numbers::pi / 180.0); }
  LatLng at(double x, double y) const { return {lat0 + y / 111320.0, lng0 + x / k()}; }
  // A point to measure from: east-west distances scaled at its own latitude, as the rules measure.
  LatLng measured(double x, double y) const {
    const double lat = lat0 + y / 111320.0;
    return {lat, lng0 + x / (111320.0 * std::cos(lat * std::numbers::pi / 180.0))};
  }
  GeoRing ring(std::initializer_list<std::pair<double, double>> xy) const {
    GeoRing r;
    for (auto [x, y] : xy) r.push_back(at(x, y));
    return r;
  }
};

Json plotPoint(Json lng, Json lat) { return Json{{"type", "Point"}, {"coordinates", Json::array({lng, lat})}}; }

TEST(PlotRings, ReadPathsElsePointsAndDropWhatIsUnusable) {
  const Json a = plotPoint(9.0, 48.0), b = plotPoint(9.001, 48.0), c = plotPoint(9.001, 48.001);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Json geo;
    std::size_t rings;
    std::size_t firstRingPoints;
  };
  for (const Case& t : {
           Case{"one ring under paths", Json{{"paths", Json::array({Json::array({a, b, c})})}}, 1, 3},
           Case{"points when there are no paths", Json{{"points", Json::array({a, b, c, a})}}, 1, 4},
           Case{"paths win even when their ring is too short",
                Json{{"paths", Json::array({Json::array({a, b})})}, {"points", Json::array({a, b, c})}}, 0, 0},
           Case{"an element without coordinates drops its ring below 3",
                Json{{"paths", Json::array({Json::array({a, b, Json{{"type", "Point"}}})})}}, 0, 0},
           Case{"absent and infinite coordinates are dropped",
                Json{{"paths", Json::array({Json::array({a, plotPoint(nullptr, 48.0), plotPoint(inf, 48.0), b, c})})}}, 1, 3},
           Case{"a coordinate given as text ends the reading",
                Json{{"paths", Json::array({Json::array({a, b, c}), Json::array({a, plotPoint("9.0", 48.0), b, c}),
                                            Json::array({a, b, c})})}},
                1, 3},
           Case{"non-list paths entries are skipped", Json{{"paths", Json::array({42, Json::array({a, b, c})})}}, 1, 3},
           Case{"no outline", Json{{"type", "Point"}, {"coordinates", Json::array({9.0, 48.0})}}, 0, 0},
           Case{"not a map", Json("paths"), 0, 0},
       }) {
    SCOPED_TRACE(t.name);
    GeoRings rings = plotRingsFromGeoData(t.geo);
    ASSERT_EQ(rings.size(), t.rings);
    if (!rings.empty()) {
      EXPECT_EQ(rings[0].size(), t.firstRingPoints);
      EXPECT_EQ(rings[0][0], (LatLng{48.0, 9.0}));  // latitude second in the stored pair
    }
  }
  EXPECT_TRUE(plotRingsFromGeoData(std::nullopt).empty());
}

TEST(PlotRings, InsideByEvenOddDistanceAndNearestPoint) {
  PlotFrame f;
  const GeoRings plot{f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}}), f.ring({{8, 8}, {12, 8}, {12, 12}, {8, 12}})};
  EXPECT_TRUE(isInsideRings(f.at(3, 3), plot));
  EXPECT_FALSE(isInsideRings(f.at(10, 10), plot));  // in the hole
  EXPECT_FALSE(isInsideRings(f.at(-1, 3), plot));
  // (The rules scale longitude at the measured point's latitude, the frame here at the plot's: a
  // few micrometres apart.)
  EXPECT_NEAR(metresToRings(f.at(3, 5), plot), 3.0, 1e-5);
  EXPECT_NEAR(metresToRings(f.at(10, 10), plot), 2.0, 1e-5);
  EXPECT_NEAR(metresToRings(f.at(10, -5), plot), 5.0, 1e-5);
  EXPECT_NEAR(metresToRings(f.at(3, 15), plot), 3.0, 1e-5);  // the closing edge counts

  // Equally near to the first edge and the closing edge: the first one wins.
  auto nearest = nearestPointOnRings(f.at(-1, -1), {f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}})});
  ASSERT_TRUE(nearest);
  EXPECT_NEAR(nearest->latitude, f.at(0, 0).latitude, 1e-12);
  EXPECT_NEAR(nearest->longitude, f.at(0, 0).longitude, 1e-12);
  auto onEdge = nearestPointOnRings(f.at(5, -3), plot);
  ASSERT_TRUE(onEdge);
  EXPECT_NEAR(onEdge->longitude, f.at(5, 0).longitude, 1e-12);

  EXPECT_FALSE(nearestPointOnRings(f.at(1, 1), {GeoRing{f.at(0, 0)}}));
  EXPECT_EQ(metresToRings(f.at(1, 1), {}), 0.0);
  EXPECT_NEAR(metresToRings(f.at(3, 4), {GeoRing{f.at(0, 0), f.at(0, 0)}}), 5.0, 1e-5);  // a degenerate edge
}

TEST(BoundaryCheck, ViolationTightnessAndShortfallAtTheEdges) {
  struct Case {
    const char* name;
    std::optional<double> required, actual;
    bool inside, violates, tight;
    double shortfall;
  };
  for (const Case& c : {
           Case{"1.996 m of 2 m is within 5 mm", 2, 1.996, true, false, true, 0},
           Case{"1.994 m of 2 m violates", 2, 1.994, true, true, false, 0.006},
           Case{"2.4 m of 2 m is tight", 2, 2.4, true, false, true, 0},
           Case{"2.5 m of 2 m is not tight", 2, 2.5, true, false, false, 0},
           Case{"4 m needed, 2.5 m kept", 4, 2.5, true, true, false, 1.5},
           Case{"outside, 3 m away: the whole distance", 2, 3, false, true, false, 2},
           Case{"outside, 2 m away: the whole distance", 2, 2, false, true, false, 2},
           Case{"outside, 1 m away: the difference", 2, 1, false, true, false, 1},
           Case{"a 0 m rule outside still violates", 0, 1, false, true, false, 0},
           Case{"a 0 m rule is never tight", 0, 0.01, true, false, false, 0},
           Case{"no rule matched", std::nullopt, 1, false, false, false, 0},
           Case{"no usable ring", 2, std::nullopt, true, false, false, 0},
       }) {
    SCOPED_TRACE(c.name);
    BoundaryCheck check;
    check.requiredM = c.required;
    check.actualM = c.actual;
    check.insidePlot = c.inside;
    EXPECT_EQ(check.violates(), c.violates);
    EXPECT_EQ(check.isTight(), c.tight);
    EXPECT_NEAR(check.shortfallM(), c.shortfall, 1e-9);
  }
}

TEST(BoundaryCheck, MeasuresThePointAgainstTheMatchedRule) {
  PlotFrame f;
  const GeoRings plot{f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}})};
  auto twoMetres = kBoundaryRuleSets.find("de-by");   // a plant over 2 m needs 2 m
  auto fourMetres = kBoundaryRuleSets.find("de-bw");  // a 5 m tree needs 4 m
  const PlantBoundaryFacts tall{5, BoundaryPlantKind::tree, false, "malus"};

  BoundaryCheck kept = evaluateBoundaryDistance(f.measured(10, 2.5), tall, plot, fourMetres);
  EXPECT_EQ(kept.ruleSet, fourMetres);
  EXPECT_EQ(kept.requiredM, 4.0);
  ASSERT_TRUE(kept.actualM);
  EXPECT_NEAR(*kept.actualM, 2.5, 1e-6);
  EXPECT_EQ(kept.labelKey, "tBD_C_TREE_MEDIUM_BW");
  EXPECT_EQ(kept.ruleIndex, 3);
  EXPECT_TRUE(kept.insidePlot);
  EXPECT_NEAR(kept.shortfallM(), 1.5, 1e-6);

  BoundaryCheck outside = evaluateBoundaryDistance(f.measured(-3, 10), tall, plot, twoMetres);
  EXPECT_FALSE(outside.insidePlot);
  EXPECT_NEAR(*outside.actualM, 3.0, 1e-6);
  EXPECT_TRUE(outside.violates());
  EXPECT_EQ(outside.shortfallM(), 2.0);

  // Without a usable ring nothing is measured, so nothing violates and nothing is tight.
  BoundaryCheck unmeasured = evaluateBoundaryDistance(f.at(0, 0), tall, {GeoRing{f.at(0, 0)}}, twoMetres);
  EXPECT_TRUE(unmeasured.insidePlot);
  EXPECT_FALSE(unmeasured.actualM);
  EXPECT_FALSE(unmeasured.violates());
  EXPECT_FALSE(unmeasured.isTight());
  EXPECT_EQ(unmeasured.shortfallM(), 0.0);

  // No matching rule: no distance, label or index; outside the plot still no violation.
  BoundaryCheck noRule = evaluateBoundaryDistance(f.at(-5, 10), tall, plot, kBoundaryRuleSets.find("de-hb"));
  EXPECT_FALSE(noRule.requiredM || noRule.labelKey || noRule.ruleIndex);
  EXPECT_FALSE(noRule.insidePlot);
  EXPECT_FALSE(noRule.violates());

  // The capped hedge: a 3 m hedge in de-bw counts 2 m and needs 0.7 m; de-sh's third of 10 m.
  Plant hornbeam(1, "Hornbeam", "Carpinus betulus");
  // g++ 12 at -O3 takes this short string assignment for an impossible copy (a false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  hornbeam.growtype = "B";
#pragma GCC diagnostic pop
  hornbeam.height = 3;
  BoundaryCheck hedge = evaluateBoundaryDistance(f.at(10, 10), plantBoundaryFacts(hornbeam, true), plot, fourMetres);
  EXPECT_NEAR(*hedge.requiredM, 0.7, 1e-9);
  EXPECT_EQ(hedge.labelKey, "tBD_C_HEDGE_TALL");
  EXPECT_EQ(hedge.ruleIndex, 1);
  hornbeam.height = 10;
  BoundaryCheck third =
      evaluateBoundaryDistance(f.at(10, 10), plantBoundaryFacts(hornbeam, false), plot, kBoundaryRuleSets.find("de-sh"));
  EXPECT_NEAR(*third.requiredM, 3.333, 1e-3);

  // Without a set, the rule of thumb.
  BoundaryCheck thumb = evaluateBoundaryDistance(f.at(10, 10), tall, plot, nullptr);
  EXPECT_EQ(thumb.ruleSet->id, "world");
  EXPECT_EQ(thumb.requiredM, 2.0);
}

// The inset outline measured back in the plot's metres.
std::vector<std::pair<double, double>> insetMetres(const PlotFrame& f, const GeoRing& ring) {
  std::vector<std::pair<double, double>> out;
  for (const LatLng& p : ring) out.emplace_back((p.longitude - f.lng0) * f.k(), (p.latitude - f.lat0) * 111320.0);
  return out;
}

void expectOutline(const std::vector<std::pair<double, double>>& got,
                   const std::vector<std::pair<double, double>>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-6) << "point " << i;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-6) << "point " << i;
  }
}

TEST(BoundaryInset, ShrinksTheOutlineInwardWhateverItsWinding) {
  PlotFrame f;
  struct Case {
    const char* name;
    GeoRing ring;
    double metres;
    std::vector<std::pair<double, double>> inner;
  };
  for (const Case& c : {
           Case{"20 m square, counter-clockwise", f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}}), 2,
                {{2, 2}, {18, 2}, {18, 18}, {2, 18}}},
           Case{"20 m square, clockwise", f.ring({{0, 0}, {0, 20}, {20, 20}, {20, 0}}), 2,
                {{2, 2}, {2, 18}, {18, 18}, {18, 2}}},
           Case{"closed form", f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}), 2,
                {{2, 2}, {18, 2}, {18, 18}, {2, 18}}},
           Case{"a doubled corner gives no point on either side",
                f.ring({{0, 0}, {20, 0}, {20, 20}, {20, 20}, {0, 20}}), 2, {{2, 2}, {18, 2}, {2, 18}}},
           Case{"a straight vertex moves straight inward", f.ring({{0, 0}, {10, 0}, {20, 0}, {20, 20}, {0, 20}}), 2,
                {{2, 2}, {10, 2}, {18, 2}, {18, 18}, {2, 18}}},
       }) {
    SCOPED_TRACE(c.name);
    InsetResult inset = insetRing(c.ring, c.metres);
    EXPECT_FALSE(inset.collapsed);
    expectOutline(insetMetres(f, inset.ring), c.inner);
  }
}

TEST(BoundaryInset, LeavesUnusableOutlinesAloneAndCollapsesWhereTheBandFillsThePlot) {
  PlotFrame f;
  const GeoRing closedSquare = f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Untouched: the caller's own list, not collapsed.
  for (auto [ring, metres] : {std::pair{closedSquare, 0.0}, std::pair{closedSquare, -2.0},
                              std::pair{f.ring({{0, 0}, {10, 0}, {20, 0}}), 2.0}, std::pair{f.ring({{0, 0}, {1, 1}}), 2.0}}) {
    EXPECT_EQ(insetRing(ring, metres), (InsetResult{ring, false}));
  }
  const InsetResult collapsed{{}, true};
  EXPECT_EQ(insetRing(f.ring({{0, 0}, {20, 0}, {20, 3}, {0, 3}}), 2), collapsed);  // a 3 m strip
  EXPECT_EQ(insetRing(closedSquare, nan), collapsed);
  EXPECT_EQ(insetRing(f.ring({{0, 0}, {20, 0}, {20, 10}, {0, 10}}), 6), collapsed);  // turned inside out
  EXPECT_EQ(insetRing(closedSquare, 11), collapsed);  // mirrored through the middle, winding kept

  // A 30° spike: the miter is clipped to 3 × the distance from the tip and stays far enough in.
  const double half = 50 * std::tan(15 * std::numbers::pi / 180);
  InsetResult spike = insetRing(f.ring({{0, 0}, {50, -half}, {50, half}}), 1);
  ASSERT_FALSE(spike.collapsed);
  auto tip = insetMetres(f, spike.ring)[0];
  EXPECT_NEAR(tip.first, 3.0, 1e-6);
  EXPECT_NEAR(tip.second, 0.0, 1e-6);
  // A 20° spike: the clipped point lies nearer than 0.6 × the distance to the boundary.
  const double narrow = 50 * std::tan(10 * std::numbers::pi / 180);
  EXPECT_EQ(insetRing(f.ring({{0, 0}, {50, -narrow}, {50, narrow}}), 1), collapsed);
}

TEST(BoundaryInset, SignedAreaIsPositiveCounterClockwise) {
  PlotFrame f;
  EXPECT_NEAR(signedAreaM2(f.ring({{0, 0}, {20, 0}, {20, 20}, {0, 20}})), 400, 0.05);
  EXPECT_NEAR(signedAreaM2(f.ring({{0, 0}, {0, 20}, {20, 20}, {20, 0}, {0, 0}})), -400, 0.05);
  EXPECT_EQ(signedAreaM2(f.ring({{0, 0}, {20, 0}})), 0.0);
}

}  // namespace
}  // namespace grv

// The bed layout engine: strips along a guide, the automatic guide, clipping to concave beds,
// the band polygon of a drawn path and the point-in-outline test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/3_domain/beds/bed_layout_engine.h"

namespace grv {
namespace {

// Geographic points of a shape given in metres around (50°N, 8°E).
std::vector<LatLng> bedGeo(const std::vector<P2>& metres) {
  const LocalFrame frame(50.0, 8.0);
  std::vector<LatLng> out;
  for (const P2& p : metres) out.push_back(frame.toLatLng(p));
  return out;
}

const std::vector<P2> kBedTenByTwo{{-5, -1}, {5, -1}, {5, 1}, {-5, 1}};

TEST(BedLayoutEngine, StripsOfAHomeGardenBed) {
  const auto layout = BedLayoutEngine::compute(bedGeo(kBedTenByTwo), BedConfig{});
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->guideAuto);
  ASSERT_EQ(layout->guide.size(), 2u);
  const P2 along = (layout->guide[1] - layout->guide[0]).unit();
  EXPECT_NEAR(along.x, 1.0, 1e-9);  // along the 10 m side, eastwards
  EXPECT_NEAR(layout->areaM2, 20.0, 1e-3);
  EXPECT_NEAR(layout->lengthM, 10.0, 1e-3);
  EXPECT_NEAR(layout->widthM, 2.0, 1e-3);
  ASSERT_EQ(layout->strips.size(), 2u);
  EXPECT_EQ(layout->strips[0].number, 1);
  EXPECT_NEAR(layout->strips[0].width, 1.2, 1e-9);
  EXPECT_FALSE(layout->strips[0].partial);
  EXPECT_NEAR(layout->strips[0].lengthM, 10.0, 0.01);
  ASSERT_EQ(layout->strips[0].pieces.size(), 1u);
  EXPECT_EQ(layout->strips[0].piecesLatLng.size(), 1u);
  EXPECT_EQ(layout->strips[1].number, 2);
  EXPECT_NEAR(layout->strips[1].width, 0.5, 1e-9);
  EXPECT_TRUE(layout->strips[1].partial);
  // The first strip lies along the southern edge (the right-hand side looking along the guide).
  EXPECT_NEAR(layout->strips[0].labelXY()->y, -0.4, 1e-3);
  EXPECT_NEAR(layout->strips[1].labelXY()->y, 0.75, 1e-3);

  BedConfig withPath;
  withPath.startWithPath = true;
  const auto startPath = BedLayoutEngine::compute(bedGeo(kBedTenByTwo), withPath);
  ASSERT_TRUE(startPath);
  ASSERT_EQ(startPath->strips.size(), 1u);
  EXPECT_NEAR(startPath->strips[0].labelXY()->y, -0.1, 1e-3);
}

TEST(BedLayoutEngine, OneCentredStripWithoutRows) {
  BedConfig patch, freeArea, unplanned;
  patch.layout = BedLayout::patch;
  freeArea.layout = BedLayout::free;
  unplanned.planned = false;
  for (const BedConfig& config : {patch, freeArea, unplanned}) {
    const auto layout = BedLayoutEngine::compute(bedGeo(kBedTenByTwo), config);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->strips.size(), 1u);
    EXPECT_EQ(layout->strips[0].number, 1);
    EXPECT_NEAR(layout->strips[0].width, 2.0, 1e-6);
    EXPECT_FALSE(layout->strips[0].partial);
    EXPECT_NEAR(layout->strips[0].labelXY()->y, 0.0, 1e-6);
  }
}

TEST(BedLayoutEngine, ClosedAndOpenRingsGiveTheSameLayout) {
  std::vector<P2> closed = kBedTenByTwo;
  closed.push_back(kBedTenByTwo.front());
  EXPECT_EQ(BedLayoutEngine::compute(bedGeo(closed), BedConfig{}), BedLayoutEngine::compute(bedGeo(kBedTenByTwo), BedConfig{}));
  // A layer's stored points are [longitude, latitude].
  std::vector<std::array<double, 2>> stored;
  for (const LatLng& p : bedGeo(kBedTenByTwo)) stored.push_back({p.longitude, p.latitude});
  EXPECT_EQ(BedLayoutEngine::computeLngLat(stored, BedConfig{}), BedLayoutEngine::compute(bedGeo(kBedTenByTwo), BedConfig{}));
}

TEST(BedLayoutEngine, GuideChoice) {
  // A square: 0° and 90° enclose the same area and 0° is kept, so the guide runs east. At the
  // equator these degrees give exactly equal extents (about 46 m) in the bed's frame.
  const double lat = 111320.0 / 268435456.0, lng = 110540.0 / 268435456.0;
  const auto square = BedLayoutEngine::compute({{-lat, -lng}, {-lat, lng}, {lat, lng}, {lat, -lng}}, BedConfig{});
  ASSERT_TRUE(square);
  const P2 d = (square->guide[1] - square->guide[0]).unit();
  EXPECT_NEAR(d.x, 1.0, 1e-9);
  EXPECT_NEAR(d.y, 0.0, 1e-9);

  // A drawn guide northwards across the 10 m × 2 m bed: strips run north, 1.5 m apart.
  BedConfig north;
  north.guide = bedGeo({{0, -1}, {0, 1}});
  const auto across = BedLayoutEngine::compute(bedGeo(kBedTenByTwo), north);
  ASSERT_TRUE(across);
  EXPECT_FALSE(across->guideAuto);
  EXPECT_NEAR(across->lengthM, 2.0, 1e-3);
  EXPECT_NEAR(across->widthM, 10.0, 1e-3);
  ASSERT_EQ(across->strips.size(), 7u);
  EXPECT_NEAR(across->strips[6].width, 1.0, 1e-6);
  EXPECT_TRUE(across->strips[6].partial);
  EXPECT_FALSE(across->strips[5].partial);

  // A guide of two points 3 cm apart is ignored.
  BedConfig tiny;
  tiny.guide = bedGeo({{0, 0}, {0, 0.03}});
  const auto ignored = BedLayoutEngine::compute(bedGeo(kBedTenByTwo), tiny);
  ASSERT_TRUE(ignored);
  EXPECT_TRUE(ignored->guideAuto);
  EXPECT_EQ(ignored->strips.size(), 2u);
}

TEST(BedLayoutEngine, AStripTooShortIsDroppedAndTheNextTakesItsNumber) {
  // An hourglass 1 m wide and 3 m long with a 4 cm waist; 0.3 m rows across it.
  const std::vector<P2> hourglass{{0, 0}, {1, 0}, {0.52, 1.5}, {1, 3}, {0, 3}, {0.48, 1.5}};
  BedConfig rows = BedConfig::fromPreset(BedPreset::raisedBed);
  rows.guide = bedGeo({{0, 0}, {1, 0}});
  const auto layout = BedLayoutEngine::compute(bedGeo(hourglass), rows);
  ASSERT_TRUE(layout);
  const double shiftY = layout->outline[0].y;
  ASSERT_EQ(layout->strips.size(), 8u);  // the two strips at the waist are shorter than 0.3 m
  for (std::size_t i = 0; i < layout->strips.size(); ++i) EXPECT_EQ(layout->strips[i].number, static_cast<int>(i) + 1);
  EXPECT_NEAR(layout->strips[3].labelXY()->y - shiftY, 1.05, 1e-3);
  EXPECT_NEAR(layout->strips[4].labelXY()->y - shiftY, 1.95, 1e-3);
}

TEST(BedLayoutEngine, AtMost400Strips) {
  BedConfig narrow = BedConfig::fromPreset(BedPreset::raisedBed);  // 0.3 m rows, no paths
  narrow.guide = bedGeo({{0, -5}, {0, 5}});
  const auto layout = BedLayoutEngine::compute(bedGeo({{-75, -5}, {75, -5}, {75, 5}, {-75, 5}}), narrow);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->strips.size(), 400u);
  EXPECT_EQ(layout->strips.back().number, 400);
}

TEST(BedLayoutEngine, StripsAcrossTheGapOfAUShapedBedHaveTwoPieces) {
  // Open to the north: a 2 m arm in the west, a 2.5 m arm in the east, a 1 m base.
  const std::vector<P2> u{{0, 0}, {6, 0}, {6, 4}, {3.5, 4}, {3.5, 1}, {2, 1}, {2, 4}, {0, 4}};
  const auto layout = BedLayoutEngine::compute(bedGeo(u), BedConfig{});
  ASSERT_TRUE(layout);
  const P2 shift = layout->outline[0];  // the local frame's offset from the shape's own coordinates
  ASSERT_GE(layout->strips.size(), 2u);
  EXPECT_EQ(layout->strips[0].pieces.size(), 1u);
  const BedStrip& s = layout->strips[1];
  ASSERT_EQ(s.pieces.size(), 2u);
  EXPECT_NEAR(s.lengthM, 4.5, 0.01);
  EXPECT_TRUE(s.partial);  // clearly shorter than the 6 m bed
  EXPECT_NEAR(s.labelXY()->x - shift.x, 4.75, 0.01);
}

TEST(BedLayoutEngine, TooSmallOrTooFewPointsGiveNoLayout) {
  EXPECT_FALSE(BedLayoutEngine::compute(bedGeo({{0, 0}, {0.2, 0}, {0.2, 0.2}, {0, 0.2}}), BedConfig{}));
  EXPECT_FALSE(BedLayoutEngine::compute(bedGeo({{0, 0}, {3, 0}, {0, 0}}), BedConfig{}));
  EXPECT_FALSE(BedLayoutEngine::compute({}, BedConfig{}));
  std::vector<LatLng> broken = bedGeo(kBedTenByTwo);
  broken[2].latitude = std::nan("");
  EXPECT_FALSE(BedLayoutEngine::compute(broken, BedConfig{}));
  broken[2].latitude = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(BedLayoutEngine::compute(broken, BedConfig{}));
  EXPECT_TRUE(BedLayoutEngine::bandPolygon({broken[0], broken[2]}, 2.0).empty());
  EXPECT_TRUE(BedLayoutEngine::compute(bedGeo({{0, 0}, {0.25, 0}, {0.25, 0.25}, {0, 0.25}}), BedConfig{}));
}

TEST(BedLayoutEngine, ContainsXYByTheEvenOddRule) {
  // A concave outline with a notch from the north, in both directions.
  const std::vector<P2> ccw{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}};
  const std::vector<P2> cw(ccw.rbegin(), ccw.rend());
  struct Case {
    P2 p;
    bool inside;
  };
  for (const auto& outline : {ccw, cw}) {
    for (const Case& c : std::vector<Case>{{{2, 3}, false}, {{2, 0.5}, true}, {{0.5, 3}, true}, {{5, 1}, false}}) {
      EXPECT_EQ(BedLayoutEngine::containsXY(outline, c.p), c.inside) << c.p.x << "," << c.p.y;
    }
  }
  EXPECT_FALSE(BedLayoutEngine::containsXY({}, {0, 0}));
}

TEST(BedLayoutEngine, BandPolygonOfADrawnPath) {
  const auto toLocal = [&](const std::vector<LatLng>& band) {
    const LocalFrame f = LocalFrame::around(band);
    std::vector<P2> out;
    for (const LatLng& p : band) out.push_back(f.toXY(p));
    return out;
  };
  const auto straight = BedLayoutEngine::bandPolygon(bedGeo({{0, 0}, {10, 0}}), 2.0);
  ASSERT_EQ(straight.size(), 4u);
  const auto rect = toLocal(straight);
  EXPECT_NEAR((rect[1] - rect[0]).length(), 10.0, 1e-3);
  EXPECT_NEAR((rect[2] - rect[1]).length(), 2.0, 1e-3);

  // East 10 m, then a right turn south 10 m: the left side goes round the outer corner.
  const std::vector<LatLng> turn = bedGeo({{0, 0}, {10, 0}, {10, -10}});
  const auto band = BedLayoutEngine::bandPolygon(turn, 2.0);
  ASSERT_EQ(band.size(), 1u + 7u + 1u + 3u);
  const LocalFrame f = LocalFrame::around(band);
  const P2 corner = f.toXY(turn[1]);
  for (std::size_t i = 1; i <= 7; ++i) EXPECT_NEAR((f.toXY(band[i]) - corner).length(), 1.0, 1e-3) << i;
  EXPECT_NEAR((f.toXY(band[10]) - corner).length(), std::sqrt(2.0), 1e-3);

  EXPECT_TRUE(BedLayoutEngine::bandPolygon(bedGeo({{0, 0}, {10, 0}}), 0.0).empty());
  EXPECT_TRUE(BedLayoutEngine::bandPolygon(bedGeo({{0, 0}}), 2.0).empty());
  EXPECT_TRUE(BedLayoutEngine::bandPolygon(bedGeo({{0, 0}, {0.01, 0}}), 2.0).empty());
}

}  // namespace
}  // namespace grv

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/geo/geodesic.h"

namespace grv {
namespace {

double dms(double deg, double min, double sec) { return deg + min / 60.0 + sec / 3600.0; }

TEST(GeodesicInverse, MatchesPublishedGeodesics) {
  struct Case {
    const char* name;
    double lat1, lng1, lat2, lng2;
    double distanceM, initialDeg, finalDeg;
    double toleranceM, toleranceDeg;
  };
  for (const Case& c : {
           // The survey agencies' worked example of Vincenty's inverse formula, Flinders Peak to
           // Buninyong (published on GRS80, which differs from WGS-84 by far less than a millimetre
           // here); its published reverse azimuth 127°10'25.07" is the final bearing turned by 180°.
           Case{"Flinders Peak to Buninyong", -dms(37, 57, 3.72030), dms(144, 25, 29.52440), -dms(37, 39, 10.15610),
                dms(143, 55, 35.38390), 54972.271, dms(306, 52, 5.37), dms(127, 10, 25.07) + 180.0,
                0.001, 0.5 / 3600},
           // Nearly antipodal points, where Vincenty's iteration fails to converge.
           Case{"nearly antipodal", -30, 0, 29.9, 179.8, 19989832.827610, 161.890524736, 18.090737246, 1e-6, 1e-9},
           Case{"quarter meridian", 0, 0, 90, 0, 10001965.7293, 0, 0, 1e-4, 1e-9},
           Case{"one degree along the equator", 0, 0, 0, 1, 111319.4908, 90, 90, 1e-4, 1e-9},
           Case{"same point", 48.1, 11.5, 48.1, 11.5, 0, 180, 180, 1e-9, 180},
       }) {
    SCOPED_TRACE(c.name);
    auto line = geodesicInverse(c.lat1, c.lng1, c.lat2, c.lng2);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->distanceM, c.distanceM, c.toleranceM);
    EXPECT_NEAR(line->initialBearingDeg, c.initialDeg, c.toleranceDeg);
    EXPECT_NEAR(line->finalBearingDeg, c.finalDeg, c.toleranceDeg);
    EXPECT_GE(line->initialBearingDeg, 0.0);
    EXPECT_LT(line->initialBearingDeg, 360.0);
  }
}

TEST(GeodesicDirect, MatchesThePublishedExampleAndInvertsTheInverse) {
  // The worked example of the direct problem: 10,000 km from 40° N along 30°.
  auto end = geodesicDirect(40, 0, 30, 10e6);
  ASSERT_TRUE(end);
  EXPECT_NEAR(end->latitude, 41.79331020506, 1e-10);
  EXPECT_NEAR(end->longitude, 137.84490004377, 1e-10);
  EXPECT_NEAR(end->finalBearingDeg, 149.09016931807, 1e-10);

  // A short garden offset due west comes back to its start along the reverse bearing.
  auto west = geodesicDirect(52.52, 13.405, 270, 12.5);
  ASSERT_TRUE(west);
  EXPECT_NEAR(west->latitude, 52.52, 1e-6);
  EXPECT_LT(west->longitude, 13.405);
  auto back = geodesicInverse(52.52, 13.405, west->latitude, west->longitude);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->distanceM, 12.5, 1e-9);
  EXPECT_NEAR(back->initialBearingDeg, 270, 1e-6);
}

TEST(Geodesic, UnusableInputGivesNoAnswer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(geodesicInverse(nan, 0, 1, 1));
  EXPECT_FALSE(geodesicInverse(0, inf, 1, 1));
  EXPECT_FALSE(geodesicInverse(91, 0, 1, 1));
  EXPECT_FALSE(geodesicDirect(0, 0, nan, 10));
  EXPECT_FALSE(geodesicDirect(0, 0, 90, -inf));
  EXPECT_FALSE(geodesicDirect(-90.5, 0, 90, 10));
  EXPECT_EQ(geodesicDistanceM(nan, 0, 0, 0), 0.0);
  EXPECT_NEAR(geodesicDistanceM(0, 0, 0, 1), 111319.4908, 1e-4);
}

}  // namespace
}  // namespace grv

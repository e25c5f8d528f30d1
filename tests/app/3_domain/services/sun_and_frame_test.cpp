#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/3_domain/services/garden_projection.h"
#include "app/3_domain/services/local_metric_frame.h"
#include "app/3_domain/services/sun_model.h"

namespace grv {
namespace {

constexpr double kSunTestPi = std::numbers::pi;
double sunTestDeg(double radians) { return radians * 180.0 / kSunTestPi; }

TEST(LocalMetricFrame, MapsDegreesToMetresAndBack) {
  const LocalMetricFrame frame(48.0, 9.0);
  EXPECT_EQ(frame.toLocal(48.0, 9.0), kLocalOrigin);
  EXPECT_EQ(frame.toLatLng(0, 0), (LatLng{48.0, 9.0}));
  const LocalOffset north = frame.toLocal(49.0, 9.0);
  EXPECT_DOUBLE_EQ(north.north, 110574.0);
  EXPECT_NEAR(frame.toLocal(48.0, 10.0).east, 111320.0 * std::cos(48.0 * kSunTestPi / 180), 1e-6);
  const LatLng back = frame.toLatLng(frame.toLocal(48.0003, 8.9996));
  EXPECT_NEAR(back.latitude, 48.0003, 1e-12);
  EXPECT_NEAR(back.longitude, 8.9996, 1e-12);
  // At the pole a degree of longitude still counts 1113.2 m.
  EXPECT_NEAR(LocalMetricFrame(90.0, 0.0).metresPerDegreeLng(), 1113.2, 1e-9);
  EXPECT_NEAR(LocalMetricFrame(-90.0, 0.0).metresPerDegreeLng(), 1113.2, 1e-9);
}

TEST(GardenProjection, IsEmptyWhenNoYearCountsPlants) {
  GardenProjection projection;
  EXPECT_TRUE(projection.isEmpty());
  EXPECT_EQ(projection.first(), GardenProjectionPoint{});
  for (int year : {0, 1, 2, 12, 20}) projection.points.push_back(GardenProjectionPoint{.year = year});
  EXPECT_TRUE(projection.isEmpty());
  EXPECT_EQ(projection.years(), (std::vector<int>{0, 1, 2, 12, 20}));
  projection.points[3].plantCount = 2;
  EXPECT_FALSE(projection.isEmpty());
  EXPECT_EQ(projection.first().year, 0);
}

TEST(SunModel, DeclinationClampsTheDay) {
  EXPECT_EQ(SunModel::declinationForDay(0), SunModel::declinationForDay(1));
  EXPECT_EQ(SunModel::declinationForDay(-5), SunModel::declinationForDay(1));
  EXPECT_EQ(SunModel::declinationForDay(400), SunModel::declinationForDay(366));
  EXPECT_NEAR(SunModel::declinationForDay(81), 0.0, 1e-9);
  EXPECT_NEAR(SunModel::declinationForDay(172), 23.44, 0.01);
  EXPECT_NEAR(SunModel::declinationForDay(355), -23.44, 0.01);
}

TEST(SunModel, PositionAtWorkedDaysAndHours) {
  struct Case {
    int day;
    double hour, latitude;
    double altitudeDeg, azimuthDeg;
  };
  for (const Case& c : {Case{81, 12.0, 50.0, 40.0, 180.0}, Case{172, 9.0, 50.0, 46.2, 110.4},
                        Case{172, 15.0, 50.0, 46.2, 249.6}, Case{172, 12.0, 10.0, 76.56, 0.0},
                        Case{172, 12.0, -35.0, 31.56, 0.0}}) {
    SCOPED_TRACE(::testing::Message() << c.day << " " << c.hour << " " << c.latitude);
    const SunModel sun = SunModel::at(c.day, c.hour, c.latitude);
    EXPECT_NEAR(sunTestDeg(sun.altitude), c.altitudeDeg, 0.06);
    EXPECT_NEAR(sunTestDeg(sun.azimuth), c.azimuthDeg, 0.06);
  }
  const SunModel noon = SunModel::at(81, 12.0, 50.0);
  EXPECT_NEAR(noon.altitude, 0.6981, 1e-4);
  EXPECT_NEAR(noon.shadowDx, 0.0, 1e-12);  // shadows point north
  EXPECT_NEAR(noon.shadowDy, 1.0, 1e-12);
}

TEST(SunModel, SunriseSunsetAndPolarDays) {
  EXPECT_EQ(SunModel::timesFor(172, 70.0), kPolarDay);
  EXPECT_EQ(SunModel::timesFor(355, 70.0), kPolarNight);
  const SunTimes summer = SunModel::timesFor(172, 50.0);
  EXPECT_NEAR(summer.sunrise, 3.93, 0.01);
  EXPECT_NEAR(summer.sunset, 20.07, 0.01);
  EXPECT_FALSE(summer.polarDay || summer.polarNight);
  const SunTimes equinox = SunModel::timesFor(81, 50.0);
  EXPECT_NEAR(equinox.sunrise, 6.0, 1e-9);
  EXPECT_NEAR(equinox.sunset, 18.0, 1e-9);
}

TEST(SunModel, LeafCoverFollowsTheHemisphere) {
  struct Case {
    int day;
    double latitude, cover;
  };
  for (const Case& c : {Case{88, 50, 0}, Case{97, 50, 0.5}, Case{200, 50, 1}, Case{308, 50, 0.5}, Case{317, 50, 0},
                        Case{280, -35, 0.53125}, Case{88, 0, 0}, Case{200, 0, 1}, Case{200, -35, 0}}) {
    EXPECT_DOUBLE_EQ(SunModel::leafCoverForDay(c.day, c.latitude), c.cover) << c.day << " at " << c.latitude;
  }
}

TEST(SunModel, ShadowLengthIsCappedAtEightTimesTheHeight) {
  auto sunAt = [](double degrees) { return SunModel{degrees * kSunTestPi / 180, kSunTestPi, 0, 1}; };
  EXPECT_NEAR(sunAt(45).shadowLength(3), 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(sunAt(3).shadowLength(2), 16.0);
  EXPECT_EQ(sunAt(45).shadowLength(0), 0.0);
  EXPECT_EQ(sunAt(45).shadowLength(-1), 0.0);
  EXPECT_EQ((SunModel{0.005, 0, 0, 1}).shadowLength(2), 0.0);
  EXPECT_EQ((SunModel{-0.3, 0, 0, 1}).shadowLength(2), 0.0);
}

}  // namespace
}  // namespace grv

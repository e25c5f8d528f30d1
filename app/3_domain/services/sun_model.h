#pragma once
// SunModel: the sun's altitude and azimuth for a day of the year, a solar hour and a latitude;
// sunrise and sunset (with polar day and night); how far deciduous crowns are in leaf; and the
// length of a shadow. Pure and stateless.
//
// Days are clamped into 1..366. Hours are local solar time (12.0 is solar noon; no time zone,
// longitude or equation of time); hours outside 0..24 just continue the hour angle. Latitude is
// degrees, north positive (0 counts as northern). Angles come back in radians; azimuth is
// clockwise from north in 0..2π. An hour or latitude that is not finite gives the sun on the
// northern horizon (altitude 0: no shadows) and a polar night.

namespace grv {

struct SunTimes {
  double sunrise = 0.0;  // solar hours
  double sunset = 0.0;
  bool polarDay = false;
  bool polarNight = false;
  bool operator==(const SunTimes&) const = default;
};

inline constexpr SunTimes kPolarDay{0.0, 24.0, true, false};
inline constexpr SunTimes kPolarNight{12.0, 12.0, false, true};

struct SunModel {
  double altitude = 0.0;  // radians above the horizon, negative below
  double azimuth = 0.0;   // radians clockwise from north
  double shadowDx = 0.0;  // east component of the direction shadows fall in: sin(azimuth + π)
  double shadowDy = 0.0;  // north component: cos(azimuth + π)

  static SunModel at(int dayOfYear, double hour, double latitude);
  // Degrees: 23.44 × sin(2π × (day + 284) / 365).
  static double declinationForDay(int dayOfYear);
  static SunTimes timesFor(int dayOfYear, double latitude);
  // 0 (bare) to 1 (full leaf); the southern hemisphere runs half a year shifted.
  static double leafCoverForDay(int dayOfYear, double latitude);

  // The shadow of an object of that height (any unit): 0 for a height not above 0 or not finite
  // or a sun at 0.005 rad or lower; at most 8 × the height.
  double shadowLength(double height) const;
};

}  // namespace grv

#include "app/3_domain/services/sun_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace grv {

namespace {

constexpr double kSunPi = std::numbers::pi;

int sunClampedDay(int day) { return std::clamp(day, 1, 366); }

double sunRadians(double degrees) { return degrees * kSunPi / 180.0; }

}  // namespace

double SunModel::declinationForDay(int dayOfYear) {
  const double d = sunClampedDay(dayOfYear);
  return 23.44 * std::sin(2 * kSunPi * (d + 284) / 365.0);
}

SunModel SunModel::at(int dayOfYear, double hour, double latitude) {
  if (!std::isfinite(hour) || !std::isfinite(latitude)) return SunModel{0.0, 0.0, 0.0, -1.0};
  const double delta = sunRadians(declinationForDay(dayOfYear));
  const double phi = sunRadians(latitude);
  const double h = sunRadians((hour - 12.0) * 15.0);
  const double s = std::clamp(std::sin(phi) * std::sin(delta) + std::cos(delta) * std::cos(phi) * std::cos(h), -1.0, 1.0);
  SunModel sun;
  sun.altitude = std::asin(s);
  const double cosAlt = std::cos(sun.altitude);
  if (std::abs(cosAlt) > 1e-6) {
    const double c = std::clamp((std::sin(delta) - std::sin(phi) * s) / (std::cos(phi) * cosAlt), -1.0, 1.0);
    sun.azimuth = std::acos(c);
    if (h > 0) sun.azimuth = 2 * kSunPi - sun.azimuth;
  }
  sun.shadowDx = std::sin(sun.azimuth + kSunPi);
  sun.shadowDy = std::cos(sun.azimuth + kSunPi);
  return sun;
}

SunTimes SunModel::timesFor(int dayOfYear, double latitude) {
  if (!std::isfinite(latitude)) return kPolarNight;
  const double c = -std::tan(sunRadians(latitude)) * std::tan(sunRadians(declinationForDay(dayOfYear)));
  if (c <= -1) return kPolarDay;
  if (c >= 1) return kPolarNight;
  const double half = std::acos(c) * 180.0 / kSunPi / 15.0;
  return {12.0 - half, 12.0 + half, false, false};
}

double SunModel::leafCoverForDay(int dayOfYear, double latitude) {
  double d = sunClampedDay(dayOfYear);
  if (latitude < 0) {
    d = std::fmod(d + 182.5, 365.0);
    if (d < 0) d += 365.0;
    d = std::clamp(d, 1.0, 366.0);
  }
  double cover = 1.0;
  if (d < 89 || d > 316) {
    cover = 0.0;
  } else if (d < 105) {
    cover = (d - 89) / 16.0;
  } else if (d > 300) {
    cover = (316 - d) / 16.0;
  }
  return std::clamp(cover, 0.0, 1.0);
}

double SunModel::shadowLength(double height) const {
  if (!(height > 0) || !std::isfinite(height) || !(altitude > 0.005)) return 0.0;
  const double length = height / std::tan(altitude);
  if (!std::isfinite(length) || length < 0) return 8 * height;
  return std::min(length, 8 * height);
}

}  // namespace grv

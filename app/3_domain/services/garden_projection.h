#pragma once
// GardenProjection: a garden's yield, nutrition and areas projected year by year (the record;
// the garden analysis rules fill it). Horizons 0 to 10, 12, 14, 16, 18 and 20 years.
#include <cstdint>
#include <optional>
#include <vector>

namespace grv {

// The figures of one horizon; amounts per year.
struct GardenProjectionPoint {
  int year = 0;                 // years from now
  double kcal = 0.0;
  double carbsG = 0.0;
  double fatG = 0.0;
  double proteinG = 0.0;
  double yieldKg = 0.0;
  double honeyKg = 0.0;
  double firewoodRm = 0.0;      // stere
  double areaM2 = 0.0;          // ground covered by the plants
  std::optional<double> areaPercent;  // of the reference area; none without one
  double nectarAreaM2 = 0.0;    // Σ area × nectar / 5
  double pollenAreaM2 = 0.0;    // Σ area × pollen / 5
  std::int64_t plantCount = 0;  // garden plants counted
  bool operator==(const GardenProjectionPoint&) const = default;
};

struct GardenProjection {
  std::vector<GardenProjectionPoint> points;  // in year order
  std::optional<double> areaM2;               // the reference area of the percentages

  // The points' year offsets, in order.
  std::vector<int> years() const;
  // No points, or every point counts no plants.
  bool isEmpty() const;
  // The first point (year 0); a projection without points gives an empty point.
  GardenProjectionPoint first() const;
  bool operator==(const GardenProjection&) const = default;
};

}  // namespace grv

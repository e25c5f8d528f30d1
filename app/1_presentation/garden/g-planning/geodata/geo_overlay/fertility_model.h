#pragma once
// The fertility model: the natural soil fertility of a place, 0..100, from nine world raster
// planes (plant-available water, cation exchange capacity, nitrogen, soil organic carbon, pH,
// coarse fragments, climate moisture index, growing days, relief). Options switch the climate
// (growing season and water supply), irrigation (no water supply) and relief factors on.
//
// - fertilityScore: the pure rule over a reader of plane values at one point.
// - FertilitySampler: the decoded planes of the process and the score at a point. The planes are
//   the files of the raster folder (GeoRasterSources) named as in fertilityInputs(); without the
//   folder there are no planes and no score. Decoding runs on the BackgroundExecutor; the planes
//   are used on the loop only.
//
// Plane georeference: columns cover longitudes −180..180, rows Web-Mercator y from 84° (top) to
// −60° (bottom), the latitude clamped to ±85.05 first; the "nfk" plane's size is the grid.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace grv {

struct FertilityOptions {
  bool climate = false;
  bool irrigation = false;
  bool relief = false;

  bool operator==(const FertilityOptions&) const = default;
  FertilityOptions copyWith(std::optional<bool> climate, std::optional<bool> irrigation = std::nullopt,
                            std::optional<bool> relief = std::nullopt) const;
  // Irrigation matters only with climate: itself with climate on, else irrigation off.
  FertilityOptions normalised() const;
  // "1"/"0" for climate, irrigation, relief ("101").
  std::string cacheKey() const;
};

// The score scaling of the normalised options: "000" 121.5388, "001" 122.2881, "100" 142.1657,
// "110" 135.1602, "101" 143.4988, "111" 135.9867.
double fertilityScaleFactor(const FertilityOptions& options);

// A plane's value at the point in question, or none.
using FertilityPlaneReader = std::function<std::optional<double>(std::string_view planeKey)>;
// The score in [0, 100], or none when one of "nfk", "cec", "nitrogen", "soc", "ph", "coarse" has
// no value. A missing "ngd5", "cmi" or "relief" counts as factor 1.
std::optional<double> fertilityScore(const FertilityPlaneReader& read, const FertilityOptions& options);

struct FertilityInput {
  const char* key;
  const char* assetPath;  // "assets/geodata/<file>": <file> in the raster folder
  double scale;
  double offset;
};
// The nine planes in their loading order; "nfk" is the base plane.
const std::array<FertilityInput, 9>& fertilityInputs();

class FertilitySampler {
 public:
  // Loads the missing planes once (a shared load); completes when the load ended, never fails.
  static Task<void> ensureLoaded();
  // The score at the point, none while the base plane is not loaded or outside the planes.
  static std::optional<double> scoreAt(const FertilityOptions& options, double latitude, double longitude);
  static bool isLoaded();
  // Forgets the planes (tests).
  static void resetAll();
};

}  // namespace grv

#pragma once
// The official orthophoto services of the German states, Austria and Switzerland, and the
// outlines of the regions they cover.
//
// OfficialImagery searches its table in a fixed order and answers the first source whose region
// contains a point. Berlin comes before Brandenburg (Berlin lies inside Brandenburg's outer
// ring); Saarland has an outline but no source. Each source's address is a setting
// (MapTokens::officialImageryAddress); a source whose address is not set is left out, and so is
// one whose region has no outline.
//
// OfficialRegionBorders: a region's outline as rings of lon, lat pairs with a bounding box each,
// built from ring texts ("lon,lat;lon,lat;...") and kept for the process under the region id
// alone: the first call for an id fixes its borders.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"

namespace grv {

enum class OfficialImageryKind { wms, xyz };

struct OfficialImagerySource {
  std::string id;    // region id, "de-bw"
  std::string name;  // region name, for log lines
  OfficialImageryKind kind = OfficialImageryKind::wms;
  std::string url;                    // wms: the GetMap base address; xyz: the tile template
  std::optional<std::string> layers;  // wms: layer names joined by ","
  std::string version = "1.3.0";
  std::vector<std::pair<std::string, std::string>> extra;  // more WMS query parameters, in order
  std::string attribution;                                 // may hold "{year}"
  int resolutionCm = 0;                                    // nominal ground resolution
  int maxNativeZoom = 20;

  // The attribution with every "{year}" replaced by the current local calendar year.
  std::string attributionFor() const;
  // "OfficialImagerySource(de-bw)"
  std::string toString() const;
  bool operator==(const OfficialImagerySource&) const = default;
};

class OfficialImagery {
 public:
  // The region ids of the table in search order (17 entries).
  static std::vector<std::string> regionIds();
  // The table in search order, each source with its address; sources without one are left out.
  static std::vector<OfficialImagerySource> sources();
  // The first source whose region contains the point; none for no point or no match.
  static std::optional<OfficialImagerySource> forPoint(std::optional<LatLng> point);
  static bool isAvailableAt(std::optional<LatLng> point);
};

// Region id to ring texts, the form of the built-in table.
using RegionBorderSource = std::map<std::string, std::vector<std::string>>;

struct OfficialRegionBorders {
  std::vector<std::vector<double>> rings;   // each lon0, lat0, lon1, lat1, ...
  std::vector<std::array<double, 4>> boxes;  // per ring: minLon, minLat, maxLon, maxLat

  // The cached borders of a region, built from `source` when given, else from the built-in
  // table. An id without an entry has no rings.
  static const OfficialRegionBorders& of(const std::string& id, const RegionBorderSource* source = nullptr);
  static bool contains(const std::string& id, LatLng point, const RegionBorderSource* source = nullptr);

  // Rings from texts: parts split at ";", each at its first ","; parts without "," or with a
  // half that is not a finite number are skipped; a ring needs at least 4 vertices.
  static OfficialRegionBorders parse(const std::vector<std::string>& ringTexts);
  // The built-in table: its region ids in order, and one region's ring texts.
  static std::vector<std::string> builtInRegionIds();
  static std::vector<std::string> builtInRingTexts(std::string_view id);

  // In one of the rings (even-odd rule; a ring's box is checked first).
  bool containsPoint(LatLng point) const;
};

}  // namespace grv

#pragma once
// The check of a plant at a point against the boundary-distance law of its region, the plot rings
// it measures against, and the inset of a plot outline by a required distance (the setback band).
//
// Plot rings are lists of geographic points, each closed implicitly (the last point connects to
// the first). Distances are measured in a flat frame of 111320 m per degree of latitude and
// 111320 × max(|cos latitude|, 0.000001) m per degree of longitude. Nothing here fails: unusable
// input takes the documented defaults.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/boundary_rules.h"
#include "platform/json/json.h"

namespace grv {

using GeoRing = std::vector<LatLng>;
using GeoRings = std::vector<GeoRing>;

// The plot rings of a garden's geo data: the lists under "paths" (each a candidate ring), else the
// one list under "points". A ring element is a map whose "coordinates" list holds longitude and
// latitude, both finite numbers; other elements are dropped, and a ring keeps at least 3 points.
// A coordinate that is present but no number ends the reading with the rings read before it.
GeoRings plotRingsFromGeoData(const std::optional<Json>& geoData);

// Whether the point lies inside the rings, by the even-odd rule (holes work); rings of fewer than
// 3 points are skipped.
bool isInsideRings(const LatLng& point, const GeoRings& rings);

// The nearest point on any ring edge (the closing edge included); none when no ring has 2 points.
// The first of equally near edges wins.
std::optional<LatLng> nearestPointOnRings(const LatLng& point, const GeoRings& rings);

// The shortest distance in metres from the point to any ring edge; 0 when there is no edge.
double metresToRings(const LatLng& point, const GeoRings& rings);

// The outcome of the check of one plant at one point.
struct BoundaryCheck {
  std::shared_ptr<const BoundaryRuleSet> ruleSet;
  std::optional<double> requiredM;  // none when no rule matched
  std::optional<double> actualM;    // none when the plot has no usable ring
  std::optional<std::string> labelKey;
  std::optional<int> ruleIndex;
  bool insidePlot = true;  // also true when there are no rings

  // False when either distance is none; else true outside the plot or when more than 5 mm short.
  bool violates() const;
  // Both distances present, no violation, a required distance above 0 and the actual distance
  // below 1.25 × the required one.
  bool isTight() const;
  // How much distance is missing: 0 without a violation; else required − actual when that is
  // above 0, or the whole required distance (a plant outside the plot).
  double shortfallM() const;
};

// The check of a plant with these facts at the point, under the first rule of the set that it
// matches. Without a set (null) the rule of thumb applies. Rings of fewer than 2 points are not
// measured; without any, or for a point that is not finite, the point counts as inside and no
// actual distance is given. A height that is not finite or below 0 counts as 0.
BoundaryCheck evaluateBoundaryDistance(const LatLng& point, const PlantBoundaryFacts& facts, const GeoRings& rings,
                                       std::shared_ptr<const BoundaryRuleSet> ruleSet);

// The outcome of an inset: the inner outline (open form), or collapsed (an empty ring) when the
// band of the required width takes the whole plot.
struct InsetResult {
  GeoRing ring;
  bool collapsed = false;
  bool operator==(const InsetResult&) const = default;
};

// The outline shrunk inward by metres, one point per vertex whose two edges have length, in the
// input's order. Fewer than 3 points, a distance not above 0, or an outline without area give the
// input itself, not collapsed; an outline that turns inside out, whose every edge comes out
// reversed (shrunk past its middle), or whose inset comes nearer than 0.6 × metres to the
// boundary, collapses. A closing point equal to the first is accepted. Sharp corners are clipped
// to at most 3 × metres from their vertex.
InsetResult insetRing(const GeoRing& ring, double metres);

// The signed area of the ring in square metres: positive counter-clockwise on a north-up map,
// negative clockwise, 0 for fewer than 3 points or a coordinate that is not finite. The scale is
// that of the first point's latitude.
double signedAreaM2(const GeoRing& ring);

}  // namespace grv

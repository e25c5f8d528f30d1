#pragma once
// The underplanting field: a grid of cells under an anchor's crown, each judged for a candidate
// plant by its planting suitability and by the shade the anchor casts there (today or when mature).
//
// The planting mode calls, for one anchor and one candidate species: maxCrownRadiusM of the
// anchor (GuildPartners) as the radius, cellSizeFor, cellCenters, shadeCaster for the horizon
// (which the shade analysis assesses for each cell), purchasedCandidate, then evaluate per cell.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/planting_suitability.h"
#include "app/3_domain/services/spot_shade.h"

namespace grv {

struct Garden;

enum class UnderplantShadeHorizon { today, mature };
enum class UnderplantView { suitability, shade };
std::string toString(UnderplantShadeHorizon horizon);  // "UnderplantShadeHorizon.today"
std::string toString(UnderplantView view);

// The verdict for one cell.
struct UnderplantCell {
  LatLng point;                             // the cell centre
  double severity = 0;                      // the larger of the suitability severity and the shade penalty
  int shadeLevel = 0;                       // the shade the anchor casts there, 0 sun .. 3 full
  int shadeExcess = 0;                      // levels darker than the candidate tolerates (0 or less: tolerated)
  std::optional<SuitabilityReason> worst;   // the strongest reason against, or none
};

struct UnderplantingField {
  // radius ÷ 30 within 0.2..0.5 m.
  static double cellSizeFor(double radiusM);
  // The centres of the cells within the radius, northernmost row first, each row west to east
  // (111320 m per degree of latitude, 111320 × cos φ per degree of longitude). A radius that is
  // not a finite number of 0 or more, or a cell that is not a finite number above 0, gives none;
  // at most 500 cells from the centre in each direction.
  static std::vector<LatLng> cellCenters(const LatLng& centre, double radiusM, double cellM);
  // A copy of the anchor standing at the centre (a GeoJSON point); for the mature horizon with
  // the diameter 2 × its crown radius and its maximum height (else the species height, when that
  // is above 0).
  static GardenPlant shadeCaster(const GardenPlant& anchor, const LatLng& centre, UnderplantShadeHorizon horizon);
  // A new garden plant for the candidate species as bought: germinated the purchase age ago,
  // with the purchase width as diameter, planted, one copy, status idea.
  static GardenPlant purchasedCandidate(std::int64_t gardenId, const Plant& plant);
  // The verdict for one cell: the candidate's suitability at the centre among the neighbours,
  // and the shade assessed there under the shade caster (penalty 0.45, 0.75 and 1.0 for one, two
  // and three or more levels too dark).
  static UnderplantCell evaluate(const LatLng& centre, const GardenPlant& candidate, const SpotShade& shade,
                                 const Garden& garden, std::span<const SuitabilityNeighbor> neighbors,
                                 std::optional<double> siteMoisture);
};

}  // namespace grv

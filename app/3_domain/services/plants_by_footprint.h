#pragma once
// Plants by footprint (find-by-shape): the plants whose crown width at a horizon matches a drawn
// footprint's diameter, each judged for planting suitability at the spot, best first.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/3_domain/entities/garden_plant.h"
#include "app/3_domain/entities/lat_lng.h"
#include "app/3_domain/services/planting_suitability.h"

namespace grv {

struct Garden;

// The age at which a plant's width is compared: any (catalogue width, no size or zone filter),
// mature (catalogue width), y10 and y20 (the growth model's width at 10 and 20 years).
enum class FootprintHorizon { any, mature, y10, y20 };
std::string toString(FootprintHorizon horizon);  // "FootprintHorizon.y10"

// A candidate: a catalogue plant, or an unplaced garden plant of the garden with its plant.
struct FootprintCandidateInput {
  std::optional<GardenPlant> existing;
  PlantRef plant;
};

struct FootprintCandidate {
  PlantRef plant;
  std::optional<GardenPlant> existing;
  double widthM = 0;         // the width at the horizon, 0 when unknown
  double sizeDeviation = 0;  // |width − diameter| ÷ diameter; 0 for the horizon any
  SuitabilityResult suitabilityResult;
};

// The candidates that fit, each once (garden plants by id, catalogue plants by plant id), by
// suitability score and then size deviation. Except for the horizon any: an empty list for a
// diameter that is not a finite number above 0; the hardiness zone of the garden may lie up to
// one zone outside a plant's range (an inverted range passes); a width of 0 or less, or a
// deviation above the tolerance (a negative or NaN tolerance counts as 0), drops a plant.
std::vector<FootprintCandidate> findPlantsByFootprint(const LatLng& point, const Garden& garden,
                                                      FootprintHorizon horizon,
                                                      std::span<const FootprintCandidateInput> candidates,
                                                      std::span<const SuitabilityNeighbor> neighbors,
                                                      std::optional<double> siteMoisture, double diameterM,
                                                      double tolerance);

// Twice the mean geodesic distance from the centre to the ring's points (a distance that is not
// finite counts 0); 0 for an empty ring.
double footprintDiameterFromRing(const LatLng& centre, std::span<const LatLng> ring);

}  // namespace grv
